#pragma once

#include <cstdint>

namespace zov {

class Door;
class GameObject;
struct GraphNode;
class Simulator;
struct FrameTime;
class WorldState;

// Opens, closes and locks doors and switches objects between enabled and disabled,
// with their sounds, animation inputs, collision categories and walk-graph state.
// The interaction handlers themselves come with the rest of the interaction rules.
// Main thread only.
class InteractionSimulator
{
public:
    InteractionSimulator(Simulator& simulator, WorldState& world);
    ~InteractionSimulator();

    InteractionSimulator(const InteractionSimulator&) = delete;
    InteractionSimulator& operator=(const InteractionSimulator&) = delete;

    void Update(const FrameTime& time);

    // Enables or disables the object; unless silent plays its enable or disable sound.
    // Returns the walk-graph node that re-applying it to the graph used (null without).
    GraphNode* SetObjectActive(GameObject& object, bool enabled, bool silent);

    // Opens or closes (and locks or unlocks) a door. Nothing at all when the door
    // already is in that state. A door closing on an actor of another faction than the
    // player's kills it; a player actor in the doorway is left alone.
    void SetDoorOpen(Door& door, bool open, bool locked, bool animate);

    // The actor interacts with the object through the mask's kinds of interaction;
    // true when a handler ran. No handler runs yet: false.
    bool InteractById(uint32_t actorId, uint32_t targetId, uint32_t mask, bool activate, bool force);

private:
    Simulator& m_simulator;
    WorldState& m_world;
};

} // namespace zov
