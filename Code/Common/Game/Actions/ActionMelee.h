#pragma once

#include "Action.h"
#include "ActionTargetList.h"

#include <cstdint>
#include <memory>
#include <unordered_set>

namespace zov {

class Actor;
class GameObject;

// The close attack, class "Melee": the actor picks one of the targets beside it (the
// actor simulation keeps that list), turns to it, punches and, when the blow's delay
// runs out, hits it. The target may dodge ("DodgeMelee") and may hurt the attacker back
// ("MeleeReturnDamage", dodged or not). "ExtraAttacks" strikes the same target again;
// an actor whose definition has "MeleeSurround" strikes every target beside it in turn.
// Main thread only.
class ActionMelee : public Action, public ActionTargetList
{
public:
    explicit ActionMelee(std::shared_ptr<const ActionDefinition> definition);
    ~ActionMelee() override;

    bool CanUse(ActorContext& context) override;
    void OnSelect(ActionContext& context) override;
    bool HandleInput(UserInput& input, ActionContext& context) override;
    void Confirm(ActionContext& context) override;
    void OnActionButton(ActionContext& context) override;
    void UpdateSelected(const FrameTime& time, ActionContext& context) override;
    void Perform(const FrameTime& time, ActionContext& context) override;
    void OnEnd(ActionContext& context) override;

    // Past the blow by this much (seconds below 0) a punch that still plays is told "done".
    static constexpr float kPunchOverrun = -2.0f;

    uint32_t m_currentTargetId = 0;
    // Seconds until the blow lands; 0 when idle, negative once it has landed.
    float m_attackTimer = 0.0f;
    int32_t m_extraAttacksLeft = 0;
    // The targets struck during this use (surround mode skips them).
    std::unordered_set<uint32_t> m_hitTargets;

private:
    // Set when an attack starts, cleared when its blow lands.
    bool m_blowPending = false;

    // Signals the punch and sets the timer to the definition's delay.
    void StartAttack(ActionContext& context);
    // The blow on the current target: dodge, return damage, hit effect and damage.
    void LandBlow(ActionContext& context);
    // Turns the actor towards target when it faces away.
    static void FaceTarget(Actor& actor, const GameObject& target);
};

} // namespace zov
