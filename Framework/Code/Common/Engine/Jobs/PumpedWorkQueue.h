#pragma once

#include "IWorkQueue.h"

#include <deque>
#include <mutex>

namespace zov {

// Jobs run by whoever calls Pump, in practice the main thread once per fixed
// update. Push may come from any thread; Pump only ever from one thread.
class PumpedWorkQueue : public IWorkQueue
{
public:
    PumpedWorkQueue() = default;
    PumpedWorkQueue(const PumpedWorkQueue&) = delete;
    PumpedWorkQueue& operator=(const PumpedWorkQueue&) = delete;

    // Jobs not yet run are destroyed without running.
    ~PumpedWorkQueue() override = default;

    void Push(const Job& job) override;
    // True while jobs wait for a later pump; the jobs of the batch being run
    // do not count.
    bool HasWork() const override;

    // Runs, in order, the jobs pushed before this call; jobs pushed meanwhile
    // (also by these jobs) wait for the next pump. When a job throws, the
    // exception leaves Pump and the jobs after it in the batch are put back in
    // front of the queue, so the next pump runs them first, in their order.
    void Pump();

private:
    mutable std::mutex m_mutex;
    std::deque<Job> m_incoming; // guarded by m_mutex
    std::deque<Job> m_batch;    // touched only by the pumping thread
};

} // namespace zov
