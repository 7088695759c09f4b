#pragma once

#include "mapped_const_string_ref.h"

namespace pugi {
class xml_node;
}

namespace zov {

// A looping sound attached to an object (effects, game objects). The world's sound
// update plays it at Volume x (1 - d^2) x f, d being the listener distance over Range
// clamped to [0, 1] and f the space-map factor of the constants.
struct ConstantSoundInfo
{
    mapped_const_string_ref m_sound;
    float m_volume = 1.0f;
    float m_range = 1500.0f;

    // Reads one element that may be missing (a null element changes nothing): its text
    // is the sound name, attributes Volume and Range override when present.
    void Read(const pugi::xml_node& element);

    bool operator==(const ConstantSoundInfo&) const = default;
};

} // namespace zov
