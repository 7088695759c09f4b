#pragma once

#include "ISoundPlayer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zov::test {

// A sound player that plays nothing and keeps the names of the cues asked for, in order.
class RecordingSoundPlayer : public ISoundPlayer
{
public:
    uint32_t Play(const std::string& name, int32_t, const float*, float, float) override
    {
        played.push_back(name);
        return 1;
    }
    void Stop(uint32_t) override {}
    void StopAll() override {}
    void SetPitch(uint32_t, float) override {}
    void SetPosition(uint32_t, const float*, float) override {}
    bool IsPlaying(uint32_t) const override { return false; }

    std::vector<std::string> played;
};

} // namespace zov::test
