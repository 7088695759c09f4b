#pragma once

#include "mapped_const_string_ref.h"

#include <cstdint>

namespace zov {

// A family of cues that share a fixed set of simultaneous-sound slots (one
// OpenAL source each). Immutable once the sound bank has loaded.
struct SoundGroup
{
    mapped_const_string_ref m_name;
    // Sources reserved for the group; never negative (the loader clamps).
    int32_t m_maxSimultaneousSounds = 0;
    // When set, a request finding every slot busy is refused instead of
    // cutting the oldest sound.
    bool m_notInterruptible = false;
};

} // namespace zov
