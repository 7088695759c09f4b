#pragma once

#include "ActorAISimulator.h"
#include "ActorAlertSimulator.h"
#include "ActorMovementSimulator.h"
#include "iVector2.h"

#include <vector>

namespace zov {

class Actor;
class GameObject;
class PhysicsObject;
class Simulator;
class UserInput;
struct FrameTime;
class WorldState;

// The actor rules of a mission and their sub-simulators. So far it holds the queries
// that the world's other rules share (who is the player's, who stands where) and the
// parts of the movement, AI and alert rules that the tile-map rules call.
class ActorSimulator
{
public:
    // Both outlive the simulator; simulator may be null while nothing needs it.
    ActorSimulator(Simulator* simulator, WorldState& world);

    ActorSimulator(const ActorSimulator&) = delete;
    ActorSimulator& operator=(const ActorSimulator&) = delete;

    // The actor's faction is the world's player faction.
    // Per-actor movement, aiming and actions come with the actor rules.
    void Update(const FrameTime& time);
    void HandleInput(UserInput& input);

    bool IsPlayerActor(const Actor& actor) const;

    // The actor (or, with overlap, any game object) standing on the tile: first the
    // game objects the physics finds in the tile's box, then the actors walking toward
    // it. An actor counts only while it has no path and is not exclude. Null when none.
    GameObject* FindActorAtTile(const iVector2& tile, const Actor* exclude, bool overlap);

    ActorMovementSimulator& GetMovement() { return m_movement; }
    ActorAISimulator& GetAI() { return m_ai; }
    ActorAlertSimulator& GetAlert() { return m_alert; }

private:
    Simulator* m_simulator;
    WorldState& m_world;
    ActorMovementSimulator m_movement;
    ActorAISimulator m_ai;
    ActorAlertSimulator m_alert;
    // Reused by FindActorAtTile.
    std::vector<PhysicsObject*> m_queryResults;
};

} // namespace zov
