#include "LateDefinitionLoads.h"

#include "AnimationDefinition.h"
#include "Assert.h"
#include "DefinitionLoader.h"
#include "IWorkQueue.h"
#include "LogHandler.h"
#include "LootTableLookup.h"
#include "System.h"
#include "WorkQueues.h"

#include <exception>
#include <sstream>
#include <string>
#include <utility>

namespace zov {

namespace {

constexpr int kLogChannel = 0;
constexpr int kLogLevelInfo = 1;

// The steps that need every table of group 3, run by its worker job after PostLoad, in
// this order. An exception here fails the load like a data error in the group.
void AfterDefinitionGroup3()
{
    // Gathered anew over the tables just loaded; a duplicate item name throws and
    // fails the group.
    LootTableLookup::Get().Clear();
    LootTableLookup::Get().Build();
    const size_t machines = BuildAnimationMachines();
    std::ostringstream message;
    message << "Animation machines built: " << machines;
    LogMessage(kLogChannel, LogHandler::LevelType(kLogLevelInfo), message, __FILE__, __LINE__, "", "Definitions");
}

bool IsLateGroup(int group)
{
    return group >= LateDefinitionLoads::kFirstGroup && group <= LateDefinitionLoads::kLastGroup;
}

} // namespace

LateDefinitionLoads::LateDefinitionLoads(std::function<void()> afterLastGroup)
    : m_afterLastGroup(std::move(afterLastGroup))
{
}

LateDefinitionLoads& LateDefinitionLoads::GetGame()
{
    static LateDefinitionLoads loads(AfterDefinitionGroup3);
    return loads;
}

void LateDefinitionLoads::Request(int group, IWorkQueue& worker, IWorkQueue& mainThread)
{
    if (!ASSERT_PROGRAMMER(IsLateGroup(group), "Definition group " << group << " does not load late")) {
        return;
    }
    for (int earlier = kFirstGroup; earlier <= group; ++earlier) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            Status& status = m_status[earlier - kFirstGroup];
            if (status != Status::NotRequested) {
                continue;
            }
            status = Status::Loading;
        }
        worker.Push([this, earlier, &mainThread] { Load(earlier, mainThread); });
    }
}

LateDefinitionLoads::Status LateDefinitionLoads::GetStatus(int group) const
{
    if (!IsLateGroup(group)) {
        return Status::NotRequested;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_status[group - kFirstGroup];
}

LateDefinitionLoads::Status LateDefinitionLoads::Wait(int group) const
{
    if (!IsLateGroup(group)) {
        return Status::NotRequested;
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    const Status& status = m_status[group - kFirstGroup];
    m_changed.wait(lock, [&status] { return status != Status::Loading; });
    return status;
}

void LateDefinitionLoads::Load(int group, IWorkQueue& mainThread)
{
    // The earlier group's job ran before this one on the same worker.
    if (group > kFirstGroup && GetStatus(group - 1) != Status::Loaded) {
        SetStatus(group, Status::Failed); // its cause is reported already
        return;
    }
    std::string error;
    try {
        LoadDefinitionGroup(group);
        if (group == kLastGroup && m_afterLastGroup) {
            m_afterLastGroup();
        }
    } catch (const std::exception& exception) {
        error = exception.what();
    } catch (...) {
        error = "Unknown exception.";
    }
    if (error.empty()) {
        std::ostringstream message;
        message << "Definition group " << group << " loaded";
        LogMessage(kLogChannel, LogHandler::LevelType(kLogLevelInfo), message, __FILE__, __LINE__, "", "Definitions");
        SetStatus(group, Status::Loaded);
        return;
    }
    // Queued before the status changes, so whoever sees the failure finds its report queued.
    mainThread.Push([error] { System::ReportError(error); });
    SetStatus(group, Status::Failed);
}

void LateDefinitionLoads::SetStatus(int group, Status status)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_status[group - kFirstGroup] = status;
    }
    m_changed.notify_all();
}

void RequestDefinitionGroup(int group)
{
    IWorkQueue* worker = GetThreadedWorkQueue();
    IWorkQueue* mainThread = GetPumpedWorkQueue();
    if (!ASSERT_PROGRAMMER(worker && mainThread, "Definition group " << group << " asked for without work queues")) {
        return;
    }
    LateDefinitionLoads::GetGame().Request(group, *worker, *mainThread);
}

bool IsDefinitionGroupLoaded(int group)
{
    return LateDefinitionLoads::GetGame().GetStatus(group) == LateDefinitionLoads::Status::Loaded;
}

} // namespace zov
