#pragma once

#include "iVector2.h"

#include <cstdint>
#include <random>
#include <string_view>
#include <vector>

namespace zov {

struct FrameTime;
class Actor;
class Entity;
class Simulator;
class WorldState;

// Crew membership, recruiting and the crew's stations.
//
// Recruiting runs as a small state machine over one pending character: an offer is shown
// once no conversation runs, the buy menu's answer moves it on, and the tick recruits once
// the success conversation is over. None of it is saved: a mission loaded mid-offer starts
// idle. Main thread only.
class CrewSimulator
{
public:
    enum RecruitState : int32_t
    {
        kRecruitIdle = 0,
        kRecruitShowOffer = 1,
        kRecruitWaitAnswer = 2,
        kRecruitAccepted = 3,
        kRecruitDeclined = 4,
        kRecruitJoining = 5,
    };

    // Both outlive the member.
    CrewSimulator(Simulator& simulator, WorldState& world);
    CrewSimulator(const CrewSimulator&) = delete;
    CrewSimulator& operator=(const CrewSimulator&) = delete;
    // The recruiting tick.
    void Update(const FrameTime& time);

    // Recruiting.
    // Starts an offer for the character: its asking conversation first, else the buy menu.
    void OfferRecruit(int32_t actorId);
    // Whether the campaign's money and reputation cover the character's price.
    bool CanAffordRecruit(const Actor& actor) const;
    // Recruits the pending character now (the end of its success conversation).
    void RecruitPending();
    void ShowRecruitOffer(int32_t actorId);
    void OnRecruitAnswer(bool yes);
    void StartJoining(int32_t actorId);
    void Recruit(int32_t actorId);
    int32_t GetPendingRecruit() const { return m_pendingRecruit; }
    int32_t GetRecruitState() const { return m_recruitState; }

    // Crew membership.
    // Makes the named character a crew member; returns the actor of that definition in the
    // world, or null. keepNew (a recruit) changes nothing yet: the lists record an id in
    // their id histories when they issue it.
    Actor* AddToCrew(std::string_view name, bool keepNew, bool withoutPersona);
    void AddToParty(std::string_view name);
    Actor* SpawnCrewMember(std::string_view name);
    void SpawnMissingCrew();
    void SpawnCrewAtStations();

    // Queries.
    std::vector<Actor*> GetCrewActors() const;
    bool AnyCrewActor() const;
    std::vector<Actor*> GetPartyActors() const;
    bool IsCrewMember(std::string_view name) const;
    bool IsCrewActorInWorld(std::string_view name) const;
    bool IsAboardPlayerShip(const Entity& entity) const;

    // Placement.
    iVector2 GetStationTile(std::string_view name, const Actor* actor, bool ignoreOccupied) const;
    iVector2 GetStationTile(std::string_view name) const;
    void SendToStation(Actor& actor);
    // A forced walk to the actor's station on the player ship.
    void WalkToStation(Actor& actor);
    void ReturnCrewToStations();
    // Sets the crew down at the boarded ship's crew positions; actors beyond the number of
    // positions stay where they stand.
    void PlaceCrewAtMarkers();
    iVector2 FirstCrewMarkerTile() const;
    void SendCrewToShipPositions();
    iVector2 FindShipPosition(const Actor& actor) const;
    void SendCrewToBoardingPositions();
    void ReplaceAbsentCrew();

private:
    // A recruit whose price the money does not cover is refused with the shop's popup
    // (nothing charged, nobody joins); true when refused.
    bool RefuseUnaffordableRecruit(const Actor& actor);

    Simulator& m_simulator;
    WorldState& m_world;
    int32_t m_pendingRecruit = 0;
    int32_t m_recruitState = kRecruitIdle;
    // Orders boarding positions of equal priority differently from boarding to boarding.
    std::minstd_rand m_boardingShuffle;
};

} // namespace zov
