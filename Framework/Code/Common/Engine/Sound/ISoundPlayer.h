#pragma once

#include <cstdint>
#include <string>

namespace zov {

// What every caller uses to play sound effects. A cue is requested by name; the
// player picks one of its samples and returns a handle to the sound, 0 meaning
// that nothing plays (unknown cue, sample not decoded yet, no free slot, no
// audio). Handles of sounds that have ended or been replaced are stale: the
// operations ignore them and IsPlaying answers false.
//
// Positions are three floats (x, y, z) relative to the listener; a null
// position means the listener's own place. Main thread.
class ISoundPlayer
{
public:
    virtual ~ISoundPlayer() = default;

    // loopMode 1 loops the sound until stopped; any other value plays it once.
    // volume and pitch multiply the values drawn for the sample.
    virtual uint32_t Play(const std::string& name, int32_t loopMode, const float* position, float volume,
                          float pitch) = 0;
    virtual void Stop(uint32_t handle) = 0;
    virtual void StopAll() = 0;
    virtual void SetPitch(uint32_t handle, float pitch) = 0;
    virtual void SetPosition(uint32_t handle, const float* position, float volume) = 0;
    virtual bool IsPlaying(uint32_t handle) const = 0;
};

} // namespace zov
