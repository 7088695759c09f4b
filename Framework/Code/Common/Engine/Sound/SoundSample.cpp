#include "SoundSample.h"

#include "Random.h"

namespace zov {

Random& SoundSample::GetRandom()
{
    if (Random* global = GetGlobalRandom()) {
        return *global;
    }
    static Random standIn(0x5eed, 0xa0d10);
    return standIn;
}

float SoundSample::RandomVolume() const
{
    return GetRandom().NextFloatRange(m_volumeMin, m_volumeMax);
}

float SoundSample::RandomPitch() const
{
    return GetRandom().NextFloatRange(m_pitchMin, m_pitchMax);
}

} // namespace zov
