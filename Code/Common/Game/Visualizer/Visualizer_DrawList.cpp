// The frame's draw list: which visible records become which draw items, with what
// depth, order and environment, and the lists of lights and bar objects beside it.

#include "Visualizer.h"

#include "Actor.h"
#include "ActorDefinition.h"
#include "Color4.h"
#include "Effect.h"
#include "GameObject.h"
#include "HandledRigidCharacter.h"
#include "HandledRigidCharacterFactory.h"
#include "LogHandler.h"
#include "ParticleCommon.h"
#include "ParticleEffect.h"
#include "PhysicalObject.h"
#include "Projectile.h"
#include "ProjectileDefinition.h"
#include "RigidCharacterSimulator.h"
#include "TileMap.h"
#include "TileMapLayer.h"
#include "TileSize.h"
#include "TrailDefinition.h"
#include "VisualTrail.h"
#include "WorldState.h"
#include "WorldTextVisuals.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>

namespace zov {

namespace {

// Orders of the draw list: a tile map's layers step by a layer's worth around the
// current one, the player ship's a little before any other ship's.
constexpr int32_t kLayerOrderStep = 20000;
// Orders grow from back to front, as the effect orders below show. With the current layer at index
// 1, another ship's layer 1 gets -1000, layer 0 gets 19000 and layer 2 gets -21000.
constexpr int32_t kShipLayerBase = -1000;
// These orders are spaced by hand and only hold together as a set. At the current layer, effects
// behind tiles (-1003) come just under the player ship's tiles (-1002), its hull (-1001) and then
// other ships' tiles (-1000). Moving one value means checking its neighbours.
constexpr int32_t kPlayerShipLayerBase = -1002;
constexpr int32_t kPlayerHullOrder = -1001;
// Another ship's hull goes over its current layer and over anything of a lower order, one step
// short of the effects in front at 1000000.
constexpr int32_t kOtherHullOrder = 999999;
// A climbing actor goes behind the tiles of its layer.
constexpr int32_t kClimbingActorOrder = -1030;
constexpr int32_t kEffectBehindOrder = -1000000;
constexpr int32_t kEffectBehindTilesOrder = -1003;
constexpr int32_t kEffectInFrontOrder = 1000000;

// Returns a state only when it has a character, so callers dereference state->character unchecked.
// No simulator, no state and a state without a character all give null.
const CharacterState* FindDrawnCharacter(const WorldState& world, uint32_t id)
{
    const RigidCharacterSimulator* characters = world.m_characterSimulator.get();
    const CharacterState* state = characters != nullptr ? characters->FindCharacterState(id) : nullptr;
    return state != nullptr && state->character ? state : nullptr;
}

// A layer that fails this test gets no tile item, but BuildDrawList still adds its decorations.
bool HasTileGrid(const TileMapLayer& layer)
{
    return layer.m_tileset != nullptr && layer.m_width > 0 && layer.m_height > 0 && !layer.m_cells.empty();
}

// floor(v / size) as a tile index; false when it does not fit one.
bool ToTileIndex(float v, float size, int32_t& out)
{
    // Flooring rather than truncating keeps positions left of or above the origin in their own
    // tile: with a size of 32, v = -1 gives tile -1, where a plain cast would give 0.
    const double tile = std::floor(static_cast<double>(v) / size);
    // The range test is written as a negation so that a value that is not a number fails it too.
    // Casting such a value, or one out of range, to an integer would be undefined.
    if (!(tile >= INT32_MIN && tile <= INT32_MAX)) {
        return false;
    }
    out = static_cast<int32_t>(tile);
    return true;
}

fpVector2 RectCentre(const fpRect& r)
{
    return fpVector2(r.x + r.w * 0.5f, r.y + r.h * 0.5f);
}

// A struck object flashes red and fades back as its hit timer runs out; its fade
// timer takes its alpha.
uint32_t GetPhysicalObjectColour(const WorldState& world, const PhysicalObject& object)
{
    // The weight of red stays 0 for an object without a timer.
    float s = 0.0f;
    for (const EntityTimerRecord& timer : world.m_entityTimers) {
        if (timer.m_entityId == object.m_id) {
            // Only the object's first timer counts, and a duration of zero gives no flash instead
            // of a division by zero. With 0.5 left of 2.0, s is 0.25 and the colour is three
            // quarters white and one quarter red.
            s = timer.m_duration > 0.0f ? std::clamp(timer.m_remaining / timer.m_duration, 0.0f, 1.0f) : 0.0f;
            break;
        }
    }
    const Color4& white = Color4::White();
    const Color4& red = GetRedColorF();
    Color4 colour(white.r * (1.0f - s) + red.r * s, white.g * (1.0f - s) + red.g * s, white.b * (1.0f - s) + red.b * s,
                  white.a * (1.0f - s) + red.a * s);
    // The fade multiplies the alpha after the blend, so an object can flash and fade at the same
    // time.
    colour.a *= object.m_fadeTimer.GetValue();
    return colour.ToPackedRGBA8();
}

int32_t GetProjectilePriority(const Projectile& projectile)
{
    const ProjectileDefinition* definition = projectile.GetDefinition();
    return definition != nullptr ? definition->m_visuals.m_renderPriority : 0;
}

} // namespace

void Visualizer::LateUpdateVisuals(const RenderContext& context)
{
    m_worldTexts->LateUpdate(context);
    BuildDrawList();
}

// Works in two phases: every source appends its items in turn through AddDrawItem, which numbers
// them, and only then are the images ranked and the list sorted. A new kind of item has to be
// appended before the ranking.
void Visualizer::BuildDrawList()
{
    // Clearing keeps the capacity, so the reservation matters for the first frame and later frames
    // reuse the memory.
    constexpr size_t kReserved = 64;
    if (m_drawList.capacity() < kReserved) {
        m_drawList.reserve(kReserved);
    }
    m_drawList.clear();
    // The light lists and bar lists hold raw pointers from the previous frame, whose records may
    // be gone by now, so they are emptied before anything is collected.
    m_lightMap->ClearFrameLights();
    m_frameBarObjects.clear();
    m_frameBarActors.clear();

    // Decorations and shield beams are tested against this rectangle, while effect entities below
    // are tested against the cull rectangle.
    const fpRect query = GetQueryRect();
    const uint32_t playerShipId = m_world.GetRosterRecord().m_playerShipId;

    // Tile maps: their layers (light layers go to the light map), decorations and hull.
    for (auto& entry : m_tileMapVisuals) {
        TileMapVisual& visual = *entry.second;
        const TileMap& map = *visual.tileMap;
        // An id of 0 stands for no player ship and must not match a map.
        const bool playerShip = playerShipId != 0 && map.m_id == playerShipId;
        const int32_t base = playerShip ? kPlayerShipLayerBase : kShipLayerBase;
        for (TileLayerVisual& layer : visual.layers) {
            if (layer.lightLayer) {
                continue;
            }
            // The distance from the current layer sets the order. For the player's ship with
            // current layer 1, layer 0 gets 20000 - 1002 = 18998, layer 1 gets -1002 and layer 2
            // gets -21002.
            const int32_t order = kLayerOrderStep * (map.m_currentLayer - layer.layerIndex) + base;
            const TileMapLayer& source = layer.GetTileMapLayer();
            if (HasTileGrid(source)) {
                ReportBadDepth(source.m_depth, map.m_id);
                AddDrawItem(DrawItem::MakeTileLayer(layer, source.m_depth, order));
            }
            if (layer.decorations.textureTree && !kDisableDecals) {
                // The base is raised by the number of decorations before each one's own order is
                // added. A layer at -1000 with 10 decorations passes -990, so a decoration of
                // order 3 ends at -987.
                AddDecorationItems(layer, query, order + static_cast<int32_t>(layer.decorations.refs.size()));
            }
        }
        if (map.m_hull) {
            AddDrawItem(DrawItem::MakeHull(visual, playerShip ? kPlayerHullOrder : kOtherHullOrder));
        }
    }

    // Game objects: a destroyed one is gone from view even while its visual lingers;
    // one without hit points at all (a prop) always stays.
    const Actor* currentActor = FindLiveCurrentActor();
    for (const auto& entry : m_world.GetRegistry().GetView(EntityType::GameObject)) {
        GameObjectVisual* visual = FindGameObjectVisual(entry.first);
        if (visual == nullptr || !visual->visible) {
            continue;
        }
        const GameObject& object = *visual->object;
        if (object.m_hitPoints <= 0 && !object.m_noHitPoints) {
            continue;
        }
        const bool actor = object.GetSubkind() == GameObject::kSubkindActor;
        // Collected before the character lookup, so an object with nothing to draw here can still
        // show a bar. An actor is in both lists.
        m_frameBarObjects.push_back(visual);
        if (actor) {
            m_frameBarActors.push_back(visual);
        }
        const CharacterState* state = FindDrawnCharacter(m_world, object.m_id);
        if (state == nullptr) {
            continue;
        }
        int32_t order = object.GetAppearance().m_renderPriority;
        if (actor) {
            const auto& asActor = static_cast<const Actor&>(object);
            const PathCursor& cursor = asActor.m_pathCursor;
            // The cursor must be valid before its edge list is read, and the index must lie within
            // that list before GetEdge is called.
            const bool climbing = cursor.IsValid() && cursor.m_index >= 0 &&
                                  static_cast<size_t>(cursor.m_index) < cursor.m_edges->size() &&
                                  cursor.GetEdge().m_type == PathEdge::kLadder;
            // Climbing is tested first, so the current actor on a ladder also goes behind the
            // tiles and loses its own priority for that time.
            if (climbing) {
                order = kClimbingActorOrder;
            } else if (&asActor == currentActor) {
                order = asActor.GetActorDefinition().m_renderPriorityWhenCurrent;
            }
        }
        ReportBadDepth(state->character->position.z, object.m_id);
        AddDrawItem(DrawItem::MakeCharacter(*state->character, order,
                                            static_cast<uint8_t>(GetEnvironmentAt(GetEntityCentre(object)))));
    }

    // Effect entities near the view.
    for (auto& entry : m_effectVisuals) {
        EffectVisual& visual = *entry.second;
        const fpRect box(visual.position.x + visual.boxOffset.x, visual.position.y + visual.boxOffset.y,
                         visual.boxSize.x, visual.boxSize.y);
        // An effect outside the cull rectangle is dropped whole, its light particles included.
        if (!fpRect::Overlaps(box, m_cullRect)) {
            continue;
        }
        const Effect& effect = *visual.effect;
        const std::vector<EffectDefinition::ParticleEntry>& entries = effect.GetDefinition().m_particleEffects;
        const float depth = effect.m_depth;
        ReportBadDepth(depth, effect.m_id);
        // Slots and definition entries are paired by index, so an empty slot is skipped without
        // shifting the rest, and the loop ends with the shorter of the two lists.
        for (size_t i = 0; i < visual.effectSlots.size() && i < entries.size(); ++i) {
            ParticleEffect* particles = visual.effectSlots[i].get();
            if (particles == nullptr) {
                continue;
            }
            const EffectDefinition::ParticleEntry& particleEntry = entries[i];
            // A light gets no draw item and is not tested against the fog here.
            if ((particleEntry.m_flags & EffectDefinition::kIsLight) != 0) {
                m_lightMap->AddLightEffect(particles);
                continue;
            }
            // Only a lit particle effect needs the room's environment; the others take 0 and save
            // the tile lookup.
            const int32_t environment = (particleEntry.m_flags & EffectDefinition::kIsLit) != 0
                                            ? GetEnvironmentAt(particles->GetCommon().position)
                                            : 0;
            if (IsEffectShown(*particles, particleEntry, effect.m_visibleThroughFog, depth)) {
                AddEffectItem(*particles, static_cast<uint8_t>(environment), effect.m_scale, particleEntry, depth);
            }
        }
    }

    // Physical objects: ropes, the character, the object's own image.
    for (auto& entry : m_physicalObjectVisuals) {
        PhysicalObjectVisual& visual = *entry.second;
        if (!visual.visible) {
            continue;
        }
        const PhysicalObject& object = *visual.object;
        const int32_t priority = object.m_renderPriority;
        for (const TextureSpan& rope : visual.ropes) {
            if (rope.texture.texture) {
                AddDrawItem(DrawItem::MakeLightQuads(rope, priority));
            }
        }
        if (const CharacterState* state = FindDrawnCharacter(m_world, object.m_id)) {
            ReportBadDepth(state->character->position.z, object.m_id);
            AddDrawItem(DrawItem::MakeCharacter(*state->character, priority,
                                                static_cast<uint8_t>(GetEnvironmentAt(RectCentre(state->bounds)))));
        }
        if (visual.texture.texture) {
            // Elements 12 and 13 of the matrix are its translation in x and y, which serve as the
            // sprite's position for the environment lookup.
            const fpVector2 at(visual.transform.m[12], visual.transform.m[13]);
            AddDrawItem(DrawItem::MakeSprite(visual.texture, visual.transform, GetPhysicalObjectColour(m_world, object),
                                             priority, static_cast<uint8_t>(GetEnvironmentAt(at))));
        }
    }

    // Projectiles in flight (a flight prediction is never drawn).
    for (auto& entry : m_projectileVisuals) {
        VisualProjectile& visual = *entry.second;
        if (visual.projectile->m_predicting == 1 || !visual.character) {
            continue;
        }
        HandledRigidCharacter& character = *visual.character;
        ReportBadDepth(character.position.z, visual.projectile->m_id);
        const fpVector2 at(character.position.x, character.position.y);
        AddDrawItem(DrawItem::MakeCharacter(character, GetProjectilePriority(*visual.projectile),
                                            static_cast<uint8_t>(GetEnvironmentAt(at))));
    }

    for (const std::shared_ptr<VisualTrail>& trail : m_trails) {
        // A trail without a definition counts as an ordinary one and is drawn.
        if (trail->m_definition != nullptr && trail->m_definition->m_isLight) {
            m_lightMap->AddLightTrail(trail.get());
        } else {
            AddDrawItem(DrawItem::MakeTrail(*trail));
        }
    }

    // A beam is listed while the view comes within half its width of its ends' box.
    const float beamHalfWidth = m_shieldBeamTexture.rect.h * 0.5f;
    for (const ShieldBeamLink& link : m_shieldLinks) {
        const fpRect ends = fpRect::FromPoints(link.sourceCentre, link.targetCentre);
        // Growing the box matters most for a level or upright beam, whose ends span no area. With
        // a texture 20 high, ends at (100, 50) and (200, 50) give a box from 90 to 210 across and
        // 40 to 60 down.
        const fpRect box(ends.x - beamHalfWidth, ends.y - beamHalfWidth, ends.w + 2.0f * beamHalfWidth,
                         ends.h + 2.0f * beamHalfWidth);
        if (fpRect::Overlaps(box, query)) {
            AddDrawItem(DrawItem::MakeShieldBeam(link));
        }
    }

    // Added every frame whatever is in view, so the light map has its place in the list even when
    // nothing else is visible.
    AddDrawItem(DrawItem::MakeLightMapOverlay());

    // The list is still in sequence order here, so images rank by where they first come.
    RankDrawItemImages(m_drawList);
    // The sequence makes the order total, so any sort gives the same list.
    std::sort(m_drawList.begin(), m_drawList.end(), DrawItemLess);
}

void Visualizer::AddDrawItem(const DrawItem& item)
{
    // This reference is good only until the list grows again. The effects appended below may move
    // the items, so from there on the code reads the caller's item instead.
    DrawItem& added = m_drawList.emplace_back(item);
    // The sequence is the item's index at the time it is added, starting at 0.
    added.sequence = static_cast<int32_t>(m_drawList.size() - 1);
    if (item.kind != kDrawCharacter || !m_characterFactory) {
        return;
    }
    // The character's attached effects, at its depth and in its surroundings. The
    // list is function-local scratch: AddEffectItem adds no character, so no call
    // below reaches here again while it is walked.
    static std::vector<CollectedEffect> effects;
    effects.clear();
    m_characterFactory->CollectEffects(*item.character, effects);
    const float z = item.z;
    const uint8_t environment = item.environment;
    for (const CollectedEffect& collected : effects) {
        if (collected.effect == nullptr || collected.entry == nullptr) {
            continue;
        }
        // As with effect entities, lights bypass the fog test.
        if ((collected.entry->m_flags & EffectDefinition::kIsLight) != 0) {
            m_lightMap->AddLightEffect(collected.effect);
        } else if (IsEffectShown(*collected.effect, *collected.entry, false, z)) {
            // An attached effect has no parent scale to follow, so it is passed 1 by 1 and the
            // scale flag changes nothing for it.
            AddEffectItem(*collected.effect, environment, fpVector2(1.0f, 1.0f), *collected.entry, z);
        }
    }
}

void Visualizer::AddDecorationItems(TileLayerVisual& layer, const fpRect& rect, int32_t base)
{
    LayerDecorationIndex& index = layer.decorations;
    const fpVector2 t = TileMapDrawPosition(*layer.tileMap);
    // Texture hits first, character hits after them.
    static std::vector<size_t> found;
    // The scratch list keeps its memory between calls. It can be walked while items are added
    // because AddDrawItem and AddEffectItem do not lead back here.
    found.clear();
    if (index.textureTree) {
        QueryDecorationTree(*index.textureTree, rect, t, found);
    }
    if (index.characterTree) {
        QueryDecorationTree(*index.characterTree, rect, t, found);
    }
    for (const size_t at : found) {
        // A tree hit is an index into the layer's decoration list; one past its end is skipped.
        if (at >= index.refs.size()) {
            continue;
        }
        const DecorationRef& ref = index.refs[at];
        if (ref.texture != nullptr) {
            // The first vertex's z stands for the depth of the whole quad.
            ReportBadDepth(ref.texture->quad.vertices[0].z, layer.tileMap->m_id);
            AddDrawItem(DrawItem::MakeDecoration(*ref.texture, ref.texture->order + base));
        } else if (ref.character != nullptr && ref.character->character) {
            ReportBadDepth(ref.character->character->position.z, layer.tileMap->m_id);
            // The environment comes stored with the decoration, so no tile is looked up. Going
            // through AddDrawItem also brings in the character's attached effects.
            AddDrawItem(DrawItem::MakeCharacter(*ref.character->character, ref.character->order + base,
                                                static_cast<uint8_t>(ref.character->environment)));
        }
    }
}

bool Visualizer::IsEffectShown(ParticleEffect& effect, const EffectDefinition::ParticleEntry& entry, bool shownInFog,
                               float z) const
{
    // Three conditions must all hold before the fog matters: depth exactly 0, ordering in front,
    // and no exemption from the fog.
    if (z != 0.0f || entry.m_ordering != EffectDefinition::kInFront || shownInFog) {
        return true;
    }
    // The tile under the effect in the world's own frame: its draw position less the
    // tile map's offset.
    const fpVector2& position = effect.GetCommon().position;
    iVector2 tile;
    // A position that fits no tile index counts as hidden.
    if (!ToTileIndex(position.x - effect.offset.x, kTileWidth, tile.x) ||
        !ToTileIndex(position.y - effect.offset.y, kTileHeight, tile.y)) {
        return false;
    }
    return !m_world.IsTileHidden(tile, true);
}

void Visualizer::AddEffectItem(ParticleEffect& effect, uint8_t environment, const fpVector2& scale,
                               const EffectDefinition::ParticleEntry& entry, float z)
{
    // Any ordering other than the two tested below ends up in front.
    int32_t order = kEffectInFrontOrder;
    if (entry.m_ordering == EffectDefinition::kBehind) {
        order = kEffectBehindOrder;
    } else if (entry.m_ordering == EffectDefinition::kBehindTiles) {
        order = kEffectBehindTilesOrder;
    }
    // Only an entry with the scale flag follows its parent. A scale of (2, 0.5) is passed on as it
    // is with the flag and becomes (1, 1) without it.
    const bool toParent = (entry.m_flags & EffectDefinition::kScaleToParent) != 0;
    AddDrawItem(DrawItem::MakeParticles(effect, z, order, environment, toParent ? scale.x : 1.0f,
                                        toParent ? scale.y : 1.0f, (entry.m_flags & EffectDefinition::kUseSmokeOverlay) != 0,
                                        (entry.m_flags & EffectDefinition::kIsLit) != 0));
}

int32_t Visualizer::GetEnvironmentAt(const fpVector2& position) const
{
    // The first map that contains the position decides, even when the answer is 0; later maps are
    // not tried.
    for (const auto& entry : m_tileMapVisuals) {
        const TileMap& map = *entry.second->tileMap;
        // The bounds are relative to the physics position q, while the caller's position is
        // relative to the reference position t. With q.x = 1000, t.x = 200 and bounds from 0 to
        // 320, a position of 250 becomes 1050, inside 1000 to 1320, and the column comes from 250
        // - 200 = 50.
        const fpVector2 q = map.m_physics.GetPosition();
        const fpVector2& t = map.m_referencePosition;
        const fpRect& b = map.m_physics.m_bounds;
        // The position in the map's physics frame.
        const fpVector2 local = position - (t - q);
        // The left and top edges belong to the map, the right and bottom ones do not, so a point
        // on the border of two touching maps is inside only one.
        const bool inside = q.x + b.x <= local.x && local.x < q.x + b.x + b.w && q.y + b.y <= local.y &&
                            local.y < q.y + b.y + b.h;
        if (!inside) {
            continue;
        }
        // Must come before GetCurrentLayer below, which needs a current layer to return.
        if (!map.HasCurrentLayer()) {
            return 0;
        }
        int32_t column = 0;
        int32_t row = 0;
        if (!ToTileIndex(position.x - t.x, kTileWidth, column) || !ToTileIndex(position.y - t.y, kTileHeight, row)) {
            return 0;
        }
        return GetTileEnvironment(map, TileMap::GetTile(map.GetCurrentLayer(), column, row));
    }
    return 0;
}

void Visualizer::ReportBadDepth(float z, uint32_t entityId)
{
    // The depth is tested first, so an ordinary one costs no search. The id is remembered per
    // entity, so a tile map with several bad layers or decorations is reported once. This only
    // reports: the caller adds its item with the depth unchanged.
    if (!DrawItem::IsBadDepth(z) ||
        std::find(m_badDepthEntities.begin(), m_badDepthEntities.end(), entityId) != m_badDepthEntities.end()) {
        return;
    }
    m_badDepthEntities.push_back(entityId);
    std::ostringstream message;
    message << "Entity " << entityId << " has a depth that is not a number; drawn at depth 0";
    LogMessage(0, LogHandler::LevelType(3), message, __FILE__, __LINE__, "", "Visualizer");
}

} // namespace zov
