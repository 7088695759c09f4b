/*
 * Hands out a new handle for each named play but stores only looped sounds, so the map of looped
 * sounds is the whole answer to what is playing. Later calls look the handle up there, and one
 * that is stopped, played once or unknown has no effect.
 */
#include "NullSoundPlayer.h"

namespace zov {

namespace {

// A null source gives the origin, so callers may pass no position.
void CopyPosition(float (&to)[3], const float* from)
{
    for (int i = 0; i < 3; ++i) {
        to[i] = from != nullptr ? from[i] : 0.0f;
    }
}

} // namespace

uint32_t NullSoundPlayer::Play(const std::string& name, int32_t loopMode, const float* position, float volume,
                               float pitch)
{
    if (name.empty()) {
        return 0;
    }
    ++m_plays;
    // Handles never repeat while their sound may still be asked about; 0 is
    // never one.
    if (++m_lastHandle == 0) {
        m_lastHandle = 1;
    }
    // Any other mode leaves no entry, which is why IsPlaying is false for it straight away.
    if (loopMode == 1) {
        Sound& sound = m_looping[m_lastHandle];
        sound.cue = name;
        CopyPosition(sound.position, position);
        sound.volume = volume;
        sound.pitch = pitch;
    }
    return m_lastHandle;
}

void NullSoundPlayer::Stop(uint32_t handle)
{
    m_looping.erase(handle);
}

void NullSoundPlayer::StopAll()
{
    m_looping.clear();
}

void NullSoundPlayer::SetPitch(uint32_t handle, float pitch)
{
    auto found = m_looping.find(handle);
    if (found != m_looping.end()) {
        found->second.pitch = pitch;
    }
}

void NullSoundPlayer::SetPosition(uint32_t handle, const float* position, float volume)
{
    auto found = m_looping.find(handle);
    if (found != m_looping.end()) {
        CopyPosition(found->second.position, position);
        found->second.volume = volume;
    }
}

bool NullSoundPlayer::IsPlaying(uint32_t handle) const
{
    return m_looping.count(handle) != 0;
}

// The pointer lasts until that sound is stopped; adding other sounds does not move map elements.
const NullSoundPlayer::Sound* NullSoundPlayer::FindSound(uint32_t handle) const
{
    auto found = m_looping.find(handle);
    return found != m_looping.end() ? &found->second : nullptr;
}

} // namespace zov
