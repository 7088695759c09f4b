#pragma once

#include "Action.h"
#include "Path.h"
#include "iVector2.h"

#include <cstdint>
#include <memory>
#include <string>

namespace zov {

class GameObject;

// Free movement while roaming, class "Roam": the default action of the leader outside
// combat. It steers the actor one step per frame by the movement keys, along a planned
// route after a click, or towards the pointer while the button is held. A click on an
// object the actor can use walks there and selects the "activate" action on arrival; a
// click on a door in a ladder shaft walks to its nearer side and opens it.
//
// It is never confirmed, so it never performs: it stays selected until the game leaves
// roaming or another action is selected.
class ActionRoam : public Action
{
public:
    // Seconds the button must be held before holding steers the actor.
    static constexpr float kHoldDelay = 0.5f;
    // World units the pointer must be off the view's centre on an axis to step on it.
    static constexpr float kHoldDeadZone = 100.0f;

    explicit ActionRoam(std::shared_ptr<const ActionDefinition> definition);
    ~ActionRoam() override;

    // Steers; always false, so the rest of the HUD still sees the input.
    bool HandleInput(UserInput& input, ActionContext& context) override;
    // Stops the actor, follows the route and takes this frame's step.
    void UpdateSelected(const FrameTime& time, ActionContext& context) override;

    // The route of a click; its node entries run from the destination back to the actor.
    Path m_path;
    // This frame's step (components -1, 0 or 1); reset after each step.
    iVector2 m_moveDir{0, 0};
    // The last vertical step chosen while climbing.
    iVector2 m_lastDir{0, 0};
    // Seconds since the last reset; drives hold-to-move.
    float m_holdTime = 0.0f;
    bool m_holdActive = false;
    // The last input came from the movement keys or stick.
    bool m_keysActive = false;
    // The action selected on arrival (the activate action's name); empty for none.
    std::string m_pendingActionName;
    // A door opened on arrival; 0 for none.
    uint32_t m_doorId = 0;

private:
    void Reset();
    void HandleClick(UserInput& input, ActionContext& context);
    void HandleHold(UserInput& input, ActionContext& context);
    void HandleArrival(ActionContext& context);
    // Chooses the nearer side of a door in a ladder shaft as the click tile.
    void ChooseDoorSide(ActionContext& context, const GameObject& door, const iVector2& start, iVector2& clickTile);
    // A route from start to goal with the actor's movement flags and no practical cost
    // limit; empty when there is none.
    void PlanRoute(ActionContext& context, const iVector2& start, const iVector2& goal, Path& out) const;
    void FollowRoute(ActionContext& context);
    void DrawDebug(ActionContext& context) const;
};

} // namespace zov
