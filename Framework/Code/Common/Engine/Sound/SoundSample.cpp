/*
 * Draws a sample's volume and pitch for one play, each from its own stored range.
 */
#include "SoundSample.h"

#include "Random.h"

namespace zov {

float SoundSample::RandomVolume() const
{
    return GetPresentationRandom().NextFloatRange(m_volumeMin, m_volumeMax);
}

float SoundSample::RandomPitch() const
{
    return GetPresentationRandom().NextFloatRange(m_pitchMin, m_pitchMax);
}

} // namespace zov
