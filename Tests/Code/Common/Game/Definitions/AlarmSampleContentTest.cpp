// The alarm of the first encounter in the sample content: what its script sends and
// shows must exist, and the waves must cost units, or a tier would spend nothing and
// never end its spawning.

#include "ActorDefinition.h"
#include "BannerDefinition.h"
#include "DefinitionLoader.h"
#include "EncounterDefinition.h"
#include "LanguageTextKeys.h"
#include "TempBundle.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace zov {
namespace {

// Goes from the encounter to what it refers to: first the order of the alarm steps, then both
// reinforcement tiers down to the actors they spawn, and last the banners and their texts.
TEST(AlarmSampleContent, FirstEncounterRaisesTwoPayingTiersWithTheirBanners)
{
    test::TempBundle::MountFolder(test::SourceDir() / "Resources", test::FreshTempDir("AlarmSampleContent") / "User");
    const DefinitionTable<EncounterDefinition>& encounters = EncounterDefinition::GetTable();
    const DefinitionTable<ActorDefinition>& actors = ActorDefinition::GetTable();
    const DefinitionTable<BannerDefinition>& banners = BannerDefinition::GetTable();
    ASSERT_NO_THROW(LoadDefinitionGroup(2));
    ASSERT_NO_THROW(LoadDefinitionGroup(3));

    const EncounterDefinition& first = encounters.Get("encounter_first");
    EXPECT_FALSE(first.m_alarmActive) << "only a script raises it";
    std::vector<int32_t> kinds;
    for (const EncounterDefinition::AlarmStep& step : first.m_alarmSteps) {
        kinds.push_back(step.m_type);
    }
    // Comparing the whole list fixes the number of steps as well as their order: a wait for the
    // alarm has to stand between the two reinforcement steps, and Stop has to be last.
    EXPECT_EQ(kinds, (std::vector<int32_t>{
                         EncounterDefinition::AlarmStep_Timer, EncounterDefinition::AlarmStep_Reinforcements,
                         EncounterDefinition::AlarmStep_WaitForAlarm, EncounterDefinition::AlarmStep_Reinforcements,
                         EncounterDefinition::AlarmStep_Stop}));
    for (const int32_t tier : {1, 2}) {
        // The tier must exist before its record is fetched, so a missing one ends the test here.
        ASSERT_TRUE(first.HasAlarmTier(tier)) << tier;
        const EncounterDefinition::ReinforcementTier& record = first.GetAlarmTier(tier);
        EXPECT_GT(record.m_startUnits, 0.0f) << tier;
        EXPECT_GT(record.m_roundUnits, 0.0f) << tier;
        EXPECT_GE(record.m_doors, 1) << tier;
        // An empty entry list would let the loop below pass without having checked a single actor.
        ASSERT_FALSE(record.m_entries.m_entries.empty()) << tier;
        for (const SpawnEntryList::Entry& entry : record.m_entries.m_entries) {
            const ActorDefinition* actor = actors.Find(entry.m_name);
            // The pointer is dereferenced on the next line, so an unknown actor name has to stop
            // the test.
            ASSERT_NE(actor, nullptr) << entry.m_name.c_str();
            EXPECT_GT(actor->m_spawnCost, 0.0f) << entry.m_name.c_str();
        }
    }

    for (const char* name :
         {"banner_alarm_activated", "banner_threat_level_1", "banner_threat_level_2", "banner_threat_level_3",
          "banner_threat_level_4", "banner_threat_level_5", "banner_self_destruct", "banner_turrets_activated"}) {
        EXPECT_NE(banners.Find(name), nullptr) << name;
    }
    // Banner names and text keys are two separate sets of names. The list below has no key per
    // threat level, only banner_threat_change, and banner_timer_increase is a text that is not in
    // the banner list above. Keys are gathered through AllLanguageTextKeys instead of from one
    // named language file.
    const std::set<std::string> keys = test::AllLanguageTextKeys();
    for (const char* key :
         {"banner_alarm_activated", "banner_threat_change", "banner_self_destruct", "banner_turrets_activated",
          "banner_timer_increase"}) {
        EXPECT_TRUE(keys.count(key)) << key;
    }
}

} // namespace
} // namespace zov
