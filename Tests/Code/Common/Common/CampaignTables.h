/*
 * Fills the game's definition tables from small XML texts written inline, so campaign tests run
 * against a fixed, known set of names. LoadCampaignTables empties the tables and then passes one
 * text per table to LoadCampaignTable, which parses it, adds the entries and finishes them with
 * PostLoad. Two helpers generate the long encounter replacement chain and its quests, whose names
 * have to agree. The functions are inline so that several test sources can include the header.
 */
#pragma once

// The definitions the campaign records name, loaded into the game's own tables (the
// records look their names up there).

#include "ActorDefinition.h"
#include "DefinitionLoader.h"
#include "DifficultyDefinition.h"
#include "EncounterDefinition.h"
#include "ExperienceDefinition.h"
#include "GameDefinitionsReset.h"
#include "HatDefinition.h"
#include "MissionObjectiveDefinition.h"
#include "PerkDefinition.h"
#include "PersonaDefinition.h"
#include "QuestDefinition.h"
#include "TreasureDefinition.h"
#include "UtilityDefinition.h"
#include "WeaponDefinition.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>

namespace zov::test {

// Returns void because the fatal gtest assertion needs it. A parse failure leaves only this
// function: the table gets no entries and the caller carries on with the next one.
inline void LoadCampaignTable(DefinitionTableBase& table, const std::string& xml)
{
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(xml.c_str())) << xml;
    LoadDefinitionEntries(table, document.document_element(), "campaign_test.xml");
    // Runs over the whole table, not just the new entries, so loading a second text into a table
    // would call PostLoad again on the earlier ones.
    for (const auto& definition : table.GetDefinitions()) {
        definition->PostLoad();
    }
}

// Encounters enc_0 .. enc_12, each replaced by the next once its quest
// chain_<i> is completed.
inline std::string ReplacementChainXml()
{
    std::string xml = "<Root>";
    for (int i = 0; i <= 12; ++i) {
        xml += "<Encounter><Name>enc_" + std::to_string(i) + "</Name>";
        // enc_0 points to enc_1 through chain_0, and so on up to enc_11. The last, enc_12, has no
        // replacement and ends the chain.
        if (i < 12) {
            xml += "<QuestReplacement Encounter=\"enc_" + std::to_string(i + 1) + "\">chain_" + std::to_string(i) +
                   "</QuestReplacement>";
        }
        xml += "</Encounter>";
    }
    return xml + "</Root>";
}

// Twelve quests, chain_0 to chain_11, one for each replacement above; the two loop limits must
// change together. The text has no root element because it is spliced into the quest table's own.
inline std::string ReplacementQuestsXml()
{
    std::string xml;
    for (int i = 0; i < 12; ++i) {
        xml += "<Quest><Name>chain_" + std::to_string(i) + "</Name></Quest>";
    }
    return xml;
}

// Empties the game's tables, then loads the campaign tests' own. A suite loads them in
// SetUpTestSuite and empties them again in TearDownTestSuite.
inline void LoadCampaignTables()
{
    // Needed before loading, as entries left by another suite would otherwise mix with these.
    ClearGameDefinitions();
    LoadCampaignTable(MissionObjectiveDefinition::GetTable(), R"(<Root>
        <Objective><Name>kill_any</Name><Type>kill_any</Type><Count>3</Count>
          <MissionItem><Icon>icon_kill</Icon></MissionItem></Objective>
        <Objective><Name>evacuate</Name><Type>evacuate</Type>
          <MissionItem><Requires>kill_any</Requires></MissionItem></Objective>
        <Objective><Name>rule_alarm</Name><Type>script</Type><Hidden>true</Hidden>
          <MissionItem><ExclusionGroups><Group>alarm</Group></ExclusionGroups></MissionItem></Objective>
        <Objective><Name>rule_short_alarm</Name><Type>script</Type>
          <MissionItem><ExclusionGroups><Group>time</Group><Group>alarm</Group></ExclusionGroups></MissionItem></Objective>
      </Root>)");
    // The first three quests form an unlocking line, first, second, third, while elsewhere stands
    // apart. The encounters enc_a, enc_b and enc_far are names only: the encounter table loaded
    // next defines just enc_0 to enc_12.
    LoadCampaignTable(QuestDefinition::GetTable(), R"(<Root>
        <Quest><Name>first</Name><Encounter>enc_a</Encounter><Objective>kill_any</Objective></Quest>
        <Quest><Name>second</Name><UnlockedBy>first</UnlockedBy><Encounter>enc_b</Encounter></Quest>
        <Quest><Name>third</Name><UnlockedBy>second</UnlockedBy></Quest>
        <Quest><Name>elsewhere</Name><Encounter>enc_far</Encounter></Quest>)" +
                                                       ReplacementQuestsXml() + "</Root>");
    LoadCampaignTable(EncounterDefinition::GetTable(), ReplacementChainXml());
    // The two categories differ on purpose-relevant points: combat starts at 0 and has three
    // amounts, tech starts at 50 and has two.
    LoadCampaignTable(ExperienceDefinition::GetTable(), R"(<Root>
        <Experience><Name>combat</Name><Amounts>0, 100, 300</Amounts></Experience>
        <Experience><Name>tech</Name><Amounts>50, 60</Amounts></Experience>
      </Root>)");
    // The HitPoints of tough and fragile add up to -50, more than the 40 that the actor marlow
    // starts with. The entry manual_trick is the one marked Manual, and its 100 is large enough to
    // stand out in a sum.
    LoadCampaignTable(PerkDefinition::GetTable(), R"(<Root>
        <Perk><Name>tough</Name><Property HitPoints="-30" RunDistance="1.5"/>
          <WeaponClasses><WeaponClass>rifle</WeaponClass></WeaponClasses></Perk>
        <Perk><Name>fragile</Name><Property HitPoints="-20" HurtMultiplier="2"/></Perk>
        <Perk><Name>manual_trick</Name><Manual>true</Manual><Property HitPoints="100"/></Perk>
        <Perk><Name>stacking</Name><UseModifier>burning</UseModifier><Property DamageShrug="2"/></Perk>
      </Root>)");
    // Both personas share their names with the actors loaded last. Every perk listed for marlow
    // comes from the table just above, so renaming one means changing both texts; robot has no
    // levels at all.
    LoadCampaignTable(PersonaDefinition::GetTable(), R"(<Root>
        <Persona><Name>marlow</Name><LevelCategories>
          <Levels Type="combat"><Level Perk="tough"/><Level Perk="fragile"/><Level Perk="manual_trick"/></Levels>
          <Levels Type="tech"><Level Perk="stacking"/></Levels>
        </LevelCategories></Persona>
        <Persona><Name>robot</Name></Persona>
      </Root>)");
    LoadCampaignTable(WeaponDefinition::GetTable(), "<Root><Weapon><Name>pistol</Name></Weapon></Root>");
    LoadCampaignTable(UtilityDefinition::GetTable(), R"(<Root>
        <Utility><Name>vest</Name><Property HitPoints="5" ImmuneTo="fire"/></Utility>
        <Utility><Name>boots</Name><Property JumpHeight="2" Stealthy="true"/></Utility>
      </Root>)");
    LoadCampaignTable(TreasureDefinition::GetTable(), "<Root><Treasure><Name>idol</Name></Treasure></Root>");
    LoadCampaignTable(HatDefinition::GetTable(), R"(<Root>
        <Hat><Name>cap</Name><AchievementGetCounters><Counter>cntr_caps</Counter></AchievementGetCounters></Hat>
      </Root>)");
    // Hard leaves out the player multiplier, so it exercises the value used when the element is
    // absent. The numbers given are exact in binary floating point.
    LoadCampaignTable(DifficultyDefinition::GetTable(), R"(<Root>
        <Difficulty><Name>Easy</Name><PlayerHealthMultiplier>1.5</PlayerHealthMultiplier>
          <EnemyHealthMultiplier>0.5</EnemyHealthMultiplier></Difficulty>
        <Difficulty><Name>Hard</Name><EnemyHealthMultiplier>1.25</EnemyHealthMultiplier></Difficulty>
      </Root>)");
    // One actor has a single HitPoints value, the other a list of three separated by semicolons.
    LoadCampaignTable(ActorDefinition::GetTable(), R"(<Root>
        <Actor><Name>marlow</Name><HitPoints>40</HitPoints>
          <WeaponClasses><WeaponClass>pistol</WeaponClass></WeaponClasses></Actor>
        <Actor><Name>robot</Name><HitPoints>7;9;11</HitPoints></Actor>
      </Root>)");
}

} // namespace zov::test
