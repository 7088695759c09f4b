/*
 * Checks a job queue that runs nothing until its owner pumps it, with all work on the test's own
 * thread. Jobs append to a captured vector, and comparing that vector after each pump shows which
 * batch a job belonged to. A pump covers the jobs queued when it starts, so a push from a running
 * job waits for the next one. When a job throws, the unrun rest of its batch waits as well.
 */
#include "PumpedWorkQueue.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace zov {
namespace {

TEST(PumpedWorkQueue, RunsJobsInOrderAndLeavesJobsPushedDuringAPumpForTheNext)
{
    PumpedWorkQueue queue;
    std::vector<std::string> ran;
    queue.Push([&] {
        ran.push_back("a");
        // Pushed while "a" runs, after "b" was already queued: the first pump yields a, b and the
        // second adds c.
        queue.Push([&] { ran.push_back("c"); });
    });
    queue.Push([&] { ran.push_back("b"); });
    EXPECT_TRUE(queue.HasWork());

    queue.Pump();
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(queue.HasWork());

    queue.Pump();
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_FALSE(queue.HasWork());

    queue.Pump(); // an empty pump is harmless
    EXPECT_EQ(ran.size(), 3u);
}

TEST(PumpedWorkQueue, JobsOfTheRunningBatchDoNotCountAsWork)
{
    PumpedWorkQueue queue;
    std::vector<bool> seen;
    // Even the first job sees false although the second has yet to run, since the whole batch has
    // left the queue by then.
    queue.Push([&] { seen.push_back(queue.HasWork()); });
    queue.Push([&] { seen.push_back(queue.HasWork()); });
    queue.Pump();
    EXPECT_EQ(seen, (std::vector<bool>{false, false}));
}

// A throwing job must not cost the jobs queued behind it: they run at the
// next pump, ahead of anything pushed since, whatever was thrown.
TEST(PumpedWorkQueue, ThrowingJobLeavesPumpAndTheRestOfItsBatchRunsNext)
{
    struct Case
    {
        const char* label;
        std::function<void()> fail;
    };
    const Case cases[] = {
        {"std exception", [] { throw std::runtime_error("bad job"); }},
        {"non-std exception", [] { throw 42; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        PumpedWorkQueue queue;
        std::vector<std::string> ran;
        queue.Push([&] {
            ran.push_back("1");
            // Queued before the throw, yet it must land behind the unrun "2" and "3".
            queue.Push([&] { ran.push_back("pushed during pump"); });
        });
        queue.Push(c.fail);
        queue.Push([&] { ran.push_back("2"); });
        queue.Push([&] { ran.push_back("3"); });

        EXPECT_ANY_THROW(queue.Pump());
        EXPECT_EQ(ran, (std::vector<std::string>{"1"}));
        EXPECT_TRUE(queue.HasWork());

        queue.Push([&] { ran.push_back("pushed after"); });
        queue.Pump();
        EXPECT_EQ(ran, (std::vector<std::string>{"1", "2", "3", "pushed during pump", "pushed after"}));
        EXPECT_FALSE(queue.HasWork());
    }
}

TEST(PumpedWorkQueue, ExceptionReachesThePumpCallerUnchanged)
{
    PumpedWorkQueue queue;
    queue.Push([] { throw std::runtime_error("texture upload failed"); });
    try {
        queue.Pump();
        FAIL() << "Pump did not throw";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "texture upload failed");
    }
}

TEST(PumpedWorkQueue, UnrunJobsAreDestroyedWithTheQueue)
{
    // The local and the job's capture make two owners; a count back at one shows that the
    // never-pumped job was released.
    auto held = std::make_shared<int>(5);
    {
        PumpedWorkQueue queue;
        queue.Push([held] {});
        EXPECT_EQ(held.use_count(), 2);
    }
    EXPECT_EQ(held.use_count(), 1);
}

} // namespace
} // namespace zov
