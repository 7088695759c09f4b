/*
 * Tests a hierarchical state machine driven by named events. Each test describes a tree of states
 * with the fixture's helpers and builds a BehaviorMachine from it, which enters its initial state
 * at once. Signal only marks an event as pending; Update then follows the current state's
 * transitions, possibly several in one call, and returns whether a state changed. A state with
 * children is itself a machine, and the name and user data come from the innermost current state.
 * The callbacks write to a log that the tests compare with the expected order.
 */
#include "BehaviorMachine.h"

#include "Assert.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

using Node = BehaviorMachineState::StateCreationData;
using Transition = BehaviorMachineState::Transition;

// The event text fills the first two fields. An empty target means the transition changes no
// state.
Transition On(const std::string& event, const std::string& target, bool consume = true)
{
    return Transition{event, event, target, consume};
}

// Builds definition trees and records the callbacks in order.
class BehaviorMachineTest : public ::testing::Test
{
protected:
    // Makes a leaf state whose callbacks log their calls. They capture the fixture, so a machine
    // must not run them after the test object is gone. An enter without a previous state is marked
    // "first".
    std::shared_ptr<Node> State(const std::string& name, std::vector<Transition> transitions = {})
    {
        auto node = std::make_shared<Node>();
        node->name = name;
        node->transitions = std::move(transitions);
        node->onEnter = [this, name](BehaviorMachineState*, BehaviorMachineState* previous) {
            m_log.push_back("enter " + name + (previous ? "" : " first"));
        };
        node->onExit = [this, name](BehaviorMachineState*, BehaviorMachineState*) { m_log.push_back("exit " + name); };
        return node;
    }

    // Makes a state that is a machine of its own: a logged state plus children and the name of the
    // child to start in. Its transitions belong to the parent level and lead out of the whole
    // sub-machine.
    std::shared_ptr<Node> Machine(const std::string& name, const std::string& initial,
                                  std::vector<std::shared_ptr<Node>> children, std::vector<Transition> transitions = {},
                                  bool resetOnEnter = false)
    {
        auto node = State(name, std::move(transitions));
        node->initialState = initial;
        node->children = std::move(children);
        node->resetOnEnter = resetOnEnter;
        return node;
    }

    // Construction already enters the initial state, so its "enter" line is in the log before any
    // Update. Tests that care only about later steps call TakeLog first.
    static std::shared_ptr<BehaviorMachine> Build(const std::shared_ptr<Node>& root)
    {
        return std::make_shared<BehaviorMachine>(*root, nullptr);
    }

    // Returns the log and leaves it empty, so each check sees only the calls made since the
    // previous one.
    std::vector<std::string> TakeLog() { return std::exchange(m_log, {}); }

    std::vector<std::string> m_log;
};

TEST_F(BehaviorMachineTest, StartsInTheInitialStateAndCallsItsOnEnter)
{
    auto machine = Build(Machine("root", "idle", {State("idle"), State("walk")}));
    EXPECT_EQ(machine->GetName(), "idle");
    // Only the initial child is logged; the root gets no enter call of its own.
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"enter idle first"}));
    EXPECT_FALSE(machine->Update()) << "nothing pending";
}

TEST_F(BehaviorMachineTest, PendingEventsChainTransitionsWithinOneUpdate)
{
    struct Case
    {
        const char* what;
        bool firstConsumes;
        const char* expected;
    };
    // In the first case "go" stays pending after idle to walk, so the same Update goes on to run.
    // That second transition consumes it, which is why run does not lead back to idle. In the
    // second case the event is gone once walk is reached.
    const Case cases[] = {
        {"a non-consuming transition leaves the event for the next", false, "run"},
        {"a consuming transition clears it", true, "walk"},
    };
    for (const Case& c : cases) {
        auto machine = Build(Machine("root", "idle",
                                     {State("idle", {On("go", "walk", c.firstConsumes)}),
                                      State("walk", {On("go", "run")}), State("run", {On("go", "idle")})}));
        TakeLog();
        machine->Signal("go");
        EXPECT_TRUE(machine->Update()) << c.what;
        EXPECT_EQ(machine->GetName(), c.expected) << c.what;
        EXPECT_FALSE(machine->Update()) << c.what;
    }

    // Chains run on different events too, in one call.
    auto machine = Build(Machine("root", "a", {State("a", {On("x", "b")}), State("b", {On("y", "c")}), State("c")}));
    TakeLog();
    // The order of signals does not matter: a tests only "x", so "y" waits until b becomes current
    // and then leads to c.
    machine->Signal("y");
    machine->Signal("x");
    EXPECT_TRUE(machine->Update());
    EXPECT_EQ(machine->GetName(), "c");
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"exit a", "enter b", "exit b", "enter c"}));
}

TEST_F(BehaviorMachineTest, TransitionOrderAndEmptyTargets)
{
    // Two transitions on one event: the first is taken.
    auto first = Build(Machine("root", "a", {State("a", {On("go", "b"), On("go", "c")}), State("b"), State("c")}));
    first->Signal("go");
    first->Update();
    EXPECT_EQ(first->GetName(), "b");

    // An empty target consumes its event (when it consumes) and the walk goes on.
    for (bool consume : {true, false}) {
        auto machine = Build(
            Machine("root", "a",
                    {State("a", {On("ping", "", consume), On("go", "b")}), State("b", {On("ping", "c")}), State("c")}));
        machine->Signal("ping");
        machine->Signal("go");
        EXPECT_TRUE(machine->Update());
        // In state a "ping" is tested first and changes nothing, then "go" leads to b. If "ping"
        // was consumed the machine rests in b; otherwise it is still pending there and leads on to
        // c.
        EXPECT_EQ(machine->GetName(), consume ? "b" : "c") << "consume " << consume;
    }

    // Pending events that no transition of the current state tests stay pending.
    auto later = Build(Machine("root", "a", {State("a", {On("go", "b")}), State("b", {On("wait", "c")}), State("c")}));
    later->Signal("wait");
    // State a has no transition on "wait", so nothing changes and the event is kept. After "go"
    // leads to b, the same Update uses it to reach c.
    EXPECT_FALSE(later->Update());
    later->Signal("go");
    EXPECT_TRUE(later->Update());
    EXPECT_EQ(later->GetName(), "c");
}

TEST_F(BehaviorMachineTest, UnknownEventsDoNothing)
{
    auto machine = Build(Machine("root", "a", {State("a", {On("go", "b")}), State("b")}));
    machine->Signal("nobody listens");
    EXPECT_FALSE(machine->Update());
    EXPECT_EQ(machine->GetName(), "a");
}

TEST_F(BehaviorMachineTest, ChangeStateCallsExitThenEnterAndNothingForTheCurrentState)
{
    BehaviorMachineState* left = nullptr;
    BehaviorMachineState* leftFor = nullptr;
    auto a = State("a");
    // Replaces the logging callback that State installed, so the log below shows no "exit a".
    a->onExit = [&](BehaviorMachineState* state, BehaviorMachineState* next) {
        left = state;
        leftFor = next;
    };
    auto machine = Build(Machine("root", "a", {a, State("b")}));
    TakeLog();
    BehaviorMachineState* stateA = machine->GetCurrentState();
    machine->ChangeState("a");
    // Changing to the state that is already current runs neither callback.
    EXPECT_TRUE(TakeLog().empty());
    EXPECT_EQ(left, nullptr);

    machine->ChangeState("b");
    // ChangeState acts at once, without an Update, and gives onExit the state being left and the
    // one to come.
    EXPECT_EQ(left, stateA);
    EXPECT_EQ(leftFor, machine->FindState("b"));
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"enter b"}));
}

TEST_F(BehaviorMachineTest, RequestedStateComesFirstInTheNextUpdate)
{
    auto machine = Build(Machine("root", "a", {State("a", {On("go", "b")}), State("b"), State("c", {On("go", "b")})}));
    machine->Signal("go");
    // Although a would go to b on "go", the requested c wins, and that Update stops there. The
    // event is not consumed, so the next Update takes c to b.
    machine->RequestState("c");
    EXPECT_TRUE(machine->Update());
    EXPECT_EQ(machine->GetName(), "c");
    EXPECT_TRUE(machine->Update()) << "the pending event is looked at by the next call";
    EXPECT_EQ(machine->GetName(), "b");
}

TEST_F(BehaviorMachineTest, SubMachinesShareEventsWithTheirAncestors)
{
    // root: ground(stand, crouch) <-> air
    auto tree = [this] {
        // A lambda, so that each block below starts from a fresh machine with no events left over.
        return Machine(
            "root", "ground",
            {Machine("ground", "stand", {State("stand", {On("duck", "crouch")}), State("crouch")}, {On("jump", "air")}),
             State("air", {On("land", "ground")})});
    };
    {
        auto machine = Build(tree());
        EXPECT_EQ(machine->GetName(), "stand") << "the innermost state answers";
        machine->Signal("duck"); // to the root: drives the sub-machine
        EXPECT_TRUE(machine->Update());
        EXPECT_EQ(machine->GetName(), "crouch");
    }
    {
        auto machine = Build(tree());
        auto* ground = static_cast<BehaviorMachine*>(machine->GetCurrentState());
        // Events travel down the tree but not up: a signal to the root reaches the sub-machine,
        // while one given to the sub-machine stays there.
        ground->Signal("jump"); // to the sub-machine: the root's transitions do not see it
        EXPECT_FALSE(machine->Update()) << "the root has nothing pending";
        ground->Signal("duck");
        // No transition of ground listens to "land"; it serves only to give the root a pending
        // event. The sub-machine then handles its own "duck" and moves from stand to crouch.
        machine->Signal("land"); // the root has something pending now, so the sub-machine runs
        EXPECT_TRUE(machine->Update());
        EXPECT_EQ(machine->GetName(), "crouch");
        EXPECT_EQ(machine->GetCurrentState(), ground) << "jump stays with the sub-machine";
    }
}

TEST_F(BehaviorMachineTest, ResetOnEnterReturnsASubMachineToItsInitialState)
{
    for (bool reset : {true, false}) {
        auto machine =
            Build(Machine("root", "ground",
                          {Machine("ground", "stand", {State("stand", {On("duck", "crouch")}), State("crouch")},
                                   {On("jump", "air")}, reset),
                           State("air", {On("land", "ground")})}));
        machine->Signal("duck");
        machine->Update();
        ASSERT_EQ(machine->GetName(), "crouch");
        machine->Signal("jump");
        machine->Update();
        ASSERT_EQ(machine->GetName(), "air");
        machine->Signal("land");
        machine->Update();
        // The sub-machine was left in crouch. With the reset it starts again in stand when
        // entered; without it, it resumes where it was.
        EXPECT_EQ(machine->GetName(), reset ? "stand" : "crouch") << "reset " << reset;
    }
}

TEST_F(BehaviorMachineTest, UserDataComesFromTheInnermostState)
{
    int standData = 0;
    int airData = 0;
    auto stand = State("stand");
    stand->userData = &standData;
    auto air = State("air");
    air->userData = &airData;
    auto machine = Build(Machine("root", "ground", {Machine("ground", "stand", {stand}, {On("jump", "air")}), air}));
    // GetUserData returns the address of the stored pointer, so one dereference yields the pointer
    // set on the node.
    EXPECT_EQ(*machine->GetUserData(), &standData);
    machine->Signal("jump");
    machine->Update();
    EXPECT_EQ(*machine->GetUserData(), &airData);
}

TEST_F(BehaviorMachineTest, EveryEventHasABitOfItsOwn)
{
    // Seventy events: events 32 and 64 apart must not pass for one another.
    std::vector<Transition> transitions;
    for (int i = 0; i < 70; ++i) {
        transitions.push_back(On("e" + std::to_string(i), "s" + std::to_string(i)));
    }
    std::vector<std::shared_ptr<Node>> children{State("start", transitions)};
    for (int i = 0; i < 70; ++i) {
        children.push_back(State("s" + std::to_string(i)));
    }
    auto machine = Build(Machine("root", "start", children));
    // The start state tests e0 and e32 before e64. If event bits wrapped at 32 or 64, e64 would
    // look like e0 and the machine would end in s0.
    machine->Signal("e64");
    EXPECT_TRUE(machine->Update());
    EXPECT_EQ(machine->GetName(), "s64");
}

TEST_F(BehaviorMachineTest, DefinitionErrorsNeverLeaveTheMachineWithoutAState)
{
    // Both errors concern the initial state: a name that no child has, and a nested machine with
    // children but an empty initial name. They throw during construction, so no machine without a
    // current state comes into being.
    EXPECT_THROW(Build(Machine("root", "missing", {State("a")})), AssertReleaseError);
    EXPECT_THROW(Build(Machine("root", "a", {Machine("a", "", {State("x")})})), AssertReleaseError);

    // A target that names no state is not taken; its event is still consumed,
    // and a later transition with a real target is.
    auto machine = Build(Machine("root", "a", {State("a", {On("go", "nowhere"), On("go", "b", false)}), State("b")}));
    machine->Signal("go");
    // The first transition consumes "go" although its target does not exist, so the second one
    // never sees the event. In the next machine the first does not consume it, and the second
    // leads to b.
    EXPECT_FALSE(machine->Update());
    EXPECT_EQ(machine->GetName(), "a");

    auto second = Build(Machine("root", "a", {State("a", {On("go", "nowhere", false), On("go", "b")}), State("b")}));
    second->Signal("go");
    EXPECT_TRUE(second->Update());
    EXPECT_EQ(second->GetName(), "b");

    // A saved name that is not a state (an old save) changes nothing.
    second->ChangeState("renamed since");
    EXPECT_EQ(second->GetName(), "b");
    second->RequestState("renamed since");
    second->Update();
    EXPECT_EQ(second->GetName(), "b");
}

TEST_F(BehaviorMachineTest, ACycleOnAnEventThatIsNeverConsumedEnds)
{
    // Each state leads to the other on "x" and neither consumes it, so only the limit on chained
    // changes ends the Update. Each change logs one exit and one enter, hence twice the limit.
    auto machine = Build(Machine("root", "a", {State("a", {On("x", "b", false)}), State("b", {On("x", "a", false)})}));
    TakeLog();
    machine->Signal("x");
    EXPECT_TRUE(machine->Update());
    EXPECT_EQ(TakeLog().size(), 2u * BehaviorMachine::kMaxChainedChanges);
}

} // namespace
} // namespace zov
