#pragma once

#include <cstdint>
#include <string>

namespace zov {

// The back end a MusicPlayer drives: plays one track file at a time. Main
// thread (a driver may do its work on a thread of its own).
class IMusicDriver
{
public:
    enum Command : int32_t
    {
        kPlayOnce = 0,
        kPlayLooped = 1,
        kStop = 2,
        kPause = 3,
        kSuspend = 4, // the application lost the focus
        kResume = 5,  // the application regained the focus
    };

    virtual ~IMusicDriver() = default;

    // Makes the track current; it plays at the next play command. The name has
    // no extension: the driver looks the file up in its music folder.
    virtual void Load(const std::string& name) = 0;
    // One of the commands above; other values do nothing.
    virtual void Command(int32_t command) = 0;
    virtual void SetVolume(float volume) = 0;
    // Kept for the interface's shape; drivers ignore it.
    virtual void SetAbsoluteVolume(bool absolute) = 0;
    // Once per engine update.
    virtual void Update() = 0;
    virtual bool IsPlaying() const = 0;
};

} // namespace zov
