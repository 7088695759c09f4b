#pragma once

#include "ActorAISimulator.h"
#include "ActorAlertSimulator.h"
#include "ActorMovementSimulator.h"
#include "fpVector2.h"
#include "iVector2.h"

#include <cstdint>
#include <string_view>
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

    // Actor queries and movement commands (ActorSimulator_Queries.cpp).
    // Every moving object at rest, and no actor walking or about to land.
    bool IsSettled() const;
    // Ids of the standing, non-flying entities of another faction than actor's one column
    // beside tile (up to one row off), from the actor table or else the game objects.
    void CollectAdjacentActors(const Actor& actor, const iVector2& tile, bool actorTable,
                               std::vector<uint32_t>& out) const;
    bool HasAdjacentActors(const Actor& actor, const iVector2& tile, bool actorTable);
    bool IsOnSpecialNode(const Actor& actor) const;
    // Appends the ids of the objects in the tile-sized box centred on position.
    void CollectEntitiesAtTile(const fpVector2& position, std::vector<uint32_t>& out);
    // Its tile is revealed, or, while it walks, its destination's.
    bool IsActorVisible(const Actor& actor) const;
    // The tile its path ends on; its own tile without a path.
    iVector2 GetPathHeadTile(const Actor& actor) const;
    // Sends the actor walking to tile. False when another actor stands there (unless
    // forced), when the actor is off the graph or when no path leads there; true for
    // its own tile.
    bool MoveActorTo(Actor& actor, const iVector2& tile, bool force);
    // The usable object of the highest Priority on the actor's tile (or on tile for
    // actorId), the later one winning a tie; null when none.
    GameObject* FindInteractionTarget(const Actor& actor, uint32_t interactionMask);
    GameObject* FindInteractionTarget(const iVector2& tile, uint32_t actorId, uint32_t interactionMask);
    std::vector<Actor*> GetActorsOnSameTileMap() const;
    // The first in table order; null when none.
    Actor* FindActorByDefinitionName(std::string_view name) const;
    // After a walk of distance: a sprint past the remaining movement costs a sprinter
    // its remaining actions; the remaining movement becomes 0.
    void SpendMovement(Actor& actor, float distance);
    // Called by the damage rules: wakes the actor and counts the damage for its shrug.
    void OnActorDamaged(Actor& actor, int32_t amount);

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
    // Reused by the queries.
    std::vector<PhysicsObject*> m_queryObjects;
    std::vector<uint32_t> m_adjacentIds;
};

} // namespace zov
