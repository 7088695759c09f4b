#include "EncounterRequest.h"

#include "DefinitionLoader.h"
#include "EncounterDefinition.h"
#include "EncounterTrigger.h"
#include "GameContext.h"
#include "GameDefinitions.h"
#include "LocationState.h"
#include "MissionObjectiveDefinition.h"
#include "Persistent.h"
#include "TempBundle.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <memory>

namespace zov {
namespace {

// The shipped first mission: "kill_any" is worth 10 and "evacuate" nothing, and one
// master loot entry adds a point, so the summary has 11 to show against.
TEST(EncounterRequest, BringsTheLocationsAttainableReputationUpToDate)
{
    test::TempBundle::MountFolder(test::SourceDir() / "Resources", test::FreshTempDir("EncounterRequest") / "User");
    RegisterGameDefinitions();
    ASSERT_NO_THROW(LoadDefinitionGroup(2));
    ASSERT_NO_THROW(LoadDefinitionGroup(3));
    const EncounterDefinition* first = EncounterDefinition::GetTable().Find("encounter_first");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(AttainableReputation(*first), 11);

    GameContext context(std::make_shared<Persistent>());
    LocationState& location = context.GetCampaign().GetLocationState(first->m_sharedLocationName.c_str());
    location.m_attainableReputation = 3; // a stale figure from an older map
    RequestEncounter(context, "encounter_first");
    EXPECT_EQ(location.m_attainableReputation, 11);
    ASSERT_NE(context.m_encounterTrigger, nullptr);
    EXPECT_EQ(context.m_encounterTrigger->m_encounterName, "encounter_first");

    // An unknown name still becomes the request, for the switch to refuse.
    RequestEncounter(context, "encounter_nowhere");
    ASSERT_NE(context.m_encounterTrigger, nullptr);
    EXPECT_EQ(context.m_encounterTrigger->m_encounterName, "encounter_nowhere");
    EXPECT_EQ(location.m_attainableReputation, 11);
}

} // namespace
} // namespace zov
