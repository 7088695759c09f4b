#include "AssetHandler.h"
#include "HullBuilder.h"
#include "SettingsHandler.h"
#include "TileMap.h"
#include "Variant.h"
#include "Visualizer.h"
#include "WorldState.h"

#include <string>

namespace zov {

// Each map is built once, in the table's order; the generator goes on from one map to
// the next, so the seed recorded for a map is the state its own build started from.
void Visualizer::BuildShipHulls()
{
    const uint32_t playerShipId = m_world.GetRosterRecord().m_playerShipId;
    for (auto& entry : m_tileMapVisuals) {
        TileMapVisual& visual = *entry.second;
        if (visual.hullBuilt || visual.tileMap == nullptr) {
            continue;
        }
        visual.hullBuilt = true;
        const TileMap& map = *visual.tileMap;
        const char* key = playerShipId != 0 && playerShipId == map.m_id ? "Game.PlayerHullSeed" : "Game.EnemyHullSeed";
        m_random.GetState(visual.hullSeedZ, visual.hullSeedW);
        if (m_assetHandler != nullptr) {
            BuildHull(map, visual.hull, *m_assetHandler, m_random);
        }
        if (SettingsHandler* settings = SettingsHandler::TryGet()) {
            settings->SetValue(key, std::to_string(visual.hullSeedZ) + "," + std::to_string(visual.hullSeedW));
        }
    }
}

} // namespace zov
