#pragma once

#include <cstdint>
#include <unordered_set>

namespace zov {

class InputArchive;
class OutputArchive;
class PersistentHeader;

// What the campaign remembers of one location (an encounter's shared location name):
// the shop entries bought there, whether it was visited and played through, and the
// reputation attainable and earned there.
class LocationState
{
public:
    static constexpr uint32_t kVersion = 0;

    // Adds value minus the stored best reputation to the campaign's reputation total
    // and stores value as the best, so the total stays the sum of the bests. The
    // mission-end rule calls it only with a value above the stored one.
    void SetValue(int32_t value, PersistentHeader& campaign);

    void Save(OutputArchive& archive) const;
    // Throws InputArchive::CorruptData; what was read before the failure stays.
    void Load(InputArchive& archive);

    bool operator==(const LocationState&) const = default;

    // Indices into the location's shop list; the inventory's capacity is recomputed
    // from them after a load.
    std::unordered_set<int32_t> m_boughtShopEntries;
    bool m_visited = false;
    // The location's mission was played through: a replay skips its conversations.
    bool m_conversationsSeen = false;
    int32_t m_attainableReputation = 0;
    int32_t m_bestReputation = 0;
};

} // namespace zov
