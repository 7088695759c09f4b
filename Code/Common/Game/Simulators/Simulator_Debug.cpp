// The Simulator's operations for the game's debug menus: spawnable and conversation
// lists, debug spawns and their manual placement, replacing the captain, and the
// current actor's weapon and hat.

#include "Simulator.h"

#include "Actor.h"
#include "ActorDefinition.h"
#include "ActorModifierSimulator.h"
#include "ActorMovementSimulator.h"
#include "ActorSimulator.h"
#include "ConversationSimulator.h"
#include "CrewRoster.h"
#include "CrewSimulator.h"
#include "EncounterDefinition.h"
#include "EntitySimulator.h"
#include "GameContext.h"
#include "GameDebugDraw.h"
#include "GameObjectDefinition.h"
#include "IDebugDraw.h"
#include "Inventory.h"
#include "ItemList.h"
#include "Persistent.h"
#include "PersonaDefinition.h"
#include "TacticsCursor.h"
#include "TileMapSimulator.h"
#include "TileSize.h"
#include "TurnSimulator.h"
#include "UserInput.h"
#include "WeaponDefinition.h"
#include "WorldState.h"

#include <algorithm>
#include <optional>
#include <string>

namespace zov {

namespace {

// The debug spawn tries the 10 x 10 tiles around its reference's tile.
constexpr int32_t kDebugSpawnReach = 5;
// The manually placed entity's outline: opaque red.
constexpr uint32_t kPlacementOutlineColor = 0xff0000ff;

// Walks the table by index, so the names come out in table order. They are appended: whatever the
// caller already has in the list stays in front.
template <class Definition>
void AppendDebugSpawnable(const DefinitionTable<Definition>& table, std::vector<std::string>& names)
{
    for (size_t i = 0; i < table.GetCount(); ++i) {
        const Definition& definition = table.GetAt(i);
        if (definition.m_canDebugSpawn) {
            names.emplace_back(definition.GetName().c_str());
        }
    }
}

// The loadout the campaign equips the actor from: a crew member's, when it has one.
Loadout* FindCrewLoadout(WorldState& world, const Actor& actor)
{
    // A world without a game context has no campaign and so no loadout to keep in step; the debug
    // setters then change only the actor.
    GameContext* context = world.GetContext();
    if (context == nullptr) {
        return nullptr;
    }
    Persistent& campaign = context->GetCampaign();
    const std::string name = actor.GetActorDefinition().GetName().c_str();
    // Only actors whose definition name is in the crew roster go on. An enemy or a bystander that
    // happens to be the current actor can be re-equipped without touching the campaign's
    // inventory.
    if (campaign.GetCrewRoster().Find(name) == nullptr) {
        return nullptr;
    }
    // Can be null for a crew member too. The callers write the new id straight through this
    // pointer.
    return campaign.GetInventory().FindLoadout(name);
}

} // namespace

void Simulator::ListSpawnableActors(std::vector<std::string>& names)
{
    AppendDebugSpawnable(ActorDefinition::GetTable(), names);
}

void Simulator::ListSpawnableGameObjects(std::vector<std::string>& names)
{
    AppendDebugSpawnable(GameObjectDefinition::GetTable(), names);
}

void Simulator::ListConversationPersonas(std::vector<std::string>& names)
{
    const auto& table = PersonaDefinition::GetTable();
    for (size_t i = 0; i < table.GetCount(); ++i) {
        const PersonaDefinition& persona = table.GetAt(i);
        // A persona can hold conversation entries with nothing in them, so the presence of a key
        // is not enough; one non-empty value is.
        const bool talks = std::any_of(persona.m_conversations.begin(), persona.m_conversations.end(),
                                       [](const auto& entry) { return !entry.second.empty(); });
        if (talks) {
            names.emplace_back(persona.GetName().c_str());
        }
    }
}

void Simulator::ListConversationEncounters(std::vector<std::string>& names)
{
    const auto& table = EncounterDefinition::GetTable();
    for (size_t i = 0; i < table.GetCount(); ++i) {
        const EncounterDefinition& encounter = table.GetAt(i);
        if (!encounter.m_startConversation.empty() || !encounter.m_endConversation.empty()) {
            names.emplace_back(encounter.GetName().c_str());
        }
    }
}

void Simulator::TestPersonaConversations(std::string_view personaName)
{
    // StartTest takes a persona and an encounter name. The debug tests fill exactly one of the two
    // and leave the other empty.
    GetConversationSimulator().StartTest(personaName, {});
}

void Simulator::TestEncounterConversations(std::string_view encounterName)
{
    GetConversationSimulator().StartTest({}, encounterName);
}

void Simulator::DebugReplaceCaptain(std::string_view name)
{
    // A debug menu offers names from the table; anything else is ignored.
    if (ActorDefinition::GetTable().Find(name) == nullptr) {
        return;
    }
    // GetCaptain spawns a captain when none is left, so there is an actor to replace even then.
    // The reference is needed to the end: for the position, the old id and the removal.
    Actor& old = GetCaptain();
    EntitySimulator& entities = GetEntitySimulator();
    Actor* captain = entities.SpawnActor(name, old.m_physics.GetPosition(), true);
    if (captain == nullptr) {
        return;
    }
    // At once, as GetCaptain does: until the add is flushed the captain id would name
    // nothing, and the next GetCaptain would spawn yet another captain.
    entities.FlushAdds();
    // The new captain gets a crew list id under the new name, as a captain spawned by GetCaptain
    // does.
    if (GameContext* context = m_world.GetContext()) {
        context->GetCampaign().GetInventory().GetCrewList().GetOrAddId(std::string(name));
    }
    const uint32_t oldId = old.m_id;
    // The captain id and the turn slot move to the new actor before the old one is removed.
    // GetCaptain passes over an actor marked for removal, so with the id still on the old captain
    // it would search by the constants' definition and perhaps spawn a third one.
    entities.SetCaptain(captain->m_id);
    GetTurnSimulator().ReplaceActiveActor(oldId, captain->m_id);
    entities.RemoveEntity(old, EntitySimulator::kRemoveSilent);
}

void Simulator::DebugSetWeapon(std::string_view weaponName)
{
    Actor* actor = FindLiveCurrentActor();
    // An unknown weapon would fail the stat rebuild; the menu offers the table's names.
    if (actor == nullptr || WeaponDefinition::GetTable().Find(weaponName) == nullptr) {
        return;
    }
    GetActorSimulator().SetWeapon(*actor, weaponName);
    if (Loadout* loadout = FindCrewLoadout(m_world, *actor)) {
        // A loadout was found, so the context exists and needs no second null test here.
        const Inventory& inventory = m_world.GetContext()->GetCampaign().GetInventory();
        // FindId only looks up and adds nothing to the campaign. With a weapon the campaign does
        // not hold, the actor carries it while the loadout's id becomes 0.
        loadout->m_weaponId = inventory.GetItemList().FindId(std::string(weaponName));
    }
}

void Simulator::DebugSetHat(std::string_view hatName)
{
    Actor* actor = FindLiveCurrentActor();
    if (actor == nullptr) {
        return;
    }
    GetActorSimulator().SetHat(*actor, hatName);
    if (Loadout* loadout = FindCrewLoadout(m_world, *actor)) {
        // The hat list, which the crew's equipment is read back from.
        const Inventory& inventory = m_world.GetContext()->GetCampaign().GetInventory();
        loadout->m_hatId = inventory.GetHatList().FindId(std::string(hatName));
    }
}

// Scans row by row from the lowest y and x and takes the first match, not the nearest one. The
// upper bounds are exclusive: around tile (20, 12) it tries x 15 to 24 and y 7 to 16.
std::optional<fpVector2> Simulator::FindDebugSpawnPosition()
{
    const Actor* reference = FindLiveCurrentActor();
    if (reference == nullptr) {
        // The captain stands in when there is no live current actor; GetCaptain never returns
        // without one, so the reference is valid from here on.
        reference = &GetCaptain();
    }
    const iVector2 centre = reference->GetTile();
    TileMapSimulator& tiles = GetTileMapSimulator();
    ActorSimulator& actors = GetActorSimulator();
    for (int32_t y = centre.y - kDebugSpawnReach; y < centre.y + kDebugSpawnReach; ++y) {
        for (int32_t x = centre.x - kDebugSpawnReach; x < centre.x + kDebugSpawnReach; ++x) {
            const iVector2 tile{x, y};
            if (ActorMovementSimulator::IsStandable(tiles.GetNode(tile)) &&
                actors.FindStandingActor(tile, nullptr) == nullptr) {
                // The middle of the tile's far y edge, not its centre: tile (3, 2) gives x = 3.5
                // tile widths and y = 3 tile heights.
                return fpVector2(x * kTileWidth + kTileWidth * 0.5f, y * kTileHeight + kTileHeight);
            }
        }
    }
    return std::nullopt;
}

void Simulator::DebugSpawnActor(std::string_view name)
{
    if (ActorDefinition::GetTable().Find(name) == nullptr) {
        return;
    }
    // Settles the previous placement first. StartPlacement may overwrite the placed id, and after
    // that nothing would check whether the earlier actor was left off the walk graph.
    DropUnplaceableActor();
    const std::optional<fpVector2> position = FindDebugSpawnPosition();
    if (!position) {
        return;
    }
    Actor* actor = GetEntitySimulator().SpawnActor(name, *position, true);
    if (actor == nullptr) {
        return;
    }
    TurnSimulator::ResetActorTurn(*actor);
    actor->m_activated = true;
    const std::string& playerFaction = m_world.GetPlayerFaction();
    // An actor without a faction becomes the player's and joins the party like one that already
    // is. An actor of another faction keeps it and stays out. The party is told the definition
    // name, not the actor's id.
    if (actor->m_faction.empty() || playerFaction == actor->m_faction.c_str()) {
        actor->m_faction = InternString(playerFaction);
        GetCrewSimulator().AddToParty(name);
    }
    StartPlacement(actor->m_id);
}

void Simulator::DebugSpawnGameObject(std::string_view name)
{
    if (GameObjectDefinition::GetTable().Find(name) == nullptr) {
        return;
    }
    // The same order as for an actor: the earlier placement is settled before a tile is sought.
    // The turn, faction and party steps have no counterpart for a plain object.
    DropUnplaceableActor();
    const std::optional<fpVector2> position = FindDebugSpawnPosition();
    if (!position) {
        return;
    }
    if (GameObject* object = GetEntitySimulator().SpawnGameObject(*position, name, true)) {
        StartPlacement(object->m_id);
    }
}

void Simulator::StartPlacement(uint32_t entityId)
{
    // Without the toggle the spawn simply stays where it appeared, and a placement already under
    // way goes on.
    if (s_debugRequests.m_spawnManual) {
        m_placementEntityId = entityId;
        // A confirmation left from the previous placement would otherwise end this one at the next
        // UpdatePlacement, before the player has moved anything.
        m_placementConfirm = false;
    }
}

// The placement keeps an id instead of a pointer because the entity may go at any time between two
// updates. Every user of the placement looks it up again here and takes null as "nothing is being
// placed".
GameObject* Simulator::FindPlacedObject()
{
    if (m_placementEntityId == 0) {
        return nullptr;
    }
    // A debug spawn waits for the next add flush; it is placed meanwhile all the same.
    Entity* entity = m_world.FindEntity(m_placementEntityId);
    if (entity == nullptr) {
        entity = m_world.FindPendingEntity(m_placementEntityId);
    }
    auto* object = dynamic_cast<GameObject*>(entity);
    // The cast also gives null for a null entity, so one test covers an entity that is gone and
    // one of another kind. An object already marked for removal counts as gone too. Clearing the
    // id ends the placement, and later calls return at once.
    if (object == nullptr || object->GetRemovalState() != 0) {
        m_placementEntityId = 0;
        return nullptr;
    }
    return object;
}

void Simulator::DropUnplaceableActor()
{
    auto* actor = dynamic_cast<Actor*>(FindPlacedObject());
    // The order of the tests matters: SnapToGraph runs only for an actor that is not yet
    // confirmed. A confirmed one is left to UpdatePlacement, which makes the same check itself.
    if (actor != nullptr && !m_placementConfirm && !GetActorSimulator().GetMovement().SnapToGraph(*actor)) {
        GetEntitySimulator().RemoveEntity(*actor, EntitySimulator::kRemoveSilent);
    }
}

// Confirming and moving are only noted here and carried out by UpdatePlacement; skipping acts at
// once and ends the placement.
void Simulator::HandlePlacementInput(UserInput& input)
{
    GameObject* object = FindPlacedObject();
    if (object == nullptr) {
        return;
    }
    if (input.IsDown("activate")) {
        m_placementConfirm = true;
    } else if (input.IsDown("skip")) {
        GetEntitySimulator().RemoveEntity(*object, EntitySimulator::kRemoveSilent);
        m_placementEntityId = 0;
    } else {
        // Reached only when neither key is down, so confirming and skipping win over moving. Each
        // such pass overwrites the step, so several passes before one update still move the entity
        // a single tile.
        m_placementStep = GetMoveDirectionRepeat(input);
    }
}

void Simulator::UpdatePlacement()
{
    GameObject* object = FindPlacedObject();
    if (object == nullptr) {
        return;
    }
    // Read before the step is applied, so the outline drawn in this update shows where the entity
    // stood before it moves.
    const fpVector2 position = object->m_physics.GetPosition();
    if (IDebugDraw* draw = FindGameDebugDraw()) {
        // The bounds are relative to the entity's position, which is why the position is added to
        // the corner but not to the size.
        const fpRect& box = object->m_physics.m_bounds;
        draw->DrawRectOutline(fpRect(position.x + box.x, position.y + box.y, box.w, box.h), kPlacementOutlineColor,
                              0.0f);
    }
    auto* actor = dynamic_cast<Actor*>(object);
    if (m_placementStep.x != 0 || m_placementStep.y != 0) {
        // One whole tile per unit of the step: (1, 0) adds kTileWidth to x and leaves y alone, so
        // the entity keeps its offset within the tile.
        object->m_physics.SetPosition(fpVector2(position.x + m_placementStep.x * kTileWidth,
                                                position.y + m_placementStep.y * kTileHeight));
        if (actor != nullptr) {
            // The node belongs to the tile the actor has just left. It is cleared on each step,
            // and SnapToGraph deals with the walk graph once the placement is confirmed.
            actor->m_currentNode = nullptr;
            // Only a sideways step turns a flipping actor; a purely vertical one keeps its facing.
            if (actor->GetActorDefinition().m_directionMode == DirectionMode::FlipX && m_placementStep.x != 0) {
                actor->m_facing.x = m_placementStep.x < 0 ? -1.0f : 1.0f;
            }
        }
        // The step is used up. Left standing, it would move the entity again on every update until
        // the next input pass replaced it.
        m_placementStep = {0, 0};
    }
    // Comes after the step, so a move and a confirmation falling in one update are judged at the
    // final tile. Only actors need the walk graph; other objects are accepted wherever they are.
    if (m_placementConfirm) {
        if (actor != nullptr && !GetActorSimulator().GetMovement().SnapToGraph(*actor)) {
            GetEntitySimulator().RemoveEntity(*actor, EntitySimulator::kRemoveSilent);
        }
        m_placementEntityId = 0;
    }
}

Actor* Simulator::FindDebugActor() const
{
    Actor* actor = FindLiveCurrentActor();
    // An actor at zero hit points can still be in the world and current, so the live test alone is
    // not enough.
    return actor != nullptr && actor->m_hitPoints > 0 ? actor : nullptr;
}

bool Simulator::DebugToggleModifier(std::string_view name)
{
    Actor* actor = FindDebugActor();
    if (actor == nullptr) {
        return false;
    }
    ActorModifierSimulator& modifiers = GetActorSimulator().GetModifiers();
    if (ActorModifierSimulator::HasModifier(*actor, name)) {
        modifiers.RemoveModifier(*actor, name);
    } else {
        modifiers.AddModifier(*actor, name);
    }
    // Asked again instead of derived from the branch taken, so the result is what the actor really
    // has after the change.
    return ActorModifierSimulator::HasModifier(*actor, name);
}

} // namespace zov
