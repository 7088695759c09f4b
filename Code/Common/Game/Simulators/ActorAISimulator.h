#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace zov {

class Actor;
class Entity;
class OrderPlanner;
class Simulator;
class UserInput;
struct FrameTime;
class WorldState;

// Makes the non-player actors act on their turns. Each AI actor keeps the set of the
// targets it knows (Actor::m_knownTargets, kept for the whole mission); on its turn the
// order planner chooses an order over one or more updates, and the executor here turns
// the order into the matching action ("walk", "attack", "melee", an ability's action),
// with "guard" as the fallback that always ends the turn. Attacks wait for the camera
// to reach the actor so the player sees them. Main thread only.
class ActorAISimulator
{
public:
    // Both outlive the simulator; simulator may be null while nothing needs it (the
    // rules that reach other members of the Simulator then do nothing).
    ActorAISimulator(Simulator* simulator, WorldState& world);
    ~ActorAISimulator();

    ActorAISimulator(const ActorAISimulator&) = delete;
    ActorAISimulator& operator=(const ActorAISimulator&) = delete;

    // One AI step of the active actor: plan, then carry the order out. Nothing while the
    // action rules would not take a new order from it.
    void UpdateActor(const FrameTime& time, Actor& actor);
    // The known-targets debug drawing only.
    void Update(const FrameTime& time);
    // Hands the input to the order planner; never consumes it.
    void HandleInput(UserInput& input);
    void ResetPlanner();

    // Adds the valid targets around the actor that it can see, or that stand in a room
    // of its own region. Known targets are never dropped here.
    void RefreshKnownTargets(Actor& actor);
    // Adds every actor the actor may target to its known targets.
    void CollectKnownTargets(Actor& actor);
    // When id names an actor, every activated actor not of the player's faction learns
    // it as a known target. Nothing for other ids.
    void ShareKnownTarget(uint32_t id);
    // A player actor did something loud, or walking revealed it: as ShareKnownTarget.
    void RevealActor(uint32_t id) { ShareKnownTarget(id); }
    // Every activated actor not of the player's faction forgets the id.
    void ForgetActor(uint32_t id);

    // A flip-direction actor turns to face the target the AI would pick.
    void FaceNearestTarget(Actor& actor);
    // Picks a target within the AI's MaxTargetRange and locks the actor's aim on it;
    // nothing when none is found.
    void AimAtTarget(Actor& actor);
    // Drops the actor's pending order and planning state, before a scripted move.
    void ResetActor(Actor& actor);
    // Once the actor is exhausted: "teleport", else "smoke_bomb"; the tile it leaves
    // joins its last positions (newest first, at most the AI's MaxLastPositions).
    void TryEscapeActions(Actor& actor);

    // The camera has reached the actor (within 40 units), is at rest, or the player is
    // panning it.
    bool IsCameraReady(const Actor& actor) const;

    OrderPlanner& GetPlanner() { return *m_planner; }

    // Process-wide debug switches; nothing turns them on in a release game.
    struct DebugSwitches
    {
        // Lines from each activated AI actor to its known targets.
        bool m_knownTargets = false;
    };
    static DebugSwitches s_debug;

private:
    // Selects the action; when it cannot be selected the order is dropped and "guard"
    // is selected instead. Returns whether the named action was selected.
    bool SelectOrGuard(Actor& actor, std::string_view name);
    // Carries out the actor's pending order, once the sequence queue is idle.
    void ExecuteOrder(Actor& actor, bool cameraReady);
    // The action name of an ability order; empty (and logged) for an index outside the
    // actor's AI abilities.
    std::string_view GetAbilityActionName(const Actor& actor, int32_t abilityIndex) const;
    bool IsTargetFor(const Actor& actor, const Actor& other) const;
    // The id of the region (room id) the tile belongs to; 0 without a tile map or room.
    uint32_t GetRegionAt(const Actor& actor) const;
    void DrawKnownTargets();

    Simulator* m_simulator;
    WorldState& m_world;
    std::unique_ptr<OrderPlanner> m_planner;
    // Reused by the known-target refresh.
    std::vector<Entity*> m_candidates;
};

} // namespace zov
