#include "EncounterSimulator.h"

#include "EntitySimulator.h"
#include "GameContext.h"
#include "Simulator.h"
#include "TileMap.h"
#include "WorldState.h"

namespace zov {

EncounterSimulator::EncounterSimulator(Simulator& simulator, WorldState& world) : m_simulator(simulator), m_world(world)
{
}

EncounterSimulator::~EncounterSimulator() = default;

// Unfinished: the request handling, the switch and the start come next.
TileMap* EncounterSimulator::StartEncounterNow(const std::string& /*encounterName*/, const std::string& /*nodeName*/,
    bool /*restart*/)
{
    return nullptr;
}

void EncounterSimulator::PrepareCrew(const EncounterDefinition& /*definition*/) {}

void EncounterSimulator::BeginSwitch() {}

TileMap* EncounterSimulator::StartEncounter(const EncounterTrigger& /*request*/, const std::string& /*nodeName*/,
    bool /*restart*/)
{
    return nullptr;
}

void EncounterSimulator::EndEncounter(bool removeShip)
{
    if (m_world.m_encounter == nullptr) {
        return;
    }
    m_world.m_dockTimer = 0.0f;
    m_world.m_turretState = TurretState::Off;
    if (GameContext* context = m_world.GetContext()) {
        context->SetState(GameState::Roaming);
    }
    m_world.m_encounterState = EncounterState::None;
    m_world.m_missionFlags[MissionFlag_Combat] = false;

    if (removeShip) {
        m_world.m_encounter.reset();
        if (TileMap* ship = GetEncounterShip()) {
            EntitySimulator& entities = m_simulator.GetEntitySimulator();
            entities.RemoveEntity(*ship, EntitySimulator::kRemoveSilent);
            entities.FlushRemovals();
        }
    }
}

TileMap* EncounterSimulator::GetEncounterShip() const
{
    return m_world.m_encounterShipId != 0 ? m_world.FindTileMap(m_world.m_encounterShipId) : nullptr;
}

void EncounterSimulator::Update(const FrameTime& /*time*/) {}

void EncounterSimulator::HandleInput(UserInput& /*input*/) {}

} // namespace zov
