#pragma once

#include "IMusicDriver.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zov {

// The music driver: streams a track file (Ogg Vorbis, or WAV) from the music
// folder through OpenAL on a thread of its own, decoding chunks of about a
// third of a second into a queue of OpenAL buffers kept three deep. Update
// wakes the thread once per engine update (it also wakes on its own every
// 100 ms).
//
// Commands: play once or looped starts the loaded track from its beginning, or
// resumes it when it was paused or suspended; stop ends it (the next play
// starts from the beginning); pause holds it until the next play. Suspend and
// resume follow the application's focus: suspend holds a started, playing
// track, resume lets it go on; an explicit pause is not undone by resume.
// IsPlaying is true from a play command until the track is stopped, paused or
// has played out (once), or turned out not to open.
//
// Without an OpenAL context at construction the driver starts no thread, stays
// silent and never reports playing.
//
// The six operations run on the main thread; they only exchange state with
// the streaming thread under the mutex, which the thread never holds while it
// decodes or talks to OpenAL. Destruction stops and joins the thread.
class OALMusicDriver : public IMusicDriver
{
public:
    // folder: where the "Music" folder lies ("Audio").
    explicit OALMusicDriver(const std::string& folder);
    ~OALMusicDriver() override;

    OALMusicDriver(const OALMusicDriver&) = delete;
    OALMusicDriver& operator=(const OALMusicDriver&) = delete;

    void Load(const std::string& name) override;
    void Command(int32_t command) override;
    void SetVolume(float volume) override;
    void SetAbsoluteVolume(bool absolute) override;
    void Update() override;
    bool IsPlaying() const override;

    // False when the driver found no OpenAL context and stays silent.
    bool HasOutput() const { return m_hasOutput; }

private:
    class Stream;

    void Run();
    // Under the mutex: a play that ended (or failed) is reported unless a newer
    // play command came after the thread's snapshot of the count.
    void EndPlaying(uint32_t requestSnapshot);

    std::string m_musicFolder;
    bool m_hasOutput = false;
    std::thread m_thread;

    mutable std::mutex m_mutex;
    std::condition_variable m_condition;
    // Guarded by m_mutex:
    std::vector<int32_t> m_commands; // not yet taken by the thread
    uint32_t m_playRequests = 0;     // play commands ever given
    bool m_playing = false;
    std::string m_pendingTrack; // a loaded name not yet taken by the thread
    bool m_hasPendingTrack = false;
    float m_volume = 1.0f;
    bool m_wake = false;
    bool m_quit = false;
};

} // namespace zov
