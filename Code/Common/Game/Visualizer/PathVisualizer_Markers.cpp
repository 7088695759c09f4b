/*
 * Places the sprites shown at the end of a planned route and around it, and picks the objects that
 * get a box. A move-range entry is turned into a marker key, the key picks a sprite from the
 * marker table, and the no-shoot icon then hangs above that sprite, so the end marker has to be
 * updated before the icon in a step. Both read whether the goal is reached by running. The aim
 * handle and the zone sprites are driven from world state alone, and the box sets gathered here
 * are only read when drawing.
 */
#include "PathVisualizer.h"

#include "Actor.h"
#include "ActorDefinition.h"
#include "Constants.h"
#include "GameObject.h"
#include "GameObjectDefinition.h"
#include "ModifierDefinition.h"
#include "SequenceKinds.h"
#include "SequenceQueue.h"
#include "SpriteManager.h"
#include "TextLayoutState.h"
#include "TileMap.h"
#include "TileSize.h"
#include "WeaponDefinition.h"
#include "WorldState.h"

#include <algorithm>
#include <cmath>

namespace zov {

namespace {

// Scale units per second: growing from 1.0 to 1.8 takes 0.08 s, and shrinking back takes as long.
constexpr float kPulseRate = 10.0f;
constexpr float kPulseScale = 1.8f;
// Alpha per second, so a full fade takes 1/7 s, about 0.14 s.
constexpr float kAimFadeRate = 7.0f;

// The marker's shadow hangs this far under its origin in the "UI/ui" sprites.
constexpr float kMarkerShadowDrop = 26.0f;

// Where a marker stands so that its shadow lies on the tile's floor line, under the feet
// of an actor standing there; lift raises it further.
fpVector2 MarkerPosition(const iVector2& tile, float lift)
{
    return fpVector2(TileFloorCentre(tile).x, TileFloorCentre(tile).y - kMarkerShadowDrop - lift);
}

// The bounds are relative to the object's position: position (300, 200) with bounds (-20, -60, 40,
// 60) gives (300, 170).
fpVector2 BoxCentre(const GameObject& object)
{
    const fpRect& box = object.m_physics.m_bounds;
    return object.m_physics.m_position + fpVector2(box.x + box.w * 0.5f, box.y + box.h * 0.5f);
}

// Without a "default" row this is false, so a melee destination at running distance shows its
// cover or plain marker.
bool ShowsMeleeMarkerOnRun()
{
    const Constants* constants = Constants::GetTable().Find("default");
    return constants != nullptr && constants->m_showMeleeMarkerOnRunDistance;
}

// The weapon the actor would fire: its temporary one, else its own, else its kind's.
const WeaponDefinition* FindWeapon(const Actor& actor)
{
    mapped_const_string_ref name = actor.m_temporaryWeapon;
    if (name.empty()) {
        name = !actor.m_weaponOverride.empty() ? actor.m_weaponOverride : actor.GetActorDefinition().m_weapon;
    }
    // Null when the table has no such name; UpdateNoShootIcon then treats the actor as able to
    // move and shoot.
    return WeaponDefinition::GetTable().Find(name);
}

// Some status modifier gives actions back once the actor is done or has moved.
bool KeepsActions(const Actor& actor)
{
    // One instance with a positive "AddRemainingActions" under either key is enough; a missing
    // property set or value counts as 0.
    for (const auto& [name, instances] : actor.m_modifiers) {
        for (const Actor::Modifier& modifier : instances) {
            for (const int32_t key : {ModifierDefinition::kActorDoneKey, ModifierDefinition::kMoveDoneKey}) {
                const PropertyMap* properties = modifier.definition->FindDoneProperties(key);
                if (properties != nullptr && properties->GetInt("AddRemainingActions", 0) > 0) {
                    return true;
                }
            }
        }
    }
    return false;
}

void SetAlpha(Sprite& sprite, float alpha)
{
    sprite.color.a = alpha;
}

} // namespace

fpVector2 PathVisualizer::GetMarkerPosition(const iVector2& tile)
{
    return MarkerPosition(tile, 0.0f);
}

// The tests run in order of priority: forbidden, interaction, melee, cover, plain. Only one kind
// is returned, so an entry with both melee and cover shows melee.
uint32_t PathVisualizer::GetMarkerKind(const PathTree::Entry& entry) const
{
    const uint32_t flags = entry.m_rangeFlags;
    if ((flags & kEntryForbidden) != 0) {
        return PathMarker_Forbidden;
    }
    // kEntryRun is 8, bit 3, and the shift brings it down to PathMarker_Run, bit 0. Flags 9
    // (interaction and run) with a target that is not a door give 1 | 8 = 9.
    const uint32_t run = (flags >> 3) & 1u;
    if ((flags & kEntryInteraction) != 0) {
        // A door beside the destination alone does not make it an interaction.
        for (const PathTree::Interaction& target : entry.m_interactions) {
            // Ids that no longer resolve are passed over. If only doors or vanished objects are
            // left, the entry falls through to melee, cover or plain.
            const GameObject* object = m_world.FindGameObject(target.m_objectId);
            if (object != nullptr && object->GetDefinition().m_interactable.m_function != InteractableFunction::Door) {
                return run | PathMarker_Interaction;
            }
        }
    }
    if ((flags & kEntryMelee) != 0 && (run == 0 || ShowsMeleeMarkerOnRun())) {
        return run | PathMarker_Melee;
    }
    if (entry.m_coverBits != 0) {
        return run | PathMarker_Cover;
    }
    return run | PathMarker_Plain;
}

// A target id takes precedence over the entry for both key and position. With neither a target nor
// an entry that has a node, the marker is dropped.
void PathVisualizer::UpdateEndMarker(const Path& path, uint32_t targetId, const PathTree::Entry* entry)
{
    (void)path;
    const bool hasNode = entry != nullptr && entry->m_node != nullptr;
    if (!hasNode && targetId == 0) {
        m_endMarker.reset();
        return;
    }
    uint32_t key = PathMarker_Forbidden;
    // While the cursor is not at its target the marker is the forbidden one, whatever the route
    // ends on; its position is still set below.
    if (!m_world.m_tacticsCamera.m_cursor.m_atTarget) {
        key = PathMarker_Forbidden;
    } else if (targetId != 0) {
        key = PathMarker_Interaction | (m_goalRun ? PathMarker_Run : 0u);
    } else {
        // The early return leaves only an entry with a node here when targetId is 0, so the
        // dereference needs no test of its own.
        key = GetMarkerKind(*entry);
    }
    // The table keeps its sprites, so changing kind only switches which one is shown. A key
    // without a sprite leaves no marker, and UpdateNoShootIcon then works from the tile.
    const auto found = m_markerSprites.find(key);
    m_endMarker = found != m_markerSprites.end() ? found->second : SpritePtr();
    if (!m_endMarker) {
        return;
    }
    m_endMarker->ShowFrame("active");
    if (targetId != 0) {
        // A target gone since keeps the marker where it was.
        if (const GameObject* object = m_world.FindGameObject(targetId)) {
            m_endMarker->position = BoxCentre(*object);
        }
    } else {
        m_endMarker->position = GetMarkerPosition(entry->m_node->m_tile);
    }
}

// Warns when the planned move would cost the shot. A weapon that cannot move and shoot warns on
// any route with a destination node; one that can warns only if the goal is reached by running and
// no modifier gives actions back.
void PathVisualizer::UpdateNoShootIcon(const Actor& actor, const Path& path, const PathTree::Entry* entry)
{
    if (!m_noShootIcon) {
        return;
    }
    const WeaponDefinition* weapon = FindWeapon(actor);
    // Having no weapon counts as being able to move and shoot, so such an actor is warned for
    // running only.
    const bool moveAndShoot = weapon == nullptr || weapon->m_moveAndShoot;
    const bool hasNode = entry != nullptr && entry->m_node != nullptr;
    if (!hasNode || path.m_nodes.empty() || (moveAndShoot && (KeepsActions(actor) || !m_goalRun))) {
        m_noShootShown = false;
        SetAlpha(*m_noShootIcon, 0.0f);
        return;
    }
    // Sound and pulse start only on the step the icon appears. Hiding it clears the flag, so the
    // next appearance plays both again.
    if (!m_noShootShown) {
        m_noShootShown = true;
        m_noShootPulse = true;
        m_world.PlaySound(InternString("show_disable_shoot_icon"), 1.0f, 1.0f);
    }
    SetAlpha(*m_noShootIcon, 1.0f);
    // For a tile destination both branches agree: 26 + 81 = 107 above the floor line. Over a
    // target object the icon follows the marker instead.
    const fpVector2 at = m_endMarker ? m_endMarker->position + fpVector2(0.0f, -81.0f)
                                     : MarkerPosition(entry->m_node->m_tile, 81.0f);
    m_noShootIcon->position = SnapToPixelGrid(at);
}

// Grows the icon to kPulseScale, then shrinks it to 1 and rests there. With dt 0.05 the scale runs
// 1.0, 1.5, 1.8, 1.3, 1.0; the flag is cleared on reaching 1.8, which turns the direction.
void PathVisualizer::UpdateNoShootPulse(float dt)
{
    if (!m_noShootIcon) {
        return;
    }
    float s = m_noShootIcon->scale.x;
    if (m_noShootPulse) {
        s = std::min(s + kPulseRate * dt, kPulseScale);
        if (s >= kPulseScale) {
            m_noShootPulse = false;
        }
    } else if (s > 1.0f) {
        s = std::max(s - kPulseRate * dt, 1.0f);
    }
    m_noShootIcon->scale = fpVector2(s, s);
    m_noShootIcon->Update(dt);
}

void PathVisualizer::UpdateAimHandle(float dt)
{
    const Actor* actor = GetCurrentActor();
    if (actor == nullptr || !m_aimHandle) {
        return;
    }
    Sprite& handle = *m_aimHandle;
    const bool shown = m_world.m_tacticsCamera.m_aimHandleShown;
    // The intro starts once per showing, since the flag is cleared below when the handle is
    // hidden. The actor's handle scale is taken at this moment only and stays until the next
    // intro.
    if (shown && !m_aimIntroStarted) {
        m_aimIntroStarted = true;
        handle.ShowFrame("intro");
        if (Sprite* child = handle.GetChildAtCurrentFrame()) {
            child->ResetTime();
            child->playing = true;
            child->playOnce = true;
        }
        handle.scale = fpVector2(actor->m_aim.m_aimHandleScale, actor->m_aim.m_aimHandleScale);
    }
    float delta = -kAimFadeRate * dt;
    if (shown) {
        delta = kAimFadeRate * dt;
        // The aim point is followed only while shown, so a handle fading out stays at its last
        // place.
        m_aimPosition = actor->m_aim.m_aimPoint;
    } else {
        m_aimIntroStarted = false;
    }
    m_aimAlpha = std::clamp(m_aimAlpha + delta, 0.0f, 1.0f);

    // Read after the intro may have been started above, so a fresh intro is seen here and not
    // replaced in the same step.
    const std::string current = handle.GetFrameLabel(int32_t(handle.frame));
    const Sprite* introChild = current == "intro" ? handle.GetChildAtCurrentFrame() : nullptr;
    // The state frames wait until the intro's child has finished; an intro frame without a child
    // counts as finished.
    if (introChild == nullptr || introChild->finished) {
        m_aimGrabbed = actor->m_aim.m_aimDragging;
        const char* wanted = m_aimGrabbed                                  ? "active"
                             : m_world.m_tacticsCamera.m_aimHandleHovered ? "hover"
                                                                           : "idle";
        // Switching only on a change lets the child's animation run on; showing the frame each
        // step would restart it.
        if (current != wanted) {
            handle.ShowFrame(wanted);
            if (Sprite* child = handle.GetChildAtCurrentFrame()) {
                child->Play();
            }
        }
    }
    SetAlpha(handle, m_aimAlpha);
    handle.position = m_aimPosition;
    handle.Update(dt);
}

// Works by mark and sweep: records are marked unseen, zones found visible mark theirs seen, and
// the rest are erased at the end. A zone that is hidden and shown again therefore gets new
// sprites.
void PathVisualizer::UpdateZoneSlots(float dt)
{
    for (auto& [id, record] : m_zoneSlots) {
        record.seen = false;
    }
    // Every zone sprite turns invisible while the evacuation runs.
    const float alpha = CurrentSequence<SequenceEvac>(m_world.m_sequenceQueue) != nullptr ? 0.0f : 1.0f;
    const size_t crewCount = m_world.GetRosterRecord().m_crew.size();
    const std::shared_ptr<SpriteManager>& sprites = m_uiSprites;
    for (const auto& [mapId, entity] : m_world.GetRegistry().GetView(EntityType::TileMap)) {
        for (const TileMapZone& zone : static_cast<const TileMap&>(*entity).m_zones) {
            // The zone's value is an entity id and also the key of its record in m_zoneSlots.
            const Entity* zoneEntity = m_world.FindEntity(zone.m_value);
            if (zoneEntity == nullptr || m_world.IsTileHiddenUnder(*zoneEntity, false)) {
                continue;
            }
            ZoneSlotSprites& record = m_zoneSlots[zone.m_value];
            record.seen = true;
            const int32_t inside = m_world.CountCrewOnTiles(zone.m_tiles);
            const bool trigger = zone.m_type == TileMapZone::ZoneType::Type1;
            // Slots are made once per record. If the very first sprite fails, the list stays empty
            // and creation is tried again next step.
            if (record.slots.empty() && sprites) {
                for (const iVector2& tile : zone.m_tiles) {
                    SpritePtr slot = sprites->CreateSprite(trigger ? "triggerzone_slot" : "evaczone_slot");
                    if (!slot) {
                        break;
                    }
                    slot->position = TileCentre(tile);
                    slot->Rewind();
                    record.slots.push_back(std::move(slot));
                }
            }
            for (const SpritePtr& slot : record.slots) {
                SetAlpha(*slot, alpha);
                slot->Update(dt);
            }
            while (record.crew.size() < crewCount && sprites) {
                SpritePtr bot = sprites->CreateSprite(trigger ? "triggerzone_bot" : "evaczone_bot");
                if (!bot) {
                    break;
                }
                record.crew.push_back(std::move(bot));
            }
            const fpRect bounds = record.crew.empty() ? fpRect() : record.crew.front()->GetLocalBounds();
            const iVector2 tile = zoneEntity->GetTile();
            const float n = float(crewCount);
            // Centres the row on the tile: with 4 crew, width 20, bounds.x 0 and a tile centre at
            // x 300, x0 is 260 and the sprites stand at 270, 290, 310 and 330.
            const float x0 = TileCentre(tile).x - n * bounds.w / 2.0f;
            const float y = std::ceil(60.0f * float(tile.y) - (240.0f - bounds.h / 3.0f));
            for (size_t j = 0; j < record.crew.size(); ++j) {
                Sprite& bot = *record.crew[j];
                if (j < crewCount) {
                    // The icons count heads and do not stand for particular crew members: with 2
                    // of 4 inside, the first two are active.
                    bot.ShowFrame(int32_t(j) < inside ? "active" : "inactive");
                    SetAlpha(bot, alpha);
                    bot.position = fpVector2(std::ceil(float(j) * bounds.w + x0 + bounds.w / 2.0f + bounds.x), y);
                } else {
                    // The list never shrinks, so sprites beyond the present crew are made
                    // transparent.
                    SetAlpha(bot, 0.0f);
                }
                bot.Update(dt);
            }
        }
    }
    std::erase_if(m_zoneSlots, [](const auto& entry) { return !entry.second.seen; });
}

// Only adds to the two box sets. Cover bit 1 goes with m_coverRight and bit 2 with m_coverLeft;
// the ids are read only if their bit is set.
void PathVisualizer::CollectBoxTargets(const PathTree::Entry& entry)
{
    const auto cover = [&](uint32_t bit, int32_t id) {
        if ((entry.m_coverBits & bit) != 0) {
            if (const GameObject* object = m_world.FindGameObject(uint32_t(id))) {
                AddCoverBox(entry, *object);
            }
        }
    };
    cover(1u, entry.m_coverRight);
    cover(2u, entry.m_coverLeft);
    if ((entry.m_rangeFlags & kEntryInteraction) == 0) {
        return;
    }
    for (const PathTree::Interaction& target : entry.m_interactions) {
        // A door already boxed for walking is not added for running as well.
        if (m_walkBoxes.contains(target.m_objectId)) {
            continue;
        }
        const GameObject* object = m_world.FindGameObject(target.m_objectId);
        if (object != nullptr && object->GetDefinition().m_specialType == GameObjectType::Door) {
            ((entry.m_rangeFlags & kEntryRun) != 0 ? m_sprintBoxes : m_walkBoxes).insert(target.m_objectId);
        }
    }
}

void PathVisualizer::AddCoverBox(const PathTree::Entry& entry, const GameObject& object)
{
    // The object's own tile decides, by how the tree reached it; else the entry's.
    const PathTree& tree = *m_world.m_walkRange;
    // Needs a move range, as m_walkRange is dereferenced unchecked. An object whose own tile was
    // reached by walking gets a walk box even when the entry beside it is a run entry.
    bool reached = false;
    const iVector2 tile = object.GetTile();
    for (const auto& [mapId, entity] : m_world.GetRegistry().GetView(EntityType::TileMap)) {
        const GraphNode* node = static_cast<TileMap&>(*entity).GetNodeAt(tile);
        if (const PathTree::Entry* own = node != nullptr ? tree.FindEntry(node) : nullptr) {
            reached = true;
            ((own->m_rangeFlags & kEntryRun) != 0 ? m_sprintBoxes : m_walkBoxes).insert(object.m_id);
        }
    }
    if (!reached) {
        ((entry.m_rangeFlags & kEntryRun) != 0 ? m_sprintBoxes : m_walkBoxes).insert(object.m_id);
    }
}

} // namespace zov
