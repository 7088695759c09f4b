#include "OALMusicDriver.h"

#include "OpenALContext.h"
#include "OpenSoundFile.h"
#include "Paths.h"
#include "PlatformHooks.h"
#include "SoundFile.h"
#include "ThreadInfo.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <chrono>
#include <cmath>
#include <memory>

namespace zov {

namespace {

// One chunk: a third of a second of 16-bit stereo at 44,100 Hz.
constexpr uint32_t kChunkBytes = 58800;
constexpr ALint kQueueDepth = 3;
constexpr auto kIdleWait = std::chrono::milliseconds(100);

ALint SourceInt(ALuint source, ALenum parameter)
{
    ALint value = 0;
    alGetSourcei(source, parameter, &value);
    return value;
}

} // namespace

// The streaming thread's own side: the open file, the OpenAL source and the
// buffers. Touched only by that thread.
class OALMusicDriver::Stream
{
public:
    enum class State
    {
        Idle,      // nothing queued to play; a play command starts from the top
        Playing,   // the source plays (or is about to, once a buffer is queued)
        Paused,    // held by a pause command
        Suspended, // held while the application has no focus
    };

    Stream()
    {
        m_chunk = SharedByteArray(new uint8_t[kChunkBytes]);
        const std::unique_lock context = LockOpenALContext();
        if (alcGetCurrentContext() != nullptr) {
            alGenSources(1, &m_source);
        }
    }

    ~Stream()
    {
        const std::unique_lock context = LockOpenALContext();
        if (alcGetCurrentContext() == nullptr) {
            return;
        }
        if (m_source != 0) {
            alSourceStop(m_source);
            alSourcei(m_source, AL_BUFFER, 0);
            alDeleteSources(1, &m_source);
        }
        for (ALuint buffer : m_allBuffers) {
            alDeleteBuffers(1, &buffer);
        }
    }

    bool HasSource() const { return m_source != 0; }
    bool HasFile() const { return m_file != nullptr; }

    // A new track: whatever played stops and the file is opened (or none).
    void OpenTrack(const std::string& path)
    {
        StopSource();
        m_file.reset();
        if (m_source != 0) {
            // Track names come without an extension; the driver adds the one found.
            m_file = OpenSoundFile(path + "." + FindSoundFileExtension(path));
        }
    }

    // Play once or looped.
    void Play(bool loop)
    {
        m_loop = loop;
        m_started = true;
        switch (m_state) {
        case State::Paused:
        case State::Suspended:
            m_state = State::Playing;
            if (SourceInt(m_source, AL_SOURCE_STATE) == AL_PAUSED) {
                alSourcePlay(m_source);
            }
            break;
        case State::Playing:
            break;
        case State::Idle:
            m_file->Rewind();
            m_feeding = true;
            m_draining = false;
            m_state = State::Playing;
            break;
        }
    }

    void Stop()
    {
        StopSource();
        m_started = false;
    }

    void Pause()
    {
        m_started = false;
        if (m_state == State::Playing || m_state == State::Suspended) {
            alSourcePause(m_source);
            m_state = State::Paused;
        }
    }

    void Suspend()
    {
        if (m_started && m_state == State::Playing) {
            alSourcePause(m_source);
            m_state = State::Suspended;
        }
    }

    void Resume()
    {
        if (m_started && m_state == State::Suspended) {
            m_state = State::Playing;
            if (SourceInt(m_source, AL_SOURCE_STATE) == AL_PAUSED) {
                alSourcePlay(m_source);
            }
        }
    }

    void SetGain(float gain) { alSourcef(m_source, AL_GAIN, std::isfinite(gain) && gain > 0.0f ? gain : 0.0f); }

    // Refills the queue and keeps the source going. Returns true when the track
    // ended (played out once, or failed) during this call.
    bool Pump()
    {
        ReclaimProcessed();
        if (m_state != State::Playing) {
            return false;
        }
        if (m_feeding) {
            Feed();
        }
        const ALint queued = SourceInt(m_source, AL_BUFFERS_QUEUED);
        const bool sourcePlays = SourceInt(m_source, AL_SOURCE_STATE) == AL_PLAYING;
        if (!sourcePlays && queued > 0) {
            // A start, or a restart after the queue ran dry.
            alSourcePlay(m_source);
            return false;
        }
        if (!sourcePlays && !m_feeding) {
            m_state = State::Idle;
            m_draining = false;
            return true;
        }
        return false;
    }

private:
    void StopSource()
    {
        if (m_source != 0) {
            alSourceStop(m_source);
            ReclaimProcessed();
        }
        m_state = State::Idle;
        m_feeding = false;
        m_draining = false;
    }

    void ReclaimProcessed()
    {
        ALint processed = SourceInt(m_source, AL_BUFFERS_PROCESSED);
        while (processed-- > 0) {
            ALuint buffer = 0;
            alSourceUnqueueBuffers(m_source, 1, &buffer);
            if (buffer != 0) {
                m_freeBuffers.push_back(buffer);
            }
        }
    }

    ALuint TakeBuffer()
    {
        if (!m_freeBuffers.empty()) {
            const ALuint buffer = m_freeBuffers.back();
            m_freeBuffers.pop_back();
            return buffer;
        }
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        if (buffer != 0) {
            m_allBuffers.push_back(buffer);
        }
        return buffer;
    }

    void Feed()
    {
        const int32_t frameBytes = m_file->GetChannels() * m_file->GetBytesPerSample();
        const uint32_t chunk = frameBytes > 0 ? kChunkBytes - kChunkBytes % uint32_t(frameBytes) : 0;
        const bool usable = chunk > 0 && m_file->GetFormat() != SoundFile::kFormatNone && m_file->GetSampleRate() > 0;
        ALint queued = SourceInt(m_source, AL_BUFFERS_QUEUED);
        while (queued < kQueueDepth) {
            const uint32_t got = usable ? m_file->Read(chunk, m_loop, m_chunk) : 0;
            // OpenAL takes whole frames only; a trailing partial frame is dropped.
            const uint32_t whole = frameBytes > 0 ? got - got % uint32_t(frameBytes) : 0;
            if (whole > 0) {
                const ALuint buffer = TakeBuffer();
                if (buffer == 0) {
                    break;
                }
                alBufferData(buffer, m_file->GetFormat(), m_chunk.get(), static_cast<ALsizei>(whole),
                             static_cast<ALsizei>(m_file->GetSampleRate()));
                alSourceQueueBuffers(m_source, 1, &buffer);
                ++queued;
            }
            if (got < chunk || !usable) {
                // The end of a track played once, or a failure (a looping read
                // never comes up short otherwise): what is queued plays out.
                if (m_loop || !usable) {
                    m_file.reset();
                }
                m_feeding = false;
                m_draining = true;
                break;
            }
        }
    }

    ALuint m_source = 0;
    std::vector<ALuint> m_allBuffers;
    std::vector<ALuint> m_freeBuffers;
    SharedByteArray m_chunk;
    std::shared_ptr<SoundFile> m_file;
    State m_state = State::Idle;
    bool m_loop = false;
    bool m_feeding = false;  // data left to queue
    bool m_draining = false; // the last data is queued and playing out
    bool m_started = false;  // a play command came since the last stop or pause
};

OALMusicDriver::OALMusicDriver(const std::string& folder)
    : m_musicFolder(JoinPath(folder, std::string("Music"))), m_hasOutput(alcGetCurrentContext() != nullptr)
{
    if (m_hasOutput) {
        Thread(
            m_thread, [this] { Run(); }, "OALMusicDriver");
    }
}

OALMusicDriver::~OALMusicDriver()
{
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_condition.notify_all();
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void OALMusicDriver::Load(const std::string& name)
{
    std::lock_guard lock(m_mutex);
    m_pendingTrack = name;
    m_hasPendingTrack = true;
    m_playing = false;
    m_commands.clear();
}

void OALMusicDriver::Command(int32_t command)
{
    std::lock_guard lock(m_mutex);
    if (command == kStop || command == kPause) {
        m_playing = false;
    } else if (command == kPlayOnce || command == kPlayLooped) {
        ++m_playRequests;
        m_playing = m_hasOutput;
    }
    // Without a thread nobody would ever take them.
    if (m_hasOutput) {
        m_commands.push_back(command);
    }
}

void OALMusicDriver::SetVolume(float volume)
{
    std::lock_guard lock(m_mutex);
    m_volume = volume;
}

void OALMusicDriver::SetAbsoluteVolume(bool /*absolute*/) {}

void OALMusicDriver::Update()
{
    {
        std::lock_guard lock(m_mutex);
        m_wake = true;
    }
    m_condition.notify_one();
}

bool OALMusicDriver::IsPlaying() const
{
    std::lock_guard lock(m_mutex);
    return m_playing;
}

void OALMusicDriver::EndPlaying(uint32_t requestSnapshot)
{
    std::lock_guard lock(m_mutex);
    if (requestSnapshot == m_playRequests) {
        m_playing = false;
    }
}

void OALMusicDriver::Run()
{
    OnThreadStart(0);
    Stream stream;
    for (;;) {
        std::string track;
        bool hasTrack = false;
        std::vector<int32_t> commands;
        uint32_t requestSnapshot = 0;
        float volume = 1.0f;
        {
            std::unique_lock lock(m_mutex);
            if (!m_wake && !m_quit) {
                m_condition.wait_for(lock, kIdleWait);
            }
            if (m_quit) {
                break;
            }
            track.swap(m_pendingTrack);
            hasTrack = m_hasPendingTrack;
            m_hasPendingTrack = false;
            commands.swap(m_commands);
            requestSnapshot = m_playRequests;
            volume = m_volume;
            m_wake = false;
        }

        // Should a holder keep the driver past the audio shutdown, the
        // thread leaves OpenAL alone once the context is gone; the lock keeps
        // it from going in the middle of this round.
        const std::unique_lock context = LockOpenALContext();
        if (alcGetCurrentContext() == nullptr) {
            continue;
        }
        if (hasTrack) {
            stream.OpenTrack(JoinPath(m_musicFolder, track));
        }
        for (const int32_t command : commands) {
            if (!stream.HasFile()) {
                if (command == kPlayOnce || command == kPlayLooped) {
                    // Nothing to play: the request ends at once, and so do
                    // the commands queued after it.
                    EndPlaying(requestSnapshot);
                    break;
                }
                continue;
            }
            switch (command) {
            case kPlayOnce:
            case kPlayLooped:
                stream.Play(command == kPlayLooped);
                break;
            case kStop:
                stream.Stop();
                break;
            case kPause:
                stream.Pause();
                break;
            case kSuspend:
                stream.Suspend();
                break;
            case kResume:
                stream.Resume();
                break;
            default:
                break;
            }
        }
        if (!stream.HasSource()) {
            continue;
        }
        stream.SetGain(volume);
        if (stream.Pump()) {
            EndPlaying(requestSnapshot);
        }
    }
}

} // namespace zov
