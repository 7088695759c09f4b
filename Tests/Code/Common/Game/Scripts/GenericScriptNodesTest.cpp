/*
 * Checks the general script nodes for firing, timing, logic gates, settings, latches and routing.
 * Most tests feed a ScriptNodeHarness one input per tick and compare the row of outputs with the
 * expected one, since these nodes carry state from tick to tick. The gates need several inputs at
 * once, so their test wires a small graph by hand and reads the value on the output link. The last
 * test changes the saved bytes of a graph and expects the read to refuse indexes that lead outside
 * the node's lists or the graph's links.
 */
#include "ArchiveBytes.h"
#include "ArchiveIO.h"
#include "GenericScriptNodes.h"
#include "LogCapture.h"
#include "ScriptGraphHarness.h"
#include "SettingsHandler.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace zov {
namespace {

using test::ScriptNodeHarness;
using test::ScriptProperties;

// The node's output over successive ticks, one input per tick.
std::vector<bool> GenericOutputs(ScriptNodeHarness& harness, const std::vector<bool>& inputs)
{
    // The harness keeps its node between calls, so a second call with the same harness goes on
    // from the state the first one left.
    std::vector<bool> outputs;
    for (const bool input : inputs) {
        outputs.push_back(harness.Tick(input));
    }
    return outputs;
}

TEST(GenericScriptNodes, AlwaysFiresItsTriggerCount)
{
    struct Case
    {
        const char* count;
        std::vector<bool> expected;
    };
    // A positive count is the number of ticks that answer true, 0 sets no limit, and a negative
    // count never fires.
    const Case cases[] = {
        {"3", {true, true, true, false, false}},
        {"1", {true, false, false, false, false}},
        {"0", {true, true, true, true, true}},
        {"-1", {false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        ScriptNodeHarness harness("Always", ScriptProperties({{"Trigger Count", c.count}}), 1.0f / 60.0f, false);
        ASSERT_EQ(harness.m_graph.GetPolled().size(), 1u) << "Always polls itself";
        // All five inputs are false, so whatever comes out is the node's own doing.
        EXPECT_EQ(GenericOutputs(harness, std::vector<bool>(5, false)), c.expected) << "count " << c.count;
    }
}

TEST(GenericScriptNodes, DelayPulsesOnceWhenItsCountdownEndsAndRestartsOnANewInput)
{
    // dt 0.25 s: a 1 s delay ends on the fourth tick counting the tick of the input.
    ScriptNodeHarness single("Delay", ScriptProperties({{"Delay", "1"}}), 0.25f);
    EXPECT_EQ(GenericOutputs(single, {true, false, false, false, false, false}),
              (std::vector<bool>{false, false, false, true, false, false}));

    ScriptNodeHarness restarted("Delay", ScriptProperties({{"Delay", "1"}}), 0.25f);
    // The second input, on tick 3, starts the full second again: four ticks of 0.25 s counted from
    // tick 3 end on tick 6. Had the first countdown gone on, the pulse would have come on tick 4.
    EXPECT_EQ(GenericOutputs(restarted, {true, false, true, false, false, false, false}),
              (std::vector<bool>{false, false, false, false, false, true, false}));

    ScriptNodeHarness zero("Delay", ScriptProperties({{"Delay", "0"}}), 0.25f);
    // A delay of 0 does not pass the input through at once; it never pulses.
    EXPECT_EQ(GenericOutputs(zero, {true, false, false}), (std::vector<bool>{false, false, false}));
}

TEST(GenericScriptNodes, CooldownOfTwoSecondsAtSixtyUpdatesPassesOneInputASecondPair)
{
    ScriptNodeHarness harness("Cooldown", ScriptProperties({{"Cooldown", "2"}}), 1.0f / 60.0f);
    std::vector<int> fired;
    // The input is true on every tick, so the cooldown alone decides. The node fires on tick 1,
    // near 121 and near 241; a fourth time would come near 361, well past the 250 ticks run here.
    for (int tick = 1; tick <= 250; ++tick) {
        if (harness.Tick(true)) {
            fired.push_back(tick);
        }
    }
    // 2 s of 1/60 s steps in single precision run out after 120 or 121 steps.
    ASSERT_EQ(fired.size(), 3u);
    EXPECT_EQ(fired[0], 1);
    EXPECT_NEAR(fired[1] - fired[0], 120, 1);
    // The float steps are the same in both waits, so the two gaps must match exactly, whether they
    // are 120 or 121 ticks.
    EXPECT_EQ(fired[2] - fired[1], fired[1] - fired[0]);
}

TEST(GenericScriptNodes, GatesCombineTheirInputValues)
{
    struct Case
    {
        const char* type;
        std::vector<bool> inputs;
        bool expected;
    };
    // Not takes several inputs as well and is true only when none of them is: two false inputs
    // give true, and a single true one gives false.
    const Case cases[] = {
        {"Xor", {true, true, false}, false}, {"Xor", {true, false, false}, true}, {"And", {true, true, false}, false},
        {"And", {true, true}, true},         {"Or", {false, false, true}, true},  {"Not", {false, false}, true},
        {"Not", {false, true}, false},
    };
    test::RegisterScriptNodesForTests();
    for (const Case& c : cases) {
        ScriptSystem graph;
        ScriptNode* gate = graph.AddNode(c.type);
        ScriptNode* sink = graph.AddNode("TestDriver");
        for (const bool input : c.inputs) {
            auto* driver = static_cast<test::ScriptDriverNode*>(graph.AddNode("TestDriver"));
            driver->m_value = input;
            graph.Connect(*driver, *gate);
            // The drivers have no input of their own, so they must be polled for Evaluate to run
            // them and pass their values on to the gate.
            graph.MarkPolled(*driver);
        }
        // The sink is there only to give the gate an output link, where its answer can be read.
        const uint32_t out = graph.Connect(*gate, *sink);
        graph.Evaluate(FrameTime{});
        // Shows that the first evaluation really wrote the link. Without it, a gate that never ran
        // could pass the cases that expect false.
        EXPECT_EQ(graph.GetLinks()[out].tick, 1u) << c.type;
        EXPECT_EQ(graph.GetLinks()[out].value, c.expected) << c.type;
    }
}

TEST(GenericScriptNodes, SettingsNodesWriteAndCompareOnlyDeclaredKeys)
{
    SettingsHandler& settings = SettingsHandler::CreateInstance();
    settings.Register("visits", "", Variant(int32_t(4)), SettingsTemporary, SettingsInternal);
    settings.Register("door", "", Variant("shut"), SettingsTemporary, SettingsInternal);

    ScriptNodeHarness increase("SettingIncrease", ScriptProperties({{"Setting", "visits"}}));
    EXPECT_EQ(GenericOutputs(increase, {true, false, true}), (std::vector<bool>{true, false, true}));
    // Two true inputs raise the 4 by one each, and the false one between them adds nothing.
    EXPECT_EQ(settings.GetInt("visits"), 6);

    ScriptNodeHarness equals("SettingEquals", ScriptProperties({{"Setting", "door"}, {"Value", "open"}}));
    ScriptNodeHarness set("SettingSet", ScriptProperties({{"Setting", "door"}, {"Value", "open"}}));
    // The order matters here: the comparison is false while the door is shut, a false input to the
    // setter changes nothing, and only the true input makes the next comparison succeed.
    EXPECT_FALSE(equals.Tick(true));
    EXPECT_FALSE(set.Tick(false));
    EXPECT_TRUE(set.Tick(true));
    EXPECT_TRUE(equals.Tick(true));
    EXPECT_FALSE(equals.Tick(false)) << "no input, no answer";

    // Undeclared keys are neither written nor equal to anything, not even "".
    ScriptNodeHarness undeclaredSet("SettingSet", ScriptProperties({{"Setting", "ghost"}, {"Value", "x"}}));
    ScriptNodeHarness undeclaredEquals("SettingEquals", ScriptProperties({{"Setting", "ghost"}}));
    // The setter answers true although it has written nothing, so its output tells that it ran,
    // not that the key exists.
    EXPECT_TRUE(undeclaredSet.Tick(true));
    EXPECT_FALSE(settings.HasKey("ghost"));
    EXPECT_FALSE(undeclaredEquals.Tick(true));
    // The singleton is global, so it is removed before another test creates its own.
    SettingsHandler::DestroyInstance();
}

TEST(GenericScriptNodes, LatchesFlipOrFireOnce)
{
    ScriptNodeHarness once("Once");
    // Only the first true input passes. Those on ticks 3 and 5 are swallowed, even after a false
    // input in between.
    EXPECT_EQ(GenericOutputs(once, {false, true, true, false, true}),
              (std::vector<bool>{false, true, false, false, false}));

    ScriptNodeHarness toggle("Toggle");
    // The output is the kept state, not the input: it stays true on tick 3, where the input is
    // false, and drops on the next true input.
    EXPECT_EQ(GenericOutputs(toggle, {false, true, false, true}), (std::vector<bool>{false, true, true, false}));

    ScriptNodeHarness oneWay("Toggle", ScriptProperties({{"Toggleable", "false"}}));
    // With Toggleable off, the first true input switches it on for good.
    EXPECT_EQ(GenericOutputs(oneWay, {true, true, false, true}), (std::vector<bool>{true, true, true, true}));
}

// Which list got true at each activation; -1 when none did.
std::vector<int> AlternateRoutes(const char* times, const char* skipEmpty, const char* start,
                                 const std::vector<int>& filledLists, int activations)
{
    ScriptNodeHarness harness("Alternate",
                              ScriptProperties({{"Times", times}, {"SkipEmpty", skipEmpty}, {"Start", start}}));
    // One link per list; only the filled ones stay in their list.
    uint32_t links[4] = {};
    // All four lists get a link first, so that each route can be looked up later. Clearing a list
    // below makes it empty for the node, while its link stays in the graph and is simply never
    // written.
    for (int list = 0; list < 4; ++list) {
        links[list] = harness.AddAlternateList(list);
    }
    auto& node = harness.NodeAs<ScriptNodeAlternate>();
    for (int list = 0; list < 4; ++list) {
        if (std::find(filledLists.begin(), filledLists.end(), list) == filledLists.end()) {
            node.m_lists[list].clear();
        }
    }
    std::vector<int> routes;
    for (int i = 0; i < activations; ++i) {
        harness.Tick(true);
        // Stays -1 when no link was written on this tick, either because the turn fell to an empty
        // list or because the node has stopped.
        int route = -1;
        for (int list = 0; list < 4; ++list) {
            if (harness.Wrote(links[list])) {
                route = list;
            }
        }
        // An empty list receives nothing; where the turn went shows in current.
        routes.push_back(route);
    }
    return routes;
}

TEST(GenericScriptNodes, AlternateRoutesActivationsInTurn)
{
    // Lists 1 and 3 are empty. With skipping the turns go 0, 2, 0, 2; without it the empty lists
    // use up turns of their own, shown as -1.
    EXPECT_EQ(AlternateRoutes("0", "true", "0", {0, 2}, 4), (std::vector<int>{0, 2, 0, 2}));
    EXPECT_EQ(AlternateRoutes("0", "false", "0", {0, 2}, 4), (std::vector<int>{0, -1, 2, -1}));
    // Starting at 2 with one pass allowed, the node serves lists 2 and 3 and then stops; it does
    // not wrap round to 0 and 1.
    EXPECT_EQ(AlternateRoutes("1", "true", "2", {0, 1, 2, 3}, 4), (std::vector<int>{2, 3, -1, -1}));
    // With all lists empty and skipping on, the search for a filled list must come to an end and
    // not run round forever.
    EXPECT_EQ(AlternateRoutes("0", "true", "0", {}, 2), (std::vector<int>{-1, -1}));
}

TEST(GenericScriptNodes, AlternateStartOutsideItsListsIsClampedAndLogged)
{
    struct Case
    {
        const char* start;
        int32_t current;
        bool logged;
    };
    // The valid starts are 0 to 3. 7 is pulled down to 3 and -2 up to 0, both with a log line,
    // while 3 is the last valid value and stays silent.
    const Case cases[] = {{"7", 3, true}, {"-2", 0, true}, {"3", 3, false}};
    for (const Case& c : cases) {
        // The capture has to exist before the harness, because the properties are read while the
        // harness is being built.
        test::LogCapture log;
        ScriptNodeHarness harness("Alternate", ScriptProperties({{"Start", c.start}}));
        EXPECT_EQ(harness.NodeAs<ScriptNodeAlternate>().m_current, c.current) << c.start;
        EXPECT_EQ(!log.m_lines.empty(), c.logged) << c.start;
        // The first activation goes to the clamped list and nothing reads past the four.
        const uint32_t link = harness.AddAlternateList(c.current);
        harness.Tick(true);
        EXPECT_TRUE(harness.Wrote(link)) << c.start;
    }
}

TEST(GenericScriptNodes, SavedAlternateIndexOutsideItsListsIsCorrupt)
{
    ScriptNodeHarness harness("Alternate");
    harness.AddAlternateList(1);
    OutputArchive out(64);
    harness.m_graph.Write(out);
    const test::Bytes good = test::WrittenBytes(out);

    // The Alternate node is the second; find its current by writing a marker value.
    auto& node = harness.NodeAs<ScriptNodeAlternate>();
    node.m_current = 3;
    OutputArchive marked(64);
    harness.m_graph.Write(marked);
    const test::Bytes three = test::WrittenBytes(marked);
    size_t at = 0;
    // The two writings differ only in current, so the first unequal byte is where that field
    // starts. This finds it without fixing the layout of the whole graph in the test.
    while (at < good.size() && good[at] == three[at]) {
        ++at;
    }
    ASSERT_LT(at, good.size());

    const auto readError = [](const test::Bytes& bytes) {
        return test::CorruptDataText(bytes, [](InputArchive& in) { MakeScriptSystem()->Read(in); });
    };
    // 3 is the last valid index and must load, which shows that the refusals below come from the
    // value and not from the way the bytes were made.
    EXPECT_EQ(readError(three), "");
    test::Bytes four = good;
    // The low byte comes first, so changing one byte turns the index into 4, the first one past
    // the four lists.
    four[at] = 4;
    EXPECT_EQ(readError(four), "Invalid ScriptNodeAlternate index");
    test::Bytes negative = good;
    // Four 0xFF bytes are -1 in a signed 32-bit field, so the check needs a lower bound as well as
    // an upper one.
    negative[at] = negative[at + 1] = negative[at + 2] = negative[at + 3] = 0xFF;
    EXPECT_EQ(readError(negative), "Invalid ScriptNodeAlternate index");

    // A list entry naming a link that is not there is refused with the graph's text.
    node.m_current = 0;
    // The graph holds only a few links, so 99 names none of them.
    node.m_lists[2].push_back(99);
    OutputArchive dangling(64);
    harness.m_graph.Write(dangling);
    EXPECT_EQ(readError(test::WrittenBytes(dangling)), "Invalid ScriptLink index");
}

} // namespace
} // namespace zov
