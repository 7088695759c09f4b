#include "WorkQueues.h"

#include "Assert.h"
#include "ThreadInfo.h"

#include <chrono>
#include <thread>

namespace zov {

namespace {

// Owned here; written only by the main thread while no job of ours runs
// elsewhere, except that the queues stay reachable while they drain.
PumpedWorkQueue* g_pumped = nullptr;
ThreadedWorkQueue* g_threaded = nullptr;
bool g_created = false;
bool g_yieldBySleeping = false;
bool g_lockstep = false;

constexpr std::chrono::nanoseconds kLoadingSleep(16'393'000);

} // namespace

void CreateWorkQueues()
{
    if (!ASSERT_PROGRAMMER(g_pumped == nullptr && g_threaded == nullptr, "Work queues created twice")) {
        return; // the first ones stay
    }
    auto pumped = std::make_unique<PumpedWorkQueue>();
    auto threaded = std::make_unique<ThreadedWorkQueue>();
    threaded->SetLockstep(g_lockstep);
    g_pumped = pumped.release();
    g_threaded = threaded.release();
    g_created = true;
}

void DestroyWorkQueues()
{
    g_created = false;
    if (g_threaded != nullptr) {
        // The global stays set while the worker drains: its last jobs may
        // push onto either queue.
        delete g_threaded;
        g_threaded = nullptr;
    }
    if (g_pumped == nullptr) {
        return;
    }
    struct DeleteAtExit
    {
        ~DeleteAtExit()
        {
            delete g_pumped;
            g_pumped = nullptr;
        }
    } deleteAtExit;
    g_pumped->Pump();
}

bool AreWorkQueuesCreated()
{
    return g_created;
}

PumpedWorkQueue* GetPumpedWorkQueue()
{
    return g_pumped;
}

ThreadedWorkQueue* GetThreadedWorkQueue()
{
    return g_threaded;
}

std::unique_ptr<ThreadedWorkQueue> NewThreadedWorkQueue()
{
    return std::make_unique<ThreadedWorkQueue>();
}

void PumpWorkQueues()
{
    if (g_pumped != nullptr) {
        g_pumped->Pump();
    }
    if (GetLogicalCpuCount() > 1) {
        return;
    }
    if (g_threaded != nullptr && g_threaded->HasWork()) {
        if (g_yieldBySleeping) {
            std::this_thread::sleep_for(kLoadingSleep);
        } else {
            std::this_thread::yield();
        }
    }
}

void SetWorkerLockstep(bool on)
{
    g_lockstep = on;
    if (g_threaded != nullptr) {
        g_threaded->SetLockstep(on);
    }
}

void SetYieldBySleeping(bool sleep)
{
    g_yieldBySleeping = sleep;
}

} // namespace zov
