/*
 * Checks the script nodes that hand their work to the game through a callback. A ScriptNodeHarness
 * holds one node, and each Tick feeds it an input and returns its output, so a test compares a row
 * of outputs and a count of callback calls with a table. The camera tests play the game's part by
 * moving m_state inside the callback, while the node itself decides when to start over. The saving
 * tests work on raw bytes: they cut a node's own state from its written form, change single bytes
 * and read the result into a new node.
 */
#include "ArchiveBytes.h"
#include "ArchiveIO.h"
#include "GameObject.h"
#include "GameObjectDefinition.h"
#include "GameScriptNodes.h"
#include "ScriptGraphHarness.h"
#include "ShapeObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

using test::ScriptNodeHarness;
using test::ScriptProperties;

// The forty game types, in registration order.
const char* const kGameNodeTypes[] = {
    "OnActivate",      "OnEnter",       "Activate",
    "Enable",          "Disable",       "SetActivationBlock",
    "Alarm",           "Conversation",  "Crew",
    "EndTurn",         "Spawn",         "Speak",
    "MoveTo",          "Tutorial",      "TutorialButtons",
    "TutorialLocator", "SkipIntro",     "ShowIndicator",
    "ShowCard",        "ShowBanner",    "CameraTarget",
    "CameraReturn",    "CameraShake",   "SuppressAction",
    "ForceMove",       "Sound",         "Music",
    "FreezeInput",     "UnfreezeInput", "OnScreen",
    "OnDamaged",       "SetAnimation",  "ObjectiveDone",
    "IsAiming",        "IsFacing",      "IsTouchOrMouse",
    "HasRecruited",    "IsInputFrozen", "AwaitControl",
    "OnNewRound",
};

// Counts its calls and answers what the test set.
struct GameNodeCallbackProbe
{
    int calls = 0;
    bool answer = true;

    // The cast is unchecked, so the node must be one that takes a callback; the first test proves
    // that for all the game types. The lambda keeps a pointer to this probe, so the probe must not
    // be moved, and the node must not be ticked after the probe is gone.
    void Bind(ScriptNode& node)
    {
        static_cast<ScriptNode_WithCallback&>(node).m_callback = [this](ScriptNode_WithCallback&) {
            ++calls;
            return answer;
        };
    }
};

TEST(GameScriptNodes, UnboundCallbacksAnswerFalse)
{
    // A type added to or dropped from the table must change this number as well.
    ASSERT_EQ(std::size(kGameNodeTypes), 40u);
    for (const char* type : kGameNodeTypes) {
        ScriptNodeHarness harness(type);
        auto* node = dynamic_cast<ScriptNode_WithCallback*>(harness.m_node);
        ASSERT_NE(node, nullptr) << type;
        EXPECT_FALSE(node->CallCallback()) << type;
        // A true input and a few ticks reach no empty function object; only the freeze
        // of duration 0 answers true on its own.
        bool anyTrue = false;
        for (int tick = 0; tick < 3; ++tick) {
            // Tick stands on the left of the or, so it runs on all three ticks even after one has
            // answered true.
            anyTrue = harness.Tick(true) || anyTrue;
        }
        EXPECT_EQ(anyTrue, std::string(type) == "FreezeInput") << type;
    }
}

TEST(GameScriptNodes, ActionNodesCallOnlyOnATrueInputWatchNodesEveryRun)
{
    struct Case
    {
        const char* type;
        std::vector<bool> inputs;
        int calls;
        std::vector<bool> outputs;
    };
    // The probe answers true whenever it is called. Speak is called once in three ticks, on its
    // true input, and answers true only there. IsAiming is called on all three and so answers true
    // even on a false input, and ForceMove likewise runs without a true input.
    const Case cases[] = {
        {"Speak", {false, true, false}, 1, {false, true, false}},
        {"Activate", {false, false}, 0, {false, false}},
        {"IsAiming", {false, true, false}, 3, {true, true, true}},
        {"ShowCard", {false, true}, 1, {false, true}},
        {"ForceMove", {false, false}, 2, {true, true}},
    };
    for (const Case& c : cases) {
        ScriptNodeHarness harness(c.type);
        GameNodeCallbackProbe probe;
        probe.Bind(*harness.m_node);
        std::vector<bool> outputs;
        for (const bool input : c.inputs) {
            outputs.push_back(harness.Tick(input));
        }
        EXPECT_EQ(probe.calls, c.calls) << c.type;
        EXPECT_EQ(outputs, c.outputs) << c.type;
    }
}

TEST(GameScriptNodes, CameraTargetFedTrueEveryTickStartsOneRunAtATime)
{
    ScriptNodeHarness harness("CameraTarget");
    auto& camera = harness.NodeAs<ScriptNodeCameraTarget>();
    // A stand-in for the camera: two ticks out, reports arrival, two ticks back, done.
    int runs = 0;
    int step = 0;
    camera.m_callback = [&](ScriptNode_WithCallback&) {
        // State 0 means that no run is under way. The callback starts a run by leaving it, and the
        // node sets it back to 0 when it re-arms, so runs counts how often that happened.
        if (camera.m_state == 0) {
            ++runs;
            camera.m_state = 1;
            step = 0;
        }
        ++step;
        if (step == 2) {
            camera.m_state = 2;
        } else if (step == 4) {
            camera.m_state = 3;
        }
        // True on steps 2, 3 and 4 of a run, yet the node must answer true on step 2 only, so it
        // has to remember that it has already fired.
        return camera.m_state >= 2;
    };
    std::vector<bool> outputs;
    for (int tick = 0; tick < 12; ++tick) {
        outputs.push_back(harness.Tick(true));
    }
    // Per run: 4 evaluations with the callback (true once, at arrival), then the
    // evaluation in state 3 that re-arms.
    EXPECT_EQ(outputs,
              (std::vector<bool>{false, true, false, false, false, false, true, false, false, false, false, true}));
    // One run takes five ticks. Twelve ticks make two whole runs and the first two ticks of a
    // third, which ends on its arrival.
    EXPECT_EQ(runs, 3);
}

TEST(GameScriptNodes, CameraReturnReArmsOnceItsRunReachesStateTwo)
{
    ScriptNodeHarness harness("CameraReturn");
    auto& camera = harness.NodeAs<ScriptNodeCameraReturn>();
    // A stand-in for the camera: two ticks back, then done (state 2, its last).
    int runs = 0;
    int step = 0;
    camera.m_callback = [&](ScriptNode_WithCallback&) {
        if (camera.m_state == 0) {
            ++runs;
            camera.m_state = 1;
            step = 0;
        }
        // Step 2 both ends the run and makes the callback true. CameraReturn finishes in state 2,
        // one state earlier than CameraTarget, so a run with its re-arming takes three ticks, and
        // nine ticks make three runs.
        if (++step == 2) {
            camera.m_state = 2;
        }
        return camera.m_state == 2;
    };
    std::vector<bool> outputs;
    for (int tick = 0; tick < 9; ++tick) {
        outputs.push_back(harness.Tick(true));
    }
    // Per run: 2 evaluations with the callback (true once, when back), then the one in
    // state 2 that re-arms without calling it.
    EXPECT_EQ(outputs, (std::vector<bool>{false, true, false, false, true, false, false, true, false}));
    EXPECT_EQ(runs, 3);
}

TEST(GameScriptNodes, FreezeInputHoldsForItsDurationOrAnswersAtOnce)
{
    struct Case
    {
        const char* duration;
        std::vector<bool> outputs;
        int calls;
        bool active;
    };
    const Case cases[] = {
        // dt 0.5: 2 s run out on the fourth tick, counting the tick of the input.
        {"2", {false, false, false, true, false}, 2, false},
        {"0", {true, false, false, false, false}, 1, false},
    };
    for (const Case& c : cases) {
        ScriptNodeHarness harness("FreezeInput", ScriptProperties({{"Duration", c.duration}}), 0.5f);
        GameNodeCallbackProbe probe;
        probe.Bind(*harness.m_node);
        std::vector<bool> outputs;
        for (size_t tick = 0; tick < c.outputs.size(); ++tick) {
            // Only the first tick has a true input, so a later true output must come from the
            // node's own countdown. A hold calls the callback twice in all, a freeze of duration 0
            // just once.
            outputs.push_back(harness.Tick(tick == 0));
        }
        EXPECT_EQ(outputs, c.outputs) << c.duration;
        EXPECT_EQ(probe.calls, c.calls) << c.duration;
        EXPECT_EQ(harness.NodeAs<ScriptNodeFreezeInput>().m_active, c.active) << c.duration;
    }
}

TEST(GameScriptNodes, MoveToTakesThePlaceFromAShapeAndTheMoverFromAnActorOnly)
{
    ScriptNodeHarness harness("MoveTo");
    auto& move = harness.NodeAs<ScriptNodeMoveTo>();
    const auto definition = std::make_shared<const GameObjectDefinition>();
    // The door and the actor differ in the first constructor argument and the id. The one made
    // with 0 must be ignored as a mover.
    GameObject door(0, definition);
    door.m_id = 7;
    GameObject actor(1, definition);
    actor.m_id = 8;
    ShapeObject place(ShapeObject::kRectangle);
    place.m_id = 9;
    const Patchset::ScriptConnection connection;

    move.SetTarget(door, connection);
    // An id of 0 means that nothing has been set, which is why the test objects use 7, 8 and 9.
    EXPECT_EQ(move.m_moverId, 0u);
    EXPECT_EQ(move.m_placeId, 0u);
    move.SetTarget(actor, connection);
    move.SetTarget(place, connection);
    EXPECT_EQ(move.m_moverId, 8u);
    // The two targets fill separate ids: the shape set last does not replace the mover, and the
    // actor is not taken for the place.
    EXPECT_EQ(move.m_placeId, 9u);
}

// The saved state of one node, after the base state.
test::Bytes GameNodeOwnState(const ScriptNode& node)
{
    OutputArchive base(64);
    // The qualified name turns off the virtual call, so only the base part is written. Its length
    // is then cut from the front of the full output, which works only while a node writes its base
    // state first.
    node.ScriptNode::Write(base);
    OutputArchive full(64);
    node.Write(full);
    const test::Bytes all = test::WrittenBytes(full);
    return test::Bytes(all.begin() + static_cast<ptrdiff_t>(base.GetBuffer().Size()), all.end());
}

// Puts the base state of a node in front of the given own state and reads the whole into a new
// node of the same type. The answer is the text of the corrupt data error, or an empty string when
// the read succeeds, and in that case nothing may be left over.
std::string GameNodeReadError(const ScriptNode& base, const test::Bytes& ownState)
{
    OutputArchive out(64);
    base.ScriptNode::Write(out);
    test::Bytes bytes = test::WrittenBytes(out);
    bytes.insert(bytes.end(), ownState.begin(), ownState.end());
    return test::CorruptDataText(bytes, [&](InputArchive& in) {
        std::unique_ptr<ScriptNode> node = CreateScriptNode(base.m_typeName);
        node->Read(in);
        EXPECT_EQ(in.Remaining(), 0u) << base.m_typeName;
    });
}

TEST(GameScriptNodes, CameraTargetStateIsSavedInTheTableOrder)
{
    ScriptNodeHarness harness("CameraTarget",
                              ScriptProperties({{"Duration", "0.5"}, {"Return", "false"}, {"Movement", "Cubic"}}));
    auto& camera = harness.NodeAs<ScriptNodeCameraTarget>();
    // State, target and the fired mark belong to a running node and are not among the properties
    // given above, so they are set directly.
    camera.m_state = 2;
    // Four different bytes show the order in the file: the lowest, 04, comes first.
    camera.m_target = 0x01020304;
    camera.m_fired = true;
    const test::Bytes expected = {
        0,                      // version
        2,                      // state
        0x00, 0x00, 0x00, 0x3F, // duration 0.5
        0x00, 0x00, 0x80, 0x3F, // wait time 1
        0,                      // return
        0,                      // trigger at target
        0x04, 0x03, 0x02, 0x01, // target
        3,                      // movement Cubic
        1,                      // fired
    };
    EXPECT_EQ(GameNodeOwnState(camera), expected);
}

TEST(GameScriptNodes, SavedStatesPastTheirMachinesAreRefused)
{
    struct Case
    {
        const char* type;
        uint8_t state;
        const char* error;
    };
    // Each type is tried with its last valid state and the first one past it, so a limit that is
    // off by one fails. CameraTarget and ForceMove end at 3, CameraReturn at 2.
    const Case cases[] = {
        {"CameraTarget", 3, ""},
        {"CameraTarget", 4, "Invalid ScriptNodeCameraTarget state"},
        {"CameraTarget", 255, "Invalid ScriptNodeCameraTarget state"},
        {"CameraReturn", 2, ""},
        {"CameraReturn", 3, "Invalid ScriptNodeCameraReturn state"},
        {"ForceMove", 3, ""},
        {"ForceMove", 4, "Invalid ScriptNodeForceMove state"},
    };
    for (const Case& c : cases) {
        ScriptNodeHarness harness(c.type);
        test::Bytes own = GameNodeOwnState(*harness.m_node);
        own.at(1) = c.state; // the byte after the version
        EXPECT_EQ(GameNodeReadError(*harness.m_node, own), c.error) << c.type << " " << int(c.state);
    }
}

TEST(GameScriptNodes, CurveBytesPastTheTwelveCurvesKeepAMoveAtItsStart)
{
    ScriptNodeHarness harness("CameraReturn");
    // The size check guards the fixed index used below. The fields take 1, 1, 4, 1, 1 and 1 bytes,
    // 9 in all, which puts the movement at index 7. A new field before it would move that index.
    test::Bytes own = GameNodeOwnState(*harness.m_node);
    // version, state, duration (4), trigger after, movement, fired
    ASSERT_EQ(own.size(), 9u);
    // Valid curves are 0 to 11, so 12 is the first byte past them and 255 the largest possible.
    for (const uint8_t curve : {uint8_t(12), uint8_t(200), uint8_t(255)}) {
        own[7] = curve;
        OutputArchive out(64);
        harness.m_node->ScriptNode::Write(out);
        test::Bytes bytes = test::WrittenBytes(out);
        bytes.insert(bytes.end(), own.begin(), own.end());
        InputArchive in = test::ArchiveOver(bytes);
        ScriptNodeCameraReturn read;
        read.Read(in);
        for (const float t : {0.0f, 0.5f, 1.0f}) {
            // The result is 0 even at t = 1, so with an unknown curve the move does not progress
            // at all, and reading the byte raises no error.
            EXPECT_EQ(read.MovementAt(t), 0.0f) << int(curve) << " at " << t;
        }
        // Kept as read, so a save written again holds the same byte.
        EXPECT_EQ(GameNodeOwnState(read), own);
    }
}

TEST(GameScriptNodes, EveryNodeTypeRoundTripsThroughAGraphBody)
{
    // This test builds its graph without a harness, so it must register the node types before
    // AddNode can find them by name.
    test::RegisterScriptNodesForTests();
    ScriptSystem graph;
    for (const char* type : kGameNodeTypes) {
        ScriptNode* node = graph.AddNode(type);
        ASSERT_NE(node, nullptr) << type;
        // The same three properties go to all types, to give the saved state some values other
        // than defaults.
        node->ReadProperties(ScriptProperties({{"Trigger Count", "2"}, {"Duration", "3"}, {"Text", "hello"}}));
    }
    OutputArchive out(256);
    graph.Write(out);
    const test::Bytes bytes = test::WrittenBytes(out);
    ScriptSystem read;
    InputArchive in = test::ArchiveOver(bytes);
    read.Read(in);
    // A node that read fewer bytes than it wrote would shift all the nodes after it, or leave
    // bytes at the end.
    EXPECT_EQ(in.Remaining(), 0u);
    OutputArchive again(256);
    read.Write(again);
    // Comparing the second writing with the first covers the saved fields without naming them. A
    // value lost in reading would come back as a default and change the bytes, unless it was the
    // default already.
    EXPECT_EQ(test::WrittenBytes(again), bytes);
}

} // namespace
} // namespace zov
