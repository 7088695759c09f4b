#pragma once

#include <cstdint>
#include <vector>

namespace zov {

class Simulator;
class UserInput;
struct FrameTime;
class WorldState;

// Wakes actors up: an actor that is not activated takes no part in the fight until the
// player can see it. So far only the sight activation exists; the intros, alert
// conversations and triggers of the woken come with the rest of the actor rules.
class ActorAlertSimulator
{
public:
    ActorAlertSimulator(Simulator* simulator, WorldState& world);

    ActorAlertSimulator(const ActorAlertSimulator&) = delete;
    ActorAlertSimulator& operator=(const ActorAlertSimulator&) = delete;

    // The activation pass, in tactics only: every actor not yet activated that is not
    // blocked from alert, stands on the graph and whose tile is out of the fog becomes
    // activated; an activated actor of another faction than the player's raises the
    // world's combat flag. The newly woken are listed for their intros.
    void ActivateAlertedActors();

    // Ids woken by the passes so far, in order; each actor at most once.
    const std::vector<uint32_t>& GetNewlyActivated() const { return m_newlyActivated; }
    void ClearNewlyActivated() { m_newlyActivated.clear(); }

    // The least forms until the intros come: nothing to update, no input consumed.
    void Update(const FrameTime& time);
    bool HandleInput(UserInput& input);
    // Ends the current enemy intro step at once.
    void SkipEnemyIntro();

private:
    Simulator* m_simulator;
    WorldState& m_world;
    std::vector<uint32_t> m_newlyActivated;
};

} // namespace zov
