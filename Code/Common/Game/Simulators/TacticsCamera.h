#pragma once

#include "fpVector2.h"

namespace zov {

struct FrameTime;
class GameObject;
class Simulator;
class UserInput;
class WorldState;

// The tactical camera.
// Main thread only.
class TacticsCamera
{
public:
    // Both outlive the member.
    TacticsCamera(Simulator& simulator, WorldState& world);
    TacticsCamera(const TacticsCamera&) = delete;
    TacticsCamera& operator=(const TacticsCamera&) = delete;
    void Update(const FrameTime& time);
    void HandleInput(UserInput& input);

    // Where the camera looks at an actor: the centre of its box, raised by the height
    // offset of the current game state.
    fpVector2 GetFocusPoint(const GameObject& actor) const;
    // Puts the camera on the actor at once (mission start and load).
    void SnapTo(const GameObject& actor);
    // Gives the camera back to automatic focus; null focuses on nothing.
    void FocusOn(const GameObject* actor);
    // A game object took damage. The camera does not react yet.
    void OnObjectHit(GameObject& target);

private:
    [[maybe_unused]] Simulator& m_simulator;
    [[maybe_unused]] WorldState& m_world;
};

} // namespace zov
