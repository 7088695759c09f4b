#pragma once

#include "ISoundPlayer.h"

#include <cstdint>
#include <string>
#include <unordered_map>

namespace zov {

// The sound player of runs without an audio device. Nothing sounds, but the
// sounds are kept as a real player keeps them: a handle per play, a looped
// sound plays until it is stopped, and its pitch, position and volume follow
// the calls. A sound played once has no length in silence: it is over as soon
// as it starts (its handle is valid and IsPlaying answers false). An empty cue
// name plays nothing (handle 0). Main thread.
class NullSoundPlayer : public ISoundPlayer
{
public:
    struct Sound
    {
        std::string cue;
        float position[3] = {0.0f, 0.0f, 0.0f};
        float volume = 1.0f;
        float pitch = 1.0f;
    };

    uint32_t Play(const std::string& name, int32_t loopMode, const float* position, float volume, float pitch) override;
    void Stop(uint32_t handle) override;
    void StopAll() override;
    void SetPitch(uint32_t handle, float pitch) override;
    void SetPosition(uint32_t handle, const float* position, float volume) override;
    bool IsPlaying(uint32_t handle) const override;

    // The looped sound of the handle while it plays, else null.
    const Sound* FindSound(uint32_t handle) const;
    // Plays asked for (handle 0 excluded) over the player's life.
    uint32_t GetPlayCount() const { return m_plays; }

private:
    uint32_t m_lastHandle = 0;
    uint32_t m_plays = 0;
    std::unordered_map<uint32_t, Sound> m_looping;
};

} // namespace zov
