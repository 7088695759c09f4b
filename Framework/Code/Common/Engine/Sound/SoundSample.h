#pragma once

#include <cstdint>
#include <string>

namespace zov {

class Random;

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

    // Uniform draws from the ranges on the program-wide generator (main thread).
    float RandomVolume() const;
    float RandomPitch() const;

    // The generator the sound bank draws from: the program-wide one, or, while
    // there is none (before the engine's seeding step, or in tools), a
    // fixed-seed stand-in so that a request never fails for want of it.
    static Random& GetRandom();
};

} // namespace zov
