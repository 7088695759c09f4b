#pragma once

#include "mapped_const_string_ref.h"

#include <cstdint>

namespace zov {

class InputArchive;
class OutputArchive;

// The track the music simulator should play and the cross-fade from the previous one.
struct MusicRequest
{
    void Save(OutputArchive& archive) const;
    // Throws InputArchive::CorruptData ("Invalid PlaybackMode" for a mode of 2 or
    // more); the request is unchanged then.
    void Load(InputArchive& archive);

    bool operator==(const MusicRequest&) const = default;

    mapped_const_string_ref m_previousTrack;
    mapped_const_string_ref m_currentTrack;
    float m_fadeDuration = 0.0f; // seconds
    float m_fadeElapsed = 0.0f;  // seconds
    bool m_fadePaused = false;
    // 0 or 1.
    int32_t m_playbackMode = 0;
};

} // namespace zov
