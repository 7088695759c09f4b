#pragma once

#include "fpVector2.h"
#include "mapped_const_string_ref.h"

namespace zov {

// A sound the mission asks the presentation to play this frame.
struct SoundRequest
{
    mapped_const_string_ref m_name;
    // World position; (0, 0) for a non-positional sound.
    fpVector2 m_position{0.0f, 0.0f};
    float m_volume = 1.0f;
    float m_pitch = 1.0f;
    bool m_nonPositional = false;
};

} // namespace zov
