#include "AutosaveSchedule.h"

#include <gtest/gtest.h>

#include <cmath>

#include <vector>

namespace zov {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// Drives the schedule like the Game does, one settled update per frame, and records
// the clock of every write attempt.
struct AutosaveRun
{
    AutosaveSchedule schedule;
    std::vector<double> writes;
    bool writeSucceeds = true;

    void Step(double clock, bool settled = true)
    {
        schedule.Update(clock, settled, [&] {
            writes.push_back(clock);
            return writeSucceeds;
        });
    }
};

TEST(AutosaveSchedule, IntervalsPerLevel)
{
    const struct
    {
        SaveGameFrequency level;
        double interval;
    } cases[] = {{1, 5.0}, {2, 1.0}, {3, 0.0}};
    for (const auto& c : cases) {
        EXPECT_EQ(AutosaveSchedule::GetInterval(c.level), c.interval) << c.level;
    }
    EXPECT_TRUE(std::isinf(AutosaveSchedule::GetInterval(0)));
    EXPECT_TRUE(std::isinf(AutosaveSchedule::GetInterval(4)));
}

TEST(AutosaveSchedule, LevelOneRequestInTheFirstFiveSecondsIsDropped)
{
    AutosaveRun run;
    run.Step(0.5); // the first update starts the clock
    run.schedule.Request(1);
    run.Step(3.0);
    EXPECT_TRUE(run.writes.empty());
    EXPECT_EQ(run.schedule.GetPendingLevel(), 0);
    // Past the interval, with no new request, nothing is written either.
    run.Step(10.0);
    EXPECT_TRUE(run.writes.empty());
}

TEST(AutosaveSchedule, LevelTwoEveryFrameSavesAtMostOncePerSecond)
{
    AutosaveRun run;
    for (int frame = 1; frame <= 60 * 4; ++frame) {
        run.schedule.Request(2);
        run.Step(frame * kFrame);
    }
    ASSERT_FALSE(run.writes.empty());
    for (size_t i = 1; i < run.writes.size(); ++i) {
        EXPECT_GE(run.writes[i] - run.writes[i - 1], 1.0 - 1e-9);
    }
    EXPECT_LE(run.writes.size(), 4u);
}

TEST(AutosaveSchedule, LevelThreeSavesAtTheFirstSettledUpdate)
{
    AutosaveRun run;
    run.Step(1.0);
    run.schedule.Request(3);
    run.schedule.Request(1); // the larger level wins
    EXPECT_EQ(run.schedule.GetPendingLevel(), 3);
    run.Step(1.0 + kFrame, false);
    run.Step(1.0 + 2 * kFrame, false);
    EXPECT_TRUE(run.writes.empty());
    EXPECT_EQ(run.schedule.GetPendingLevel(), 3); // waits while an actor walks
    run.Step(1.5);
    ASSERT_EQ(run.writes.size(), 1u);
    EXPECT_EQ(run.writes[0], 1.5);
    EXPECT_EQ(run.schedule.GetPendingLevel(), 0);
    EXPECT_EQ(run.schedule.GetLastSaveTime(), 1.5);
}

TEST(AutosaveSchedule, FailedWriteKeepsTheRequestUntilAWriteSucceeds)
{
    AutosaveRun run;
    run.Step(1.0);
    run.writeSucceeds = false;
    run.schedule.Request(2);
    run.Step(2.5);
    ASSERT_EQ(run.writes.size(), 1u);
    EXPECT_EQ(run.schedule.GetPendingLevel(), 2);
    // The retry still keeps to the interval.
    run.Step(3.0);
    EXPECT_EQ(run.writes.size(), 1u);
    EXPECT_EQ(run.schedule.GetPendingLevel(), 2);
    run.writeSucceeds = true;
    run.Step(3.6);
    EXPECT_EQ(run.writes.size(), 2u);
    EXPECT_EQ(run.schedule.GetPendingLevel(), 0);
}

} // namespace
} // namespace zov
