/*
 * Computes a parameter's value by adding the random spread before the curves scale the sum: base
 * 10, spread 2 and one curve at 0.5 give 4 to 6.
 */
#include "ParticleParameter.h"

#include "Random.h"

namespace zov {

float ParticleParameter::Evaluate(const ParticleParameter& parameter, float t, float age)
{
    float value = parameter.base;
    if (parameter.spread != 0.0f) {
        value += GetPresentationRandom().NextFloatRange(-parameter.spread, parameter.spread);
    }
    if (parameter.emitterCurve) {
        value *= parameter.emitterCurve->Evaluate(t);
    }
    if (parameter.particleCurve) {
        value *= parameter.particleCurve->Evaluate(age);
    }
    return value;
}

} // namespace zov
