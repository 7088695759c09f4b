// The Simulator's operations for the game's debug menus: spawnable and conversation
// lists, replacing the captain, and the current actor's weapon and hat.

#include "Simulator.h"

#include "Actor.h"
#include "ActorDefinition.h"
#include "ActorModifierSimulator.h"
#include "ActorSimulator.h"
#include "ConversationSimulator.h"
#include "CrewRoster.h"
#include "EncounterDefinition.h"
#include "EntitySimulator.h"
#include "GameContext.h"
#include "GameObjectDefinition.h"
#include "Inventory.h"
#include "ItemList.h"
#include "Persistent.h"
#include "PersonaDefinition.h"
#include "WeaponDefinition.h"
#include "WorldState.h"

#include <algorithm>
#include <string>

namespace zov {

namespace {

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
    GameContext* context = world.GetContext();
    if (context == nullptr) {
        return nullptr;
    }
    Persistent& campaign = context->GetCampaign();
    const std::string name = actor.GetActorDefinition().GetName().c_str();
    if (campaign.GetCrewRoster().Find(name) == nullptr) {
        return nullptr;
    }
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
    Actor& old = GetCaptain();
    EntitySimulator& entities = GetEntitySimulator();
    Actor* captain = entities.SpawnActor(name, old.m_physics.GetPosition(), true);
    if (captain == nullptr) {
        return;
    }
    // At once, as GetCaptain does: until the add is flushed the captain id would name
    // nothing, and the next GetCaptain would spawn yet another captain.
    entities.FlushAdds();
    if (GameContext* context = m_world.GetContext()) {
        context->GetCampaign().GetInventory().GetCrewList().GetOrAddId(std::string(name));
    }
    const uint32_t oldId = old.m_id;
    m_world.m_captainId = captain->m_id;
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
        const Inventory& inventory = m_world.GetContext()->GetCampaign().GetInventory();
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

fpVector2 Simulator::GetDebugSpawnPosition() const
{
    if (const Actor* actor = FindLiveCurrentActor()) {
        return actor->m_physics.GetPosition();
    }
    return GetStartPosition();
}

void Simulator::DebugSpawnActor(std::string_view name)
{
    if (ActorDefinition::GetTable().Find(name) == nullptr) {
        return;
    }
    GetEntitySimulator().SpawnActor(name, GetDebugSpawnPosition(), true);
}

void Simulator::DebugSpawnGameObject(std::string_view name)
{
    if (GameObjectDefinition::GetTable().Find(name) == nullptr) {
        return;
    }
    GetEntitySimulator().SpawnGameObject(GetDebugSpawnPosition(), name, true);
}

Actor* Simulator::FindDebugActor() const
{
    Actor* actor = FindLiveCurrentActor();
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
    return ActorModifierSimulator::HasModifier(*actor, name);
}

} // namespace zov
