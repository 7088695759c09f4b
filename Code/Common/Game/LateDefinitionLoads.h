#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>

namespace zov {

class IWorkQueue;

// Definition groups 2 and 3: the game's tables that the start-up does not need. Each
// loads once per run, on the worker thread, when the state that needs it is first
// created (group 2 with the front-end menus, group 3 with the in-game state).
//
// Nothing may read a table of a late group before that group has loaded: a reader
// checks GetStatus (or waits with Wait) first. The jobs run in the order asked for on
// the one worker, so a job pushed to the worker after a Request runs after that load.
//
// A failed load (a missing file, a data error, a failed after-step) is reported on the
// main thread through System::ReportError with the error's text, like a failure of the
// start-up groups; the worker goes on. A later group does not load when an earlier one
// failed: its definitions may look into the earlier group's tables.
class LateDefinitionLoads
{
public:
    static constexpr int kFirstGroup = 2;
    static constexpr int kLastGroup = 3;

    enum class Status
    {
        NotRequested,
        Loading,
        Loaded,
        Failed,
    };

    // afterLastGroup runs in the job of the last group, right after its PostLoad.
    explicit LateDefinitionLoads(std::function<void()> afterLastGroup);
    LateDefinitionLoads(const LateDefinitionLoads&) = delete;
    LateDefinitionLoads& operator=(const LateDefinitionLoads&) = delete;

    // Main thread. Queues the load of group (kFirstGroup..kLastGroup) on worker, after
    // every earlier late group not asked for yet; a group asked for before is not
    // queued again. Errors are handed to mainThread, whose pump reports them. Both
    // queues and this object must outlive the queued jobs.
    void Request(int group, IWorkQueue& worker, IWorkQueue& mainThread);

    // Any thread.
    Status GetStatus(int group) const;
    // Blocks until the group is no longer loading, then gives its status. Never call it
    // from the worker thread itself.
    Status Wait(int group) const;

    // The run's loads, with the game's steps after group 3 (see LateDefinitionLoads.cpp).
    static LateDefinitionLoads& GetGame();

private:
    void Load(int group, IWorkQueue& mainThread);
    void SetStatus(int group, Status status);

    std::function<void()> m_afterLastGroup;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    Status m_status[kLastGroup - kFirstGroup + 1] = {}; // guarded by m_mutex
};

// The game's loads through the engine's work queues (see LateDefinitionLoads::Request);
// a programmer error when the queues do not exist.
void RequestDefinitionGroup(int group);
// True once the group has loaded in this run.
bool IsDefinitionGroupLoaded(int group);

} // namespace zov
