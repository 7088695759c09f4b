#pragma once

#include "Action.h"
#include "fpVector2.h"
#include "iVector2.h"

#include <cstdint>
#include <memory>
#include <string>

namespace zov {

class GameObject;

// Class "Activate": the actor uses what stands on its tile, an interactable object (a
// console, a door, a shop, a container) or, while roaming, another character, who is
// talked to or offered a place in the crew. While available it puts the prompt (the
// target's name and the verb with any price) beside the target.
//
// It is performed straight after selection. An object is used in OnSelect and the action
// ends in its first update unless that use started a conversation; for a character it
// stays performing while the conversation step is current: it holds the conversation
// until the conversation has taken the input, plans the approach once (the two stand
// apart), then turns the actor towards the partner shortly after it stops walking.
//
// The roam action sets m_targetId just before selecting the action by name and clears it
// afterwards; OnEnd clears it too.
class ActionActivate : public Action
{
public:
    // Seconds after the approach before the actor turns to its partner.
    static constexpr float kFaceDelay = 0.12f;

    explicit ActionActivate(std::shared_ptr<const ActionDefinition> definition);
    ~ActionActivate() override;

    bool CanUse(ActorContext& context) override;
    void OnSelect(ActionContext& context) override;
    // Takes no input of its own.
    bool HandleInput(UserInput& input, ActionContext& context) override;
    void UpdateSelected(const FrameTime& time, ActionContext& context) override;
    void Perform(const FrameTime& time, ActionContext& context) override;
    void OnEnd(ActionContext& context) override;

    // The caller's chosen target; 0 looks the target up at the tile.
    void SetTargetId(uint32_t targetId) { m_targetId = targetId; }
    void ClearTargetId() { m_targetId = 0; }

    // The object of m_targetId when it exists, else the object at tile the actor may
    // interact with; null for none.
    GameObject* GetTarget(const iVector2& tile, ActorContext& context) const;
    // The verb with the price of recruiting or buying target; empty when a required quest
    // is open or nothing is for sale.
    std::string BuildPriceText(ActorContext& context, GameObject& target) const;

    // Entity id of the target chosen by the caller; 0 = none.
    uint32_t m_targetId = 0;
    // Where the actor is to face at the end of the approach; (0, 0) = none.
    fpVector2 m_faceDirection;
    // Seconds left before the actor turns to m_faceDirection.
    float m_faceDelay = 0.0f;
    // The character talked to or recruited; 0 = none.
    uint32_t m_partnerId = 0;
    // From the start of a conversation or recruit offer until the approach is planned.
    bool m_approachPending = false;

private:
    // Once the conversation holds the input: the two stand apart when they are closer
    // than two tiles, and m_faceDirection points at the partner.
    void Approach(ActionContext& context);
};

} // namespace zov
