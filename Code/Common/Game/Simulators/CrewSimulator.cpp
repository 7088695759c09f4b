#include "CrewSimulator.h"

namespace zov {

CrewSimulator::CrewSimulator(Simulator& simulator, WorldState& world) : m_simulator(simulator), m_world(world)
{
    (void)m_simulator;
    (void)m_world;
}

// Unfinished: bodies follow.
void CrewSimulator::Update(const FrameTime& /*time*/) {}
void CrewSimulator::OfferRecruit(int32_t /*actorId*/) {}
bool CrewSimulator::CanAffordRecruit(const Actor& /*actor*/) const { return false; }
void CrewSimulator::RecruitPending() {}
void CrewSimulator::ShowRecruitOffer(int32_t /*actorId*/) {}
void CrewSimulator::OnRecruitAnswer(bool /*yes*/) {}
void CrewSimulator::StartJoining(int32_t /*actorId*/) {}
void CrewSimulator::Recruit(int32_t /*actorId*/) {}
Actor* CrewSimulator::AddToCrew(std::string_view /*name*/, bool /*keepNew*/, bool /*withoutPersona*/) { return nullptr; }
void CrewSimulator::AddToParty(std::string_view /*name*/) {}
Actor* CrewSimulator::SpawnCrewMember(std::string_view /*name*/) { return nullptr; }
void CrewSimulator::SpawnMissingCrew() {}
void CrewSimulator::SpawnCrewAtStations() {}
std::vector<Actor*> CrewSimulator::GetCrewActors() const { return {}; }
bool CrewSimulator::AnyCrewActor() const { return false; }
std::vector<Actor*> CrewSimulator::GetPartyActors() const { return {}; }
bool CrewSimulator::IsCrewMember(std::string_view /*name*/) const { return false; }
bool CrewSimulator::IsCrewActorInWorld(std::string_view /*name*/) const { return false; }
bool CrewSimulator::IsAboardPlayerShip(const Entity& /*entity*/) const { return true; }
iVector2 CrewSimulator::GetStationTile(std::string_view /*name*/, const Actor* /*actor*/, bool /*ignoreOccupied*/) const
{
    return {};
}
iVector2 CrewSimulator::GetStationTile(std::string_view name) const { return GetStationTile(name, nullptr, false); }
void CrewSimulator::SendToStation(Actor& /*actor*/) {}
void CrewSimulator::WalkToStation(Actor& /*actor*/) {}
void CrewSimulator::ReturnCrewToStations() {}
void CrewSimulator::PlaceCrewAtMarkers() {}
iVector2 CrewSimulator::FirstCrewMarkerTile() const { return {}; }
void CrewSimulator::SendCrewToShipPositions() {}
iVector2 CrewSimulator::FindShipPosition(const Actor& /*actor*/) const { return {}; }
void CrewSimulator::SendCrewToBoardingPositions() {}
void CrewSimulator::ReplaceAbsentCrew() {}

} // namespace zov
