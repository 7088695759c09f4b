/*
 * Plays the sound bank's short samples through a fixed pool of OpenAL sources, split into one run
 * of slots per sound group. Init decodes the samples into buffers, on the work queue if there is
 * one, and creates the sources; Play then draws a sample, picks a slot of its group and returns a
 * handle to it. Later calls pass that handle through SourceOf, which rejects it once the slot has
 * been used for another sound. The buffer map is shared with the decoding job and guarded by
 * m_bufferMutex, while the slots and sources are used without a lock.
 */
#include "OALSoundPlayer.h"

#include "OpenSoundFile.h"
#include "Paths.h"
#include "SettingsHandler.h"
#include "SoundBank.h"
#include "SoundFile.h"
#include "SystemClock.h"
#include "ThreadedWorkQueue.h"
#include "Variant.h"
#include "WorkQueues.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>
#include <utility>

namespace zov {

namespace {

// A handle keeps the source index in 16 bits.
constexpr int64_t kMaximumSources = 0x10000;
// Samples are decoded in steps of this many bytes, so a file that claims more
// data than it holds costs no more memory than it really decodes to.
constexpr uint32_t kDecodeStep = 1u << 20;

// OpenAL refuses negative or non-finite gains and pitches and would keep the
// previous sound's value instead.
float SafeGain(float gain)
{
    return std::isfinite(gain) && gain > 0.0f ? gain : 0.0f;
}

float SafePitch(float pitch)
{
    // A pitch cannot fall back to 0, which OpenAL rejects, so an unusable one becomes 1 and leaves
    // the sample unchanged.
    return std::isfinite(pitch) && pitch > 0.0f ? pitch : 1.0f;
}

void SetSourcePosition(ALuint source, const float* position)
{
    if (position == nullptr) {
        alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    } else {
        alSource3f(source, AL_POSITION, position[0], position[1], position[2]);
    }
}

ALint SourceState(ALuint source)
{
    // If the query fails, the preset value stands and the source counts as not playing.
    ALint state = AL_INITIAL;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

// Every distinct sample path of the bank, in cue order.
std::vector<std::string> SamplePaths()
{
    std::vector<std::string> paths;
    std::unordered_set<std::string> met;
    for (const SoundCue& cue : SoundBank::GetCues()) {
        for (const SoundSample& sample : cue.m_samples) {
            if (met.insert(sample.m_path).second) {
                paths.push_back(sample.m_path);
            }
        }
    }
    return paths;
}

} // namespace

OALSoundPlayer::OALSoundPlayer(const std::string& folder, Clock clock)
    : m_clock(clock ? std::move(clock) : Clock(GetAbsoluteTime))
    , m_soundsFolder(JoinPath(folder, std::string("Sounds")))
    , m_cueIndex(SoundBank::GetCues())
    , m_hasOutput(alcGetCurrentContext() != nullptr)
{
}

OALSoundPlayer::~OALSoundPlayer()
{
    // A context closed before the player (out of order) owns nothing of ours any more.
    if (!m_hasOutput || alcGetCurrentContext() == nullptr) {
        return;
    }
    // Sources go before buffers, since OpenAL refuses to delete a buffer that is still attached to
    // a source.
    for (const SoundSource& source : m_sources) {
        if (source.m_name != 0) {
            alDeleteSources(1, &source.m_name);
        }
    }
    std::lock_guard lock(m_bufferMutex);
    for (const auto& [path, buffer] : m_bufferMap) {
        alDeleteBuffers(1, &buffer);
    }
}

void OALSoundPlayer::Init()
{
    if (m_hasOutput) {
        if (ThreadedWorkQueue* queue = GetThreadedWorkQueue()) {
            // The job holds only a weak pointer, so a queued or running decode does not keep the
            // player alive until the whole bank is done.
            queue->Push([weak = weak_from_this()] {
                for (const std::string& path : SamplePaths()) {
                    // The player is held for one sample at a time: when it goes, the job ends.
                    const std::shared_ptr<OALSoundPlayer> player = weak.lock();
                    if (!player) {
                        return;
                    }
                    player->DecodeIfMissing(path);
                }
            });
        } else {
            DecodeAll();
        }
        CreateSources();
    }
    // Audio tests and tools run the player without the settings store: full volume then.
    if (SettingsHandler* settings = SettingsHandler::TryGet()) {
        // The current value is read once here; later changes arrive through the event.
        m_masterVolume = settings->GetFloat("SoundVolume");
        settings->GetChangedEvent("SoundVolume")
            .ConnectObject(shared_from_this(), &OALSoundPlayer::OnSoundVolumeChanged);
    }
}

void OALSoundPlayer::SetDisabled(bool disabled)
{
    // Play returns 0 while the flag is set, but IsPlaying does not look at it and still reports
    // the real state of a source.
    m_disabled = disabled;
}

void OALSoundPlayer::DecodeAll()
{
    if (!m_hasOutput) {
        return;
    }
    for (const std::string& path : SamplePaths()) {
        DecodeIfMissing(path);
    }
}

void OALSoundPlayer::DecodeIfMissing(const std::string& path)
{
    if (IsDecoded(path)) {
        return;
    }
    // Decoding runs outside the lock, so Play, which takes the same mutex to find a buffer, does
    // not wait for a file to be read. A failed sample gets no entry and would be tried again by a
    // later call.
    if (const uint32_t buffer = DecodeSample(path)) {
        std::lock_guard lock(m_bufferMutex);
        m_bufferMap[path] = buffer;
    }
}

bool OALSoundPlayer::IsDecoded(const std::string& samplePath) const
{
    std::lock_guard lock(m_bufferMutex);
    return m_bufferMap.find(samplePath) != m_bufferMap.end();
}

// Returns the name of a filled OpenAL buffer, which the caller then owns, or 0 on failure. The
// file is read in steps: a data size of 2.5 MiB takes reads of 1, 1 and 0.5 MiB, and a short read
// ends the loop.
uint32_t OALSoundPlayer::DecodeSample(const std::string& path) const
{
    const std::shared_ptr<SoundFile> file = OpenSoundFile(JoinPath(m_soundsFolder, path));
    if (!file) {
        return 0;
    }
    const uint32_t dataSize = file->GetDataSize();
    const int32_t frameBytes = file->GetChannels() * file->GetBytesPerSample();
    if (file->GetFormat() == SoundFile::kFormatNone || file->GetSampleRate() == 0 || frameBytes <= 0 ||
        file->GetSampleRate() > uint32_t(std::numeric_limits<ALsizei>::max())) {
        return 0;
    }
    std::vector<uint8_t> pcm;
    SharedByteArray step;
    while (pcm.size() < dataSize) {
        const uint32_t wanted = std::min<uint32_t>(kDecodeStep, dataSize - static_cast<uint32_t>(pcm.size()));
        step.reset();
        const uint32_t got = file->Read(wanted, false, step);
        pcm.insert(pcm.end(), step.get(), step.get() + got);
        if (got < wanted) {
            break;
        }
    }
    // A sample that does not read whole is dropped, as is one OpenAL cannot take.
    if (pcm.size() < dataSize) {
        return 0;
    }
    // Only whole frames are handed over: 10 bytes of 4-byte frames give 8.
    const size_t usable = pcm.size() - pcm.size() % static_cast<size_t>(frameBytes);
    // Keeping at least one byte gives pcm.data() something to point at when no whole frame exists;
    // the size passed on is still 0.
    pcm.resize(std::max<size_t>(usable, 1));
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (buffer == 0) {
        return 0;
    }
    alBufferData(buffer, file->GetFormat(), pcm.data(), static_cast<ALsizei>(usable),
                 static_cast<ALsizei>(file->GetSampleRate()));
    // Reading the size back shows whether OpenAL accepted the data. Starting from -1 makes a
    // failed query count as a mismatch, even for an empty sample.
    ALint stored = -1;
    alGetBufferi(buffer, AL_SIZE, &stored);
    if (stored != static_cast<ALint>(usable)) {
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    return buffer;
}

// Lays the groups out one after another in m_sources: limits of 4 and 2 give slots 0 to 3 and 4 to
// 5. A group with no slots still gets an entry, because a sample's group number is used as the
// index into m_groupSlots.
void OALSoundPlayer::CreateSources()
{
    int64_t first = 0;
    for (const SoundGroup& group : SoundBank::GetGroups()) {
        GroupSlots slots;
        // A negative limit becomes 0, and the total stops at 65,536 so that every index fits the
        // handle's low 16 bits; groups beyond that get fewer slots or none.
        const int64_t count = std::clamp<int64_t>(group.m_maxSimultaneousSounds, 0, kMaximumSources - first);
        slots.m_first = static_cast<int32_t>(first);
        slots.m_count = static_cast<int32_t>(count);
        slots.m_last = slots.m_first;
        // This points into the bank's own group, which must therefore stay in place for as long as
        // PickSource may be called.
        slots.m_group = &group;
        m_groupSlots.push_back(slots);
        first += count;
    }
    m_sources.resize(static_cast<size_t>(first));
    // OpenAL offers a limited number of sources: once it refuses one, the
    // remaining slots stay without a source and are never used.
    for (SoundSource& source : m_sources) {
        ALuint name = 0;
        alGenSources(1, &name);
        if (name == 0) {
            break;
        }
        source.m_name = name;
    }
}

// Chooses a slot for a new sound, or -1 if there is none. The first source that is not playing
// wins; otherwise the oldest one-shot sound is cut, and a looping one only if no one-shot is
// playing. A group marked m_notInterruptible never has a sound cut.
int32_t OALSoundPlayer::PickSource(int32_t group)
{
    if (group < 0 || static_cast<size_t>(group) >= m_groupSlots.size()) {
        return -1;
    }
    const GroupSlots& slots = m_groupSlots[static_cast<size_t>(group)];
    const int32_t count = slots.m_count;
    constexpr double kNever = std::numeric_limits<double>::infinity();
    double oldestOnce = kNever;
    double oldestLooping = kNever;
    int32_t cutOnce = -1;
    int32_t cutLooping = -1;
    for (int32_t i = 0; i < count; ++i) {
        // The search starts after the slot used last and wraps around within the group. With
        // m_first 4, count 3 and m_last 5 it tries 6, 4, 5. A count of 0 never reaches the modulo.
        const int32_t candidate = slots.m_first + (slots.m_last - slots.m_first + i + 1) % count;
        const SoundSource& source = m_sources[static_cast<size_t>(candidate)];
        if (source.m_name == 0) {
            continue;
        }
        if (SourceState(source.m_name) != AL_PLAYING) {
            return candidate;
        }
        if (source.m_looping) {
            if (source.m_startTime < oldestLooping) {
                oldestLooping = source.m_startTime;
                cutLooping = candidate;
            }
        } else if (source.m_startTime < oldestOnce) {
            oldestOnce = source.m_startTime;
            cutOnce = candidate;
        }
    }
    if (slots.m_group->m_notInterruptible) {
        return -1;
    }
    return cutOnce >= 0 ? cutOnce : cutLooping;
}

// Splits a handle into slot index (low half) and play count (high half), so 0x00030002 means slot
// 2 on its play number 3. The count must match the slot's current one, which keeps an old handle
// from touching the sound that replaced its own. Handle 0 is rejected too, as a live count is
// never 0.
int32_t OALSoundPlayer::SourceOf(uint32_t handle) const
{
    const uint32_t index = handle & 0xFFFF;
    if (index >= m_sources.size()) {
        return -1;
    }
    const SoundSource& source = m_sources[index];
    if (source.m_name == 0 || source.m_playCount == 0 || source.m_playCount != (handle >> 16)) {
        return -1;
    }
    return static_cast<int32_t>(index);
}

uint32_t OALSoundPlayer::Play(const std::string& name, int32_t loopMode, const float* position, float volume,
                              float pitch)
{
    if (IsSilent()) {
        return 0;
    }
    CueIndex::Entry* entry = m_cueIndex.Find(name);
    if (entry == nullptr) {
        return 0;
    }
    const SoundSample& sample = entry->m_cue->PickSample(entry->m_bag);
    uint32_t buffer = 0;
    {
        std::lock_guard lock(m_bufferMutex);
        const auto found = m_bufferMap.find(sample.m_path);
        if (found != m_bufferMap.end()) {
            buffer = found->second;
        }
    }
    // The sample is not decoded yet or could not be decoded; the sound is dropped rather than
    // played late.
    if (buffer == 0) {
        return 0;
    }
    const int32_t index = PickSource(sample.m_group);
    if (index < 0) {
        return 0;
    }
    SoundSource& source = m_sources[static_cast<size_t>(index)];
    // The random base volume and pitch are kept with the slot so that later changes can be scaled
    // by them. A base of 0.8, a requested volume of 0.5 and a master volume of 0.5 give a gain of
    // 0.2.
    source.m_baseVolume = sample.RandomVolume();
    source.m_volume = volume * source.m_baseVolume;
    source.m_pitch = sample.RandomPitch();
    source.m_startTime = m_clock();
    // Skipping 0 keeps every live handle apart from "no sound".
    source.m_playCount = source.m_playCount == 0xFFFF ? 1 : static_cast<uint16_t>(source.m_playCount + 1);
    source.m_looping = loopMode == 1;

    // The source may still be playing the sound being cut, and OpenAL does not allow a new buffer
    // on a playing or paused source.
    alSourceStop(source.m_name);
    alSourcef(source.m_name, AL_GAIN, SafeGain(source.m_volume * m_masterVolume));
    alSourcef(source.m_name, AL_PITCH, SafePitch(pitch * source.m_pitch));
    SetSourcePosition(source.m_name, position);
    alSourcei(source.m_name, AL_LOOPING, source.m_looping ? AL_TRUE : AL_FALSE);
    alSourcei(source.m_name, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcePlay(source.m_name);

    // Moves the group's starting point on, so the next search looks at the other slots first. The
    // group number is known to be valid because PickSource accepted it.
    m_groupSlots[static_cast<size_t>(sample.m_group)].m_last = index;
    return static_cast<uint32_t>(index) | uint32_t(source.m_playCount) << 16;
}

void OALSoundPlayer::Stop(uint32_t handle)
{
    if (IsSilent()) {
        return;
    }
    const int32_t index = SourceOf(handle);
    if (index < 0) {
        return;
    }
    SoundSource& source = m_sources[static_cast<size_t>(index)];
    // The slot is free for PickSource at once; the handle stays valid, though no longer playing,
    // until the slot is used again.
    alSourceStop(source.m_name);
    source.m_looping = false;
}

void OALSoundPlayer::StopAll()
{
    if (IsSilent()) {
        return;
    }
    for (SoundSource& source : m_sources) {
        if (source.m_name != 0) {
            alSourceStop(source.m_name);
        }
        source.m_looping = false;
    }
}

void OALSoundPlayer::SetPitch(uint32_t handle, float pitch)
{
    if (IsSilent()) {
        return;
    }
    const int32_t index = SourceOf(handle);
    if (index < 0) {
        return;
    }
    const SoundSource& source = m_sources[static_cast<size_t>(index)];
    // The new pitch multiplies the one drawn by Play, not the last one set, so repeated calls do
    // not build up.
    alSourcef(source.m_name, AL_PITCH, SafePitch(pitch * source.m_pitch));
}

void OALSoundPlayer::SetPosition(uint32_t handle, const float* position, float volume)
{
    if (IsSilent()) {
        return;
    }
    const int32_t index = SourceOf(handle);
    if (index < 0) {
        return;
    }
    SoundSource& source = m_sources[static_cast<size_t>(index)];
    // The volume replaces the earlier one but keeps the sample's random share. It is stored
    // without the master volume, so OnSoundVolumeChanged can work out the gain afresh.
    source.m_volume = volume * source.m_baseVolume;
    alSourcef(source.m_name, AL_GAIN, SafeGain(source.m_volume * m_masterVolume));
    SetSourcePosition(source.m_name, position);
}

bool OALSoundPlayer::IsSilent() const
{
    // Also after the context closed, should a holder outlive the audio shutdown.
    return m_disabled || !m_hasOutput || alcGetCurrentContext() == nullptr;
}

bool OALSoundPlayer::IsPlaying(uint32_t handle) const
{
    if (!m_hasOutput || alcGetCurrentContext() == nullptr) {
        return false;
    }
    const int32_t index = SourceOf(handle);
    return index >= 0 && SourceState(m_sources[static_cast<size_t>(index)].m_name) == AL_PLAYING;
}

void OALSoundPlayer::OnSoundVolumeChanged(const Variant& value)
{
    // Stored before the silence check, so that sounds started after the player is enabled again
    // use the new volume.
    m_masterVolume = value.AsFloat();
    if (IsSilent()) {
        return;
    }
    for (const SoundSource& source : m_sources) {
        if (source.m_name != 0) {
            // Idle sources are updated as well, which does no harm because Play sets the gain
            // anew.
            alSourcef(source.m_name, AL_GAIN, SafeGain(source.m_volume * m_masterVolume));
        }
    }
}

} // namespace zov
