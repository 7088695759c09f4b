/*
 * Checks how XML entries become action definitions: which values an empty entry gets, how a
 * template and an override are layered over each other, how state words turn into bit values, and
 * how entries are numbered. Each test feeds a small XML text to a LooseTable, gets the entry back
 * by name and compares its fields. The entries are held as references into the table, so the
 * LooseTable has to live as long as the checks that use them. The read index is the one piece of
 * state that carries on from one table to the next.
 */
#include "ActionDefinition.h"
#include "LooseTable.h"

#include <gtest/gtest.h>

#include <string>

namespace zov {
namespace {

using test::LooseTable;

// Only Name is given, so the values below are what a reader of the data may leave out. The name
// and description ids are built from the name: Shoot gives action_Shoot and action_Shoot_desc,
// while the verb id is a fixed text.
TEST(ActionDefinition, EntryWithoutChildrenHoldsTheDefaults)
{
    LooseTable<ActionDefinition> loose("Action", "Name");
    const ActionDefinition& shoot = loose.Load("<Root><Action><Name>Shoot</Name></Action></Root>").Get("Shoot");
    EXPECT_STREQ(shoot.m_localizedNameId.c_str(), "action_Shoot");
    EXPECT_STREQ(shoot.m_localizedDescId.c_str(), "action_Shoot_desc");
    EXPECT_STREQ(shoot.m_localizedVerbId.c_str(), "action_verb_use");
    EXPECT_STREQ(shoot.m_selectSound.c_str(), "action_select");
    EXPECT_TRUE(shoot.m_class.empty());
    EXPECT_EQ(shoot.m_gameState, ActionDefinition::kGameStateTactics);
    EXPECT_EQ(shoot.m_inputTriggerState, 1);
    EXPECT_TRUE(shoot.m_blocking);
    EXPECT_TRUE(shoot.m_displayNameOnPerform);
    EXPECT_FALSE(shoot.m_free);
    EXPECT_FLOAT_EQ(shoot.m_holdCamera, 0.5f);
    EXPECT_EQ(shoot.m_damage, DamageInfo());
    EXPECT_TRUE(shoot.m_properties.Empty());
}

// The localization ids come from the entry's own name on every read, never from the
// template; everything else a template gives is inherited, and an override changes only
// what it names.
TEST(ActionDefinition, LocalizationIdsFollowTheOwnNameOverATemplate)
{
    LooseTable<ActionDefinition> loose("Action", "Name");
    const DefinitionTable<ActionDefinition>& table = loose.Load(R"(<Root>
        <Action Abstract="true"><Name>base</Name>
            <LocalizedNameId>action_shared</LocalizedNameId><LocalizedDescId>action_shared_desc</LocalizedDescId>
            <Class>FreeFire</Class><Cooldown>2</Cooldown>
            <AnimationInput Select="aim" Perform="fire"/><PerformEffect Name="flash" Bone="muzzle"/>
            <Damage><Amount>3</Amount></Damage><Property Range="5"/>
        </Action>
        <Action><Name>snipe</Name><Template>base</Template><Cooldown>4</Cooldown><Property Zoom="2"/></Action>
        <Action><Name>named</Name><Template>base</Template><LocalizedNameId>action_custom</LocalizedNameId></Action>
        <Action Override="true"><Name>snipe</Name><Free>true</Free></Action>
    </Root>)");

    const ActionDefinition& snipe = table.Get("snipe");
    EXPECT_STREQ(snipe.m_localizedNameId.c_str(), "action_snipe");
    EXPECT_STREQ(snipe.m_localizedDescId.c_str(), "action_snipe_desc");
    EXPECT_STREQ(snipe.m_class.c_str(), "FreeFire");
    // The own 4 replaces the template's 2, and it survives the later override, which names only
    // Free.
    EXPECT_EQ(snipe.m_cooldown, 4);
    EXPECT_TRUE(snipe.m_free);
    EXPECT_STREQ(snipe.m_selectAnimationInput.c_str(), "aim");
    EXPECT_STREQ(snipe.m_performAnimationInput.c_str(), "fire");
    EXPECT_STREQ(snipe.m_performEffect.c_str(), "flash");
    EXPECT_STREQ(snipe.m_performEffectBone.c_str(), "muzzle");
    EXPECT_EQ(snipe.m_damage.m_amount, 3);
    // Properties merge by key: Range comes from the template and Zoom from the entry itself, and
    // neither removes the other.
    EXPECT_EQ(snipe.m_properties.GetInt("Range", 0), 5);
    EXPECT_EQ(snipe.m_properties.GetInt("Zoom", 0), 2);

    const ActionDefinition& named = table.Get("named");
    EXPECT_STREQ(named.m_localizedNameId.c_str(), "action_custom");
    // The two ids are settled separately. Giving a name id of its own leaves the description id
    // built from the entry's name, not from the custom id or the template.
    EXPECT_STREQ(named.m_localizedDescId.c_str(), "action_named_desc");
}

TEST(ActionDefinition, GameStateWordsAndTriggerStates)
{
    struct Case
    {
        const char* element;
        int32_t gameState;
        int32_t triggerState;
    };
    // Tactics is bit 1 and roaming bit 2, so "roaming | tactics" gives 3, and "any" sets every bit
    // (-1). Blanks around a word are dropped, case counts, and an unknown word adds nothing:
    // "roaming;bogus" stays 2 and "Tactics" gives 0. An element that is present but empty also
    // gives 0, while a missing one leaves the default 1. An unknown trigger state falls back to 1.
    const Case cases[] = {
        {"<GameState>any</GameState>", -1, 1},
        {"<GameState>\n\t any \r\n</GameState>", -1, 1},
        {"<GameState> roaming | tactics </GameState>", 3, 1},
        {"<GameState>roaming;bogus</GameState>", 2, 1},
        {"<GameState>none</GameState>", 0, 1},
        {"<GameState/>", 0, 1},
        {"<GameState>Tactics</GameState>", 0, 1},
        {"<GameState>anything</GameState>", 0, 1},
        {"<InputAction State=\"released\">Fire</InputAction>", 1, 4},
        {"<InputAction State=\"all\">Fire</InputAction>", 1, 15},
        {"<InputAction State=\"sometimes\">Fire</InputAction>", 1, 1},
        {"<InputAction>Fire</InputAction>", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        // Every case names its entry "a", so each one gets a table of its own.
        LooseTable<ActionDefinition> loose("Action", "Name");
        const std::string xml = std::string("<Root><Action><Name>a</Name>") + c.element + "</Action></Root>";
        const ActionDefinition& action = loose.Load(xml.c_str()).Get("a");
        EXPECT_EQ(action.m_gameState, c.gameState);
        EXPECT_EQ(action.m_inputTriggerState, c.triggerState);
    }
}

// Every read takes the next index, abstract, templated and override entries alike.
TEST(ActionDefinition, ReadIndicesFollowTheOrderOfReading)
{
    LooseTable<ActionDefinition> loose("Action", "Name");
    const DefinitionTable<ActionDefinition>& table = loose.Load(R"(<Root>
        <Action><Name>first</Name></Action>
        <Action Abstract="true"><Name>hidden</Name></Action>
        <Action><Name>second</Name><Template>hidden</Template></Action>
        <Action><Name>third</Name></Action>
        <Action Override="true"><Name>first</Name></Action>
    </Root>)");
    // The entry "second" is the third one read, so two less is the index "first" got at its first
    // read. The test works from this base because earlier tests in the same process may already
    // have used up indices.
    const int32_t start = table.Get("second").m_readIndex - 2;
    EXPECT_EQ(table.Get("third").m_readIndex, start + 3);
    // The override is the fifth read and gives the entry a new index: "first" moves from start to
    // start + 4, behind "third".
    EXPECT_EQ(table.Get("first").m_readIndex, start + 4);

    LooseTable<ActionDefinition> later("Action", "Name");
    // A new table does not start again at zero; it takes up the count where the previous table
    // stopped.
    EXPECT_EQ(later.Load("<Root><Action><Name>again</Name></Action></Root>").Get("again").m_readIndex, start + 5);
}

} // namespace
} // namespace zov
