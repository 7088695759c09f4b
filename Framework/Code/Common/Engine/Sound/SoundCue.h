#pragma once

#include "SoundSample.h"
#include "mapped_const_string_ref.h"

#include <cstdint>
#include <vector>

namespace zov {

class ShuffleBag;

// A named sound request: one of its samples is chosen each time it plays.
// Immutable once the sound bank has loaded.
struct SoundCue
{
    static constexpr int32_t kSelectRandom = 0;  // "random": any sample, each time
    static constexpr int32_t kSelectShuffle = 1; // "shuffle": each sample once per cycle

    mapped_const_string_ref m_name;
    int32_t m_selectionMethod = kSelectRandom;
    int32_t m_group = 0;                // index into the sound bank's groups
    std::vector<SoundSample> m_samples; // never empty

    // The sample for one request: a uniform draw for "random", the bag's next
    // draw for "shuffle" (the bag belongs to this cue). Either way one draw from
    // the program-wide generator. Main thread.
    const SoundSample& PickSample(ShuffleBag& bag) const;
};

} // namespace zov
