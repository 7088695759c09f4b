#pragma once

#include "IMusicDriver.h"

#include <cstdint>
#include <string>

namespace zov {

// The music driver of runs without an audio device. Nothing sounds, but the
// driver keeps a real driver's state: the loaded track, playing, paused,
// looped, suspended and the volume. A track played looped plays until it is
// stopped or paused; a track played once has no length in silence and ends at
// the next update. A play command without a loaded track plays nothing.
// Main thread.
class NullMusicDriver : public IMusicDriver
{
public:
    void Load(const std::string& name) override;
    void Command(int32_t command) override;
    void SetVolume(float volume) override;
    void SetAbsoluteVolume(bool absolute) override;
    void Update() override;
    bool IsPlaying() const override { return m_playing; }

    const std::string& GetTrack() const { return m_track; }
    bool IsPaused() const { return m_paused; }
    bool IsLooped() const { return m_looped; }
    bool IsSuspended() const { return m_suspended; }
    float GetVolume() const { return m_volume; }

private:
    std::string m_track;
    float m_volume = 1.0f;
    bool m_playing = false;
    bool m_paused = false;
    bool m_looped = false;
    bool m_suspended = false;
};

} // namespace zov
