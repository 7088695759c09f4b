/*
 * Works out what an encounter can earn and places the request to start it on the game context. The
 * reputation is written to the location state before the trigger is set.
 */
#include "EncounterRequest.h"

#include "EncounterDefinition.h"
#include "EncounterTrigger.h"
#include "GameContext.h"
#include "LocationState.h"
#include "MissionObjectiveDefinition.h"
#include "Persistent.h"

#include <memory>

namespace zov {

// Objectives of 3 and 2 reputation with four master loot entries give 9. An objective name missing
// from the table adds nothing.
int32_t AttainableReputation(const EncounterDefinition& encounter)
{
    const DefinitionTable<MissionObjectiveDefinition>& objectives = MissionObjectiveDefinition::GetTable();
    int32_t total = 0;
    for (const EncounterDefinition::EncounterObjective& objective : encounter.m_objectives) {
        if (const MissionObjectiveDefinition* definition = objectives.Find(objective.m_name.c_str())) {
            total += definition->m_reputation;
        }
    }
    return total + static_cast<int32_t>(encounter.m_masterLoot.size());
}

// An unknown encounter name skips the reputation update but still places the trigger, replacing
// one already waiting.
void RequestEncounter(GameContext& context, const std::string& encounterName, const std::string& nodeName)
{
    if (const EncounterDefinition* encounter = EncounterDefinition::GetTable().Find(encounterName)) {
        LocationState& location = context.GetCampaign().GetLocationState(encounter->m_sharedLocationName.c_str());
        location.m_attainableReputation = AttainableReputation(*encounter);
    }
    context.m_encounterTrigger = std::make_shared<EncounterTrigger>(encounterName, nodeName);
}

} // namespace zov
