#pragma once

#include "fpVector2.h"

namespace zov {

// Aim offsets an actor samples (with SlerpVector2) between its nine reference angles.
// Filled by the aim code; zero until then.
struct AimOffsetTable
{
    struct Entry
    {
        fpVector2 m_offset;
        float m_angle = 0.0f;
    };

    float m_value = 0.0f;
    // True when the entries span the full circle, not only the front half.
    bool m_fullCircle = false;
    Entry m_entries[9] = {};
};

} // namespace zov
