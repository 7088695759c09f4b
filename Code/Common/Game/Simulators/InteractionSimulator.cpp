/*
 * Decides whether an actor may use an interactive object and, if so, carries the use out. The
 * public entry points funnel into Interact with different flags; it checks the object's state,
 * runs the handler registered for its function, then updates the object's activation record,
 * animation, sound and armour. SetObjectActive and SetDoorOpen change that same record and keep
 * collision and the tile graph in step with it. Separately, Update asks Interact the same question
 * as a dry run to decide which objects near the view glow, and keeps pairs of object and effect
 * ids so that each glow can be moved or removed later.
 */
#include "InteractionSimulator.h"

#include "Actor.h"
#include "ActorDefinition.h"
#include "BehaviorMachine.h"
#include "CollisionTypes.h"
#include "ConversationSimulator.h"
#include "Door.h"
#include "Effect.h"
#include "EntitySimulator.h"
#include "GameContext.h"
#include "GameObject.h"
#include "GameObjectDefinition.h"
#include "PassiveAbilitySimulator.h"
#include "PhysicsSimulator.h"
#include "RigidCharacterSimulator.h"
#include "ShopSimulator.h"
#include "Simulator.h"
#include "TileMap.h"
#include "TileMapSimulator.h"
#include "WorldState.h"

#include <algorithm>

namespace zov {

namespace {

// Scripts and the mission rules use an object through every kind but the walk-over one.
constexpr uint32_t kActivateObjectMask =
    InteractionType::kTalk | InteractionType::kUse | InteractionType::kDamage;
// Added on each side of the visible rectangle, so a view 1000 wide is searched over 1240. Objects
// within the margin can have their glow before they scroll into view; beyond it the glow is
// removed.
constexpr float kGlowMargin = 120.0f;

// Scratch lists of the per-update queries, reused (cleared, never freed); main thread.
std::vector<GameObject*> s_touchQuery;
std::vector<uint32_t> s_touchIds;
std::vector<GameObject*> s_glowQuery;
// Ids of the objects, not of their effects, whose glow survives the current update.
std::vector<uint32_t> s_glowKept;

// The bounds are relative to the entity's position. At position (100, 50), a box with x 0, y -40,
// w 20, h 40 gives the centre (110, 30).
fpVector2 InteractionBoundsCentre(const Entity& entity)
{
    const fpRect& box = entity.m_physics.m_bounds;
    return entity.m_physics.GetPosition() + fpVector2(box.x + box.w / 2.0f, box.y + box.h / 2.0f);
}

} // namespace

void InteractionSimulator::SendInput(GameObject& object, const char* input)
{
    object.SignalAnimation(input);
    if (object.GetSubkind() != GameObject::kSubkindActor) {
        object.m_animationRefresh = true;
    }
}

InteractionSimulator::InteractionSimulator(Simulator& simulator, WorldState& world)
    : m_simulator(simulator), m_world(world)
{
    // The second value tells Interact whether a refused use plays the fail sound. A function with
    // no entry here falls through to Interact's branches for objects without a handler.
    m_handlers[static_cast<int32_t>(InteractableFunction::Generic)] = {&InteractionSimulator::HandleGeneric, false};
    m_handlers[static_cast<int32_t>(InteractableFunction::Button)] = {&InteractionSimulator::HandleButton, true};
    m_handlers[static_cast<int32_t>(InteractableFunction::Cover)] = {&InteractionSimulator::HandleCover, true};
    m_handlers[static_cast<int32_t>(InteractableFunction::Door)] = {&InteractionSimulator::HandleDoor, true};
    m_handlers[static_cast<int32_t>(InteractableFunction::Turret)] = {&InteractionSimulator::HandleTurret, false};
    m_handlers[static_cast<int32_t>(InteractableFunction::ConsoleMap)] = {&InteractionSimulator::HandleConsoleMap,
                                                                           true};
    m_handlers[static_cast<int32_t>(InteractableFunction::Loot)] = {&InteractionSimulator::HandleLoot, false};
    m_handlers[static_cast<int32_t>(InteractableFunction::LootHat)] = {&InteractionSimulator::HandleLootHat, false};
    m_handlers[static_cast<int32_t>(InteractableFunction::Shop)] = {&InteractionSimulator::HandleShop, false};
    m_connections.push_back(m_world.EntityAdded.Connect(this, &InteractionSimulator::OnEntityAdded));
}

InteractionSimulator::~InteractionSimulator() = default;

// With queryOnly nothing is counted, sounded or animated here, but the handler still runs and is
// handed the flag, so each handler must honour it. With force the entry checks are skipped and a
// handler's refusal is overridden; an unknown id still fails.
bool InteractionSimulator::Interact(uint32_t actorId, uint32_t objectId, uint32_t mask, bool activate, bool queryOnly,
                                    bool force)
{
    GameObject* found = m_world.FindGameObject(objectId);
    if (found == nullptr) {
        return false;
    }
    GameObject& object = *found;
    const GameObjectDefinition& definition = object.GetDefinition();
    GameObject::Activation& activation = object.m_activation;

    if (!force) {
        // These refusals return at once, without the fail sound. The mask must share at least one
        // bit with the object's type: a kUse object is refused when the caller passes only kTalk.
        if (!activation.enabled || object.m_hitPoints == 0 ||
            (static_cast<uint32_t>(definition.m_interactable.m_type) & mask) == 0 ||
            (definition.m_interactable.m_oneShot && activation.count > 0)) {
            return false;
        }
        if (!activation.requiredFaction.empty()) {
            const GameObject* user = m_world.FindGameObject(actorId);
            // A user that can't be found fails the requirement, so an object with a required
            // faction can't be used anonymously unless the use is forced.
            if (user == nullptr || user->m_faction != activation.requiredFaction) {
                return false;
            }
        }
        if (!activation.requiredActorDefinition.empty()) {
            const Actor* user = m_world.FindActor(actorId);
            // The user must be an actor here, not just any game object. The names are compared by
            // their characters.
            if (user == nullptr ||
                std::string_view(user->GetActorDefinition().GetName().c_str()) !=
                    std::string_view(activation.requiredActorDefinition.c_str())) {
                return false;
            }
        }
    }

    bool result = false;
    bool failSound = true;
    const auto handler = m_handlers.find(static_cast<int32_t>(definition.m_interactable.m_function));
    if (handler != m_handlers.end()) {
        // A flagged object only counts its uses: the handler is skipped here, and after the count
        // goes up the function returns before active, sounds, animation or one-shot handling are
        // touched.
        if (activation.flag) {
            result = true;
        } else {
            // The handler stands on the left of the || so that it runs even when force already
            // settles the result.
            result = (this->*handler->second.handler)(object, actorId, activate, queryOnly) || force;
            failSound = handler->second.failSound;
        }
    } else if (object.GetSubkind() != GameObject::kSubkindActor) {
        // An object without a handler has nothing to perform, so only a forced use succeeds. It
        // then still gets the common activation steps below.
        result = force;
    } else {
        // Actors without a function are talked to or recruited, both only while roaming and
        // both answered elsewhere; nothing happens here, performed or not.
        GameContext* context = m_world.GetContext();
        // Every path in this branch returns directly, so force has no say in it and the activation
        // record stays as it was. The captain is never a target, and recruiting is tested before
        // talking.
        if (context == nullptr || context->GetState() != GameState::Roaming ||
            object.m_id == m_world.GetRosterRecord().m_captainId) {
            return false;
        }
        Actor& actor = static_cast<Actor&>(object);
        if (m_simulator.GetShopSimulator().CanRecruit(actor)) {
            return true;
        }
        return m_simulator.GetConversationSimulator().TryTalkTo(static_cast<int32_t>(actor.m_id), 0);
    }

    if (queryOnly) {
        return result;
    }
    if (!result) {
        if (failSound) {
            m_world.PlaySoundAtEntity(InternString("interaction_fail"), object, 1.0f, 1.0f);
        }
        return false;
    }

    // This count is what ends a one-shot object: the first use finds 0 and leaves 1, and the next
    // unforced use is refused because the count is above 0.
    ++activation.count;
    if (activation.flag) {
        return true;
    }
    // Must be stored before SetObjectActive runs below, since that reads active to decide whether
    // to send an animation input.
    activation.active = activate;
    if (definition.m_specialType != GameObjectType::Door) {
        // Doors sound and animate in SetDoorOpen.
        const mapped_const_string_ref& sound = activate ? definition.m_activateSound : definition.m_deactivateSound;
        if (!sound.empty()) {
            m_world.PlaySoundAtEntity(sound, object, 1.0f, 1.0f);
        }
        if (activate) {
            // A forced use can reach a disabled object. The animation is taken through "enable"
            // before "activate", and on the way back through "deactivate" before "disable"; the
            // enabled flag itself is not changed by this.
            if (!activation.enabled) {
                SendInput(object, "enable");
            }
            SendInput(object, "activate");
        } else {
            SendInput(object, "deactivate");
            if (!activation.enabled) {
                SendInput(object, "disable");
            }
        }
    }
    // After an activating use, active is true, so SetObjectActive holds back the "disable" input
    // while still clearing enabled, updating collision and playing the disable sound.
    if (definition.m_interactable.m_oneShot) {
        SetObjectActive(object, false, false);
    }
    // Only activation swaps the armour; deactivating leaves the swapped type in place.
    if (activate && !definition.m_armorTypeChangeOnActivate.empty()) {
        object.m_armorType = definition.m_armorTypeChangeOnActivate;
    }
    return true;
}

// A dry run: tells whether the use would succeed, with the handler told not to perform it.
bool InteractionSimulator::RequestInteraction(uint32_t actorId, uint32_t objectId, uint32_t mask, bool activate)
{
    return Interact(actorId, objectId, mask, activate, true, false);
}

bool InteractionSimulator::RequestInteraction(Actor& actor, uint32_t objectId, uint32_t mask, bool activate)
{
    return Interact(actor.m_id, objectId, mask, activate, true, false);
}

bool InteractionSimulator::InteractWith(Actor& actor, uint32_t objectId, uint32_t mask, bool activate)
{
    return Interact(actor.m_id, objectId, mask, activate, false, false);
}

bool InteractionSimulator::InteractById(uint32_t actorId, uint32_t targetId, uint32_t mask, bool activate, bool force)
{
    return Interact(actorId, targetId, mask, activate, false, force);
}

// There is no user, so 0 is passed, and force skips the faction and actor checks that would need
// one. The outcome is not reported to the caller.
void InteractionSimulator::ActivateObject(uint32_t objectId, bool activate)
{
    Interact(0, objectId, kActivateObjectMask, activate, false, true);
}

bool InteractionSimulator::TouchObjectsAt(Actor& actor, uint32_t mask, bool activate)
{
    // Interact may remove or add objects, so the ids are taken first.
    std::vector<GameObject*>& found = s_touchQuery;
    found.clear();
    m_simulator.GetPhysicsSimulator().GetGameObjectsInTile(actor.GetTile(), found);
    // Borrowed, so a nested use through a handler cannot clear it under the loop.
    std::vector<uint32_t> ids;
    ids.swap(s_touchIds);
    ids.clear();
    for (const GameObject* object : found) {
        if ((static_cast<uint32_t>(object->GetDefinition().m_interactable.m_type) & mask) != 0) {
            ids.push_back(object->m_id);
        }
    }
    bool any = false;
    for (const uint32_t id : ids) {
        // Interact comes first in the expression so that it is called for every id; with the
        // operands reversed, the first success would stop the remaining objects from being used.
        any = Interact(actor.m_id, id, mask, activate, false, false) || any;
    }
    // Hands the buffer back so that its capacity is reused by the next call.
    s_touchIds.swap(ids);
    return any;
}

// Changes enabled, not active. Returns the graph node that ApplyDoorToGraph reports for the
// object.
GraphNode* InteractionSimulator::SetObjectActive(GameObject& object, bool enabled, bool silent)
{
    GameObject::Activation& activation = object.m_activation;
    activation.enabled = enabled;
    // An active object keeps its active animation. If it is deactivated through Interact while
    // still disabled, the "disable" input is sent then.
    if (!activation.active) {
        SendInput(object, enabled ? "enable" : "disable");
    }
    const GameObjectDefinition& definition = object.GetDefinition();
    if (definition.m_interactable.m_disabledRemovesCollision) {
        PhysicsSimulator& physics = m_simulator.GetPhysicsSimulator();
        // The two categories are opposites: enabled gives the object its own collision type,
        // disabled makes it a background object instead.
        physics.SetCollisionCategory(object, definition.m_collisionType, enabled);
        physics.SetCollisionCategory(object, CollisionType::kBackgroundObject, !enabled);
    }
    GraphNode* const result = m_simulator.GetTileMapSimulator().ApplyDoorToGraph(object, nullptr);
    if (!silent) {
        m_world.PlaySoundAtEntity(enabled ? definition.m_enableSound : definition.m_disableSound, object, 1.0f, 1.0f);
    }
    return result;
}

// Locked is stored as enabled being false. Opening a closed, locked door with open true, locked
// false and animate true sends "enable" then "activate", and ends with active and enabled both
// true.
void InteractionSimulator::SetDoorOpen(Door& door, bool open, bool locked, bool animate)
{
    GameObject::Activation& activation = door.m_activation;
    // Both flags must match to stop here; a door that stays closed but changes its lock goes
    // through the whole update.
    if (activation.active == open && activation.enabled == !locked) {
        return;
    }
    // Taken before active is overwritten below, because the later steps depend on the state the
    // door is leaving.
    const bool closed = !activation.active;
    if ((open || !locked) && closed && !activation.enabled) {
        SendInput(door, "enable");
    }

    if (closed && open) {
        // First opening since it closed: the objective rooms behind it are reached, so
        // no other door of those rooms needs to point at them any more.
        for (const Door::RoomReference& reference : door.m_rooms) {
            const TileMap* tileMap = m_world.FindTileMap(reference.tileMap);
            if (tileMap == nullptr) {
                continue;
            }
            for (const RoomInfo& room : tileMap->m_rooms) {
                if (room.m_roomNumber != reference.room) {
                    continue;
                }
                for (const uint32_t doorId : room.m_doorIds) {
                    // The door itself is left out because erasing from its own list would
                    // invalidate the loop running over door.m_rooms. That list is cleared in one
                    // go after the loop.
                    Door* other = doorId != door.m_id ? m_world.FindDoor(doorId) : nullptr;
                    if (other != nullptr) {
                        std::erase(other->m_rooms, reference);
                    }
                }
            }
        }
        door.m_rooms.clear();
    }

    activation.active = open;
    activation.enabled = !locked;

    const GameObjectDefinition& definition = door.GetDefinition();
    if (animate) {
        SendInput(door, open ? "activate" : "deactivate");
        m_world.PlaySoundAtEntity(open ? definition.m_activateSound : definition.m_deactivateSound, door, 1.0f, 1.0f);
    } else {
        // The "set_" inputs are the variants for a change without animation, and no sound goes
        // with them.
        SendInput(door, open ? "set_active" : "set_inactive");
    }
    // The locked input is sent only for a closed door. A door can be open and locked at once, but
    // then only the enabled flag records the lock.
    if (!open && locked) {
        SendInput(door, animate ? "disable" : "set_disabled");
    }

    PhysicsSimulator& physics = m_simulator.GetPhysicsSimulator();
    if (!open) {
        // Nothing but the player's own may stand in a closing door: others die quietly.
        Actor* trapped = physics.FindActorInTile(door.GetTile());
        if (trapped != nullptr && trapped->m_faction.c_str() != m_world.GetPlayerFaction()) {
            // The flags and the body parts come before RemoveEntity, while the actor is still
            // there to be read.
            trapped->m_noDebrisOnDeath = true;
            trapped->m_noCameraOnDeath = true;
            if (trapped->GetDefinition().m_createDebrisOnDeath && m_world.m_characterSimulator != nullptr) {
                m_world.m_characterSimulator->SpawnBodyParts(*trapped, 0, true, BodyPartHit{});
            }
            m_simulator.GetEntitySimulator().RemoveEntity(*trapped, EntitySimulator::kRemoveDestroy);
        }
    }
    // A closed door has the door category and an open one the background category. This comes
    // after the doorway has been dealt with, and the graph and tiles follow once the new state is
    // stored.
    physics.SetCollisionCategory(door, CollisionType::kDoor, !open);
    physics.SetCollisionCategory(door, CollisionType::kBackgroundObject, open);

    TileMapSimulator& tileMaps = m_simulator.GetTileMapSimulator();
    tileMaps.ApplyDoorToGraph(door, nullptr);
    tileMaps.ApplyObjectToTiles(door);
}

void InteractionSimulator::SetHintText(const std::string& text)
{
    m_world.m_interactionHint = text;
}

const std::string& InteractionSimulator::GetHintText() const
{
    return m_world.m_interactionHint;
}

// An object can arrive already active or disabled without passing through Interact, so its
// animation and armour are brought in line here. Active wins: an object both active and disabled
// gets only "set_active". One that is enabled and inactive gets no input.
void InteractionSimulator::OnEntityAdded(Entity& entity)
{
    if (entity.GetType() != EntityType::GameObject) {
        return;
    }
    GameObject& object = static_cast<GameObject&>(entity);
    const GameObject::Activation& activation = object.m_activation;
    if (activation.active) {
        const GameObjectDefinition& definition = object.GetDefinition();
        if (!definition.m_armorTypeChangeOnActivate.empty()) {
            object.m_armorType = definition.m_armorTypeChangeOnActivate;
        }
        SendInput(object, "set_active");
    } else if (!activation.enabled) {
        SendInput(object, "set_disabled");
    }
}

void InteractionSimulator::Update(const FrameTime& /*time*/)
{
    const fpRect& view = m_world.m_tacticsCamera.m_view.m_visibleRect;
    const fpRect area(view.x - kGlowMargin, view.y - kGlowMargin, view.w + 2.0f * kGlowMargin,
                      view.h + 2.0f * kGlowMargin);
    std::vector<GameObject*>& found = s_glowQuery;
    found.clear();
    m_simulator.GetPhysicsSimulator().GetInteractiveObjectsInRect(area, found);
    std::vector<uint32_t>& kept = s_glowKept;
    kept.clear();

    const GameContext* context = m_world.GetContext();
    const bool roaming = context != nullptr && context->GetState() == GameState::Roaming;
    // Outside roaming, objects that depend on usability glow only during the player faction's
    // turn. Without a context the game counts as not roaming.
    const bool playerTurn = roaming || m_world.GetCurrentFaction() == m_world.GetPlayerFaction();
    const Actor* current = m_world.GetCurrentActor();
    EntitySimulator& entities = m_simulator.GetEntitySimulator();
    std::vector<std::pair<uint32_t, uint32_t>>& glows = m_createdForObjects;

    for (GameObject* object : found) {
        const GameObjectDefinition::InteractableInfo& info = object->GetDefinition().m_interactable;
        if (info.m_glowEffect.empty() || info.m_type == InteractionType::kNone) {
            continue;
        }
        bool glow = true;
        // Objects that always glow skip the turn, usability and distance tests.
        if (!info.m_alwaysGlow) {
            if (!playerTurn || current == nullptr) {
                continue;
            }
            // The object's own type serves as the mask, so the other entry checks and the handler
            // decide. Being a query, it plays no fail sound even though it runs for many objects.
            if (!Interact(current->m_id, object->m_id, static_cast<uint32_t>(info.m_type), true, true, false)) {
                continue;
            }
            // With m_glowWhenNear the current actor must stand on the object's tile. Otherwise no
            // new glow is spawned, and an existing one is made inactive while its pair is kept.
            glow = !info.m_glowWhenNear || current->GetTile() == object->GetTile();
        }
        const auto entry = std::find_if(glows.begin(), glows.end(),
                                        [object](const auto& pair) { return pair.first == object->m_id; });
        if (entry == glows.end()) {
            if (!glow) {
                continue;
            }
            Effect* effect =
                entities.SpawnEffect(InteractionBoundsCentre(*object), info.m_glowEffect.c_str(), true, 0.0f, 0.0f);
            // If no effect came back, no pair is stored, so the next update tries again.
            if (effect != nullptr) {
                effect->m_visibleThroughFog = m_simulator.GetPassiveAbilitySimulator().IsLootDetected();
                glows.emplace_back(object->m_id, effect->m_id);
                kept.push_back(object->m_id);
            }
            continue;
        }
        Entity* glowEntity = m_world.FindEntity(entry->second);
        // The effect has gone while its pair remained. Leaving the object out of the kept list
        // lets the sweep below drop the pair, and a later update can spawn a fresh glow.
        if (glowEntity == nullptr || glowEntity->GetType() != EntityType::Effect) {
            continue;
        }
        Effect& effect = static_cast<Effect&>(*glowEntity);
        if (!glow) {
            effect.m_active = false;
        }
        effect.m_visibleThroughFog = m_simulator.GetPassiveAbilitySimulator().IsLootDetected();
        effect.m_physics.SetPosition(InteractionBoundsCentre(*object) + info.m_glowOffset);
        kept.push_back(object->m_id);
    }

    // Removes the glow of each object not kept in this update, such as one that left the search
    // area, became unusable or lost the player's turn. The iterator moves on through erase's
    // return value, as erasing invalidates the old one.
    for (auto it = glows.begin(); it != glows.end();) {
        if (std::find(kept.begin(), kept.end(), it->first) != kept.end()) {
            ++it;
            continue;
        }
        entities.RemoveEntityById(it->second, EntitySimulator::kRemoveSilent);
        it = glows.erase(it);
    }
}

} // namespace zov
