#include "ThreadedWorkQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace zov {
namespace {

using namespace std::chrono_literals;

// Polls until the condition holds or a generous deadline passes.
bool WaitUntil(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

class ThreadedWorkQueueTest : public ::testing::Test
{
protected:
    // The worker error is process-wide: start and end every test without one.
    void SetUp() override { DiscardWorkerError(); }
    void TearDown() override { DiscardWorkerError(); }

    static void DiscardWorkerError()
    {
        std::string ignored;
        TakeWorkerError(ignored);
    }
};

TEST_F(ThreadedWorkQueueTest, RunsJobsInPushOrderOnItsOwnThread)
{
    std::mutex mutex;
    std::vector<int> ran;
    std::vector<std::thread::id> threads;
    {
        ThreadedWorkQueue queue;
        for (int i = 0; i < 200; ++i) {
            queue.Push([&, i] {
                std::lock_guard<std::mutex> lock(mutex);
                ran.push_back(i);
                threads.push_back(std::this_thread::get_id());
            });
        }
    }
    ASSERT_EQ(ran.size(), 200u);
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(ran[i], i);
        EXPECT_NE(threads[i], std::this_thread::get_id());
        EXPECT_EQ(threads[i], threads[0]);
    }
}

TEST_F(ThreadedWorkQueueTest, HasWorkHoldsUntilTheJobIsFinishedAndReleased)
{
    ThreadedWorkQueue queue;
    EXPECT_FALSE(queue.HasWork());

    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
    auto held = std::make_shared<int>(1);
    std::atomic<bool> sawWorkInside{false};
    queue.Push([&, opened, held] {
        opened.wait();
        sawWorkInside = queue.HasWork();
    });
    EXPECT_TRUE(queue.HasWork());

    gate.set_value();
    ASSERT_TRUE(WaitUntil([&] { return !queue.HasWork(); }));
    EXPECT_TRUE(sawWorkInside);
    // The finished job no longer holds what it captured.
    EXPECT_EQ(held.use_count(), 1);
}

// A failing job ends the worker: its text is handed over once, nothing after
// it runs, and destruction still returns.
TEST_F(ThreadedWorkQueueTest, FailingJobIsReportedOnceAndStopsTheWorker)
{
    struct Case
    {
        const char* label;
        std::function<void()> fail;
        std::string text;
    };
    const Case cases[] = {
        {"std exception", [] { throw std::runtime_error("Could not open file: a.xml"); }, "Could not open file: a.xml"},
        {"logic error", [] { throw std::out_of_range("index"); }, "index"},
        {"non-std exception", [] { throw 7; }, "Unknown exception."},
        {"string literal", [] { throw "oops"; }, "Unknown exception."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::atomic<bool> laterRan{false};
        {
            ThreadedWorkQueue queue;
            queue.Push(c.fail);
            queue.Push([&] { laterRan = true; });

            std::string text;
            ASSERT_TRUE(WaitUntil([&] { return TakeWorkerError(text); }));
            EXPECT_EQ(text, c.text);

            std::string untouched = "kept";
            EXPECT_FALSE(TakeWorkerError(untouched));
            EXPECT_EQ(untouched, "kept");

            queue.Push([&] { laterRan = true; });
            EXPECT_TRUE(queue.HasWork());
        }
        EXPECT_FALSE(laterRan);
    }
}

// A replayed run needs each job over, with what it pushed, when Push returns; a
// failed worker must not hold the caller forever.
TEST_F(ThreadedWorkQueueTest, InLockstepPushReturnsOnceTheQueueIsIdle)
{
    ThreadedWorkQueue queue;
    queue.SetLockstep(true);
    std::atomic<int> steps{0};
    queue.Push([&] {
        std::this_thread::sleep_for(30ms);
        ++steps;
        // Pushed by the worker itself: queued behind, never waited for by the worker.
        queue.Push([&] {
            std::this_thread::sleep_for(30ms);
            ++steps;
        });
    });
    EXPECT_EQ(steps.load(), 2);
    EXPECT_FALSE(queue.HasWork());

    queue.Push([] { throw std::runtime_error("broken"); });
    std::string text;
    EXPECT_TRUE(TakeWorkerError(text));
    EXPECT_EQ(text, "broken");
    queue.Push([&] { ++steps; });
    EXPECT_EQ(steps.load(), 2) << "a failed worker runs nothing more";
}

// At exit queued work must not be lost: a pending save has to reach the disk.
TEST_F(ThreadedWorkQueueTest, DestructionRunsEveryQueuedJobThenJoins)
{
    std::mutex mutex;
    std::vector<std::string> ran;
    auto record = [&](const char* name) {
        std::lock_guard<std::mutex> lock(mutex);
        ran.push_back(name);
    };
    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
    {
        auto queue = std::make_unique<ThreadedWorkQueue>();
        ThreadedWorkQueue* self = queue.get();
        queue->Push([&, opened] {
            opened.wait();
            std::this_thread::sleep_for(10ms);
            record("running");
        });
        queue->Push([&] { record("queued 1"); });
        queue->Push([&, self] {
            record("queued 2");
            self->Push([&] { record("pushed while stopping"); });
        });
        gate.set_value();
        queue.reset();
    }
    EXPECT_EQ(ran, (std::vector<std::string>{"running", "queued 1", "queued 2", "pushed while stopping"}));
}

TEST_F(ThreadedWorkQueueTest, DestroyingAnIdleQueueReturns)
{
    for (int i = 0; i < 20; ++i) {
        ThreadedWorkQueue queue;
        if (i % 2 == 1) {
            std::this_thread::sleep_for(1ms); // let the worker reach its wait
        }
    }
    SUCCEED();
}

} // namespace
} // namespace zov
