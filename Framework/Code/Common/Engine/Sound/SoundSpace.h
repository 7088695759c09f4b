#pragma once

#include "ISoundPlayer.h"
#include "Matrix4.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zov {

struct fpVector3;
struct Quaternion;

// A sound player with a moving listener and a distance fall-off, over another
// player that takes listener-relative positions. Each position is turned into
// the listener's frame, and the volume falls with the distance in the
// listener's x-y plane along a quarter sine from the near volume (at the inner
// distance or closer) to the far volume (at the outer distance or beyond).
// Sounds it started are placed again at every Update, so looping sounds follow
// the listener.
//
// The inner player is not owned and must outlive the space. Main thread.
class SoundSpace : public ISoundPlayer
{
public:
    explicit SoundSpace(ISoundPlayer* inner);
    // Stops every sound the space started.
    ~SoundSpace() override;

    SoundSpace(const SoundSpace&) = delete;
    SoundSpace& operator=(const SoundSpace&) = delete;

    // The listener's world position and orientation (a unit quaternion).
    void SetListener(const fpVector3& position, const Quaternion& orientation);
    // Inner distance should lie below the outer one; when they are equal the
    // fall-off is a step: near volume up to the inner distance, far beyond it.
    void SetAttenuation(float innerDistance, float outerDistance, float nearVolume, float farVolume);
    // Once per frame: forgets sounds that ended and places the others again.
    void Update();

    // Positions given here are world positions.
    uint32_t Play(const std::string& name, int32_t loopMode, const float* position, float volume, float pitch) override;
    void Stop(uint32_t handle) override;
    // Stops only the sounds this space started.
    void StopAll() override;
    void SetPitch(uint32_t handle, float pitch) override;
    // Stored for the next Update; ignored for a handle the space did not start.
    void SetPosition(uint32_t handle, const float* position, float volume) override;
    bool IsPlaying(uint32_t handle) const override;

    // The listener-relative position and attenuated volume of a world position.
    void Spatialise(const float* position, float volume, float* relative, float& attenuated) const;

private:
    struct Entry
    {
        uint32_t m_handle;
        std::array<float, 3> m_position; // world position
        float m_volume;                  // as asked, before attenuation
    };

    ISoundPlayer* m_inner;
    std::vector<Entry> m_entries; // in the order the sounds were started
    Matrix4 m_listener = Matrix4::Identity();
    float m_innerDistance = 0.0f;
    float m_outerDistance = 1.0f;
    float m_nearVolume = 1.0f;
    float m_farVolume = 1.0f;
};

} // namespace zov
