#include "SoundCue.h"

#include "Random.h"
#include "ShuffleBag.h"

namespace zov {

const SoundSample& SoundCue::PickSample(ShuffleBag& bag) const
{
    Random& random = GetPresentationRandom();
    const int32_t count = static_cast<int32_t>(m_samples.size());
    int32_t index = 0;
    if (m_selectionMethod == kSelectShuffle) {
        index = bag.Draw(random);
    } else {
        index = random.NextInt(count);
    }
    // Guards a bag built for another cue; a well-formed cue never needs it.
    if (index < 0 || index >= count) {
        index = 0;
    }
    return m_samples[static_cast<size_t>(index)];
}

} // namespace zov
