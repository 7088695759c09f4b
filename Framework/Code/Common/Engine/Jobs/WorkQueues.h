#pragma once

#include "PumpedWorkQueue.h"
#include "ThreadedWorkQueue.h"

#include <memory>

namespace zov {

// The engine's two queues: the pumped queue, whose jobs the main thread runs
// at the start of every fixed update, and the threaded queue, whose worker
// runs background jobs. Both exist between CreateWorkQueues and
// DestroyWorkQueues; only the main thread creates and destroys them.

// Creates the pumped queue, then the threaded queue (its worker starts at once).
// A worker that cannot be started throws "thread constructor failed" and
// leaves no queue behind.
void CreateWorkQueues();

// The exit step. Lets the worker run every job still queued (a pending
// settings save, say) and joins it; then runs once the main-thread jobs queued
// by then, completions of those last jobs included. During that final pump
// GetThreadedWorkQueue is already null; jobs pushed during it are dropped.
// Afterwards both getters return null. When a job of the final pump throws,
// the queue is still destroyed and the exception reaches the caller.
void DestroyWorkQueues();

bool AreWorkQueuesCreated();

// The global queues, or null outside their life.
PumpedWorkQueue* GetPumpedWorkQueue();
ThreadedWorkQueue* GetThreadedWorkQueue();

// A further queue with a worker of its own, owned by the caller.
std::unique_ptr<ThreadedWorkQueue> NewThreadedWorkQueue();

// Per fixed update, on the main thread: pumps the pumped queue (a job's
// exception leaves this call, see PumpedWorkQueue::Pump); then, on a machine
// with one logical CPU, gives the worker the processor while it has work:
// a sleep of 16.393 ms while yielding by sleeping is set, a yield otherwise.
void PumpWorkQueues();

// Puts the threaded queue, and any made later by CreateWorkQueues, in lockstep
// (ThreadedWorkQueue::SetLockstep): for runs that replay their inputs.
void SetWorkerLockstep(bool on);

// Set by the states while a loading screen is up.
void SetYieldBySleeping(bool sleep);

} // namespace zov
