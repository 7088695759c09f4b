/*
 * Builds a hull for each tile map visual once and draws it. Building takes its random numbers from
 * the visualizer's generator and records the starting state in the settings. Drawing has two
 * stages: back decals go through the plain quad batch before the world, while the hull pieces and
 * then the front decals go through the light overlay batch during the world pass. Hull data is
 * relative to its map, so the drawing code brings in the map's position for culling and for the
 * decals.
 */
#include "Visualizer.h"

#include "AssetHandler.h"
#include "BlendMode.h"
#include "HullBuilder.h"
#include "HullDecalDefinition.h"
#include "ILightOverlayBatch.h"
#include "ITextureBatch.h"
#include "Matrix4.h"
#include "RenderContext.h"
#include "SettingsHandler.h"
#include "TileMap.h"
#include "Variant.h"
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
        // Set before the build and whether or not there is an asset handler, so a map is not tried
        // a second time.
        visual.hullBuilt = true;
        const TileMap& map = *visual.tileMap;
        // An id of 0 means there is no player ship, and then even a map with id 0 takes the enemy
        // key.
        const char* key = playerShipId != 0 && playerShipId == map.m_id ? "Game.PlayerHullSeed" : "Game.EnemyHullSeed";
        // Must come before BuildHull, which advances the generator. States 12 and 34 are saved as
        // "12,34".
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

namespace zov {

namespace {

// The decal's texture region, rotated and scaled about its pivot, at the tile map's place.
void DrawHullDecal(ITextureBatch& batch, const PlacedHullDecal& decal, const fpVector2& mapPosition, const fpRect& view)
{
    const fpRect& b = decal.drawBounds;
    const float x = mapPosition.x + b.x;
    const float y = mapPosition.y + b.y;
    // Strict comparisons: a decal that only touches the view's edge is skipped. With a view from 0
    // to 100, a decal starting at x = 100 fails 0 + 100 > 100.
    if (!(view.x < x + b.w && view.y < y + b.h && view.x + view.w > x && view.y + view.h > y)) {
        return;
    }
    const HullDecalDefinition* definition = decal.definition;
    const float depth = definition != nullptr ? definition->m_depth : 0.0f;
    // Bit 2 mirrors in x and bit 1 in y, so both together give 3; without a definition nothing is
    // mirrored.
    const uint32_t flags = definition != nullptr ? (definition->m_flipX ? 2u : 0u) | (definition->m_flipY ? 1u : 0u) : 0u;
    batch.DrawScaled(decal.texture, decal.position + mapPosition, decal.color, 0u, decal.pivot, decal.angle, depth,
                     decal.scale, flags);
}

} // namespace

void Visualizer::RenderBackDecals(RenderContext& context)
{
    if (context.quads == nullptr) {
        return;
    }
    context.quads->Begin(kBlendAlpha, nullptr, Matrix4::Identity());
    for (const auto& entry : m_tileMapVisuals) {
        const TileMapVisual& visual = *entry.second;
        const fpVector2 position = TileMapDrawPosition(*visual.tileMap);
        for (const PlacedHullDecal& decal : visual.hull.backDecals) {
            DrawHullDecal(*context.quads, decal, position, m_cameraView.m_visibleRect);
        }
    }
    context.quads->Flush();
}

// Adds to the light overlay batch that the caller has already begun, and leaves flushing to it.
void Visualizer::RenderHull(const TileMapVisual& visual)
{
    const fpVector2 position = TileMapDrawPosition(*visual.tileMap);
    // Moving the view into map coordinates once spares moving each piece: for a map at x = 500, a
    // view at 600 becomes 100.
    fpRect local = m_cameraView.m_visibleRect;
    local.x -= position.x;
    local.y -= position.y;
    ILightOverlayBatch& batch = *m_lightOverlayBatch;
    // Last to first: the first pieces (inner corners) lie on top.
    for (auto piece = visual.hull.pieces.rbegin(); piece != visual.hull.pieces.rend(); ++piece) {
        const fpRect& b = piece->bounds;
        if (!(local.x + local.w > b.x && local.y + local.h > b.y && local.x < b.x + b.w && local.y < b.y + b.h) ||
            !piece->texture.texture) {
            continue;
        }
        LightOverlayQuad& quad = batch.AllocQuad(piece->texture.texture);
        // Vertices go left top, left bottom, right top, right bottom in the texture: corner 1 gets
        // (uA, vA), corner 3 (uA, vB), corner 0 (uB, vA) and corner 2 (uB, vB). The three tables
        // must change together.
        const int order[4] = {1, 3, 0, 2};
        const float us[4] = {piece->uB, piece->uA, piece->uB, piece->uA};
        const float vs[4] = {piece->vA, piece->vA, piece->vB, piece->vB};
        for (int i = 0; i < 4; ++i) {
            LightOverlayVertex& vertex = quad.vertices[i];
            const int corner = order[i];
            vertex.x = piece->corners[corner].x;
            vertex.y = piece->corners[corner].y;
            vertex.z = 0.0f;
            vertex.color = 0xFFFFFFFFu;
            vertex.u = us[corner];
            vertex.v = vs[corner];
            // The corners above stay relative to the map, unlike the decals; the stamp carries the
            // visual's id with them.
            vertex.lightStamp[0] = visual.visualId;
            vertex.lightStamp[1] = vertex.lightStamp[2] = vertex.lightStamp[3] = 0;
        }
    }
    // Clears the environment that an earlier sprite, character or particle item may have left set
    // on the batch.
    batch.SetLightSetting(0);
    for (const PlacedHullDecal& decal : visual.hull.frontDecals) {
        DrawHullDecal(batch, decal, position, m_cameraView.m_visibleRect);
    }
}

} // namespace zov
