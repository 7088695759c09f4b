#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zov {

// The rank of each item's image: 0 for the image of the first item, 1 for the next image
// not seen before, and so on. Images are only compared for equality, never ordered, so
// ranks follow the list and not where the images sit in memory. Few images per list:
// a linear search.
template <typename T, typename ImageOf>
void RankImagesByFirstAppearance(const std::vector<T>& items, ImageOf imageOf, std::vector<int32_t>& ranks)
{
    std::vector<const void*> seen;
    ranks.clear();
    for (const T& item : items) {
        const void* image = imageOf(item);
        size_t rank = 0;
        while (rank < seen.size() && seen[rank] != image) {
            ++rank;
        }
        if (rank == seen.size()) {
            seen.push_back(image);
        }
        ranks.push_back(static_cast<int32_t>(rank));
    }
}

// Gathers the items of one image into one run, the runs in the order their images first
// come and each run in listed order, so a batch draws each image at once and every build
// draws the same list.
template <typename T, typename ImageOf>
void GatherByImage(std::vector<T>& items, ImageOf imageOf)
{
    std::vector<int32_t> ranks;
    RankImagesByFirstAppearance(items, imageOf, ranks);
    std::vector<size_t> starts;
    for (int32_t rank : ranks) {
        if (static_cast<size_t>(rank) >= starts.size()) {
            starts.resize(static_cast<size_t>(rank) + 1, 0);
        }
        ++starts[static_cast<size_t>(rank)];
    }
    size_t next = 0;
    for (size_t& start : starts) {
        const size_t count = start;
        start = next;
        next += count;
    }
    std::vector<T> gathered(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        gathered[starts[static_cast<size_t>(ranks[i])]++] = items[i];
    }
    items.swap(gathered);
}

} // namespace zov
