#pragma once

#include "PackedColor.h"
#include "fpVector2.h"

#include <cstdint>

namespace zov {

// The placement shared by an effect and all its descendants: its owner moves,
// turns, mirrors, tints, scales and stops the whole effect through these
// fields, written directly. Main thread only.
struct ParticleCommon
{
    fpVector2 position;    // the emitter, in the owner's space
    fpVector2 gravity;     // particles accelerate by gravity x ParticleGravityScale x 100
    float rotation = 0.0f; // radians
    float scale = 1.0f;
    float depth = 0.0f;    // z of every particle quad
    bool mirrored = false; // negates every angle the effect adds, not positions
    bool stopped = false;  // emits nothing; live particles play out
    float rateScale = 1.0f;
    uint32_t color = GetWhiteColor(); // packed, multiplied into every particle's colour
};

} // namespace zov
