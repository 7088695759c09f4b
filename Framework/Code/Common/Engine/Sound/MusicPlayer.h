#pragma once

#include "IMusicPlayer.h"

#include <cstdint>
#include <memory>
#include <string>

namespace zov {

class IMusicDriver;
class Variant;

// The track logic over one music driver: the current track, a pending track
// that starts when the fade-out of the current one ends, fade-in and fade-out
// timers and the volume. The driver volume is
//   fade x track volume x MusicVolume x 0.35 (or fade x track volume when absolute),
// where fade is the fade-out's remaining fraction times the fade-in's reached
// fraction; fades may overlap. After a completed fade-out its remaining time
// is -1, which counts as none.
//
// Created with make_shared (the event connections track the player itself).
// Main thread only.
class MusicPlayer : public IMusicPlayer, public std::enable_shared_from_this<MusicPlayer>
{
public:
    // The player drives the driver and shares its ownership.
    explicit MusicPlayer(std::shared_ptr<IMusicDriver> driver);
    ~MusicPlayer() override;

    // Reads MusicVolume, applies the volume and follows the MusicVolume setting
    // and the focus events for the player's whole life. Called once, after
    // construction; a missing settings store or event hub is skipped.
    void Init();

    // Once per engine update, with the step's length in seconds: runs the fades
    // (starting the pending track when a fade-out ends), applies the volume and
    // updates the driver.
    void Update(float timeStep);

    void Stop(float fade) override;
    void Load(const std::string& name) override;
    void Start(int32_t mode, float fadeIn) override;
    // Not playing: loads and starts the track. The current track: nothing, or,
    // while it fades out, the fade turns back into a fade-in from where it got
    // (with fade > 0). Another track: the current one stops (fading over fade
    // seconds) and the new one starts when the fade-out ends; with fade <= 0
    // and no fade-out running, it starts only at the next PlayTrack.
    void PlayTrack(const std::string& name, int32_t mode, float fade) override;
    void SetPaused(bool paused) override;
    bool IsPlaying() const override;
    void SetVolume(bool absolute, float volume) override;

    void OnMusicVolumeChanged(const Variant& value);
    void OnFocusLost();
    void OnFocusGained();

    const std::string& GetCurrentTrack() const { return m_currentTrack; }
    const std::string& GetPendingTrack() const { return m_pendingTrack; }

private:
    static constexpr float kVolumeScale = 0.35f;

    void ApplyVolume();

    float m_musicVolume = 1.0f;
    float m_trackVolume = 1.0f;
    bool m_absolute = false;
    float m_fadeOutRemaining = 0.0f;
    float m_fadeOutDuration = 0.0f;
    float m_fadeInRemaining = 0.0f;
    float m_fadeInDuration = 0.0f;
    std::string m_currentTrack; // the name last handed to the driver
    std::string m_pendingTrack; // started when the fade-out ends; empty: none
    int32_t m_pendingMode = 0;
    float m_pendingFade = 0.0f;
    int32_t m_playMode = 0; // the mode of the last Start
    std::shared_ptr<IMusicDriver> m_driver;
};

} // namespace zov
