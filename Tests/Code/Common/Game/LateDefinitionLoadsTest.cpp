/*
 * Checks that definition groups loaded late are read on a worker in group order, once however
 * often they are requested, and that a failure reaches the error handler only through the main
 * thread's queue. Two tables of probe definitions, in groups 2 and 3, read small XML files from a
 * temporary bundle while the probes count their reads. A test mounts its bundle first, which also
 * creates the tables and the worker, then requests and waits for a group, and finally pumps the
 * main-thread queue to receive errors.
 */
#include "LateDefinitionLoads.h"

#include "Assert.h"
#include "DefinitionBase.h"
#include "DefinitionTable.h"
#include "PumpedWorkQueue.h"
#include "System.h"
#include "TempBundle.h"
#include "ThreadInfo.h"
#include "WorkQueues.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

using Status = LateDefinitionLoads::Status;

// Counts its reads and the reads made off the main thread; "Broken" fails the file.
class ProbeDefinition : public DefinitionBase_AutoDecl<ProbeDefinition>
{
public:
    void Read(const pugi::xml_node& node) override
    {
        // Counted before the check, so a broken entry counts as a read as well.
        ++s_reads;
        if (!IsMainThread()) {
            ++s_workerReads;
        }
        ASSERT_RELEASE(!node.child("Broken"), "Broken probe " << GetName());
    }

    // Static because the table creates the probes itself, and atomic because the worker counts
    // while the test runs on another thread. SetUp zeroes both.
    static inline std::atomic<int> s_reads{0};
    static inline std::atomic<int> s_workerReads{0};
};

// One probe table in each late group, over a bundle of the test's own, a worker and a
// main-thread queue; errors reported by the loads are collected.
class LateDefinitionLoadsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { InitThreadInfo(); }

    void SetUp() override
    {
        ProbeDefinition::s_reads = 0;
        ProbeDefinition::s_workerReads = 0;
        System::SetErrorHandler([this](const std::string& text) { m_errors.push_back(text); });
    }

    void TearDown() override
    {
        // Destroying the queue lets its jobs end first, so none of them is left using the tables
        // or the bundle.
        m_worker.reset();
        System::SetErrorHandler({});
    }

    // An empty string leaves that file out of the bundle, which makes loading its table fail.
    void MountBundle(const char* name, const std::string& second, const std::string& third)
    {
        m_bundle = std::make_unique<test::TempBundle>(name);
        if (!second.empty()) {
            m_bundle->Write("Definitions/late_second.xml", second);
        }
        if (!third.empty()) {
            m_bundle->Write("Definitions/late_third.xml", third);
        }
        m_bundle->Mount();
        // The last argument is the group. The tables are never handed to LateDefinitionLoads;
        // creating them with a group number is what brings them into its loads.
        m_second = std::make_unique<DefinitionTable<ProbeDefinition>>("Second", "Probe", "Name",
                                                                      "Definitions/late_second.xml", 2);
        m_third = std::make_unique<DefinitionTable<ProbeDefinition>>("Third", "Probe", "Name",
                                                                     "Definitions/late_third.xml", 3);
        m_worker = NewThreadedWorkQueue();
    }

    void Request(LateDefinitionLoads& loads, int group) { loads.Request(group, *m_worker, m_mainThread); }

    std::unique_ptr<test::TempBundle> m_bundle;
    std::unique_ptr<DefinitionTable<ProbeDefinition>> m_second;
    std::unique_ptr<DefinitionTable<ProbeDefinition>> m_third;
    std::unique_ptr<ThreadedWorkQueue> m_worker;
    // Runs nothing until Pump is called, so a test decides when reports arrive.
    PumpedWorkQueue m_mainThread;
    std::vector<std::string> m_errors;
};

TEST_F(LateDefinitionLoadsTest, EachGroupLoadsOnceOnTheWorkerThenItsAfterStepRuns)
{
    MountBundle("LateLoadsOnce", "<Root><Probe><Name>a</Name></Probe><Probe><Name>b</Name></Probe></Root>",
                "<Root><Probe><Name>c</Name></Probe></Root>");
    std::vector<size_t> countsSeenAfterGroup3;
    // Notes the table sizes at the moment the step runs; {2, 1} shows that both groups were
    // complete by then.
    LateDefinitionLoads loads([&] { countsSeenAfterGroup3 = {m_second->GetCount(), m_third->GetCount()}; });
    EXPECT_EQ(loads.GetStatus(2), Status::NotRequested);

    // The in-game state first: group 2 still loads before group 3.
    Request(loads, 3);
    Request(loads, 2);
    Request(loads, 3);
    EXPECT_EQ(loads.Wait(3), Status::Loaded);
    EXPECT_EQ(loads.GetStatus(2), Status::Loaded);
    Request(loads, 2);
    Request(loads, 3);
    EXPECT_EQ(loads.Wait(3), Status::Loaded);
    m_worker.reset(); // the jobs are done with loads

    EXPECT_EQ(m_second->GetCount(), 2u);
    EXPECT_EQ(m_third->GetCount(), 1u);
    // Three entries, a, b and c, read once each although five requests were made; a repeated load
    // would raise the count.
    EXPECT_EQ(ProbeDefinition::s_reads, 3);
    EXPECT_EQ(ProbeDefinition::s_workerReads, 3);
    EXPECT_EQ(countsSeenAfterGroup3, (std::vector<size_t>{2, 1}));
    m_mainThread.Pump();
    EXPECT_TRUE(m_errors.empty()) << m_errors.front();
}

TEST_F(LateDefinitionLoadsTest, FailureIsReportedOnTheMainThreadAndStopsLaterGroups)
{
    const std::string good = "<Root><Probe><Name>a</Name></Probe></Root>";
    const std::string broken = "<Root><Probe><Name>bad</Name><Broken/></Probe></Root>";
    const struct
    {
        const char* name;
        std::string second;
        std::string third;
        bool afterStepThrows;
        Status secondStatus;
        const char* error;
    } cases[] = {
        {"LateLoadsMissingFile", "", good, false, Status::Failed, "Could not read file Definitions/late_second.xml"},
        {"LateLoadsDataError", good, broken, false, Status::Loaded, "Broken probe bad"},
        {"LateLoadsAfterStep", good, good, true, Status::Loaded, "After-step failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_errors.clear();
        MountBundle(c.name, c.second, c.third);
        bool afterStepRan = false;
        LateDefinitionLoads loads([&] {
            // Set before the assertion, so a step that fails still counts as having run.
            afterStepRan = true;
            ASSERT_RELEASE(!c.afterStepThrows, "After-step failed");
        });
        Request(loads, 3);
        EXPECT_EQ(loads.Wait(3), Status::Failed);
        EXPECT_EQ(loads.GetStatus(2), c.secondStatus);
        // A failed group 2 keeps group 3 from loading at all.
        EXPECT_EQ(afterStepRan, c.secondStatus == Status::Loaded && c.third != broken);

        // Reported by the main thread's pump, once; the worker is still there.
        EXPECT_TRUE(m_errors.empty());
        m_mainThread.Pump();
        EXPECT_EQ(m_errors, std::vector<std::string>{c.error});
        std::atomic<bool> ran{false};
        m_worker->Push([&ran] { ran = true; });
        // Waits for the job pushed just before, so the flag is settled when it is read.
        m_worker.reset();
        EXPECT_TRUE(ran);
    }
}

} // namespace
} // namespace zov
