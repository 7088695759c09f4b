#pragma once

#include "IWorkQueue.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace zov {

// A queue with a worker thread of its own that runs the jobs one at a time in
// the order pushed. Push and HasWork may be called from any thread.
//
// A job that throws ends the worker: the exception's what() text (or
// "Unknown exception." for anything not derived from std::exception) becomes
// the worker error that TakeWorkerError hands to the main thread, and no
// later job of this queue runs; HasWork stays true from then on.
//
// Destruction lets the worker run every job still queued, also those that
// these jobs push onto this queue, then joins it. A worker that has failed
// runs nothing more; its leftover jobs are destroyed unrun.
class ThreadedWorkQueue : public IWorkQueue
{
public:
    // Starts the worker; a thread that cannot be started throws (see Thread).
    ThreadedWorkQueue();
    ~ThreadedWorkQueue() override;
    ThreadedWorkQueue(const ThreadedWorkQueue&) = delete;
    ThreadedWorkQueue& operator=(const ThreadedWorkQueue&) = delete;

    void Push(const Job& job) override;
    // True from Push until the worker has finished the whole batch holding the job.
    bool HasWork() const override;

    // While on, Push from any thread but the worker returns only once the queue is
    // idle again (every job run, those they pushed included) or the worker has
    // failed. A run replaying its inputs by update number needs each job to end
    // on the update that posted it, and no job drawing beside the main thread.
    void SetLockstep(bool on);

private:
    void Run();
    // The worker's side of one batch; false once a job has thrown.
    bool RunBatch();

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle; // pending reached 0, or the worker failed
    std::deque<Job> m_incoming; // guarded by m_mutex
    std::deque<Job> m_batch;    // touched only by the worker
    int32_t m_pending = 0;      // pushed and not yet finished; guarded by m_mutex
    bool m_stop = false;        // guarded by m_mutex
    bool m_failed = false;      // guarded by m_mutex
    bool m_lockstep = false;    // guarded by m_mutex
    std::thread m_worker;
};

// When a worker job has failed since the last call: copies its text to out,
// forgets it and returns true; otherwise returns false and leaves out alone.
// Shared by the workers of every ThreadedWorkQueue; the first failure is
// kept until taken.
bool TakeWorkerError(std::string& out);

} // namespace zov
