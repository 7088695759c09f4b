/*
 * Draws the mini map in two stages. A tile map's cells and static icons are first painted into an
 * off-screen image, which is repainted only when it is new, when a full redraw is asked for or
 * when the fog has changed. Render then puts these images on the screen by one shared transform,
 * world position times GetUnit() plus the origin from GetOrigin, and lays zones, icons, pointers,
 * the move marker and the camera corners over them. A change of target or scissor has to be framed
 * by a flush of the batch before it and a new Begin after it.
 */
#include "MiniMapRenderer.h"

#include "Actor.h"
#include "BlendMode.h"
#include "Camera.h"
#include "Color4.h"
#include "GameContext.h"
#include "GameObject.h"
#include "GameUIComponents.h"
#include "Graph.h"
#include "ILightOverlayDevice.h"
#include "IRenderState.h"
#include "IRenderTarget.h"
#include "ITextureBatch.h"
#include "LogHandler.h"
#include "Matrix4.h"
#include "Pointer.h"
#include "PointerSimulator.h"
#include "RenderContext.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"
#include "Simulator.h"
#include "TileMap.h"
#include "TileMapLayer.h"
#include "TileSize.h"
#include "WorldState.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string_view>

namespace zov {

namespace {

constexpr int kMiniMapLogChannel = 0;
constexpr int kMiniMapLogWarning = 3;
// Depth range of the camera that DrawTileMapImage sets up for painting into an image.
constexpr float kMiniMapDepthNear = -1024.0f;
constexpr float kMiniMapDepthFar = 1024.0f;
// How far past the map area icons are still considered, in world units.
constexpr float kMiniMapCullX = 240.0f;
constexpr float kMiniMapCullY = 300.0f;
// Map units of a tile on the image at image scale 1.
constexpr float kMiniMapTileTexelsX = 18.0f;
constexpr float kMiniMapTileTexelsY = 9.0f;

// Guards the GetScreenLayout calls below. The sign is tested first, so the cast to unsigned is
// reached only for indices of 0 and up.
bool MiniMapHasScreen(const RenderContext& context)
{
    return context.screenIndex >= 0 && static_cast<unsigned>(context.screenIndex) < GetScreenCount();
}

// White tint whose fade sits in alpha alone; the colour channels stay at full.
uint32_t MiniMapWhite(float alpha)
{
    return Color4(1.0f, 1.0f, 1.0f, alpha).ToPackedRGBA8();
}

} // namespace

// Finds the screen position of world point (0, 0) that puts the chosen point in the middle of the
// area. The chosen point is m_panCentre while the big map is following, otherwise the centre of
// the camera's view, or (0, 0) without a world. With area.x = 100, area.w = 200, a unit of 0.5 and
// a point at x = 300, origin.x is 100 + 100 - 150 = 50, and the point maps back to 300 * 0.5 + 50
// = 200, the middle.
fpVector2 MiniMapRenderer::GetOrigin(const fpRect& area) const
{
    const fpRect view = m_world != nullptr ? m_world->GetTacticsCamera().GetView().m_visibleRect : fpRect();
    const fpVector2 point =
        m_bigMode && m_following && m_world != nullptr
            ? m_panCentre
            : (m_world != nullptr ? fpVector2(view.x + view.w * 0.5f, view.y + view.h * 0.5f) : fpVector2(0.0f, 0.0f));
    const float unit = GetUnit();
    fpVector2 origin(area.x + area.w * 0.5f - point.x * unit, area.y + area.h * 0.5f - point.y * unit);
    // Rounding the origin down, rather than the single positions, shifts the whole map by one
    // common amount, so things placed with it keep their distances.
    if (m_pixelSnap) {
        origin = fpVector2(std::floor(origin.x), std::floor(origin.y));
    }
    return origin;
}

// A clipped map fills the item's own rectangle. An unclipped one is centred on, and culled
// against, the visible part of the screen; without a valid screen index the item's rectangle
// serves again.
fpRect MiniMapRenderer::GetMapArea(const RenderContext& context) const
{
    if (m_clip || !MiniMapHasScreen(context)) {
        return GetAbsoluteRect();
    }
    return context.GetScreenLayout().visibleRect;
}

// Hands out images from the free list and repaints those that need it. An image just taken from
// the list holds nothing of this map yet, so fresh forces a paint whatever the fog flag says.
void MiniMapRenderer::RedrawTileMaps(RenderContext& context)
{
    for (MiniMapTileMapEntry& entry : m_tileMaps) {
        bool fresh = false;
        if (entry.target == nullptr) {
            if (m_freeTargets.empty()) {
                // Only two images exist: a further ship is left off the map.
                if (m_targetsReserved && !m_lostTargetLogged) {
                    m_lostTargetLogged = true;
                    std::ostringstream message;
                    message << "Mini map: no image left for tile map " << entry.tileMap->m_id;
                    LogMessage(kMiniMapLogChannel, LogHandler::LevelType(kMiniMapLogWarning), message, __FILE__,
                               __LINE__, "", "MiniMapRenderer");
                }
                continue;
            }
            entry.target = m_freeTargets.back();
            m_freeTargets.pop_back();
            fresh = true;
        }
        if (fresh || m_redrawAll || entry.tileMap->m_fogChanged) {
            DrawTileMapImage(context, entry);
        }
    }
    // Cleared even if some maps were passed over for lack of an image: they are painted as fresh
    // once they get one.
    m_redrawAll = false;
}

// Paints the map's cells and static icons into its image, then gives the batch back its camera and
// an open pass. The early return also skips MarkFogDrawn, so a map that was not painted is not
// reported as drawn.
void MiniMapRenderer::DrawTileMapImage(RenderContext& context, MiniMapTileMapEntry& entry)
{
    TileMap& map = *entry.tileMap;
    if (context.quads == nullptr || entry.target == nullptr || !map.HasCurrentLayer()) {
        return;
    }
    const TileMapLayer& layer = map.GetCurrentLayer();
    const iVector2 size = entry.target->GetSize();
    const float columns = static_cast<float>(layer.m_width);
    const float rows = static_cast<float>(layer.m_height);
    // Each axis takes the largest step that fits the image: 18, 9 or 6 texels across and 9, 4.5 or
    // 3 down. imageScale undoes the shrinking, so texelsPerTile times imageScale is 18 by 9 at all
    // steps. In an image 1024 wide, 50 columns need 900 and keep 18; 100 columns would need 1800,
    // so they take 9 with scale 2; 150 columns would need 1350 even at 9 and take 6 with scale 3.
    entry.texelsPerTile = fpVector2(6.0f, 3.0f);
    entry.imageScale = fpVector2(3.0f, 3.0f);
    // The test is strict: an image exactly as wide as the full-size map already drops to the next
    // step.
    if (size.x > kMiniMapTileTexelsX * columns) {
        entry.texelsPerTile.x = kMiniMapTileTexelsX;
        entry.imageScale.x = 1.0f;
    } else if (size.x > kMiniMapTileTexelsX * 0.5f * columns) {
        entry.texelsPerTile.x = kMiniMapTileTexelsX * 0.5f;
        entry.imageScale.x = 2.0f;
    }
    if (size.y > kMiniMapTileTexelsY * rows) {
        entry.texelsPerTile.y = kMiniMapTileTexelsY;
        entry.imageScale.y = 1.0f;
    } else if (size.y > kMiniMapTileTexelsY * 0.5f * rows) {
        entry.texelsPerTile.y = kMiniMapTileTexelsY * 0.5f;
        entry.imageScale.y = 2.0f;
    }

    ITextureBatch& batch = *context.quads;
    // A copy, because SetCamera below replaces the batch's camera and this one has to be put back
    // at the end.
    const Camera screenCamera = batch.GetCamera();
    // Quads already queued belong to the screen and have to go out before the image becomes the
    // target.
    batch.Flush();
    entry.target->Bind(true);
    entry.target->ClearBound(true, 0u, false, 0, 1.0f);
    // y up: the image's first row lands on the texture's first row, as a loaded picture's.
    batch.SetCamera(Camera(Matrix4::Identity(), fpVector2(static_cast<float>(size.x), static_cast<float>(size.y)),
                           false, kMiniMapDepthNear, kMiniMapDepthFar));
    batch.Begin(kBlendAlpha, nullptr, Matrix4::Identity());
    DrawMiniMapCells(batch, layer, m_pieces, entry.texelsPerTile, kImageFlushQuads);
    DrawStaticIcons(batch, entry);
    // Sends the last cells and icons while the image is still bound; after the switch below they
    // would land on the screen.
    batch.Flush();
    if (MiniMapHasScreen(context)) {
        GetLightOverlayDevice().BindScreenTarget(context.GetScreenLayout());
    }
    batch.SetCamera(screenCamera);
    // Render goes on adding quads after this, so it needs a pass open again.
    batch.Begin(kBlendAlpha, nullptr, Matrix4::Identity());
    map.MarkFogDrawn();
}

// Stamps icons into the image, so they change only when the image is repainted. Icons of other
// tile maps and of places still fully unrevealed are left out.
void MiniMapRenderer::DrawStaticIcons(ITextureBatch& batch, const MiniMapTileMapEntry& entry)
{
    const TileMap& map = *entry.tileMap;
    const fpVector2 mapPosition = map.m_referencePosition;
    for (const auto& [object, texture] : m_staticIcons) {
        if (object->m_tileMap != map.m_id || texture.texture == nullptr) {
            continue;
        }
        if (IsFullyUnrevealedAt(object->m_physics.GetBoundsCentre(), map.m_id)) {
            continue;
        }
        // One texture pixel is 1/18 of a tile across and 1/9 down.
        const fpVector2 scale(entry.texelsPerTile.x / kMiniMapTileTexelsX, entry.texelsPerTile.y / kMiniMapTileTexelsY);
        // The world offset from the map's reference position is turned into tiles and then into
        // texels. An object two tile widths in lands at x = 36 at full size and at 18 at half
        // size. Its picture shrinks by the same half, and an imageScale of 2 later brings both
        // back.
        const fpVector2 at = object->m_physics.GetPosition() - mapPosition;
        const fpVector2 position(at.x / kTileWidth * entry.texelsPerTile.x, at.y / kTileHeight * entry.texelsPerTile.y);
        // The bottom middle of the picture stands on the object's position.
        const fpVector2 pivot(texture.rect.w * 0.5f, texture.rect.h);
        batch.DrawScaled(texture, position, 0xffffffffu, 0xffffffffu, pivot, 0.0f, 0.0f, scale, 0);
    }
}

// The source is cut to the layer's own columns and rows, as the image may be larger. For 100
// columns at 9 texels it is 900 wide and, with an imageScale of 2, covers 1800 * m_scale on the
// screen, just what 18 texels at scale 1 would cover.
void MiniMapRenderer::RenderTileMapImages(RenderContext& context, const fpVector2& origin, uint32_t color)
{
    const float unit = GetUnit();
    for (const MiniMapTileMapEntry& entry : m_tileMaps) {
        if (entry.target == nullptr || !entry.tileMap->HasCurrentLayer()) {
            continue;
        }
        const TileMapLayer& layer = entry.tileMap->GetCurrentLayer();
        const fpVector2 at = SnapPoint(entry.tileMap->m_referencePosition);
        const fpVector2 position(at.x * unit + origin.x, at.y * unit + origin.y);
        const fpRect source(0.0f, 0.0f, static_cast<float>(layer.m_width) * entry.texelsPerTile.x,
                            static_cast<float>(layer.m_height) * entry.texelsPerTile.y);
        const fpRect destination(position.x, position.y, source.w * entry.imageScale.x * m_scale,
                                 source.h * entry.imageScale.y * m_scale);
        context.quads->AddQuad(entry.target->GetTexture(), destination, source, color, 0.0f);
        // Zone icons follow directly, over this map's image but under the images of maps later in
        // the list.
        RenderZones(context, entry, position);
    }
}

// Marks the revealed cells of the map's zones; either of the two reveal bits is enough. The icon's
// bottom middle rests on the middle of the cell's lower edge: for cell (2, 3), m_scale 1 and an
// icon of 10 by 12, x = 2.5 * 18 - 5 = 40 and y = 4 * 9 - 12 = 24 from the map's position. The
// caller has already checked that the map has a current layer.
void MiniMapRenderer::RenderZones(RenderContext& context, const MiniMapTileMapEntry& entry,
                                  const fpVector2& mapPosition)
{
    const TileMap& map = *entry.tileMap;
    const TileMapLayer& layer = map.GetCurrentLayer();
    for (const TileMapZone& zone : map.m_zones) {
        const Texture& icon = zone.m_type == TileMapZone::ZoneType::Type0 ? m_iconEvac : m_iconObjectiveZone;
        if (icon.texture == nullptr) {
            continue;
        }
        for (const iVector2& cell : zone.m_tiles) {
            if ((layer.GetCell(cell.x, cell.y) & MiniMapBits::kRevealMask) == 0) {
                continue;
            }
            const fpVector2 position((static_cast<float>(cell.x) + 0.5f) * kMiniMapTileTexelsX * m_scale +
                                         mapPosition.x - icon.rect.w * m_scale * 0.5f,
                                     (static_cast<float>(cell.y) + 1.0f) * kMiniMapTileTexelsY * m_scale +
                                         mapPosition.y - icon.rect.h * m_scale);
            context.quads->DrawScaled(icon, position, 0xffffffffu, 0xffffffffu, fpVector2(), 0.0f, 0.0f,
                                      fpVector2(m_scale, m_scale), 0);
        }
    }
}

// Draws one group of icons in list order, so a later icon covers an earlier one. m_world must be
// set, which Render checks before it calls.
void MiniMapRenderer::DrawIcons(RenderContext& context,
                                const std::vector<const std::pair<const IconKey, MapIconEntry>*>& icons,
                                const fpVector2& origin, const fpRect& cull, float mapAlpha)
{
    const float unit = GetUnit();
    const Actor* acting = m_world->GetCurrentActor();
    const bool actingIsPlayers =
        acting != nullptr && std::string_view(acting->m_faction.c_str()) == m_world->GetPlayerFaction();
    for (const auto* item : icons) {
        const GameObject& object = *item->first.second;
        const MapIconEntry& entry = item->second;
        fpVector2 at = object.m_physics.GetPosition();
        // Culling goes by the object's own position, before the tile map offset and the snapping
        // are applied.
        if (!cull.ContainsClosed(at)) {
            continue;
        }
        if (m_tileMapsMoved) {
            at += m_world->GetTileMapOffsetAt(object);
        }
        at = SnapPoint(at);
        const fpVector2 position(at.x * unit + origin.x, at.y * unit + origin.y);
        // Fade counts from 0, fully shown, to 1, gone; negative values count as 0. A fade of 0.25
        // on a map at alpha 0.8 gives 0.75 * 0.8 = 0.6.
        const float hidden = object.m_fadeAmount > 0.0f ? object.m_fadeAmount : 0.0f;
        const uint32_t color = MiniMapWhite((1.0f - hidden) * mapAlpha);
        const Texture* texture = &entry.icon;
        // The selection picture wins over the disabled one, but just for an acting member of the
        // player's own faction; an acting object of another faction keeps its normal or disabled
        // icon.
        if (&object == acting && actingIsPlayers && m_iconSelection.texture != nullptr) {
            texture = &m_iconSelection;
        } else if (!object.m_activation.enabled) {
            texture = &entry.disabled;
        }
        // Pivot as a share of the picture: bottom middle, unless the entry asks for the centre,
        // which takes precedence over the object's tile anchor.
        fpVector2 pivot(0.5f, 1.0f);
        if (entry.centerIcon) {
            pivot = fpVector2(0.5f, 0.5f);
        } else if (entry.anchorIcon) {
            pivot = object.m_tileAnchor;
        }
        const fpVector2 texturePivot(pivot.x * texture->rect.w, pivot.y * texture->rect.h);
        float angle = 0.0f;
        fpVector2 scale(m_scale, m_scale);
        // A rotating icon is turned by the angle of the facing and not mirrored as well, since the
        // angle already covers facing left. Other icons are flipped when the object faces left.
        if (entry.rotate) {
            angle = std::atan2(object.m_facing.y, object.m_facing.x);
        } else if (object.m_facing.x < 0.0f) {
            scale.x = -scale.x;
        }
        context.quads->DrawScaled(*texture, position, color, color, texturePivot, angle, 0.0f, scale, 0);
    }
}

// Draws pointer pictures over the objects they refer to. The second half of the key is the
// object's id; a pointer with id 0, an id that finds no object and an object hidden under its tile
// are passed over.
void MiniMapRenderer::RenderPointers(RenderContext& context, const fpVector2& origin, const fpRect& cull,
                                     float mapAlpha)
{
    if (m_game == nullptr || m_game->m_simulator == nullptr) {
        return;
    }
    const float unit = GetUnit();
    for (const auto& [key, pointer] : m_game->m_simulator->GetPointerSimulator().GetPointers()) {
        const Texture& texture = pointer->GetMinimapTexture();
        if (key.second == 0 || texture.texture == nullptr) {
            continue;
        }
        const GameObject* target = m_world->FindGameObject(static_cast<uint32_t>(key.second));
        if (target == nullptr || m_world->IsTileHiddenUnder(*target, false)) {
            continue;
        }
        const fpVector2 position = target->m_physics.GetPosition();
        const fpRect& local = target->m_physics.m_bounds;
        // Top middle of the object's bounds, which are relative to its position: position (100,
        // 50) with bounds x = -10, y = -40, w = 20 gives (100, 10). Culling tests this point as
        // well, since the picture stands on it.
        const fpVector2 top(position.x + local.x + local.w * 0.5f, position.y + local.y);
        if (!cull.ContainsClosed(top)) {
            continue;
        }
        const float hidden = target->m_fadeAmount > 0.0f ? target->m_fadeAmount : 0.0f;
        const uint32_t color = MiniMapWhite((1.0f - hidden) * mapAlpha);
        const fpVector2 pivot(texture.rect.w * 0.5f, texture.rect.h);
        context.quads->DrawScaled(texture, fpVector2(top.x * unit + origin.x, top.y * unit + origin.y), color, color,
                                  pivot, 0.0f, 0.0f, fpVector2(m_scale, m_scale), 0);
    }
}

// Puts the marker on the tile of the first node stored in the current actor's path. It needs the
// roaming state or the cursor's m_modeFlag4, and an actor that is not fully faded and has both an
// action and a path; otherwise nothing is drawn.
void MiniMapRenderer::RenderMoveDestination(RenderContext& context, const fpVector2& origin, uint32_t color)
{
    const GameContext* game = m_world->GetContext();
    const bool roaming = game != nullptr && game->GetState() == GameState::Roaming;
    if (m_iconMarker.texture == nullptr || !(roaming || m_world->GetTacticsCamera().GetCursor().m_modeFlag4)) {
        return;
    }
    const Actor* actor = m_world->GetCurrentActor();
    if (actor == nullptr || actor->m_fadeAmount >= 1.0f || !actor->m_currentAction || actor->m_path.m_nodes.empty()) {
        return;
    }
    const GraphNode* node = actor->m_path.m_nodes.front().m_node;
    const TileMap* map = m_world->FindTileMap(actor->m_tileMap);
    if (node == nullptr || map == nullptr) {
        return;
    }
    // Node cells count from the tile map's own tile, which has to be added before the comparison
    // with the actor's tile: map tile (10, 4) and cell (2, 3) give (12, 7).
    const iVector2 tile = map->GetTile() + node->m_cell;
    if (tile == actor->GetTile()) {
        return;
    }
    const float unit = GetUnit();
    const fpVector2 at = TileFloorCentre(tile);
    const fpVector2 pivot(m_iconMarker.rect.w * 0.5f, m_iconMarker.rect.h);
    context.quads->DrawScaled(m_iconMarker, fpVector2(at.x * unit + origin.x, at.y * unit + origin.y), color, color,
                              pivot, 0.0f, 0.0f, fpVector2(m_scale, m_scale), 0);
}

// Frames the part of the world the camera shows. The corner points go through the same unit and
// origin as the icons, while the size of the art depends on m_scale and m_cornerScale instead.
void MiniMapRenderer::RenderCameraCorners(RenderContext& context, const fpVector2& origin)
{
    if (m_cameraCorner.texture == nullptr) {
        return;
    }
    const float unit = GetUnit();
    const fpRect& view = m_world->GetTacticsCamera().GetView().m_visibleRect;
    const float left = view.x * unit + origin.x;
    const float top = view.y * unit + origin.y;
    const float right = (view.x + view.w) * unit + origin.x;
    const float bottom = (view.y + view.h) * unit + origin.y;
    const float s = m_scale * m_cornerScale;
    const uint32_t white = 0xffffffffu;
    // The art is the top-left corner; negative scales mirror it into the others.
    context.quads->DrawScaled(m_cameraCorner, fpVector2(left, top), white, white, fpVector2(), 0.0f, 0.0f,
                              fpVector2(s, s), 0);
    context.quads->DrawScaled(m_cameraCorner, fpVector2(right, top), white, white, fpVector2(), 0.0f, 0.0f,
                              fpVector2(-s, s), 0);
    context.quads->DrawScaled(m_cameraCorner, fpVector2(left, bottom), white, white, fpVector2(), 0.0f, 0.0f,
                              fpVector2(s, -s), 0);
    context.quads->DrawScaled(m_cameraCorner, fpVector2(right, bottom), white, white, fpVector2(), 0.0f, 0.0f,
                              fpVector2(-s, -s), 0);
}

// Composes a frame from bottom to top: what MenuItem draws, tile map images with their zones,
// other icons, pointers, the crew, the move marker and the camera corners. Without a world it
// stops after the first of these.
void MiniMapRenderer::Render(RenderContext& context)
{
    if (IsHidden() || context.quads == nullptr) {
        return;
    }
    const float mapAlpha = GetMapAlpha();
    const uint32_t color = MiniMapWhite(mapAlpha);
    MenuItem::Render(context);
    if (m_world == nullptr) {
        return;
    }
    // Comes before the scissor is set, because it switches targets and the clip rectangle is meant
    // for the screen.
    RedrawTileMaps(context);
    const fpRect area = GetMapArea(context);
    // GetOrigin reads m_panCentre in this same mode, so the pan is clamped first.
    if (m_bigMode && m_following) {
        ClampPan(0.0f);
    }
    if (m_world->GetTacticsCamera().IsPanHeld() && m_panning) {
        m_panCancelled = true;
        m_panDirection.x = 0.0f;
    }
    const fpVector2 origin = GetOrigin(area);
    const float unit = GetUnit();
    // The area turned back into world units, the reverse of position * unit + origin, and widened
    // on both sides so that an icon whose point lies just outside can still reach in. With area.x
    // = 100, origin.x = 20, a unit of 0.5 and area.w = 200, x starts at 160 - 240 = -80 and the
    // width is 400 + 480 = 880.
    const fpRect cull((area.x - origin.x) / unit - kMiniMapCullX, (area.y - origin.y) / unit - kMiniMapCullY,
                      area.w / unit + 2.0f * kMiniMapCullX, area.h / unit + 2.0f * kMiniMapCullY);
    const bool clip = m_clip && MiniMapHasScreen(context);
    if (clip) {
        // What is queued so far must not be cut, so it is sent before the scissor goes on.
        context.quads->Flush();
        GetRenderState().EnableScissor(GetAbsoluteRect(), context.GetScreenLayout());
        context.quads->Begin(kBlendAlpha, nullptr, Matrix4::Identity());
    }
    RenderTileMapImages(context, origin, color);

    // Everything else first, then the player's crew with the acting member on top.
    static std::vector<const std::pair<const IconKey, MapIconEntry>*> others;
    // Both lists are static, which reuses their storage between frames. They hold pointers into
    // m_icons that are meant for this call alone, so they are emptied before use, and two maps
    // must not render at the same time.
    static std::vector<const std::pair<const IconKey, MapIconEntry>*> crew;
    others.clear();
    crew.clear();
    const Actor* acting = m_world->GetCurrentActor();
    const std::pair<const IconKey, MapIconEntry>* actingIcon = nullptr;
    for (const auto& item : m_icons) {
        if (!item.second.visible) {
            continue;
        }
        const GameObject& object = *item.first.second;
        const bool players =
            object.IsActor() && std::string_view(object.m_faction.c_str()) == m_world->GetPlayerFaction();
        // The player's acting member is held back and appended after the loop, so it is drawn
        // last. An acting object of another faction stays with the others.
        if (!players) {
            others.push_back(&item);
        } else if (&object == acting) {
            actingIcon = &item;
        } else {
            crew.push_back(&item);
        }
    }
    if (actingIcon != nullptr) {
        crew.push_back(actingIcon);
    }
    DrawIcons(context, others, origin, cull, mapAlpha);
    RenderPointers(context, origin, cull, mapAlpha);
    DrawIcons(context, crew, origin, cull, mapAlpha);
    RenderMoveDestination(context, origin, color);
    RenderCameraCorners(context, origin);
    if (clip) {
        // The clipped quads have to go out before the scissor is lifted; afterwards the batch is
        // open again for whatever is drawn next.
        context.quads->Flush();
        GetRenderState().DisableScissor();
        context.quads->Begin(kBlendAlpha, nullptr, Matrix4::Identity());
    }
}

} // namespace zov
