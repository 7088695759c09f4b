#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zov {

class InputArchive;
class OutputArchive;

// One item of the in-mission shop: its name and its master loot index.
struct ShopOfferEntry
{
    std::string m_name;
    int32_t m_value = 0;

    // Version 0, the name as a text, the value as 4 raw bytes.
    void Save(OutputArchive& archive) const;
    // Throws InputArchive::CorruptData.
    void Load(InputArchive& archive);

    bool operator==(const ShopOfferEntry&) const = default;
};

// The world state's in-mission shop offer.
struct ShopOffer
{
    int32_t m_value = 0;
    std::vector<ShopOfferEntry> m_entries;

    // Version 0, the entries (count, then each), then the value as 4 raw bytes.
    void Save(OutputArchive& archive) const;
    // Replaces the entries. Throws InputArchive::CorruptData.
    void Load(InputArchive& archive);

    bool operator==(const ShopOffer&) const = default;
};

} // namespace zov
