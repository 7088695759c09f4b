#pragma once

#include "CueIndex.h"
#include "ISoundPlayer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace zov {

struct SoundGroup;
struct SoundSample;
class Variant;

// The sound-effect player over OpenAL. It owns one OpenAL source per
// simultaneous-sound slot of every group of the sound bank (created at Init,
// never more) and one OpenAL buffer per distinct sample file, decoded by one
// job on the worker thread; a cue plays as soon as its picked sample's buffer
// is ready, and requests that come earlier return 0.
//
// A handle is the source index in its low 16 bits and the source's play count
// in its high 16 bits; the count skips 0 when it wraps, so a live sound never
// has the handle 0. A handle whose count no longer matches its source's refers
// to a replaced sound and is ignored.
//
// Without an OpenAL context at Init (no device, audio disabled) the player is
// silent: it never calls OpenAL, Play returns 0 and the other operations do
// nothing.
//
// Created with make_shared, after the sound bank has loaded; the bank must not
// change while the player lives. Main thread, except the decoding job, which
// shares only the buffer map (under its mutex) and the bank with it. The
// decoding job keeps only a weak reference: it ends early when the player goes.
class OALSoundPlayer : public ISoundPlayer, public std::enable_shared_from_this<OALSoundPlayer>
{
public:
    // Seconds on a steady clock; the start times that decide which sound is
    // the oldest come from it.
    using Clock = std::function<double()>;

    // folder: where the "Sounds" folder lies ("Audio"). An empty clock means
    // the system's (GetAbsoluteTime).
    explicit OALSoundPlayer(const std::string& folder, Clock clock = {});
    ~OALSoundPlayer() override;

    OALSoundPlayer(const OALSoundPlayer&) = delete;
    OALSoundPlayer& operator=(const OALSoundPlayer&) = delete;

    // Once, right after construction, on the main thread: queues the decoding
    // job on the threaded work queue (or, when there is none, decodes at once),
    // creates the sources, reads SoundVolume and follows its changes.
    void Init();

    // While set, Play returns 0 and the other operations do nothing.
    void SetDisabled(bool disabled);

    uint32_t Play(const std::string& name, int32_t loopMode, const float* position, float volume, float pitch) override;
    void Stop(uint32_t handle) override;
    void StopAll() override;
    void SetPitch(uint32_t handle, float pitch) override;
    void SetPosition(uint32_t handle, const float* position, float volume) override;
    bool IsPlaying(uint32_t handle) const override;

    void OnSoundVolumeChanged(const Variant& value);

    // Decodes every sample of the bank not decoded yet into a buffer. The
    // worker's job; callable on any thread.
    void DecodeAll();
    // True once the sample's buffer is in the buffer map.
    bool IsDecoded(const std::string& samplePath) const;
    // The number of sources, over all groups.
    size_t GetSourceCount() const { return m_sources.size(); }
    // False when the player found no OpenAL context and stays silent.
    bool HasOutput() const { return m_hasOutput; }

private:
    struct SoundSource
    {
        uint32_t m_name = 0;       // the OpenAL source; 0 when OpenAL gave none
        float m_baseVolume = 0.0f; // drawn for the current sound
        float m_volume = 0.0f;     // base volume x requested volume
        float m_pitch = 0.0f;      // drawn for the current sound
        double m_startTime = 0.0;  // the clock at the start
        uint16_t m_playCount = 0;  // never 0 once a sound was started
        bool m_looping = false;
    };

    struct GroupSlots
    {
        int32_t m_first = 0; // index of the group's first source
        int32_t m_count = 0; // sources the group owns
        int32_t m_last = 0;  // source most recently started for the group
        const SoundGroup* m_group = nullptr;
    };

    void CreateSources();
    // A free source of the group, or the one to cut; -1 when none may be used.
    int32_t PickSource(int32_t group);
    // The source index of a live handle; -1 for a stale or foreign one.
    int32_t SourceOf(uint32_t handle) const;
    // Decodes the sample into the buffer map unless it is there.
    void DecodeIfMissing(const std::string& path);
    // Decodes one sample into a new buffer; 0 when it fails.
    uint32_t DecodeSample(const std::string& path) const;
    bool IsSilent() const;

    Clock m_clock;
    std::string m_soundsFolder;
    CueIndex m_cueIndex;
    float m_masterVolume = 1.0f;
    bool m_disabled = false;
    bool m_hasOutput = false;
    // Sample path to buffer; filled by the decoding job, read by Play.
    std::unordered_map<std::string, uint32_t> m_bufferMap;
    mutable std::mutex m_bufferMutex;
    std::vector<SoundSource> m_sources;
    std::vector<GroupSlots> m_groupSlots; // one per group, in group order
};

} // namespace zov
