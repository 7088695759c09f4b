/*
 * Checks a fixed-capacity ring of samples that keeps a running sum for its average. Pushes fill
 * the slots in order and then overwrite the oldest, while the average divides by the number filled
 * so far and is 0 when none are.
 */
#include <gtest/gtest.h>

#include "Assert.h"
#include "MovingAverage.h"

namespace zov {
namespace {

TEST(MovingAverage, KeepsTheLastCapacitySamples)
{
    MovingAverage average(3);
    EXPECT_EQ(average.GetAverage(), 0.0f);
    average.Push(1);
    EXPECT_EQ(average.GetFilled(), 1);
    EXPECT_EQ(average.GetAverage(), 1.0f);
    average.Push(2);
    average.Push(3);
    average.Push(4);
    // Samples are indexed by slot, not by age: the fourth push wrapped round and replaced the 1 in
    // slot 0.
    EXPECT_EQ(average.GetSample(0), 4.0f);
    EXPECT_EQ(average.GetSample(1), 2.0f);
    EXPECT_EQ(average.GetSample(2), 3.0f);
    EXPECT_EQ(average.GetFilled(), 3);
    EXPECT_EQ(average.GetSum(), 9.0f);
    EXPECT_EQ(average.GetAverage(), 3.0f);

    average.Reset();
    EXPECT_EQ(average.GetFilled(), 0);
    EXPECT_EQ(average.GetSum(), 0.0f);
    EXPECT_EQ(average.GetSample(0), 0.0f);
}

TEST(MovingAverage, RecomputesTheSumEachLapSoDriftDoesNotAccumulate)
{
    MovingAverage average(4);
    // 100000 is a multiple of the capacity 4, so the loop ends exactly on a completed lap.
    for (int i = 0; i < 100000; ++i) {
        average.Push(i % 2 == 0 ? 1e7f : 0.1f);
    }
    // After a whole lap the sum is exactly the recomputed total of the ring.
    const float expected = ((1e7f + 0.1f) + 1e7f) + 0.1f;
    EXPECT_EQ(average.GetSum(), expected);
}

TEST(MovingAverage, CopiesAreIndependent)
{
    MovingAverage a(2);
    a.Push(5);
    MovingAverage b = a;
    b.Push(7);
    // An unfilled slot reads as 0, so a 7 here would mean shared storage.
    EXPECT_EQ(a.GetSample(1), 0.0f);
    EXPECT_EQ(a.GetSum(), 5.0f);
    EXPECT_EQ(b.GetSum(), 12.0f);
}

TEST(MovingAverage, AnEmptyRingIsAProgrammerError)
{
    EXPECT_DEATH(MovingAverage(0), "capacity must be at least 1, got 0");
    EXPECT_DEATH(MovingAverage(-3), "capacity must be at least 1, got -3");
}

} // namespace
} // namespace zov
