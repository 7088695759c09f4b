/*
 * Builds small script graphs by hand, evaluates them and checks which nodes ran, in what order and
 * what their links carried. A test adds nodes to the fixture's graph, connects them, gets the
 * starting nodes onto the polled list and calls Evaluate; it then reads the tick stamps, link
 * values and run counters. The graph's tick starts at 1 and moves on after an evaluation that had
 * polled nodes, so a stamp of 0 on a node or link means it has not run yet.
 */
#include "GameScriptNodes.h"
#include "RecordingDebugDraw.h"
#include "ScriptGraphHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zov {
namespace {

using test::ScriptDriverNode;

class ScriptGraphEvaluation : public ::testing::Test
{
protected:
    // AddNode finds node types by name, so they have to be registered before a test builds its
    // graph.
    void SetUp() override { test::RegisterScriptNodesForTests(); }

    // The value is what the driver sends down its links. The graph holds the node, and the
    // returned reference lets a test read m_runs later.
    ScriptDriverNode& AddDriver(bool value)
    {
        auto* driver = static_cast<ScriptDriverNode*>(m_graph.AddNode("TestDriver"));
        driver->m_value = value;
        return *driver;
    }

    ScriptSystem m_graph;
    FrameTime m_time;
};

// Nodes 0 "OnEnter" and 1 "Always" (both polled) feed 2 "And", which feeds 3 "Activate".
TEST_F(ScriptGraphEvaluation, WorkedOrderRunsWaveByWave)
{
    auto* onEnter = static_cast<ScriptNode_WithCallback*>(m_graph.AddNode("OnEnter"));
    ScriptNode* always = m_graph.AddNode("Always");
    ScriptNode* gate = m_graph.AddNode("And");
    auto* activate = static_cast<ScriptNode_WithCallback*>(m_graph.AddNode("Activate"));
    const uint32_t l0 = m_graph.Connect(*onEnter, *gate);
    const uint32_t l1 = m_graph.Connect(*always, *gate);
    const uint32_t l2 = m_graph.Connect(*gate, *activate);
    // Reading an empty property map is enough to put these two nodes on the polled list; nothing
    // here calls MarkPolled.
    onEnter->ReadProperties(PropertyMap());
    always->ReadProperties(PropertyMap());
    ASSERT_EQ(m_graph.GetPolled(), (std::vector<uint32_t>{0, 1}));

    // The worklist is taken from the back: "Always" runs before "OnEnter" does.
    bool alwaysRanFirst = false;
    onEnter->m_callback = [&](ScriptNode_WithCallback&) {
        // Link l1 already carries the current tick while l0 is still at 0, which proves that
        // "Always" has written its output and "OnEnter" has not.
        alwaysRanFirst = m_graph.GetLinks()[l1].tick == m_graph.GetTick() && m_graph.GetLinks()[l0].tick == 0;
        return false;
    };
    int activations = 0;
    // Counts the call and returns true, since the counter is at least 1 after the increment.
    activate->m_callback = [&](ScriptNode_WithCallback&) { return ++activations > 0; };

    m_graph.Evaluate(m_time);
    EXPECT_TRUE(alwaysRanFirst);
    const std::vector<ScriptLink>& links = m_graph.GetLinks();
    EXPECT_FALSE(links[l0].value);
    EXPECT_TRUE(links[l1].value);
    EXPECT_FALSE(links[l2].value);
    // The whole graph ran in tick 1, even the links that carry false: a false value still counts
    // as a run.
    for (const ScriptLink& link : links) {
        EXPECT_EQ(link.tick, 1u);
    }
    for (const auto& node : m_graph.GetNodes()) {
        EXPECT_EQ(node->m_lastTick, 1u) << node->m_typeName;
    }
    EXPECT_EQ(activations, 0) << "no true input reached Activate";
    EXPECT_EQ(gate->m_colour, kScriptColorOff);
    EXPECT_EQ(always->m_colour, kScriptColorOn);
    EXPECT_EQ(m_graph.GetTick(), 2u);
}

TEST_F(ScriptGraphEvaluation, ANodeRunsOnlyWhenEverySourceRanThisTick)
{
    // Only "Always" polled: "And" waits for the watch that never runs, and so does
    // everything downstream of it.
    ScriptNode* watch = m_graph.AddNode("OnEnter");
    ScriptNode* always = m_graph.AddNode("Always");
    ScriptNode* gate = m_graph.AddNode("And");
    ScriptNode* activate = m_graph.AddNode("Activate");
    m_graph.Connect(*watch, *gate);
    m_graph.Connect(*always, *gate);
    m_graph.Connect(*gate, *activate);
    always->ReadProperties(PropertyMap());
    for (int i = 0; i < 3; ++i) {
        m_graph.Evaluate(m_time);
    }
    // Three evaluations use ticks 1, 2 and 3, so the polled node ends on 3 while the waiting ones
    // keep 0.
    EXPECT_EQ(always->m_lastTick, 3u);
    EXPECT_EQ(gate->m_lastTick, 0u);
    EXPECT_EQ(activate->m_lastTick, 0u);
}

TEST_F(ScriptGraphEvaluation, AGraphWithoutPolledNodesNeverRuns)
{
    ScriptDriverNode& a = AddDriver(true);
    ScriptDriverNode& b = AddDriver(true);
    m_graph.Connect(a, b);
    m_graph.Evaluate(m_time);
    m_graph.Evaluate(m_time);
    // With nothing polled, Evaluate returns without even advancing the tick.
    EXPECT_EQ(m_graph.GetTick(), 1u);
    EXPECT_EQ(a.m_runs + b.m_runs, 0);
}

TEST_F(ScriptGraphEvaluation, TwoLinksFromOneSourceRunTheTargetOnce)
{
    ScriptDriverNode& source = AddDriver(true);
    ScriptDriverNode& target = AddDriver(false);
    m_graph.Connect(source, target);
    m_graph.Connect(source, target);
    m_graph.MarkPolled(source);
    m_graph.Evaluate(m_time);
    m_graph.Evaluate(m_time);
    // Two evaluations give two runs each; a target started once per incoming link would show 4.
    EXPECT_EQ(source.m_runs, 2);
    EXPECT_EQ(target.m_runs, 2);
}

TEST_F(ScriptGraphEvaluation, NodesOnACycleNeverRunPolledOrNot)
{
    ScriptDriverNode& start = AddDriver(true);
    ScriptNode* a = m_graph.AddNode("Or");
    ScriptNode* b = m_graph.AddNode("Or");
    m_graph.Connect(start, *a);
    m_graph.Connect(*a, *b);
    m_graph.Connect(*b, *a);
    m_graph.MarkPolled(start);
    // Polling this node does not break the deadlock: each of the two "Or" nodes waits for the
    // other to run first.
    m_graph.MarkPolled(*b);
    for (int i = 0; i < 3; ++i) {
        m_graph.Evaluate(m_time);
    }
    EXPECT_EQ(start.m_runs, 3);
    EXPECT_EQ(a->m_lastTick, 0u);
    EXPECT_EQ(b->m_lastTick, 0u);
}

TEST_F(ScriptGraphEvaluation, DebugDrawingFollowsTheScriptFlag)
{
    ScriptDriverNode& a = AddDriver(true);
    ScriptDriverNode& b = AddDriver(false);
    a.m_name = "start";
    a.m_area = fpRect(0, 0, 100, 50);
    b.m_area = fpRect(200, 100, 100, 50);
    m_graph.Connect(a, b);
    m_graph.MarkPolled(a);
    m_graph.Evaluate(m_time);

    test::RecordingDebugDraw draw;
    ASSERT_FALSE(ScriptSystem::IsDebugDrawEnabled());
    m_graph.DebugDraw(draw);
    EXPECT_TRUE(draw.GetShapes().empty());

    // The switch is static and so outlives this test. It goes back off right after the drawing,
    // before any ASSERT could leave the function early.
    ScriptSystem::SetDebugDrawEnabled(true);
    m_graph.DebugDraw(draw);
    ScriptSystem::SetDebugDrawEnabled(false);
    const auto outlines = draw.GetShapes(test::RecordingDebugDraw::Kind::RectOutline);
    const auto names = draw.GetShapes(test::RecordingDebugDraw::Kind::Message);
    const auto lines = draw.GetShapes(test::RecordingDebugDraw::Kind::Line);
    ASSERT_EQ(outlines.size(), 2u);
    EXPECT_EQ(outlines[0].color, kScriptColorOn);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0].text, "start");
    // The name's rectangle starts at the node's corner but is 1000 by 1000, not the node's own 100
    // by 50.
    EXPECT_EQ(names[0].rect, fpRect(0, 0, 1000, 1000));
    ASSERT_EQ(lines.size(), 1u);
    // The line joins the centres of the two areas: (0 + 100/2, 0 + 50/2) is (50, 25) and (200 +
    // 100/2, 100 + 50/2) is (250, 125).
    EXPECT_EQ(lines[0].from, fpVector2(50, 25));
    EXPECT_EQ(lines[0].to, fpVector2(250, 125));
    EXPECT_EQ(lines[0].color, kScriptColorOn);
}

} // namespace
} // namespace zov
