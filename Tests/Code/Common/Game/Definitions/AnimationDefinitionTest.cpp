/*
 * Follows animation definitions from XML to running machines. The first tests read states,
 * transitions and markers and check defaults and error texts; the later ones build machines from a
 * table, which go into a shared cache, and create separate machines from it by name. States of a
 * running machine point back at the definitions in the table, so the table has to outlive both the
 * cache and the machines made from it. Building in table order also means that a nested machine
 * has to stand before the one that uses it.
 */
#include "AnimationDefinition.h"
#include "AnimationMarkerDefinition.h"
#include "Assert.h"
#include "BehaviorMachine.h"
#include "LooseTable.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>

namespace zov {
namespace {

using test::LooseTable;

// Gives back the message of the failed load, or an empty string when the load succeeds. A case
// that expects an error therefore fails in the comparison if none is raised. Only
// AssertReleaseError is caught; any other exception goes on to the test.
std::string LoadError(const char* xml)
{
    LooseTable<AnimationDefinition> loose("Animation", "Name");
    try {
        loose.Load(xml);
    } catch (const AssertReleaseError& error) {
        return error.what();
    }
    return "";
}

TEST(StateMachineDefinition, StatesTakeTheirDefaultsFromOneAnother)
{
    LooseTable<AnimationDefinition> loose("Animation", "Name");
    const DefinitionTable<AnimationDefinition>& table = loose.Load(R"(<Root>
        <Animation Abstract="true"><Name>base</Name><InitialState>A</InitialState>
            <State Name="A"/>
        </Animation>
        <Animation><Name>m</Name><Template>base</Template><InitialState>Walk</InitialState>
            <State Machine="Walk"/>
            <State Name="Jump" ResetOnEnter="true">
                <Transition Input="land" Destination="Walk"/>
                <Transition Input="hit" Destination="Hit" StealInput="false"/>
                <Property Sound="hop" Loop="1"/>
            </State>
            <State Name="Hit" State="Flinch" Machine="hurt"/>
        </Animation>
    </Root>)");
    const AnimationDefinition& m = table.Get("m");
    EXPECT_EQ(m.m_machineName, "m");
    EXPECT_EQ(m.m_initialState, "Walk");
    // States are added behind those of the template: A from the base comes first, then the three
    // of its own. The size must match exactly, because the loop below uses it to index the four
    // expected rows.
    ASSERT_EQ(m.m_states.size(), 4u);

    struct Expected
    {
        const char* name;
        const char* state;
        const char* machine;
        bool resetOnEnter;
    };
    // A state without a Name takes the name of its Machine, and one without a State takes its
    // Name: with only Machine="Walk", all three read "Walk". The default does not run the other
    // way, so A and Jump keep an empty machine. Hit gives all three and keeps them apart.
    const Expected expected[] = {
        {"A", "A", "", false},
        {"Walk", "Walk", "Walk", false},
        {"Jump", "Jump", "", true},
        {"Hit", "Flinch", "hurt", false},
    };
    for (size_t i = 0; i < m.m_states.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(m.m_states[i].m_name, expected[i].name);
        EXPECT_EQ(m.m_states[i].m_state, expected[i].state);
        EXPECT_EQ(m.m_states[i].m_machine, expected[i].machine);
        EXPECT_EQ(m.m_states[i].m_resetOnEnter, expected[i].resetOnEnter);
    }
    const AnimationState& jump = m.m_states[2];
    ASSERT_EQ(jump.m_transitions.size(), 2u);
    EXPECT_EQ(jump.m_transitions[0].m_input, "land");
    EXPECT_EQ(jump.m_transitions[0].m_destination, "Walk");
    // A transition steals its input unless the XML says StealInput="false".
    EXPECT_TRUE(jump.m_transitions[0].m_stealInput);
    EXPECT_FALSE(jump.m_transitions[1].m_stealInput);
    EXPECT_EQ(jump.m_properties.GetString("Sound", ""), "hop");
    EXPECT_EQ(jump.m_properties.GetInt("Loop", 0), 1);
}

TEST(StateMachineDefinition, MissingRequiredPartsEndTheReadWithTheirPath)
{
    struct Case
    {
        const char* xml;
        const char* error;
    };
    // InitialState is asked for on every read, so an override must repeat it even though the entry
    // it changes already has one. A transition needs both its Input and its Destination, and the
    // message gives the attribute's path with an '@'.
    const Case cases[] = {
        {"<Root><Animation><Name>m</Name></Animation></Root>", "Missing node: /Root/Animation/InitialState"},
        // An override carries both as well.
        {"<Root><Animation><Name>m</Name><InitialState>A</InitialState></Animation>"
         "<Animation Override=\"true\"><Name>m</Name></Animation></Root>",
         "Missing node: /Root/Animation/InitialState"},
        {"<Root><Animation><Name>m</Name><InitialState>A</InitialState>"
         "<State Name=\"A\"><Transition Destination=\"B\"/></State></Animation></Root>",
         "Missing attribute: /Root/Animation/State/Transition/@Input"},
        {"<Root><Animation><Name>m</Name><InitialState>A</InitialState>"
         "<State Name=\"A\"><Transition Input=\"go\"/></State></Animation></Root>",
         "Missing attribute: /Root/Animation/State/Transition/@Destination"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LoadError(c.xml), c.error) << c.xml;
    }

    // Name is the table's key as well, so the loader stops first; the read itself
    // still refuses an element without it.
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string("<Root><Animation><InitialState>A</InitialState></Animation></Root>"));
    AnimationDefinition definition;
    try {
        // Calls the read without the table, so that the definition's own check for Name is the one
        // that answers.
        definition.Read(document.child("Root").child("Animation"));
        ADD_FAILURE() << "read without Name";
    } catch (const AssertReleaseError& error) {
        EXPECT_STREQ(error.what(), "Missing node: /Root/Animation/Name");
    }
}

// Covers the defaults (walk sound, no reset time), a marker with every value given, and one laid
// over a template.
TEST(AnimationMarkerDefinition, ActorPropertyWordsAndTimings)
{
    LooseTable<AnimationMarkerDefinition> loose("MarkerDefinition", "Name");
    const DefinitionTable<AnimationMarkerDefinition>& table = loose.Load(R"(<Root>
        <MarkerDefinition><Name>plain</Name></MarkerDefinition>
        <MarkerDefinition><Name>climb</Name><ActorProperty>ClimbSound</ActorProperty>
            <ResetTime>0.5</ResetTime><FrameSkipCount>2</FrameSkipCount><MinRepeatTime>0.25</MinRepeatTime>
        </MarkerDefinition>
        <MarkerDefinition><Name>odd</Name><Template>climb</Template><ActorProperty>climbsound</ActorProperty>
        </MarkerDefinition>
    </Root>)");
    EXPECT_EQ(table.Get("plain").m_actorProperty, AnimationMarkerDefinition::kWalkSound);
    EXPECT_FLOAT_EQ(table.Get("plain").m_resetTime, 0.0f);
    const AnimationMarkerDefinition& climb = table.Get("climb");
    EXPECT_EQ(climb.m_actorProperty, AnimationMarkerDefinition::kClimbSound);
    EXPECT_FLOAT_EQ(climb.m_resetTime, 0.5f);
    EXPECT_EQ(climb.m_frameSkipCount, 2);
    EXPECT_FLOAT_EQ(climb.m_minRepeatTime, 0.25f);
    // The word is written in lower case here, over a template that already holds the climb sound;
    // the entry must end with the climb sound as well.
    EXPECT_EQ(table.Get("odd").m_actorProperty, AnimationMarkerDefinition::kClimbSound);
}

// The machines are built over scratch tables; the cache is emptied after each test so
// nothing points into a table that is gone.
class AnimationMachines : public ::testing::Test
{
protected:
    // Runs while the fixture's members still exist, so the cache is emptied before m_loose and the
    // states in it are destroyed.
    void TearDown() override { ClearAnimationMachines(); }

    // GoogleTest makes a new fixture object for each test, so every test starts with an empty
    // table.
    LooseTable<AnimationDefinition> m_loose{"Animation", "Name"};
};

// The order of entries matters: "legs" has to come before "actor", whose Ground state runs it
// inside.
constexpr const char* kMachines = R"(<Root>
    <Animation><Name>door</Name><InitialState>Closed</InitialState>
        <State Name="Closed"><Transition Input="activate" Destination="Open"/></State>
        <State Name="Open" State="Opened"><Transition Input="deactivate" Destination="Closed"/>
            <Property Sound="creak"/></State>
    </Animation>
    <Animation><Name>legs</Name><InitialState>Stand</InitialState>
        <State Name="Stand"><Transition Input="walk" Destination="Walk"/></State>
        <State Name="Walk"><Transition Input="stop" Destination="Stand"/></State>
    </Animation>
    <Animation><Name>actor</Name><InitialState>Ground</InitialState>
        <State Name="Ground" Machine="legs" ResetOnEnter="true"><Transition Input="aim" Destination="Aim"/></State>
        <State Name="Aim"><Transition Input="done" Destination="Ground"/></State>
    </Animation>
</Root>)";

// Turns the untyped user data of a machine back into the animation state it was built from. The
// cast is not checked, so it may be used only on machines built from animation definitions, and
// the reference is valid only as long as their table is.
const AnimationState& StateOf(const BehaviorMachine& machine)
{
    return *static_cast<const AnimationState*>(*machine.GetUserData());
}

TEST_F(AnimationMachines, OneMachinePerDefinitionWithItsStatesTransitionsAndData)
{
    const DefinitionTable<AnimationDefinition>& table = m_loose.Load(kMachines);
    // The returned number is the count of machines built, here door, legs and actor.
    EXPECT_EQ(BuildAnimationMachines(table), 3u);
    const BehaviorMachine* cached = FindAnimationMachine("door");
    ASSERT_NE(cached, nullptr);
    EXPECT_EQ(cached->GetName(), "Closed");
    // Looking up an unknown name gives null, whereas CreateAnimationMachine raises an error for
    // one.
    EXPECT_EQ(FindAnimationMachine("nothing"), nullptr);

    // Each object gets a machine of its own, in the initial state.
    std::shared_ptr<BehaviorMachine> door = CreateAnimationMachine("door");
    std::shared_ptr<BehaviorMachine> other = CreateAnimationMachine("door");
    // Only this door gets the signal. The second door and the cached machine stay in Closed, which
    // shows that the created machines do not share their current state.
    door->Signal("activate");
    EXPECT_TRUE(door->Update());
    EXPECT_EQ(door->GetName(), "Open");
    EXPECT_EQ(other->GetName(), "Closed");
    EXPECT_EQ(cached->GetName(), "Closed");
    // The state's data is its definition: the animation it shows and its properties.
    EXPECT_EQ(&StateOf(*door), &table.Get("door").m_states[1]);
    // Name and shown animation can differ: the machine reports "Open", while its data gives
    // "Opened" as the animation.
    EXPECT_EQ(StateOf(*door).m_state, "Opened");
    EXPECT_EQ(StateOf(*door).m_properties.GetString("Sound", ""), "creak");
}

// The name a machine reports is that of its innermost state: in Ground this is a state of the
// legs, and in Aim, which has no machine inside, it is the outer state itself.
TEST_F(AnimationMachines, AStateWithAMachineRunsThatMachineInside)
{
    BuildAnimationMachines(m_loose.Load(kMachines));
    std::shared_ptr<BehaviorMachine> actor = CreateAnimationMachine("actor");
    EXPECT_EQ(actor->GetName(), "Stand"); // the innermost state
    actor->Signal("walk");
    actor->Update();
    EXPECT_EQ(actor->GetName(), "Walk");
    // The legs have no transition for "aim"; the outer machine has one on Ground, so the signal
    // takes effect there although the innermost state is Walk.
    actor->Signal("aim");
    actor->Update();
    EXPECT_EQ(actor->GetName(), "Aim");
    // Reset on enter: back on the ground the legs start standing again.
    actor->Signal("done");
    actor->Update();
    EXPECT_EQ(actor->GetName(), "Stand");
    // The user data comes from the innermost state too, so it points at the entry of "legs" and
    // not at Ground in "actor".
    EXPECT_EQ(&StateOf(*actor), &m_loose.Table().Get("legs").m_states[0]);
}

// A machine that cannot be built fails the whole build and leaves the cache as it was.
TEST_F(AnimationMachines, BrokenMachinesFailTheBuildAsDataErrors)
{
    struct Case
    {
        const char* xml;
        const char* error;
    };
    // In the first case "outer" is built before "inner" exists. In the second the machine is not
    // yet available under its own name while it is being built, so nesting in itself fails in the
    // same way. The third has an initial state but no states at all.
    const Case cases[] = {
        // Nesting needs the machine earlier in the table.
        {R"(<Root><Animation><Name>outer</Name><InitialState>In</InitialState><State Name="In" Machine="inner"/></Animation>
            <Animation><Name>inner</Name><InitialState>A</InitialState><State Name="A"/></Animation></Root>)",
         "zov::unordered_map::at: no animation machine 'inner'"},
        {R"(<Root><Animation><Name>self</Name><InitialState>In</InitialState><State Name="In" Machine="self"/></Animation></Root>)",
         "zov::unordered_map::at: no animation machine 'self'"},
        {R"(<Root><Animation><Name>empty</Name><InitialState>A</InitialState></Animation></Root>)",
         "Behavior machine \"empty\": initial state \"A\" is not one of its states"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        LooseTable<AnimationDefinition> good("Animation", "Name");
        // Fills the cache with working machines first, so that there is something the failed build
        // could have damaged.
        BuildAnimationMachines(good.Load(kMachines));
        LooseTable<AnimationDefinition> broken("Animation", "Name");
        try {
            BuildAnimationMachines(broken.Load(c.xml));
            ADD_FAILURE() << "built";
        } catch (const AssertReleaseError& error) {
            EXPECT_STREQ(error.what(), c.error);
        }
        // "door" from the earlier build must still be found, and "outer" from the failed one must
        // not have been added.
        EXPECT_NE(FindAnimationMachine("door"), nullptr);
        EXPECT_EQ(FindAnimationMachine("outer"), nullptr);
        // The cached machines point into "good", which is destroyed at the end of this pass, so
        // the cache has to be emptied here and not only in TearDown.
        ClearAnimationMachines();
    }
}

// An object whose look names an animation without a machine must end in the data-error
// path (which catches AssertReleaseError, and loaders catch run-time errors), not as an
// uncaught out-of-range error.
TEST_F(AnimationMachines, NameWithoutAMachineIsADataError)
{
    BuildAnimationMachines(m_loose.Load(kMachines));
    // A misspelled name, an empty one and one with different case: names are compared exactly, so
    // "Door" does not find "door", and an empty name counts as unknown like the others.
    for (const char* name : {"dor", "", "Door"}) {
        SCOPED_TRACE(name);
        try {
            CreateAnimationMachine(name);
            ADD_FAILURE() << "made a machine";
        } catch (const AssertReleaseError& error) {
            // The message quotes the name that was asked for, so the empty one shows up as ''.
            EXPECT_EQ(std::string(error.what()),
                      std::string("zov::unordered_map::at: no animation machine '") + name + "'");
        }
    }
}

} // namespace
} // namespace zov
