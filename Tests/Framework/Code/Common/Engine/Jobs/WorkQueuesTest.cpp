/*
 * Exercises the process-wide pair of work queues: a threaded one whose jobs run on a worker, and a
 * pumped one that brings results back to the main thread. The usual path is a worker job that
 * posts a completion, which then waits until the main thread calls PumpWorkQueues. Destruction
 * finishes the worker's jobs, pumps the main-thread jobs once more and clears both globals, even
 * when one of those jobs throws.
 */
#include "ThreadInfo.h"
#include "WorkQueues.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace zov {
namespace {

using namespace std::chrono_literals;

class WorkQueuesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The calling thread becomes the main thread that IsMainThread later tests against.
        InitThreadInfo();
        CreateWorkQueues();
    }
    void TearDown() override
    {
        // Some tests destroy the queues themselves, so the fixture must not do it twice.
        if (AreWorkQueuesCreated()) {
            DestroyWorkQueues();
        }
    }
};

TEST(ThreadInfo, MainThreadIsTheOneThatInitialised)
{
    InitThreadInfo();
    EXPECT_TRUE(IsMainThread());
    EXPECT_GE(GetLogicalCpuCount(), 1u);

    std::thread other;
    std::atomic<int> runs{0};
    std::atomic<bool> otherIsMain{true};
    Thread(
        other,
        [&] {
            ++runs;
            otherIsMain = IsMainThread();
        },
        "probe");
    ASSERT_TRUE(other.joinable());
    // Joining makes sure the probe has finished before its results are read, and a std::thread
    // destroyed while joinable would terminate the process.
    other.join();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(otherIsMain);
}

TEST_F(WorkQueuesTest, GlobalsExistBetweenCreateAndDestroy)
{
    EXPECT_TRUE(AreWorkQueuesCreated());
    ASSERT_NE(GetPumpedWorkQueue(), nullptr);
    ASSERT_NE(GetThreadedWorkQueue(), nullptr);

    DestroyWorkQueues();
    EXPECT_FALSE(AreWorkQueuesCreated());
    EXPECT_EQ(GetPumpedWorkQueue(), nullptr);
    EXPECT_EQ(GetThreadedWorkQueue(), nullptr);
    PumpWorkQueues(); // without queues: nothing to do
}

TEST_F(WorkQueuesTest, WorkerResultsComeBackThroughThePump)
{
    std::atomic<bool> completionPosted{false};
    bool completedOnMain = false;
    GetThreadedWorkQueue()->Push([&] {
        GetPumpedWorkQueue()->Push([&] { completedOnMain = IsMainThread(); });
        completionPosted = true;
    });
    // A lost job makes the test fail after ten seconds instead of hanging it.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!completionPosted && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_TRUE(completionPosted);
    // The completion is already posted here but has not run, as nobody has pumped yet.
    EXPECT_FALSE(completedOnMain);
    PumpWorkQueues();
    EXPECT_TRUE(completedOnMain);
}

// The exit sequence saves settings on the worker: that job, and the
// main-thread completion it posts, still run when the queues go away.
TEST_F(WorkQueuesTest, DestroyRunsQueuedJobsAndTheirCompletions)
{
    std::vector<std::string> ran;
    std::atomic<bool> saved{false};
    GetThreadedWorkQueue()->Push([&] {
        std::this_thread::sleep_for(20ms);
        saved = true;
        GetPumpedWorkQueue()->Push([&] {
            ran.push_back("completion");
            // Pushed during the final pump, so it belongs to a next batch that never comes and its
            // text stays out of the result.
            GetPumpedWorkQueue()->Push([&] { ran.push_back("too late"); });
        });
    });
    GetPumpedWorkQueue()->Push([&] { ran.push_back("main job"); });

    DestroyWorkQueues();
    EXPECT_TRUE(saved);
    EXPECT_EQ(ran, (std::vector<std::string>{"main job", "completion"}));
    EXPECT_EQ(GetPumpedWorkQueue(), nullptr);
}

TEST_F(WorkQueuesTest, ThrowingMainThreadJobReachesTheCallerEvenAtExit)
{
    GetPumpedWorkQueue()->Push([] { throw std::runtime_error("during update"); });
    EXPECT_THROW(PumpWorkQueues(), std::runtime_error);

    GetPumpedWorkQueue()->Push([] { throw std::runtime_error("during exit"); });
    // The exception must not leave half the state behind: the checks below expect both globals to
    // be cleared already.
    EXPECT_THROW(DestroyWorkQueues(), std::runtime_error);
    EXPECT_FALSE(AreWorkQueuesCreated());
    EXPECT_EQ(GetPumpedWorkQueue(), nullptr);
    EXPECT_EQ(GetThreadedWorkQueue(), nullptr);
}

TEST_F(WorkQueuesTest, FurtherQueuesHaveWorkersOfTheirOwn)
{
    std::unique_ptr<ThreadedWorkQueue> capture = NewThreadedWorkQueue();
    ASSERT_NE(capture, nullptr);
    EXPECT_NE(capture.get(), GetThreadedWorkQueue());

    std::atomic<bool> ran{false};
    capture->Push([&] { ran = true; });
    // Destroying the queue runs what is still queued and joins the worker, so the flag can be
    // checked without polling.
    capture.reset();
    EXPECT_TRUE(ran);
}

} // namespace
} // namespace zov
