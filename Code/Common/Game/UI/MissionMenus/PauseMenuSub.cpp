/*
 * Fills the mission name label once, in the constructor, from the encounter current at that
 * moment; an encounter that changes later does not alter it.
 */
#include "PauseMenuSub.h"

#include "EncounterDefinition.h"
#include "GameUIComponents.h"
#include "Label.h"
#include "PauseMenu.h"
#include "WorldState.h"

namespace zov {

PauseMenuSub::PauseMenuSub(MenuComponents* components)
    : Menu(components, PauseMenu::kSpriteSet, kSpriteName)
{
    m_missionNameLabel = FindChild<Label>("label_mission_name");
    if (m_missionNameLabel == nullptr) {
        return;
    }
    const GameUIComponents* game = GameUIComponents::Of(components);
    const EncounterDefinition* encounter =
        game != nullptr && game->m_world != nullptr ? game->m_world->GetEncounterRecord().m_encounter.get() : nullptr;
    // Null here covers components that are not the game's, a missing world and a missing encounter
    // alike.
    if (encounter == nullptr) {
        m_missionNameLabel->SetHidden(true);
        return;
    }
    m_missionNameLabel->SetText(encounter->m_localizedNameId.c_str());
}

PauseMenuSub::~PauseMenuSub() = default;

} // namespace zov
