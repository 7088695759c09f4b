#pragma once

#include <cstdint>
#include <string>

namespace zov {

// Plays music tracks one at a time, with fades between them. The engine owns
// two, so that two tracks can sound at once; which plays what is up to the
// callers. Track names have no extension. Main thread.
class IMusicPlayer
{
public:
    virtual ~IMusicPlayer() = default;

    // Stops the track: fading out over fade seconds, or at once for fade <= 0.
    // Forgets any track waiting for the fade-out to end.
    virtual void Stop(float fade) = 0;
    virtual void Load(const std::string& name) = 0;
    // mode 1 plays looped, any other value once; fades in over fadeIn seconds.
    virtual void Start(int32_t mode, float fadeIn) = 0;
    // Plays the track, fading out the current one first (see MusicPlayer).
    virtual void PlayTrack(const std::string& name, int32_t mode, float fade) = 0;
    virtual void SetPaused(bool paused) = 0;
    virtual bool IsPlaying() const = 0;
    // absolute: volume is used as it is, without the music volume setting.
    virtual void SetVolume(bool absolute, float volume) = 0;
};

} // namespace zov
