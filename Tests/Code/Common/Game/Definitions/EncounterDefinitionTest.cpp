/*
 * Checks how groups, encounters and bundles are read from XML, above all which values pass from a
 * template to the entry built on it. Nearly everything goes through a LooseTable: a text is
 * loaded, then entries are fetched by name or position and compared field by field. Some lists
 * append to the template's, some replace them, and some fields start afresh in each entry, so the
 * tests mostly pair a base with a derived entry. Keyword parsing is tested on its own first, since
 * the encounter tests rely on its fallbacks.
 */
#include "BundleDefinition.h"
#include "EncounterDefinition.h"
#include "GroupDefinition.h"
#include "LooseTable.h"
#include "MissionKeywords.h"
#include "NameTexts.h"
#include "ReleaseErrorText.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace zov {
namespace {

using test::LooseTable;
using test::ReleaseErrorText;

using test::Texts;

TEST(GroupDefinition, EntriesAppendToTemplateUnlessNotInherited)
{
    LooseTable<GroupDefinition> loose("Group", "Name");
    // All three derived groups share one template, so the results differ only by their Entries
    // element: added to, replaced through Inherit="false", or left out, which keeps the template's
    // list.
    const DefinitionTable<GroupDefinition>& table = loose.Load(R"(<Root>
        <Group><Name>raiders</Name><Entries><Entry>gunner</Entry><Entry>brute</Entry></Entries></Group>
        <Group><Name>more</Name><Template>raiders</Template><Entries><Entry>sniper</Entry></Entries></Group>
        <Group><Name>other</Name><Template>raiders</Template><Entries Inherit="false"><Entry>drone</Entry></Entries></Group>
        <Group><Name>same</Name><Template>raiders</Template></Group>
    </Root>)");
    EXPECT_EQ(Texts(table.Get("raiders").m_entries), (std::vector<std::string>{"gunner", "brute"}));
    EXPECT_EQ(Texts(table.Get("more").m_entries), (std::vector<std::string>{"gunner", "brute", "sniper"}));
    EXPECT_EQ(Texts(table.Get("other").m_entries), (std::vector<std::string>{"drone"}));
    EXPECT_EQ(Texts(table.Get("same").m_entries), (std::vector<std::string>{"gunner", "brute"}));
}

TEST(EncounterKeywords, ParseExactlyWithTheirFallbacks)
{
    // The same text goes through all three parsers, so most words are unknown to two of them and
    // show the fallback. Mission type and corner fall back to 0, and "BottomRight" gives the same
    // 0. The evac mode has two fallbacks: empty text gives 0, like "farthest", but an unknown word
    // gives 1, like "deepest". Matching is exact, so "Bar" and "topleft" are unknown.
    const struct
    {
        const char* text;
        int32_t missionType;
        int32_t corner;
        int32_t evacMode;
    } cases[] = {
        {"", 0, 0, 0},         {"none", 0, 0, 1},     {"tarvo", 1, 0, 1},
        {"bar", 2, 0, 1},      {"Bar", 0, 0, 1},      {"BottomLeft", 0, 1, 1},
        {"TopRight", 0, 2, 1}, {"TopLeft", 0, 3, 1},  {"BottomRight", 0, 0, 1},
        {"topleft", 0, 0, 1},  {"farthest", 0, 0, 0}, {"deepest", 0, 0, 1},
        {"random", 0, 0, 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseMissionType(c.text), c.missionType) << '"' << c.text << '"';
        EXPECT_EQ(ParseCorner(c.text), c.corner) << '"' << c.text << '"';
        EXPECT_EQ(ParseEvacMode(c.text), c.evacMode) << '"' << c.text << '"';
    }
    // Modes 0 to 2 survive the way to text and back.
    for (int32_t mode = 0; mode < 3; ++mode) {
        EXPECT_EQ(ParseEvacMode(EvacModeToString(mode)), mode);
    }
    // A mode out of range gives empty text, not null. Parsing that text would give 0, so the way
    // back does not hold for it.
    EXPECT_STREQ(EvacModeToString(3), "");
}

// Holds the table for tests that look at loaded encounters. The test framework builds a new
// fixture for each test, so no entries carry over from one to the next.
class EncounterTable : public ::testing::Test
{
protected:
    // Wraps the entries in a root element and returns the last one in the table, so a test writes
    // the templates first and the encounter it is about last. At least one entry has to be loaded,
    // because the index is the count minus 1.
    const EncounterDefinition& Load(const std::string& entries)
    {
        const std::string xml = "<Root>" + entries + "</Root>";
        m_table = &m_loose.Load(xml.c_str());
        return m_table->GetAt(m_table->GetCount() - 1);
    }

    LooseTable<EncounterDefinition> m_loose{"Encounter", "Name"};
    // Null until the first Load; tests use it afterwards to fetch entries other than the last by
    // name.
    DefinitionTable<EncounterDefinition>* m_table = nullptr;
};

// Gives the generator no name, so the names checked below can only come from the encounter. The
// inner size of 10 by 5 fits the default outer size of 28 by 28.
constexpr const char* kGeneratedShip = "<GeneratorDefinition><PatchsetGroup>rooms</PatchsetGroup>"
                                       "<InnerSize>10;5</InnerSize><MainRoute Count='3'/></GeneratorDefinition>";

TEST_F(EncounterTable, LocationNameAndMapCornerAreNotInherited)
{
    const EncounterDefinition& derived = Load(std::string("<Encounter><Name>base</Name><Faction>raiders</Faction>"
                                                          "<SharedLocationName>port</SharedLocationName>"
                                                          "<SpaceMapUIOffset>TopLeft</SpaceMapUIOffset>") +
                                              kGeneratedShip +
                                              "</Encounter>"
                                              "<Encounter><Name>derived</Name><Template>base</Template></Encounter>");
    const EncounterDefinition& base = m_table->Get("base");
    EXPECT_STREQ(base.m_sharedLocationName.c_str(), "port");
    EXPECT_EQ(base.m_spaceMapUIOffset, Corner_TopLeft);
    EXPECT_EQ(base.m_generator.m_name, "base");

    // The faction is inherited as usual, in contrast to the two fields after it.
    EXPECT_STREQ(derived.m_faction.c_str(), "raiders");
    // Without its own element the location name falls back to the encounter's own name, not to the
    // template's "port".
    EXPECT_STREQ(derived.m_sharedLocationName.c_str(), "derived");
    // The corner goes back to its default here, although the template set TopLeft.
    EXPECT_EQ(derived.m_spaceMapUIOffset, Corner_BottomRight);
    // The generator settings are inherited; the generator belongs to the derived encounter.
    EXPECT_STREQ(derived.m_generator.m_patchsetGroup.c_str(), "rooms");
    EXPECT_EQ(derived.m_generator.m_mainRouteCount, 3);
    EXPECT_EQ(derived.m_generator.m_name, "derived");
}

TEST(EncounterDefinition, EvacModeReadsAsOneTokenOverTheCurrentMode)
{
    // The template's mode is random. Without a Mode attribute it stays, even when Evac gives an
    // amount. An unknown word gives Deepest and an empty one Farthest. Blanks around the word are
    // ignored, but a blank inside it makes "ran dom" end up like the empty text, not like an
    // unknown word.
    const struct
    {
        const char* evac;
        int32_t mode;
        float amount;
    } cases[] = {
        {"", EvacMode_Random, 0.0f}, // no Evac: the template's
        {"<Evac Amount='3'/>", EvacMode_Random, 3.0f},
        {"<Evac Mode='nearest'/>", EvacMode_Deepest, 0.0f},
        {"<Evac Mode=''/>", EvacMode_Farthest, 0.0f},
        {"<Evac Mode=' random '/>", EvacMode_Random, 0.0f},
        {"<Evac Mode='ran dom'/>", EvacMode_Farthest, 0.0f},
    };
    for (const auto& c : cases) {
        const std::string xml = std::string("<Root><Encounter Abstract='true'><Name>base</Name>"
                                            "<Evac Mode='random'/></Encounter>"
                                            "<Encounter><Name>derived</Name><Template>base</Template>") +
                                c.evac + "</Encounter></Root>";
        LooseTable<EncounterDefinition> loose("Encounter", "Name");
        const EncounterDefinition& derived = loose.Load(xml.c_str()).Get("derived");
        EXPECT_EQ(derived.m_evacMode, c.mode) << c.evac;
        // The template gives no amount, so 0 is the default and 3 can only come from the derived
        // entry.
        EXPECT_FLOAT_EQ(derived.m_evacAmount, c.amount) << c.evac;
    }
}

TEST_F(EncounterTable, LaterTierWithoutChildrenCopiesThePreviousEntries)
{
    // Tier 1 sets each attribute away from its default, so tier 2 shows which values carry over.
    // Tiers 3 and 4 differ in the case of Position and in having a child element.
    const EncounterDefinition& encounter = Load(R"(<Encounter><Name>e</Name><Reinforcements>
            <Tier Tier="1" DisplayTier="5" Doors="2" StartUnits="1.5" RoundUnits="0.5" Position="nearest"
                  SpecificPriority="3"><Entry Name="gunner" Max="2"/><Entry Name="brute"/></Tier>
            <Tier Tier="2" StartUnits="2" RoundUnits="1"/>
            <Tier Tier="3" StartUnits="3" RoundUnits="1" Position="Farthest"><Note/></Tier>
            <Tier Tier="4" StartUnits="3" RoundUnits="1" Position="farthest"/>
        </Reinforcements></Encounter>)");
    ASSERT_EQ(encounter.m_reinforcementTiers.size(), 4u);
    const auto& first = encounter.m_reinforcementTiers[0];
    EXPECT_EQ(first.m_displayTier, 5);
    EXPECT_EQ(first.m_doors, 2);
    EXPECT_FLOAT_EQ(first.m_startUnits, 1.5f);
    EXPECT_EQ(first.m_position, EncounterDefinition::SpawnPosition_Nearest);
    EXPECT_EQ(first.m_specificPriority, 3);
    ASSERT_EQ(first.m_entries.m_entries.size(), 2u);

    // This looks up by tier number, while the vector above is indexed from 0: tier 2 is element 1.
    const auto& second = encounter.GetAlarmTier(2);
    EXPECT_EQ(second.m_tier, 2);
    // Without a DisplayTier the tier number is shown, so tier 1's 5 is not carried over. Doors,
    // position and priority also return to their defaults of 1, random and INT_MAX.
    EXPECT_EQ(second.m_displayTier, 2);
    EXPECT_EQ(second.m_doors, 1);
    EXPECT_FLOAT_EQ(second.m_roundUnits, 1.0f);
    EXPECT_EQ(second.m_position, EncounterDefinition::SpawnPosition_Random);
    EXPECT_EQ(second.m_specificPriority, INT_MAX);
    // The entries are the one thing taken from the tier before.
    EXPECT_EQ(second.m_entries.m_entries, first.m_entries.m_entries);

    // Any child element means the tier names its own entries, even none.
    EXPECT_TRUE(encounter.GetAlarmTier(3).m_entries.m_entries.empty());
    // Position names compare with case: "Farthest" is unknown and gives random, while "farthest"
    // in tier 4 is recognised.
    EXPECT_EQ(encounter.GetAlarmTier(3).m_position, EncounterDefinition::SpawnPosition_Random);
    // Tier 4 has no children and copies tier 3, whose list is empty. The copy goes back one tier
    // only and does not search on to tier 2.
    EXPECT_TRUE(encounter.GetAlarmTier(4).m_entries.m_entries.empty());
    EXPECT_EQ(encounter.GetAlarmTier(4).m_position, EncounterDefinition::SpawnPosition_Farthest);

    EXPECT_TRUE(encounter.HasAlarmTier(4));
    EXPECT_FALSE(encounter.HasAlarmTier(7));
    // An unknown tier yields a zeroed one, not an error. Its doors and priority are 0, unlike the
    // 1 and INT_MAX of a tier that was read without those attributes, so callers use HasAlarmTier
    // to tell whether a tier exists.
    const auto& missing = encounter.GetAlarmTier(7);
    EXPECT_EQ(missing.m_tier, 0);
    EXPECT_EQ(missing.m_doors, 0);
    EXPECT_EQ(missing.m_specificPriority, 0);
    EXPECT_TRUE(missing.m_entries.m_entries.empty());
}

TEST_F(EncounterTable, AlarmStepsReplaceTheTemplatesAndSkipUnknownElements)
{
    const EncounterDefinition& encounter =
        Load(R"(<Encounter Abstract="true"><Name>base</Name><Alarm Active="1"><SelfDestruct/></Alarm></Encounter>
                <Encounter><Name>e</Name><Template>base</Template><Alarm ManualSpawnTrigger="true">
                    <Timer Time="3" Label="a"/><Siren Tier="2"/><!-- note --><Stop/></Alarm></Encounter>)");
    // Active comes from the template, because the derived Alarm does not mention it. The
    // attributes are inherited one by one, while the steps are replaced as a whole.
    EXPECT_TRUE(encounter.m_alarmActive);
    EXPECT_TRUE(encounter.m_alarmManualSpawnTrigger);
    // Four nodes give two steps: Siren is not a known step and the XML comment is no element. The
    // template's SelfDestruct is gone as well.
    ASSERT_EQ(encounter.m_alarmSteps.size(), 2u);
    EXPECT_EQ(encounter.m_alarmSteps[0].m_type, EncounterDefinition::AlarmStep_Timer);
    // The Time attribute of a Timer ends up in the general value field. Stop has neither time nor
    // label and gets 0 and empty text.
    EXPECT_EQ(encounter.m_alarmSteps[0].m_value, 3);
    EXPECT_EQ(encounter.m_alarmSteps[0].m_label, "a");
    EXPECT_EQ(encounter.m_alarmSteps[1].m_type, EncounterDefinition::AlarmStep_Stop);
    EXPECT_EQ(encounter.m_alarmSteps[1].m_value, 0);
    EXPECT_EQ(encounter.m_alarmSteps[1].m_label, "");
}

TEST_F(EncounterTable, MissingRequiredAttributesAndGeneratorErrorsEndTheRead)
{
    // Each row leaves out one required attribute, and the error names its full path. In the last
    // row the inner height of 30 exceeds the default outer 28, since no outer size is given; the
    // message reports the outer value.
    const struct
    {
        const char* body;
        const char* error;
    } cases[] = {
        {"<Alarm><Reinforcements/></Alarm>", "Missing attribute: /Root/Encounter/Alarm/Reinforcements/@Tier"},
        {"<Alarm><Timer Label='t'/></Alarm>", "Missing attribute: /Root/Encounter/Alarm/Timer/@Time"},
        {"<Reinforcements><Tier StartUnits='1' RoundUnits='1'/></Reinforcements>",
         "Missing attribute: /Root/Encounter/Reinforcements/Tier/@Tier"},
        {"<Reinforcements><Tier Tier='1' RoundUnits='1'/></Reinforcements>",
         "Missing attribute: /Root/Encounter/Reinforcements/Tier/@StartUnits"},
        {"<Reinforcements><Tier Tier='1' StartUnits='1'/></Reinforcements>",
         "Missing attribute: /Root/Encounter/Reinforcements/Tier/@RoundUnits"},
        {"<MissionObjectives><Group><Objective/></Group></MissionObjectives>",
         "Missing attribute: /Root/Encounter/MissionObjectives/Group/Objective/@Name"},
        {"<GeneratorDefinition><PatchsetGroup>rooms</PatchsetGroup><InnerSize>10;30</InnerSize>"
         "</GeneratorDefinition>",
         "Level inner size is larger than outer size (y = 28)"},
    };
    for (const auto& c : cases) {
        const std::string xml = std::string("<Root><Encounter><Name>e</Name>") + c.body + "</Encounter></Root>";
        // Each row loads the same encounter name, so it gets a table of its own and does not use
        // the fixture's.
        LooseTable<EncounterDefinition> loose("Encounter", "Name");
        EXPECT_EQ(ReleaseErrorText([&] { loose.Load(xml.c_str()); }), c.error) << c.body;
    }
}

TEST_F(EncounterTable, ObjectivesCountEveryGroupAndNameListsFollowInherit)
{
    const EncounterDefinition& encounter = Load(R"(
        <Encounter Abstract="true"><Name>base</Name><MasterLoot><Loot>x</Loot></MasterLoot>
            <Recruits><Name>r</Name></Recruits>
            <MissionObjectives><Group><Objective Name="old"/></Group></MissionObjectives></Encounter>
        <Encounter><Name>e</Name><Template>base</Template>
            <MissionObjectives><Group/><Group><Objective Name="kill_any"/><Objective Name="evacuate"/></Group>
            </MissionObjectives>
            <MasterLoot><Loot>a</Loot></MasterLoot><Recruits Inherit="false"/></Encounter>)");
    // The template's "old" objective is dropped, because objectives replace the inherited ones.
    ASSERT_EQ(encounter.m_objectives.size(), 2u);
    EXPECT_STREQ(encounter.m_objectives[0].m_name.c_str(), "kill_any");
    // Groups are numbered from 0 in document order, and the empty first Group takes number 0. Both
    // objectives therefore belong to group 1.
    EXPECT_EQ(encounter.m_objectives[0].m_group, 1);
    EXPECT_STREQ(encounter.m_objectives[1].m_name.c_str(), "evacuate");
    EXPECT_EQ(encounter.m_objectives[1].m_group, 1);
    // Loot appends to the template's list by default.
    EXPECT_EQ(Texts(encounter.m_masterLoot), (std::vector<std::string>{"x", "a"}));
    // Inherit="false" with no names inside is the way to empty an inherited list.
    EXPECT_TRUE(encounter.m_recruits.empty());
}

TEST_F(EncounterTable, ReadsScalarFields)
{
    // An encounter with only a name shows the defaults, which the full one below then overrides.
    // The outer size is there even though no generator element was given.
    const EncounterDefinition& plain = Load("<Encounter><Name>plain</Name></Encounter>");
    EXPECT_EQ(plain.m_generationWeight, 1);
    EXPECT_EQ(plain.m_characterLimit, 4);
    EXPECT_EQ(plain.m_generator.m_outerSize, (iVector2{28, 28}));

    const EncounterDefinition& e = Load(R"(<Encounter><Name>e</Name><Bundle>core</Bundle>
        <LocalizedNameId>n</LocalizedNameId><LocalizedDescId>d</LocalizedDescId><MissionType>bar</MissionType>
        <SpaceCharacter>sc</SpaceCharacter><QuestReplacement Encounter="e2">q</QuestReplacement>
        <AchievementUnlocked>ach</AchievementUnlocked><ReputationAchievementCounter>rep</ReputationAchievementCounter>
        <ExpReward Base="100" Loot="5"/><IsChallenge>1</IsChallenge><GenerationWeight>3</GenerationWeight>
        <SpawnGroup>sg</SpawnGroup><CharacterLimit>2</CharacterLimit><Persistent>1</Persistent>
        <SkipsTutorial>1</SkipsTutorial><CanRestart>1</CanRestart><DockedFromStart>1</DockedFromStart>
        <DisableStartBark>1</DisableStartBark><TurretsActive>1</TurretsActive>
        <Music Tension="calm" Combat="fight" CrossfadeDistance="600"/>
        <StartConversation>hello</StartConversation><EndConversation>bye</EndConversation></Encounter>)");
    EXPECT_STREQ(e.m_bundle.c_str(), "core");
    EXPECT_STREQ(e.m_localizedNameId.c_str(), "n");
    EXPECT_STREQ(e.m_localizedDescId.c_str(), "d");
    EXPECT_EQ(e.m_missionType, MissionType_Bar);
    EXPECT_STREQ(e.m_spaceCharacter.c_str(), "sc");
    // One element fills two fields: its text is the replacement quest and its Encounter attribute
    // the replacement encounter.
    EXPECT_STREQ(e.m_questReplacement.c_str(), "q");
    EXPECT_STREQ(e.m_replacementEncounter.c_str(), "e2");
    EXPECT_STREQ(e.m_achievementUnlocked.c_str(), "ach");
    EXPECT_STREQ(e.m_reputationAchievementCounter.c_str(), "rep");
    EXPECT_EQ(e.m_expRewardBase, 100);
    EXPECT_EQ(e.m_expRewardLoot, 5);
    EXPECT_EQ(e.m_generationWeight, 3);
    EXPECT_STREQ(e.m_spawnGroup.c_str(), "sg");
    EXPECT_EQ(e.m_characterLimit, 2);
    // All seven flags are written as 1 in the XML, and a single one that stays false fails this
    // line.
    EXPECT_TRUE(e.m_isChallenge && e.m_persistent && e.m_skipsTutorial && e.m_canRestart && e.m_dockedFromStart &&
                e.m_disableStartBark && e.m_turretsActive);
    EXPECT_STREQ(e.m_tensionMusic.c_str(), "calm");
    EXPECT_STREQ(e.m_combatMusic.c_str(), "fight");
    EXPECT_FLOAT_EQ(e.m_musicCrossfadeDistance, 600.0f);
    EXPECT_STREQ(e.m_startConversation.c_str(), "hello");
    EXPECT_STREQ(e.m_endConversation.c_str(), "bye");
}

// The derived popup gives only Text. It replaces x with y but keeps the title t, so an element
// that is present does not clear the attributes it leaves out. The icon has no element of its own
// here and is inherited whole.
TEST(BundleDefinition, ReadsIconAndPopupOverTemplate)
{
    LooseTable<BundleDefinition> loose("BundleDefinition", "Name");
    const DefinitionTable<BundleDefinition>& table = loose.Load(R"(<Root>
        <BundleDefinition><Name>base</Name><Icon>UI/core</Icon><IntroPopup Title="t" Text="x"/></BundleDefinition>
        <BundleDefinition><Name>more</Name><Template>base</Template><IntroPopup Text="y"/></BundleDefinition>
    </Root>)");
    const BundleDefinition& more = table.Get("more");
    EXPECT_STREQ(more.m_icon.c_str(), "UI/core");
    EXPECT_STREQ(more.m_introPopupTitle.c_str(), "t");
    EXPECT_STREQ(more.m_introPopupText.c_str(), "y");
}

} // namespace
} // namespace zov
