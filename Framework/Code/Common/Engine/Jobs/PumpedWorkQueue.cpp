#include "PumpedWorkQueue.h"

#include <iterator>
#include <utility>

namespace zov {

void PumpedWorkQueue::Push(const Job& job)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_incoming.push_back(job);
}

bool PumpedWorkQueue::HasWork() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_incoming.empty();
}

void PumpedWorkQueue::Pump()
{
    m_batch.clear();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::swap(m_incoming, m_batch);
    }

    std::size_t next = 0;
    try {
        while (next < m_batch.size()) {
            // Advance first: the job that throws is done, whatever it left behind.
            m_batch[next++]();
        }
    } catch (...) {
        // The rest of the batch keeps its place ahead of anything pushed since.
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_incoming.insert(m_incoming.begin(),
                              std::make_move_iterator(m_batch.begin() + static_cast<std::ptrdiff_t>(next)),
                              std::make_move_iterator(m_batch.end()));
        }
        m_batch.clear();
        throw;
    }
    m_batch.clear();
}

} // namespace zov
