#pragma once

#include <cstdint>
#include <vector>

namespace zov {

class Random;

// Draws the indices 0 .. count - 1 once each per cycle, in random order. A new
// cycle starts when every item was drawn; it may begin with the item that
// ended the previous one. Weights are all 1.0, so a draw picks uniformly among
// the items not yet drawn in the cycle. One thread at a time.
class ShuffleBag
{
public:
    explicit ShuffleBag(int32_t count);

    // The next index; -1 only for an empty bag. Takes one draw from random.
    int32_t Draw(Random& random);

private:
    struct Item
    {
        int32_t m_sampleIndex;
        float m_weight;
    };

    // The first m_next places hold the items already drawn in this cycle.
    std::vector<Item> m_items;
    uint64_t m_next = 0;
    float m_total = 0.0f;     // sum of all weights
    float m_remaining = 0.0f; // weight not yet drawn in this cycle
};

} // namespace zov
