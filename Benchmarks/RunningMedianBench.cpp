#include "RunningMedian.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// A noisy aim distance: a slow drift, jitter, and a jump now and then, like the aim
// point the tactics camera feeds the window with.
std::vector<float> AimDistances(size_t count)
{
    std::vector<float> samples;
    samples.reserve(count);
    uint32_t state = 12345u;
    for (size_t i = 0; i < count; ++i) {
        state = state * 1664525u + 1013904223u;
        const float jitter = static_cast<float>(state >> 8) / static_cast<float>(1u << 24) * 6.0f - 3.0f;
        const float jump = (state & 0x3Fu) == 0 ? 400.0f : 0.0f;
        samples.push_back(300.0f + 80.0f * std::sin(static_cast<float>(i) * 0.01f) + jitter + jump);
    }
    return samples;
}

constexpr size_t kSampleCount = 4096;

// One camera update's work: add the newest sample, then ask for the median.
void BM_RunningMedianAddAndMedian(benchmark::State& state)
{
    const std::vector<float> samples = AimDistances(kSampleCount);
    zov::RunningMedian window(static_cast<int32_t>(state.range(0)));
    size_t next = 0;
    for (auto _ : state) {
        window.Add(samples[next]);
        next = (next + 1) % samples.size();
        benchmark::DoNotOptimize(window.Median());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RunningMedianAddAndMedian)->Arg(8)->Arg(32)->Arg(128);

// The same answer from the standard library: a ring of the newest samples, copied and
// partly ordered by std::nth_element (both middle elements for an even count).
void BM_StdNthElementMedianOfCopy(benchmark::State& state)
{
    const std::vector<float> samples = AimDistances(kSampleCount);
    const auto capacity = static_cast<size_t>(state.range(0));
    std::vector<float> ring;
    ring.reserve(capacity);
    std::vector<float> copy;
    copy.reserve(capacity);
    size_t oldest = 0;
    size_t next = 0;
    for (auto _ : state) {
        if (ring.size() < capacity) {
            ring.push_back(samples[next]);
        } else {
            ring[oldest] = samples[next];
            oldest = (oldest + 1) % capacity;
        }
        next = (next + 1) % samples.size();
        copy.assign(ring.begin(), ring.end());
        const auto middle = copy.begin() + static_cast<std::ptrdiff_t>(copy.size() / 2);
        std::nth_element(copy.begin(), middle, copy.end());
        float median = *middle;
        if (copy.size() % 2 == 0) {
            median = (median + *std::max_element(copy.begin(), middle)) * 0.5f;
        }
        benchmark::DoNotOptimize(median);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StdNthElementMedianOfCopy)->Arg(8)->Arg(32)->Arg(128);

// The camera's full question once the window is full: the mean of the samples near the
// median, at its deviation 14 and fraction 0.8.
void BM_RunningMedianFilteredMean(benchmark::State& state)
{
    const std::vector<float> samples = AimDistances(kSampleCount);
    const auto capacity = static_cast<int32_t>(state.range(0));
    zov::RunningMedian window(capacity);
    size_t next = 0;
    for (auto _ : state) {
        window.Add(samples[next]);
        next = (next + 1) % samples.size();
        float mean = 0.0f;
        benchmark::DoNotOptimize(window.FilteredMean(mean, 14.0f, 0.8f));
        benchmark::DoNotOptimize(mean);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RunningMedianFilteredMean)->Arg(8)->Arg(32)->Arg(128);

} // namespace
