/*
 * Loads the shipped crew and campaign definitions and follows the names they hold from table to
 * table. The tables are obtained first, then groups 2 and 3 are loaded, then the default constants
 * supply the starting names for difficulty, faction and outsets. From there the test walks from
 * outsets to territories, personas, weapons and utilities, and from personas to experience tracks
 * and perks. At the end it gathers the text ids of four tables and looks them up in one language
 * file.
 */
#include "Constants.h"
#include "DefinitionLoader.h"
#include "DifficultyDefinition.h"
#include "ExperienceDefinition.h"
#include "FactionDefinition.h"
#include "LanguageTextKeys.h"
#include "OutsetDefinition.h"
#include "PerkDefinition.h"
#include "PersonaDefinition.h"
#include "TempBundle.h"
#include "TerritoryDefinition.h"
#include "TestEnvironment.h"
#include "UtilityDefinition.h"
#include "WeaponDefinition.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace zov {
namespace {

// The shipped difficulties, tracks, factions, personas, outsets and territories load
// through the real group loads, hold the names the constants pick, and name each other.
TEST(CrewSampleContent, LoadsWithTheNamesTheyUseBetweenThem)
{
    test::TempBundle::MountFolder(test::SourceDir() / "Resources", test::FreshTempDir("CrewSampleContent") / "User");
    // The references are taken before the loads and read after them, so the loads must fill these
    // same tables in place.
    const DefinitionTable<DifficultyDefinition>& difficulties = DifficultyDefinition::GetTable();
    const DefinitionTable<TerritoryDefinition>& territories = TerritoryDefinition::GetTable();
    const DefinitionTable<FactionDefinition>& factions = FactionDefinition::GetTable();
    const DefinitionTable<PersonaDefinition>& personas = PersonaDefinition::GetTable();
    const DefinitionTable<OutsetDefinition>& outsets = OutsetDefinition::GetTable();
    const DefinitionTable<ExperienceDefinition>& tracks = ExperienceDefinition::GetTable();
    // The results of these four calls are dropped; they are made for their effect, and must stay
    // ahead of the group loads.
    Constants::GetTable();
    PerkDefinition::GetTable();
    WeaponDefinition::GetTable();
    UtilityDefinition::GetTable();
    ASSERT_NO_THROW(LoadDefinitionGroup(2));
    ASSERT_NO_THROW(LoadDefinitionGroup(3));

    const Constants& constants = Constants::GetDefault();
    // Two the difficulty menus list, and a hidden one, last.
    ASSERT_EQ(difficulties.GetCount(), 3u);
    EXPECT_STREQ(difficulties.GetAt(0).GetName().c_str(), "Easy");
    EXPECT_FALSE(difficulties.GetAt(1).m_hidden);
    EXPECT_TRUE(difficulties.GetAt(2).m_hidden);
    EXPECT_NE(difficulties.Find(constants.m_defaultDifficulty), nullptr);
    // Keeping 750 of 1000 pins the shipped fail factor of "Regular" to a quarter.
    EXPECT_EQ(GetDifficultyDefinition("Regular").GetMoneyAfterDefeat(1000), 750);

    EXPECT_NE(factions.Find(constants.m_playerFaction), nullptr);
    const FactionDefinition& enemy = factions.Get("enemy");
    EXPECT_STREQ(enemy.m_evacPatchset.c_str(), "ships");
    EXPECT_STREQ(enemy.m_evacPatch.c_str(), "evac_ship");
    EXPECT_STREQ(enemy.m_evacHull.c_str(), "hull_plain");

    for (const char* name : {"marlow", "crew_robot"}) {
        const PersonaDefinition& persona = personas.Get(name);
        // Stops the test unless there is exactly one category, because the next line takes element
        // 0 without another check.
        ASSERT_EQ(persona.m_levelCategories.size(), 1u) << name;
        const PersonaLevelCategory& category = persona.m_levelCategories[0];
        // A category's type has to be the name of an experience track.
        EXPECT_NE(tracks.Find(category.m_type), nullptr) << name;
        for (const PersonaLevel& level : category.m_levels) {
            EXPECT_NE(PerkDefinition::GetTable().Find(level.m_perk), nullptr) << name;
        }
    }

    for (const mapped_const_string_ref& name : {constants.m_outsetStart, constants.m_outsetSkipTutorial}) {
        const OutsetDefinition* outset = outsets.Find(name);
        ASSERT_NE(outset, nullptr) << name.c_str();
        EXPECT_NE(territories.Find(outset->m_territory), nullptr) << name.c_str();
        for (const OutsetCrewmate& mate : outset->m_crewmates) {
            EXPECT_NE(personas.Find(mate.m_name), nullptr) << mate.m_name.c_str();
            EXPECT_NE(WeaponDefinition::GetTable().Find(mate.m_weapon), nullptr) << mate.m_weapon.c_str();
            // An empty utility name means the slot is unused and is skipped. The weapon above has
            // no such exception, so each crewmate needs one that exists.
            if (!mate.m_utility1.empty()) {
                EXPECT_NE(UtilityDefinition::GetTable().Find(mate.m_utility1), nullptr) << mate.m_utility1.c_str();
            }
        }
    }
    EXPECT_EQ(outsets.Get("skip_tutorial").m_crewmates.size(), 2u);
    EXPECT_EQ(outsets.Get("skip_tutorial").m_inventorySize, 12); // from its template

    // Only the keys of this one file are read, so a text id defined in another language file fails
    // the check at the end.
    const std::set<std::string> keys = test::LanguageTextKeys("english_crew.csv");
    // Ids are copied into one list of strings first, because the definitions hold them in
    // different string types.
    std::vector<std::string> used;
    for (size_t i = 0; i < difficulties.GetCount(); ++i) {
        used.push_back(difficulties.GetAt(i).m_localizedNameId);
        used.push_back(difficulties.GetAt(i).m_localizedDescId.c_str());
    }
    for (size_t i = 0; i < factions.GetCount(); ++i) {
        used.push_back(factions.GetAt(i).m_localizedNameId.c_str());
    }
    for (size_t i = 0; i < personas.GetCount(); ++i) {
        const PersonaDefinition& persona = personas.GetAt(i);
        for (const mapped_const_string_ref& key : {persona.m_localizedNameId, persona.m_localizedFullNameId,
                                                   persona.m_localizedDescriptionId, persona.m_localizedClassId}) {
            used.push_back(key.c_str());
        }
    }
    for (size_t i = 0; i < territories.GetCount(); ++i) {
        used.push_back(territories.GetAt(i).m_localizedNameId.c_str());
    }
    // Empty ids are not filtered out, so a definition that lacks one fails here unless the file
    // has an empty key.
    for (const std::string& key : used) {
        EXPECT_TRUE(keys.count(key)) << key;
    }
}

} // namespace
} // namespace zov
