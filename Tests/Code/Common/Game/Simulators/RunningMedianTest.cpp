/*
 * Tests a window over the newest samples that answers with their median, and with the mean of
 * those close to it when enough of them are. Samples go in through Add, which pushes out the
 * oldest once the window is full. The cases cover a full, an empty and a cleared window, and
 * capacities below one.
 */
#include "RunningMedian.h"

#include <gtest/gtest.h>

#include <vector>

namespace zov {
namespace {

struct MedianWindowCase
{
    const char* name;
    int32_t capacity;
    std::vector<float> samples;
    float median;
    bool settled;
    float mean; // only when settled
};

// The camera's filter: samples within 14 of the median, at least 80 % of them.
constexpr float kCameraDeviation = 14.0f;
constexpr float kCameraFraction = 0.8f;

TEST(RunningMedian, MedianAndFilteredMeanOverTheNewestSamples)
{
    // In the second case 10 is pushed out and 11, 12, 13 and 50 remain: the median is (12 + 13) /
    // 2 = 12.5, and 3 of 4 is 0.75, below 0.8. In the fourth, 4 of 5 just reaches 0.8, and the
    // mean is 126 / 4 = 31.5.
    const MedianWindowCase cases[] = {
        {"one jump among three is too many", 3, {1.0f, 2.0f, 100.0f}, 2.0f, false, 0.0f},
        {"the oldest leaves a full window; 3 of 4 close is too few", 4, {10.0f, 12.0f, 11.0f, 50.0f, 13.0f}, 12.5f,
         false, 0.0f},
        {"all close", 5, {20.0f, 21.0f, 22.0f, 23.0f, 24.0f}, 22.0f, true, 22.0f},
        {"four close of five is enough; the mean leaves the jump out", 5, {30.0f, 31.0f, 90.0f, 32.0f, 33.0f}, 32.0f,
         true, 31.5f},
        {"a value exactly at the deviation is not close", 2, {0.0f, 28.0f}, 14.0f, false, 0.0f},
    };
    for (const MedianWindowCase& c : cases) {
        SCOPED_TRACE(c.name);
        RunningMedian window(c.capacity);
        for (float sample : c.samples) {
            window.Add(sample);
        }
        EXPECT_FLOAT_EQ(window.Median(), c.median);
        float out = -1.0f;
        EXPECT_EQ(window.FilteredMean(out, kCameraDeviation, kCameraFraction), c.settled);
        EXPECT_FLOAT_EQ(out, c.settled ? c.mean : -1.0f) << "out is written only on success";
    }
}

TEST(RunningMedian, EmptyWindowAnswersNothingAndClearKeepsTheCapacity)
{
    RunningMedian window(3);
    float out = 7.0f;
    EXPECT_EQ(window.Median(), 0.0f);
    // Even a required fraction of 0 fails on an empty window, which has no samples to average.
    EXPECT_FALSE(window.FilteredMean(out, kCameraDeviation, 0.0f));
    EXPECT_EQ(out, 7.0f);

    // Four samples overfill the window of three, so Clear is tested after one has already been
    // pushed out.
    for (float sample : {5.0f, 6.0f, 7.0f, 8.0f}) {
        window.Add(sample);
    }
    window.Clear();
    EXPECT_EQ(window.GetCount(), 0);
    EXPECT_EQ(window.Median(), 0.0f);
    for (float sample : {1.0f, 2.0f, 3.0f, 4.0f}) {
        window.Add(sample);
    }
    EXPECT_EQ(window.GetCount(), 3) << "still three after a clear";
    // Only 2, 3 and 4 are left; any sample surviving from before the clear would raise the median.
    EXPECT_FLOAT_EQ(window.Median(), 3.0f);
}

// A sample count of 0 or less comes from the user's settings; the window must still
// work (it used to erase from an empty array on the first Add).
TEST(RunningMedian, CapacityBelowOneHoldsTheNewestSampleOnly)
{
    for (int32_t capacity : {0, -5}) {
        SCOPED_TRACE(capacity);
        RunningMedian window(capacity);
        EXPECT_EQ(window.GetCapacity(), 1);
        window.Add(4.0f);
        window.Add(9.0f);
        EXPECT_EQ(window.GetCount(), 1);
        EXPECT_FLOAT_EQ(window.Median(), 9.0f);
        float out = 0.0f;
        // The one sample is its own median, so 1 of 1 is close and the mean is that sample.
        EXPECT_TRUE(window.FilteredMean(out, kCameraDeviation, kCameraFraction));
        EXPECT_FLOAT_EQ(out, 9.0f);
    }
}

} // namespace
} // namespace zov
