/*
 * Draws what the update and rebuild steps stored, from back to front: the reach outline, the route
 * line, the object boxes, the end marker and no-shoot icon, then zone sprites and the aim handle.
 * The two line layers are additive passes with their own scrolling overlay; what follows them uses
 * plain alpha blending. The shared quad batch must be flushed and begun again whenever this state
 * changes. While roaming, only the end marker is drawn, and when the path lines are hidden the
 * zone sprites and aim handle still are.
 */
#include "PathVisualizer.h"

#include "ActionDefinition.h"
#include "Actor.h"
#include "GameContext.h"
#include "GameObject.h"
#include "IColorTextureOverlay.h"
#include "ILightOverlayDevice.h"
#include "ITextureBatch.h"
#include "Matrix4.h"
#include "PhysicalTexture.h"
#include "RenderContext.h"
#include "SequenceKinds.h"
#include "SequenceQueue.h"
#include "TileSize.h"
#include "WorldState.h"

#include <cmath>

namespace zov {

namespace {

// Debug toggle: nothing sets it in a player's build.
constexpr bool kDisablePath = false;

// The outline is half as wide as the route, so the planned line stands out where both run over the
// same stroke.
constexpr float kReachWidth = 10.0f;
constexpr float kRouteWidth = 20.0f;

// Turns lattice sub-points into world points and draws them as one line. With tiles of 120 x 60,
// sub-point (1, 2) of tile (2, 3) becomes (240 + 60, 180 + 60) = (300, 240). The scratch list is
// cleared first and still holds the stroke's points on return.
void DrawStroke(ITextureBatch& batch, const Texture& texture, const iVector2& tile,
                std::initializer_list<std::pair<int32_t, int32_t>> points, std::vector<PathPoint>& scratch)
{
    scratch.clear();
    for (const auto& [column, row] : points) {
        scratch.push_back(PathPoint{kTileWidth * float(tile.x) + kTileWidth / 2.0f * float(column),
                                    kTileHeight * float(tile.y) + kTileHeight / 2.0f * float(row), 0xFFFFFFFFu});
    }
    DrawTexturedPath(batch, texture, scratch, kReachWidth, 0.0f);
}

} // namespace

void PathVisualizer::CreateRenderResources()
{
    if (!m_overlayEffect) {
        // Made once; further calls keep the existing effect. While it is null, BeginOverlayPass
        // still begins an additive pass, just without an overlay.
        m_overlayEffect = GetLightOverlayDevice().CreateColorTextureOverlay();
    }
}

bool PathVisualizer::ShowsPathLines(const Actor* actor) const
{
    if (kDisablePath || actor == nullptr || !actor->m_currentAction) {
        return false;
    }
    // Suppressing "walk" hides the lines outright, while suppressing "run" hides them only when
    // the actor has no movement left.
    const auto suppressed = [this](std::string_view name) { return m_world.m_suppressedActions.contains(name); };
    return m_world.GetCurrentFaction() == m_world.GetPlayerFaction() && m_world.m_blockingRequests.m_current == 0 &&
           m_world.m_walkRange != nullptr && PendingSequence<SequenceEvac>(m_world.m_sequenceQueue) == nullptr &&
           !suppressed("walk") && !(suppressed("run") && actor->m_movementLeft == 0.0f) &&
           actor->m_currentAction->GetDefinition().m_showPathUI && actor->m_actionState == Actor::kActionSelected;
}

void PathVisualizer::BeginOverlayPass(RenderContext& context, const Texture& overlay)
{
    ITextureBatch& batch = *context.quads;
    // Quads already queued belong to the previous overlay, so they go out before the effect's
    // texture and matrix are changed.
    batch.Flush();
    if (m_overlayEffect && overlay.texture) {
        // The overlay scrolls ten texels a second and sways sideways.
        const fpVector2 size = overlay.texture->GetSize();
        // Wrapping in double keeps the offset small however long the game runs: at 30 s with a
        // height of 256 it is 300 - 256 = 44. The sway below stays within 13 + 6.5 = 19.5 either
        // way.
        const float u = size.y > 0.0f ? float(std::fmod(10.0 * m_time, double(size.y))) : 0.0f;
        const float v = float(13.0 * std::cos(0.56 * m_time) + 6.5 * std::cos(0.89 * m_time));
        m_overlayEffect->SetOverlayTexture(*overlay.texture);
        Matrix4 texGen;
        // Here u is the vertical scroll and v the sideways sway, so v goes in the x place and u in
        // the y place.
        Matrix4::Multiply(texGen, Matrix4::Translation(v, u, 0.0f),
                          Matrix4::Scaling(1.0f / size.x, 1.0f / size.y, 1.0f));
        m_overlayEffect->SetOverlayTexGen(texGen);
    }
    batch.Begin(kBlendAdditive, m_overlayEffect ? m_overlayEffect->GetTextureEffect() : nullptr, Matrix4::Identity());
}

void PathVisualizer::DrawReachOutline(RenderContext& context) const
{
    static std::vector<PathPoint> scratch;
    ITextureBatch& batch = *context.quads;
    // Stands in for a previous tile that is not in the reach area; its shape is 0.
    static const ReachTile kBare;
    for (const ReachTile& reach : m_reachTiles) {
        if (reach.subPoints == 0) {
            continue;
        }
        const Texture& texture = reach.run ? m_linePassiveRun : m_linePassiveWalk;
        // The shape bits are tested independently, so a node of shape 12 gets both a floor and a
        // rising stroke.
        if ((reach.nodeShape & kShapeFloor) != 0) {
            DrawStroke(batch, texture, reach.tile, {{0, 2}, {1, 2}, {2, 2}}, scratch);
        }
        if ((reach.nodeShape & kShapeRising) != 0) {
            DrawStroke(batch, texture, reach.tile, {{0, 2}, {1, 1}, {2, 0}}, scratch);
        }
        if ((reach.nodeShape & kShapeFalling) != 0) {
            DrawStroke(batch, texture, reach.tile, {{0, 0}, {1, 1}, {2, 2}}, scratch);
        }
        if (!reach.previousTile) {
            continue;
        }
        // Climbs and jumps join the tile to the one they left.
        const iVector2 previous = *reach.previousTile;
        // DrawStroke leaves its points in the scratch list; without this clear they would be drawn
        // again as part of the link.
        scratch.clear();
        // Kinds 3 and 4 join the sub-points where the two tiles face each other, and kind 1 joins
        // the middles of the floor lines. Other kinds leave the list empty and draw no link.
        if (reach.arrivalKind == 3 || reach.arrivalKind == 4) {
            const ReachTile* left = FindReachTile(previous);
            const uint32_t leftShape = (left != nullptr ? *left : kBare).nodeShape;
            scratch.push_back(PointOf(reach.tile, GetDepartureSubPoint(reach, reach.tile, previous)));
            scratch.push_back(PointOf(previous, GetArrivalSubPoint(reach, leftShape, reach.tile, previous)));
        } else if (reach.arrivalKind == 1) {
            scratch.push_back(PointOf(reach.tile, {1, 2}));
            scratch.push_back(PointOf(previous, {1, 2}));
        }
        if (!scratch.empty()) {
            DrawTexturedPath(batch, texture, scratch, kReachWidth, 0.0f);
        }
    }
}

void PathVisualizer::Render(RenderContext& context)
{
    ITextureBatch& batch = *context.quads;
    const GameContext* game = m_world.GetContext();
    // Without a game context the state counts as not roaming, and the full display is considered.
    if (game != nullptr && game->GetState() == GameState::Roaming) {
        if (m_endMarker) {
            m_endMarker->Draw(batch);
        }
        return;
    }
    if (ShowsPathLines(GetCurrentActor())) {
        BeginOverlayPass(context, m_lineOverlayPassive);
        DrawReachOutline(context);

        BeginOverlayPass(context, m_lineOverlayActive);
        DrawTexturedPath(batch, m_lineActiveWalk, m_walkLine, kRouteWidth, 0.0f);
        DrawTexturedPath(batch, m_lineActiveRun, m_runLine, kRouteWidth, 0.0f);
        // The first and last strokes are kept apart from the walk and run lines because each picks
        // its texture by its own run flag.
        DrawTexturedPath(batch, m_startRun ? m_lineActiveRun : m_lineActiveWalk, m_startStroke, kRouteWidth, 0.0f);
        DrawTexturedPath(batch, m_goalRun ? m_lineActiveRun : m_lineActiveWalk, m_goalStroke, kRouteWidth, 0.0f);
        batch.Flush();

        // Drops the overlay effect and additive blending for the boxes and sprites, and leaves the
        // batch begun as the caller expects.
        batch.Begin(kBlendAlpha, nullptr, Matrix4::Identity());
        DrawActionBoxes(context, m_walkBoxes, m_boxActionCorner, m_boxAction);
        DrawActionBoxes(context, m_sprintBoxes, m_boxSprintCorner, m_boxSprint);
        if (m_endMarker) {
            m_endMarker->Draw(batch);
        }
        if (m_noShootShown && m_noShootIcon) {
            m_noShootIcon->Draw(batch);
        }
    }
    // Crew icons go first, so the slots lie over them where they overlap.
    for (const auto& [id, record] : m_zoneSlots) {
        for (const SpritePtr& bot : record.crew) {
            bot->Draw(batch);
        }
        for (const SpritePtr& slot : record.slots) {
            slot->Draw(batch);
        }
    }
    if (m_aimHandle) {
        m_aimHandle->Draw(batch);
    }
}

// Frames the objects of one set by their current bounds, so a box follows a moving object. Ids
// that no longer resolve are skipped.
void PathVisualizer::DrawActionBoxes(RenderContext& context, const std::unordered_set<uint32_t>& set,
                                     const Texture& corner, const Texture& box) const
{
    ITextureBatch& batch = *context.quads;
    const fpVector2 boxSize(box.rect.w, box.rect.h);
    const fpVector2 cornerPivot(corner.rect.w * 0.5f, corner.rect.h * 0.5f);
    for (const uint32_t id : set) {
        const GameObject* object = m_world.FindGameObject(id);
        if (object == nullptr) {
            continue;
        }
        const fpRect& bounds = object->m_physics.m_bounds;
        const float x = object->m_physics.m_position.x + bounds.x;
        const float y = object->m_physics.m_position.y + bounds.y;
        const float w = bounds.w;
        const float h = bounds.h;
        if (box.texture && boxSize.x > 0.0f && boxSize.y > 0.0f) {
            // The box is stretched about its centre to fit the bounds: a 60 x 60 texture on a 120
            // x 180 object is scaled by (2, 3).
            batch.DrawScaled(box, fpVector2(x + w * 0.5f, y + h * 0.5f), 0xFFFFFFFFu, 0u, boxSize * 0.5f, 0.0f, 0.0f,
                             fpVector2(w / boxSize.x, h / boxSize.y), 0);
        }
        if (corner.texture) {
            // One corner image serves all four: a scale of -1 mirrors it on that axis. The corners
            // keep their size whatever the object's, and are centred on the corner points.
            const std::pair<fpVector2, fpVector2> corners[] = {{{x, y}, {1.0f, 1.0f}},
                                                               {{x + w, y}, {-1.0f, 1.0f}},
                                                               {{x, y + h}, {1.0f, -1.0f}},
                                                               {{x + w, y + h}, {-1.0f, -1.0f}}};
            for (const auto& [at, scale] : corners) {
                batch.DrawScaled(corner, at, 0xFFFFFFFFu, 0u, cornerPivot, 0.0f, 0.0f, scale, 0);
            }
        }
    }
}

} // namespace zov
