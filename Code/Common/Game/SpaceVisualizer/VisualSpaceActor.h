#pragma once

#include "fpRect.h"
#include "fpVector2.h"
#include "mapped_const_string_ref.h"

#include <cstdint>
#include <memory>
#include <string>

namespace zov {

class RigidCharacter;

// The drawn state of one ship of the space map: its character, mirrored to the travel
// direction and tilted, playing "Move" or "Idle". Keyed by the actor's id in the
// SpaceVisualizer, which drops it when the world removes the actor.
class VisualSpaceActor
{
public:
    explicit VisualSpaceActor(int32_t actorId) : m_actorId(actorId) {}

    // The culling box moved to the actor's position.
    fpRect GetWorldBox(const fpVector2& actorPosition) const;

    int32_t m_actorId;
    // May be empty: a ship without a space character draws nothing.
    std::shared_ptr<RigidCharacter> m_character;
    std::string m_animation;
    mapped_const_string_ref m_characterName;
    // Relative to the actor position.
    fpRect m_cullBox;
    // The box overlapped the view at the last update.
    bool m_visible = false;
};

} // namespace zov
