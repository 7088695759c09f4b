/*
 * Loads the shipped level data in two group loads and follows the names that its definitions use
 * for one another: hulls to decals, encounters to bundles, hulls and groups, and alarm steps to
 * alarm tiers. It then checks that the texts shown for the first encounter have keys in the
 * English encounter file. Renaming one of these entries in the data without its users makes a
 * check here fail.
 */
#include "BundleDefinition.h"
#include "DefinitionLoader.h"
#include "EncounterDefinition.h"
#include "GroupDefinition.h"
#include "HullDecalDefinition.h"
#include "HullDefinition.h"
#include "ReleaseErrorText.h"
#include "TempBundle.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

namespace zov {
namespace {

// Returns the text keys of the encounter language file, skipping empty lines and lines that start
// with '#'. If the file cannot be opened the set is empty, and the key checks of the test then
// fail.
std::set<std::string> EncounterTextKeys()
{
    std::set<std::string> keys;
    std::ifstream file(test::SourceDir() / "Resources" / "Bundle" / "Language" / "english_encounters.csv");
    for (std::string line; std::getline(file, line);) {
        if (!line.empty() && line[0] != '#') {
            // Despite the file's extension, the columns are split by tabs. A line of "greet", a
            // tab and "Hello" gives "greet"; a line without a tab is taken whole, because find
            // returns npos.
            keys.insert(line.substr(0, line.find('\t')));
        }
    }
    return keys;
}

// The shipped hulls, encounters, bundles and groups load through the real group loads,
// and the names they use between them are present.
TEST(LevelsSampleContent, LoadsWithTheNamesTheyUseBetweenThem)
{
    test::TempBundle::MountFolder(test::SourceDir() / "Resources", test::FreshTempDir("LevelsSampleContent") / "User");
    // These references are taken before the loads and read after them, so the loads have to fill
    // these same tables in place.
    const DefinitionTable<HullDecalDefinition>& decals = HullDecalDefinition::GetTable();
    const DefinitionTable<HullDefinition>& hulls = HullDefinition::GetTable();
    const DefinitionTable<EncounterDefinition>& encounters = EncounterDefinition::GetTable();
    const DefinitionTable<BundleDefinition>& bundles = BundleDefinition::GetTable();
    const DefinitionTable<GroupDefinition>& groups = GroupDefinition::GetTable();
    ASSERT_NO_THROW(LoadDefinitionGroup(2));
    ASSERT_NO_THROW(LoadDefinitionGroup(3));

    const HullDefinition& hull = hulls.Get("hull_plain");
    ASSERT_EQ(hull.m_decals.size(), 4u);
    // A hull holds pointers into the decal table, so addresses are compared, not contents.
    // Checking the first and last of the four also fixes their order.
    EXPECT_EQ(hull.m_decals[0], &decals.Get("decal_vent"));
    EXPECT_EQ(hull.m_decals[3], &decals.Get("decal_beacon"));

    const EncounterDefinition& first = encounters.Get("encounter_first");
    EXPECT_NE(bundles.Find(first.m_bundle), nullptr);
    EXPECT_NE(hulls.Find(first.m_generator.m_hullType), nullptr);
    EXPECT_EQ(test::ReleaseErrorText([&] { first.m_generator.CheckLayout(); }), "");
    // The first mission's alarm goes off only when a script raises it.
    EXPECT_FALSE(first.m_alarmActive);
    const EncounterDefinition& fixed = encounters.Get("encounter_fixed");
    // The tier must exist before it is read below.
    ASSERT_TRUE(fixed.HasAlarmTier(2));
    // Tier 2 carries the same entries as tier 1, so the group names checked for tier 1 further
    // down cover both.
    EXPECT_EQ(fixed.GetAlarmTier(2).m_entries.m_entries, fixed.GetAlarmTier(1).m_entries.m_entries);
    for (const auto& step : fixed.m_alarmSteps) {
        // For a reinforcement step the value is the number of an alarm tier, so a step with value
        // 2 needs tier 2 to exist. The values of other step types are not checked.
        if (step.m_type == EncounterDefinition::AlarmStep_Reinforcements) {
            EXPECT_TRUE(fixed.HasAlarmTier(step.m_value)) << step.m_value;
        }
    }
    for (const auto& entry : fixed.GetAlarmTier(1).m_entries.m_entries) {
        EXPECT_NE(groups.Find(entry.m_name), nullptr) << entry.m_name.c_str();
    }
    // Two objectives are required before they are indexed, and their order is part of the check.
    ASSERT_EQ(first.m_objectives.size(), 2u);
    EXPECT_STREQ(first.m_objectives[0].m_name.c_str(), "kill_any");
    EXPECT_STREQ(first.m_objectives[1].m_name.c_str(), "evacuate");
    EXPECT_STREQ(first.m_generator.m_pickups.c_str(), "encounter_first");

    const std::set<std::string> keys = EncounterTextKeys();
    // The encounter's name and description and the two popup texts of its bundle come from
    // different definitions, but their keys must be in the same language file.
    const BundleDefinition& bundle = bundles.Get(first.m_bundle);
    for (const mapped_const_string_ref& key :
         {first.m_localizedNameId, first.m_localizedDescId, bundle.m_introPopupTitle, bundle.m_introPopupText}) {
        EXPECT_TRUE(keys.count(key.c_str())) << key.c_str();
    }
    // at checks the index, so a group without entries fails the test instead of reading past the
    // end.
    EXPECT_STREQ(groups.Get("group_raiders").m_entries.at(0).c_str(), "enemy_gunner");
}

} // namespace
} // namespace zov
