#pragma once

namespace zov {

class Simulator;
class UserInput;
struct FrameTime;
class TileMap;
class WorldState;

// Turns encounter requests into running encounters and tears them down. For now only
// the end of an encounter, which the ships' undocking calls; the start and the switch
// come with the rest of the encounter rules. Main thread only.
class EncounterSimulator
{
public:
    EncounterSimulator(Simulator& simulator, WorldState& world);

    EncounterSimulator(const EncounterSimulator&) = delete;
    EncounterSimulator& operator=(const EncounterSimulator&) = delete;

    // The encounter switch; nothing yet while no switch is asked for.
    void Update(const FrameTime& time);
    void HandleInput(UserInput& input);
    // While an encounter switch loads on the worker thread; the Simulator then runs its
    // first steps only.
    bool IsSwitchLoading() const { return m_switchLoading; }

    // Ends the current encounter; nothing without one. With removeShip the encounter is
    // forgotten and its ship leaves the world at once; without (the crew leaves the
    // ship) both stay.
    void EndEncounter(bool removeShip);

    // The encounter's ship, or null.
    TileMap* GetEncounterShip() const;

private:
    Simulator& m_simulator;
    WorldState& m_world;

public:
    // Set while the switch loads; tests set it to stand for one.
    bool m_switchLoading = false;
};

} // namespace zov
