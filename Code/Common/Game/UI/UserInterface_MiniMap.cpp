/*
 * Answers questions about the mini map and tells it when to fade or refuse its big view. The map
 * belongs to the tactics bar, so each query looks it up afresh and answers false when the bar or
 * the map is absent. The two render targets are kept here separately and do not depend on the bar.
 */
#include "UserInterface.h"

#include "EncounterDefinition.h"
#include "GameContext.h"
#include "MiniMapMenu.h"
#include "TacticsUI.h"
#include "TileMap.h"
#include "WorldState.h"

namespace zov {

namespace {

const MiniMapMenu* MiniMapOf(const TacticsUI* bar)
{
    return bar != nullptr ? bar->GetMiniMapMenu() : nullptr;
}

} // namespace

bool UserInterface::IsMiniMapShown() const
{
    const MiniMapMenu* map = MiniMapOf(m_tacticsBar.get());
    return map != nullptr && !map->IsHidden() && !map->IsOnSecondaryScreen();
}

bool UserInterface::IsMiniMapReady() const
{
    const MiniMapMenu* map = MiniMapOf(m_tacticsBar.get());
    return map != nullptr && map->IsSmallMapShown();
}

bool UserInterface::IsMapViewOpen() const
{
    const MiniMapMenu* map = MiniMapOf(m_tacticsBar.get());
    return map != nullptr && map->IsPanningMap();
}

void UserInterface::SetMiniMapRenderTargets(IRenderTarget* first, IRenderTarget* second)
{
    m_miniMapTargets = {first, second};
}

IRenderTarget* UserInterface::GetMiniMapRenderTarget(int index) const
{
    // The range is checked before the cast, as -1 would turn into a huge index.
    return index >= 0 && index < kMiniMapTargetCount ? m_miniMapTargets[static_cast<size_t>(index)] : nullptr;
}

void UserInterface::ApplyMiniMapRules()
{
    // Fetched directly because MiniMapOf returns a const pointer and the setters below need a
    // mutable one.
    MiniMapMenu* map = m_tacticsBar ? m_tacticsBar->GetMiniMapMenu() : nullptr;
    if (map == nullptr) {
        return;
    }
    const GameContext* game = m_world.GetContext();
    const bool spaceMap = game != nullptr && game->IsSpaceMapOpen();
    const bool talking = m_talk && m_talk->IsShowingLine();
    const bool blocked = m_world.GetBlockingRequests().GetCurrent() != 0;
    // A ship still arriving takes the screen; the bar's own mission type has none.
    bool docking = false;
    const EncounterDefinition* encounter = m_world.GetEncounterRecord().m_encounter.get();
    if (encounter == nullptr || encounter->m_missionType != EncounterDefinition::kMissionTypeBar) {
        for (const auto& [id, entity] : m_world.GetRegistry().GetView(EntityType::TileMap)) {
            if (static_cast<const TileMap*>(entity)->m_dockingState == TileMap::DockingState::Arriving) {
                docking = true;
            }
        }
    }
    // On the secondary screen the map ignores docking, talk and blocking, but the space map and
    // the three result menus still fade it.
    const bool fade = (!map->IsOnSecondaryScreen() && (docking || talking || blocked)) || spaceMap ||
                      GetMenu(MenuSlot::Loot) != nullptr || GetMenu(MenuSlot::Experience) != nullptr ||
                      GetMenu(MenuSlot::Summary) != nullptr;
    // Both flags are set on every pass, false included, so a rule lifts as soon as its cause ends.
    map->SetFadeOut(fade);
    map->SetBigMapBlocked(spaceMap || talking || GetMenu(MenuSlot::Buy) != nullptr || m_world.IsConversationActive() ||
                          blocked);
}

} // namespace zov
