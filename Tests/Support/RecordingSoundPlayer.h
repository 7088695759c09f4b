#pragma once

#include "ISoundPlayer.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zov::test {

// A sound player that plays nothing and keeps the names of the cues asked for, in order,
// with their positions. A position is read as the real player reads it, three floats, so
// a caller handing a shorter array fails under the address sanitizer here too.
class RecordingSoundPlayer : public ISoundPlayer
{
public:
    uint32_t Play(const std::string& name, int32_t, const float* position, float, float) override
    {
        played.push_back(name);
        positions.push_back(Read(position));
        return 1;
    }
    void Stop(uint32_t) override {}
    void StopAll() override {}
    void SetPitch(uint32_t, float) override {}
    void SetPosition(uint32_t, const float* position, float) override { Read(position); }
    bool IsPlaying(uint32_t) const override { return false; }

    std::vector<std::string> played;
    // Zero for a sound without a position (heard at the listener).
    std::vector<std::array<float, 3>> positions;

private:
    static std::array<float, 3> Read(const float* position)
    {
        return position != nullptr ? std::array<float, 3>{position[0], position[1], position[2]}
                                   : std::array<float, 3>{};
    }
};

} // namespace zov::test
