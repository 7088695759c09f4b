#pragma once

#include "AnimationDefinition.h"
#include "CampaignFuzzDefinitions.h"
#include "Random.h"
#include "RegisterMissionTypes.h"

namespace zov::fuzz {

// The sample content for a mission read from outside input, as the game's start-up
// prepares it: the global random stream (seed 1), the campaign's definitions with their
// animation machines, and the game's registries of the kinds a mission makes by name
// (perks, actions, script nodes, queued steps).
inline void LoadMissionContent()
{
    CreateGlobalRandom(1);
    LoadCampaignDefinitions();
    BuildAnimationMachines();
    RegisterMissionTypes();
}

} // namespace zov::fuzz
