#pragma once

#include "Action.h"
#include "ActionDefinition.h"
#include "AnimationDefinition.h"
#include "CampaignFuzzDefinitions.h"
#include "PerkData.h"
#include "Random.h"

#include <cstddef>

namespace zov::fuzz {

// Stands in for the game's action classes.
class PlaceholderAction : public Action
{
public:
    using Action::Action;
};

// The sample content for a mission read from outside input: the global random stream
// (seed 1), the campaign's definitions with their animation machines, a placeholder
// creator for every action class they name (a class already entered keeps its first)
// and the perk classes.
inline void LoadMissionContent()
{
    CreateGlobalRandom(1);
    LoadCampaignDefinitions();
    BuildAnimationMachines();
    for (size_t i = 0; i < ActionDefinition::GetTable().GetCount(); ++i) {
        RegisterActionClass<PlaceholderAction>(ActionDefinition::GetTable().GetAt(i).m_class.c_str());
    }
    RegisterPerkDataClasses();
}

} // namespace zov::fuzz
