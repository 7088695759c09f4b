/*
 * Turns track requests into driver commands and a volume that is recomputed on every Update. Two
 * countdowns, fade-out and fade-in, scale that volume. A track requested while another plays waits
 * in the pending fields until the fade-out countdown ends; Update then stops, loads and starts in
 * that order. Init must run once the player is held by a shared_ptr, since it connects the setting
 * and focus events through shared_from_this.
 */
#include "MusicPlayer.h"

#include "IMusicDriver.h"
#include "SettingsHandler.h"
#include "SystemEvents.h"
#include "Variant.h"

namespace zov {

MusicPlayer::MusicPlayer(std::shared_ptr<IMusicDriver> driver) : m_driver(std::move(driver)) {}

MusicPlayer::~MusicPlayer() = default;

// Reads the volume once up front because the setting's event reports only later changes and loads.
void MusicPlayer::Init()
{
    // Audio tests and tools play music without the settings store and the
    // system events: the volume then stays full and focus is never lost.
    if (SettingsHandler* settings = SettingsHandler::TryGet()) {
        m_musicVolume = settings->GetFloat("MusicVolume");
    }
    ApplyVolume();
    const std::shared_ptr<MusicPlayer> self = shared_from_this();
    if (SettingsHandler* settings = SettingsHandler::TryGet()) {
        settings->GetChangedEvent("MusicVolume").ConnectObject(self, &MusicPlayer::OnMusicVolumeChanged);
    }
    if (SystemEvents* events = SystemEvents::TryGet()) {
        events->FocusLost.ConnectObject(self, &MusicPlayer::OnFocusLost);
        events->FocusGained.ConnectObject(self, &MusicPlayer::OnFocusGained);
    }
}

void MusicPlayer::OnMusicVolumeChanged(const Variant& value)
{
    m_musicVolume = value.AsFloat();
    ApplyVolume();
}

void MusicPlayer::OnFocusLost()
{
    m_driver->Command(IMusicDriver::kSuspend);
}

void MusicPlayer::OnFocusGained()
{
    m_driver->Command(IMusicDriver::kResume);
}

// Multiplies both fades, so they may overlap: 1 s left of a 4 s fade-out gives 0.25, 1 s left of a
// 2 s fade-in gives 0.5, together 0.125. The tests for positive durations also keep a zero fade
// from dividing by zero.
void MusicPlayer::ApplyVolume()
{
    float fade = 1.0f;
    if (m_fadeOutRemaining > 0.0f && m_fadeOutDuration > 0.0f) {
        fade = m_fadeOutRemaining / m_fadeOutDuration;
    }
    if (m_fadeInRemaining > 0.0f && m_fadeInDuration > 0.0f) {
        fade *= 1.0f - m_fadeInRemaining / m_fadeInDuration;
    }
    float volume = m_trackVolume;
    if (!m_absolute) {
        volume *= m_musicVolume * kVolumeScale;
    }
    m_driver->SetVolume(fade * volume);
}

void MusicPlayer::Update(float timeStep)
{
    if (m_fadeOutRemaining > 0.0f) {
        m_fadeOutRemaining -= timeStep;
        if (m_fadeOutRemaining <= 0.0f) {
            m_fadeOutRemaining = -1.0f;
            // Copied first, because Stop clears m_pendingTrack.
            const std::string next = m_pendingTrack;
            Stop(0.0f);
            if (!next.empty()) {
                Load(next);
                Start(m_pendingMode, m_pendingFade);
            }
        }
    }
    if (m_fadeInRemaining > 0.0f) {
        m_fadeInRemaining -= timeStep;
        if (m_fadeInRemaining < 0.0f) {
            m_fadeInRemaining = 0.0f;
        }
    }
    ApplyVolume();
    m_driver->Update();
}

void MusicPlayer::Stop(float fade)
{
    if (fade > 0.0f) {
        m_fadeOutDuration = fade;
        m_fadeOutRemaining = fade;
    } else {
        m_driver->Command(IMusicDriver::kStop);
    }
    m_pendingTrack.clear();
}

void MusicPlayer::Load(const std::string& name)
{
    // Stop keeps m_currentTrack, so replaying the same track skips the driver's load.
    if (name == m_currentTrack) {
        return;
    }
    m_driver->Load(name);
    m_currentTrack = name;
}

void MusicPlayer::Start(int32_t mode, float fadeIn)
{
    m_fadeOutRemaining = 0.0f;
    m_fadeInDuration = fadeIn;
    m_fadeInRemaining = fadeIn;
    // Sent before the play command, so a track with a fade-in begins at volume 0 instead of
    // sounding at the old level.
    ApplyVolume();
    m_driver->Command(mode == 1 ? IMusicDriver::kPlayLooped : IMusicDriver::kPlayOnce);
    m_playMode = mode;
}

void MusicPlayer::PlayTrack(const std::string& name, int32_t mode, float fade)
{
    if (!m_driver->IsPlaying()) {
        Load(name);
        Start(mode, fade);
        return;
    }
    const bool fadingOut = m_fadeOutRemaining > 0.0f;
    if (name == m_currentTrack) {
        if (!fadingOut || name == m_pendingTrack) {
            return;
        }
        if (fade > 0.0f) {
            // Turn the fade-out back: the volume climbs from where it got to.
            m_fadeInRemaining = m_fadeOutDuration - m_fadeOutRemaining;
            m_fadeInDuration = m_fadeOutDuration;
            m_fadeOutRemaining = 0.0f;
            m_fadeOutDuration = 0.0f;
            m_pendingTrack.clear();
            return;
        }
    }
    Stop(fade);
    // Set after Stop, which would otherwise erase the request.
    m_pendingTrack = name;
    m_pendingMode = mode;
    m_pendingFade = fade;
}

void MusicPlayer::SetPaused(bool paused)
{
    if (paused) {
        m_driver->Command(IMusicDriver::kPause);
    } else {
        // Unpausing repeats the play command for the mode that Start last stored.
        m_driver->Command(m_playMode == 1 ? IMusicDriver::kPlayLooped : IMusicDriver::kPlayOnce);
    }
}

bool MusicPlayer::IsPlaying() const
{
    return m_driver->IsPlaying();
}

void MusicPlayer::SetVolume(bool absolute, float volume)
{
    if (absolute == m_absolute && volume == m_trackVolume) {
        return;
    }
    m_absolute = absolute;
    m_trackVolume = volume;
    m_driver->SetAbsoluteVolume(absolute);
    ApplyVolume();
}

} // namespace zov
