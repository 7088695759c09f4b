#pragma once

#include <functional>

namespace zov {

// A first-in first-out queue of jobs that some thread runs later. Push may be
// called from any thread, also from a running job (its own queue included):
// queues never run a job while holding their lock.
class IWorkQueue
{
public:
    // A job takes nothing and returns nothing; queues keep a copy of it.
    using Job = std::function<void()>;

    virtual ~IWorkQueue() = default;

    // Appends a copy of the job.
    virtual void Push(const Job& job) = 0;
    // True while jobs are waiting (see each queue for what counts).
    virtual bool HasWork() const = 0;
};

} // namespace zov
