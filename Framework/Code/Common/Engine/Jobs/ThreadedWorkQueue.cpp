#include "ThreadedWorkQueue.h"

#include "PlatformHooks.h"
#include "ThreadInfo.h"

#include <exception>
#include <utility>

namespace zov {

namespace {

// Written by a failing worker, taken by the main thread.
std::mutex g_workerErrorMutex;
std::string g_workerError;
bool g_workerErrorWaiting = false;

void SetWorkerError(const std::string& text)
{
    std::lock_guard<std::mutex> lock(g_workerErrorMutex);
    if (!g_workerErrorWaiting) {
        g_workerError = text;
        g_workerErrorWaiting = true;
    }
}

} // namespace

bool TakeWorkerError(std::string& out)
{
    std::lock_guard<std::mutex> lock(g_workerErrorMutex);
    if (!g_workerErrorWaiting) {
        return false;
    }
    out = g_workerError;
    g_workerErrorWaiting = false;
    return true;
}

ThreadedWorkQueue::ThreadedWorkQueue()
{
    Thread(
        m_worker, [this] { Run(); }, "ThreadedWorkQueue");
}

ThreadedWorkQueue::~ThreadedWorkQueue()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_worker.joinable()) {
        m_worker.join();
    }
}

void ThreadedWorkQueue::Push(const Job& job)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_incoming.push_back(job);
    ++m_pending;
    // The worker pushing onto its own queue would wait for itself.
    const bool wait = m_lockstep && std::this_thread::get_id() != m_worker.get_id();
    lock.unlock();
    m_wake.notify_one();
    if (wait) {
        lock.lock();
        m_idle.wait(lock, [this] { return m_pending == 0 || m_failed; });
    }
}

void ThreadedWorkQueue::SetLockstep(bool on)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lockstep = on;
}

bool ThreadedWorkQueue::HasWork() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_pending > 0;
}

void ThreadedWorkQueue::Run()
{
    OnThreadStart(1);
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return !m_incoming.empty() || m_stop; });
            // A stop ends the worker only once nothing is left to run.
            if (m_incoming.empty()) {
                return;
            }
            std::swap(m_incoming, m_batch);
        }
        if (!RunBatch()) {
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_failed = true;
            }
            m_idle.notify_all();
            return;
        }
        const auto finished = static_cast<int32_t>(m_batch.size());
        // Jobs are destroyed before they stop counting, so that whatever they
        // hold is released once HasWork turns false.
        m_batch.clear();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_pending -= finished;
        }
        m_idle.notify_all();
    }
}

bool ThreadedWorkQueue::RunBatch()
{
    bool first = true;
    for (Job& job : m_batch) {
        if (!first && GetLogicalCpuCount() <= 1) {
            // Leave the only CPU to the main thread now and then.
            std::this_thread::yield();
        }
        first = false;
        try {
            job();
        } catch (const std::exception& error) {
            SetWorkerError(error.what());
            return false;
        } catch (...) {
            SetWorkerError("Unknown exception.");
            return false;
        }
    }
    return true;
}

} // namespace zov
