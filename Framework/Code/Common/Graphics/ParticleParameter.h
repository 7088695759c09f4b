#pragma once

#include "Curve.h"

#include <memory>

namespace zov {

// One numeric quantity of a particle definition: a base value with an optional
// random spread, shaped by curves over the emitter's cycle and the particle's
// life. The curves are shared between copies of a definition.
struct ParticleParameter
{
    float base = 0.0f;
    float spread = 0.0f;
    std::shared_ptr<const Curve> emitterCurve;
    std::shared_ptr<const Curve> particleCurve;

    ParticleParameter() = default;
    explicit ParticleParameter(float baseValue) : base(baseValue) {}

    // base, plus a fresh draw in [-spread, spread) of the presentation
    // generator when spread is not 0, times the emitter curve at t and the
    // particle curve at age when they are set. Main thread only.
    static float Evaluate(const ParticleParameter& parameter, float t, float age);
};

} // namespace zov
