// The Simulator's operations for the game's debug menus: spawnable and conversation
// lists, and replacing the captain.

#include "Simulator.h"

#include "Actor.h"
#include "ActorDefinition.h"
#include "EncounterDefinition.h"
#include "EntitySimulator.h"
#include "GameContext.h"
#include "GameObjectDefinition.h"
#include "ItemList.h"
#include "Persistent.h"
#include "PersonaDefinition.h"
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
    std::replace(m_world.m_activeActors.begin(), m_world.m_activeActors.end(), oldId, captain->m_id);
    entities.RemoveEntity(old, EntitySimulator::kRemoveSilent);
}

} // namespace zov
