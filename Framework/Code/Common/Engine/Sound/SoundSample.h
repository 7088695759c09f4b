#pragma once

#include <cstdint>
#include <string>

namespace zov {

// One sound file of a cue, with the ranges its volume and pitch are drawn from
// each time it plays. Immutable once the sound bank has loaded.
struct SoundSample
{
    // Relative to the sounds folder; may lack an extension, which the file
    // layer then looks for.
    std::string m_path;
    float m_volumeMin = 1.0f; // m_volumeMin <= m_volumeMax
    float m_volumeMax = 1.0f;
    float m_pitchMin = 1.0f; // m_pitchMin <= m_pitchMax
    float m_pitchMax = 1.0f;
    int32_t m_group = 0; // the cue's group index

    // Uniform draws from the ranges on the presentation generator.
    float RandomVolume() const;
    float RandomPitch() const;
};

} // namespace zov
