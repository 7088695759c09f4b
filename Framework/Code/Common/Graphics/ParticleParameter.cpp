#include "ParticleParameter.h"

#include "Random.h"

namespace zov {

Random& GetParticleRandom()
{
    if (Random* global = GetGlobalRandom()) {
        return *global;
    }
    static Random fallback(0x2545F491u, 0x9E3779B9u);
    return fallback;
}

float ParticleParameter::Evaluate(const ParticleParameter& parameter, float t, float age)
{
    float value = parameter.base;
    if (parameter.spread != 0.0f) {
        value += GetParticleRandom().NextFloatRange(-parameter.spread, parameter.spread);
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
