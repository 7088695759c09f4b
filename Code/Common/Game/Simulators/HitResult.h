#pragma once

#include "fpVector2.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zov {

// Where a hit came from; built on the caller's stack for one resolution.
struct DamageSource
{
    // The attacking actor, 0 when none.
    int32_t attackerId = 0;
    // The target's hit shape (a hit-box name), empty when unknown.
    std::string bodyPart;
    fpVector2 position{0.0f, 0.0f};
    // Push given to the target's body.
    fpVector2 impulse{0.0f, 0.0f};
    // Push given to parts knocked off.
    fpVector2 damageImpulse{0.0f, 0.0f};
    // 1 for a direct hit; splash falloff lowers it.
    float damageScale = 1.0f;
};

// The outcome of one hit resolution. Caller-owned; start from a zeroed record,
// since a preview of several hits of one shot carries the overflow flags over.
struct HitResult
{
    // Whole hit points, never negative.
    int32_t damage = 0;
    bool critical = false;
    // A passive ability added damage.
    bool bonus = false;
    // The target takes nothing from this hit (and, in a preview, cannot die).
    bool noEffect = false;
    // The hit took one point of the attacker's damage or crit remainder.
    bool overflowUsed = false;
    bool critOverflowUsed = false;
    // The attacker's perks that took part, filled by the passive abilities.
    std::vector<std::string> perkNames;
};

} // namespace zov
