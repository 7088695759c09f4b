/*
 * Keeps a window of the latest samples and gives their median, or a mean that ignores outliers.
 * Add drops the oldest sample when full and rebuilds the sorted copy that both queries read, so
 * the two vectors must change together.
 */
#include "RunningMedian.h"

#include <algorithm>
#include <cmath>

namespace zov {

RunningMedian::RunningMedian(int32_t capacity) : m_capacity(std::max(capacity, int32_t{1}))
{
    m_samples.reserve(static_cast<size_t>(m_capacity));
    m_sorted.reserve(static_cast<size_t>(m_capacity));
}

void RunningMedian::Add(float sample)
{
    if (m_samples.size() >= static_cast<size_t>(m_capacity)) {
        m_samples.erase(m_samples.begin());
    }
    m_samples.push_back(sample);
    m_sorted.assign(m_samples.begin(), m_samples.end());
    std::sort(m_sorted.begin(), m_sorted.end());
}

float RunningMedian::Median() const
{
    const size_t count = m_sorted.size();
    if (count == 0) {
        return 0.0f;
    }
    const size_t middle = count / 2;
    if (count % 2 == 1) {
        return m_sorted[middle];
    }
    return (m_sorted[middle - 1] + m_sorted[middle]) * 0.5f;
}

// Leaves out untouched on failure. For 1, 10, 11, 12, 50 and a maxDeviation of 3, the median is
// 11, three of five samples are close (0.6) and the mean is 11.
bool RunningMedian::FilteredMean(float& out, float maxDeviation, float minFraction) const
{
    const size_t count = m_sorted.size();
    if (count == 0) {
        return false;
    }
    const float median = Median();
    const auto isClose = [&](float value) { return std::fabs(value - median) < maxDeviation; };
    const auto first = std::find_if(m_sorted.begin(), m_sorted.end(), isClose);
    if (first == m_sorted.end()) {
        return false;
    }
    // Sorting makes the close samples one unbroken run; base() turns the reverse match into its
    // end.
    const auto last = std::find_if(m_sorted.rbegin(), m_sorted.rend(), isClose).base();
    const auto close = static_cast<size_t>(last - first);
    if (static_cast<float>(close) / static_cast<float>(count) < minFraction) {
        return false;
    }
    float sum = 0.0f;
    for (auto it = first; it != last; ++it) {
        sum += *it;
    }
    out = sum / static_cast<float>(close);
    return true;
}

void RunningMedian::Clear()
{
    m_samples.clear();
    m_sorted.clear();
}

} // namespace zov
