#pragma once

#include "CurveType.h"
#include "fpVector2.h"

#include <cstdint>

namespace zov {

// A running per-entity timer (the hit flash reads it). Not saved.
struct EntityTimerRecord
{
    uint32_t m_entityId = 0;
    float m_remaining = 0.0f;
    float m_duration = 0.0f;
};

// A running per-entity jitter whose strength fades along its curve. Not saved.
struct EntityShakeRecord
{
    uint32_t m_entityId = 0;
    fpVector2 m_offset{0.0f, 0.0f};
    float m_remaining = 0.0f;
    float m_duration = 1.0f;
    float m_amplitude = 0.0f;
    CurveType m_curve = CurveType::Linear;
};

} // namespace zov
