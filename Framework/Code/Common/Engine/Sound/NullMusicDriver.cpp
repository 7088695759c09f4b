/*
 * Keeps a track name and a few state flags in step with the commands given, so code polling
 * IsPlaying sees tracks start, pause and end although nothing sounds.
 */
#include "NullMusicDriver.h"

namespace zov {

void NullMusicDriver::Load(const std::string& name)
{
    m_track = name;
    m_playing = false;
    m_paused = false;
}

void NullMusicDriver::Command(int32_t command)
{
    switch (command) {
    case kPlayOnce:
    case kPlayLooped:
        m_playing = !m_track.empty();
        m_looped = command == kPlayLooped;
        m_paused = false;
        break;
    case kStop:
        m_playing = false;
        m_paused = false;
        break;
    case kPause:
        // A second pause keeps the paused state, while pausing a stopped track does not set it.
        m_paused = m_playing || m_paused;
        m_playing = false;
        break;
    case kSuspend:
        m_suspended = true;
        break;
    case kResume:
        m_suspended = false;
        break;
    default:
        break;
    }
}

void NullMusicDriver::SetVolume(float volume)
{
    m_volume = volume;
}

void NullMusicDriver::SetAbsoluteVolume(bool /*absolute*/) {}

void NullMusicDriver::Update()
{
    // While suspended, a track played once stays playing; it ends at the first update after the
    // resume.
    if (m_playing && !m_looped && !m_suspended) {
        m_playing = false;
    }
}

} // namespace zov
