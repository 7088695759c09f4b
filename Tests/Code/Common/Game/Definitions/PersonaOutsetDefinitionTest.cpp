/*
 * Checks how persona and outset entries are read from XML, first as keywords and then as whole
 * tables layered over templates. The table tests load several related entries at once and compare
 * the base with those derived from it, so inherited lists, cleared lists and defaults are seen
 * side by side. The last test calls Read directly on a hand-built node to pin the exact error for
 * bad crew levels.
 */
#include "LooseTable.h"
#include "OutsetDefinition.h"
#include "PersonaDefinition.h"
#include "ReleaseErrorText.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <string>

namespace zov {
namespace {

using test::LooseTable;
using test::ReleaseErrorText;

// The comparison is exact: other case or a leading blank gives 0, the same value as "none" and
// empty text.
TEST(PersonaDefinition, ConversationTypesAreExactWords)
{
    const struct
    {
        const char* text;
        int32_t type;
    } cases[] = {
        {"", 0},
        {"none", 0},
        {"OncePerEncounter", 1},
        {"RecruitAskFirst", 2},
        {"RecruitAskRepeat", 3},
        {"RecruitSuccess", 4},
        {"Respawn", 5},
        {"Personal", 6},
        {"Quest", 7},
        {"quest", 0},
        {" Quest", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParsePersonaConversationType(c.text), c.type) << '"' << c.text << '"';
    }
}

TEST(PersonaDefinition, ReadsDefaultsConversationsAndCategoriesOverTemplate)
{
    LooseTable<PersonaDefinition> loose("Persona", "Name");
    // "child" adds to the template's categories and leaves its conversations alone, while "silent"
    // clears the conversations with an empty element.
    const DefinitionTable<PersonaDefinition>& table = loose.Load(R"(<Root>
        <Persona><Name>base</Name>
            <TalkSound>talk</TalkSound>
            <Recruit Cost="500" Quest="q1"/>
            <Conversations>
                <Conversation Type="Quest">c_quest</Conversation>
                <Conversation Type="quest" Level="2" ActiveQuest="q2">c_lower</Conversation>
                <Conversation Type="Personal">c_personal</Conversation>
            </Conversations>
            <LevelCategories>
                <Levels Type="combat" RecruitLevel="2"><Level Perk="p1"/><Level Perk="p2" AchievementCounter="ac"/></Levels>
            </LevelCategories>
        </Persona>
        <Persona><Name>child</Name><Template>base</Template>
            <LevelCategories><Levels Type="combat"><Level Perk="p3"/></Levels><Levels/></LevelCategories>
        </Persona>
        <Persona><Name>silent</Name><Template>base</Template>
            <Conversations Inherit="false"/>
        </Persona>
    </Root>)");

    const PersonaDefinition& base = table.Get("base");
    // Not given in the entry, so this and the sound speed are defaults.
    EXPECT_TRUE(base.m_faceWhenTalking);
    EXPECT_FLOAT_EQ(base.m_talkSoundSpeed, 1.0f);
    EXPECT_EQ(base.m_recruitCost, 500);
    EXPECT_STREQ(base.m_recruitQuest.c_str(), "q1");
    EXPECT_STREQ(base.m_recruitAchievementCounter.c_str(), "");
    // Conversations are grouped by type, and at() throws if a type has no group.
    ASSERT_EQ(base.m_conversations.at(PersonaConversation_Quest).size(), 1u);
    const PersonaConversation& quest = base.m_conversations.at(PersonaConversation_Quest)[0];
    EXPECT_STREQ(quest.m_conversation.c_str(), "c_quest");
    // Without a Level attribute the level is -1, which keeps it apart from a level that was given.
    EXPECT_EQ(quest.m_level, -1);
    // Lower case "quest" is not a known type, yet the conversation is kept: it lands in the None
    // group with its level and quest intact.
    ASSERT_EQ(base.m_conversations.at(PersonaConversation_None).size(), 1u);
    const PersonaConversation& lower = base.m_conversations.at(PersonaConversation_None)[0];
    EXPECT_EQ(lower.m_level, 2);
    EXPECT_STREQ(lower.m_activeQuest.c_str(), "q2");

    const PersonaDefinition& child = table.Get("child");
    // Three groups are inherited: Quest, None and Personal.
    EXPECT_EQ(child.m_conversations.size(), 3u);
    // One category comes from the template and two from the entry itself. Same-typed categories
    // are not merged, and an empty Levels element still counts.
    ASSERT_EQ(child.m_levelCategories.size(), 3u);
    const PersonaLevelCategory* found = child.FindLevelCategory("combat");
    ASSERT_NE(found, nullptr);
    // Comparing addresses proves which of the two "combat" categories the lookup returns.
    EXPECT_EQ(found, &child.m_levelCategories[0]); // the template's comes first
    EXPECT_EQ(found->m_recruitLevel, 2);
    ASSERT_EQ(found->m_levels.size(), 2u);
    EXPECT_STREQ(found->m_levels[1].m_achievementCounter.c_str(), "ac");
    // The entry's own "combat" category is hidden from the lookup by type and is reached by index.
    EXPECT_STREQ(child.m_levelCategories[1].m_levels[0].m_perk.c_str(), "p3");
    EXPECT_STREQ(child.m_levelCategories[2].m_type.c_str(), "");
    EXPECT_EQ(child.FindLevelCategory("stealth"), nullptr);

    EXPECT_TRUE(table.Get("silent").m_conversations.empty());
}

// Shows that each list has its own Inherit switch: clearing the encounters keeps crew and items.
TEST(OutsetDefinition, ReadsCrewListsAndEncountersOverTemplate)
{
    LooseTable<OutsetDefinition> loose("Outset", "Name");
    const DefinitionTable<OutsetDefinition>& table = loose.Load(R"(<Root>
        <Outset><Name>start</Name>
            <Money>200</Money><InventorySize>12</InventorySize>
            <Crewmates>
                <Crew><Name>marlow</Name><Weapon>gun</Weapon><Utility2>vest</Utility2>
                    <Level Type="u">3</Level><Level Type="v">-1</Level><Level Type="u">+4</Level><Level>x</Level>
                </Crew>
            </Crewmates>
            <Items><Item>gun</Item></Items>
            <CompletedQuests><Quest>q</Quest></CompletedQuests>
            <CompletedEncounters><Encounter Reputation="5">e1</Encounter><Encounter>e2</Encounter></CompletedEncounters>
            <Territory>t</Territory>
        </Outset>
        <Outset><Name>no_encounters</Name><Template>start</Template>
            <CompletedEncounters Inherit="false"/>
        </Outset>
        <Outset><Name>no_crew</Name><Template>start</Template>
            <Crewmates Inherit="false"/>
        </Outset>
    </Root>)");

    const OutsetDefinition& start = table.Get("start");
    EXPECT_EQ(start.m_money, 200);
    EXPECT_EQ(start.m_inventorySize, 12);
    ASSERT_EQ(start.m_crewmates.size(), 1u);
    const OutsetCrewmate& marlow = start.m_crewmates[0];
    EXPECT_STREQ(marlow.m_weapon.c_str(), "gun");
    EXPECT_STREQ(marlow.m_utility1.c_str(), "");
    EXPECT_STREQ(marlow.m_utility2.c_str(), "vest");
    EXPECT_EQ(marlow.m_levels.size(), 2u); // the untyped Level is skipped
    // For a repeated type the last level wins, so 4 replaces 3. A leading plus sign is accepted.
    EXPECT_EQ(marlow.m_levels.at(InternString("u")), 4);
    EXPECT_EQ(marlow.m_levels.at(InternString("v")), -1);
    ASSERT_EQ(start.m_completedEncounters.size(), 2u);
    EXPECT_EQ(start.m_completedEncounters[0].m_reputation, 5);
    // An encounter without the attribute gets a reputation of 0.
    EXPECT_EQ(start.m_completedEncounters[1].m_reputation, 0);
    EXPECT_STREQ(start.m_territory.c_str(), "t");

    const OutsetDefinition& noEncounters = table.Get("no_encounters");
    EXPECT_TRUE(noEncounters.m_completedEncounters.empty());
    EXPECT_EQ(noEncounters.m_crewmates.size(), 1u);
    EXPECT_EQ(noEncounters.m_items.size(), 1u);
    EXPECT_TRUE(table.Get("no_crew").m_crewmates.empty());
}

// The whole text must be an integer that fits: blanks on either side, trailing letters, empty text
// and 99999999999, which is beyond 32 bits, are all refused.
TEST(OutsetDefinition, CrewmateLevelMustBeAWholeInteger)
{
    const struct
    {
        const char* text;
        bool valid;
    } cases[] = {
        {"3", true}, {"-2", true}, {"3 ", false}, {" 3", false}, {"", false}, {"3x", false}, {"99999999999", false},
    };
    for (const auto& c : cases) {
        pugi::xml_document document;
        // The tree is built node by node so that the text reaches Read exactly as listed, blanks
        // included. The element names matter, as the expected error spells out their path.
        pugi::xml_node entry = document.append_child("OutsetDefinitions").append_child("Outset");
        pugi::xml_node level = entry.append_child("Crewmates").append_child("Crew").append_child("Level");
        level.append_attribute("Type").set_value("u");
        level.text().set(c.text);
        OutsetDefinition outset;
        const std::string error = ReleaseErrorText([&] { outset.Read(entry); });
        if (c.valid) {
            // An empty error text means that the read succeeded.
            EXPECT_EQ(error, "") << '"' << c.text << '"';
        } else {
            EXPECT_EQ(error, std::string("Invalid integer '") + c.text +
                                 "' in /OutsetDefinitions/Outset/Crewmates/Crew/Level");
        }
    }
}

} // namespace
} // namespace zov
