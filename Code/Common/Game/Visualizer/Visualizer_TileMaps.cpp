/*
 * Keeps one visual per tile map, stored under the map's id as an owning raw pointer, and builds,
 * rebuilds, steps and frees these records. Creation hands out a small visual id and replaces
 * whatever record the same map had before. Rebuilding looks up the ladders inside the map's bounds
 * and passes them on to the span builder, while the decoration update steps the characters in the
 * layers.
 */
#include "Visualizer.h"

#include "AssetHandler.h"
#include "FrameTime.h"
#include "HandledRigidCharacterFactory.h"
#include "Ladder.h"
#include "PhysicsObject.h"
#include "TileMap.h"
#include "WorldState.h"

#include <array>
#include <memory>
#include <vector>

namespace zov {

namespace {

// The physics category of ladders.
constexpr uint32_t kLadderMask = 0x8;

} // namespace

void Visualizer::LoadBlackEdgeTiles()
{
    if (m_assetHandler != nullptr) {
        // The qualifier is needed because the plain name would find this member, which takes no
        // arguments.
        zov::LoadBlackEdgeTiles(m_blackEdgeTiles, *m_assetHandler);
    }
}

void Visualizer::CreateTileMapVisual(TileMap& tileMap)
{
    // Vertex data tells up to three live maps apart; a fourth shares 1.
    std::array<bool, 4> taken{};
    for (const auto& entry : m_tileMapVisuals) {
        // The map's own old record does not count, since it is about to be replaced. With ids 1
        // and 3 held by other maps, the search below ends at 2.
        if (entry.first != tileMap.m_id) {
            taken[entry.second->visualId & 3u] = true;
        }
    }
    uint8_t visualId = 1;
    while (visualId <= 3 && taken[visualId]) {
        ++visualId;
    }
    if (visualId > 3) {
        visualId = 1;
    }
    auto visual = std::make_unique<TileMapVisual>();
    BuildTileMapVisual(*visual, tileMap, visualId, m_tileCoordinateCache, m_assetHandler, m_characterFactory.get());
    TileMapVisual*& slot = m_tileMapVisuals[tileMap.m_id];
    // A new id gives a null slot here, for which the delete does nothing. Ownership moves to the
    // slot on the next line.
    DestroyTileMapVisual(slot);
    slot = visual.release();
}

void Visualizer::RebuildTileMapMeshes(TileMapVisual& visual)
{
    TileMap& map = *visual.tileMap;
    std::vector<const Ladder*> ladders;
    if (map.HasCurrentLayer()) {
        const fpVector2 position = map.m_physics.GetPosition();
        // The bounds are relative to the map's position, so the query adds the two. Without a
        // current layer the ladder list stays empty, and the spans are still rebuilt.
        const fpRect& bounds = map.m_physics.m_bounds;
        // Per-call scratch of the physics query, cleared and never shrunk.
        static std::vector<PhysicsObject*> found;
        found.clear();
        m_world.m_physicsWorld.GetObjects(fpRect(position.x + bounds.x, position.y + bounds.y, bounds.w, bounds.h),
                                          kLadderMask, found);
        for (const PhysicsObject* object : found) {
            if (object->m_owner != nullptr && object->m_owner->GetType() == EntityType::Ladder) {
                ladders.push_back(static_cast<const Ladder*>(object->m_owner));
            }
        }
    }
    RebuildTileMapSpans(visual, ladders);
}

void Visualizer::DestroyTileMapVisual(TileMapVisual* visual)
{
    delete visual;
}

void Visualizer::UpdateDecorations(const FrameTime& frame)
{
    if (!m_characterFactory) {
        return;
    }
    const fpRect query = GetQueryRect();
    for (auto& entry : m_tileMapVisuals) {
        TileMapVisual& visual = *entry.second;
        const fpVector2 position = TileMapDrawPosition(*visual.tileMap);
        for (TileLayerVisual& layer : visual.layers) {
            UpdateLayerCharacterDecorations(layer, *m_characterFactory, query, position, frame.m_step);
        }
    }
}

} // namespace zov
