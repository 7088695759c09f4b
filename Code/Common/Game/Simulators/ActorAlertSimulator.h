#pragma once

#include "fpVector2.h"

#include <cstdint>
#include <vector>

namespace zov {

class Actor;
class Simulator;
class UserInput;
struct FrameTime;
class WorldState;

// Wakes actors up. An actor that is not activated takes no part in the fight until the
// player can see it (or it is hurt, or it is the player's). The pass marks the world as
// alerted, starts the woken actors' alert conversations and triggers, and queues one
// "enemyIntro" camera step per group of woken enemies that stand close on screen; the
// intros are ordered so the tour ends near the active actor. Update holds each intro on
// screen for its linger time. An actor is activated and considered for an intro at most
// once per mission; neither is ever undone here. Main thread only.
class ActorAlertSimulator
{
public:
    // Both outlive the member. Without a simulator (bare world tests) the pass only
    // activates: no intros, conversations or triggers. Reads the separate-intro
    // distances once, here.
    ActorAlertSimulator(Simulator* simulator, WorldState& world);

    ActorAlertSimulator(const ActorAlertSimulator&) = delete;
    ActorAlertSimulator& operator=(const ActorAlertSimulator&) = delete;

    // The activation pass, in tactics only. Safe to re-enter from the trigger actions it
    // runs: each pass keeps its own lists.
    void ActivateAlertedActors();

    // Ids woken by the last pass, in actor-table order.
    const std::vector<uint32_t>& GetNewlyActivated() const { return m_newlyActivated; }
    void ClearNewlyActivated() { m_newlyActivated.clear(); }

    // Finishes the current "enemyIntro" step once it has lingered long enough, was
    // skipped, or has no actor left worth showing.
    void Update(const FrameTime& time);
    // Never consumes.
    bool HandleInput(UserInput& input);
    // Marks the current "enemyIntro" step as skipped; Update then finishes it.
    void SkipEnemyIntro();

private:
    // Woken actors introduced by one camera step; centre is the mean of the members'
    // camera focus points.
    struct IntroGroup
    {
        std::vector<int32_t> m_actorIds;
        fpVector2 m_centre;
    };

    void JoinIntroGroup(const Actor& actor, std::vector<IntroGroup>& groups) const;
    void RecomputeCentre(IntroGroup& group) const;
    // Nearest-neighbour chain from the active actor, filled from the back, so the group
    // nearest to the active actor comes last.
    void OrderGroupsTowardActiveActor(std::vector<IntroGroup>& groups) const;
    void StartAlertReactions(const std::vector<uint32_t>& woken);

    Simulator* m_simulator;
    WorldState& m_world;
    float m_separateIntroDistanceX = 0.0f;
    float m_separateIntroDistanceY = 0.0f;
    std::vector<uint32_t> m_newlyActivated;
};

} // namespace zov
