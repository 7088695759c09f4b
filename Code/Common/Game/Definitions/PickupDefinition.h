#pragma once

#include "DefinitionBase.h"
#include "DefinitionTable.h"
#include "mapped_const_string_ref.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zov {

// A card put into a pickup deck Count times: a loot object's name or another deck's.
struct PickupDeckEntry
{
    mapped_const_string_ref m_name;
    int32_t m_count = 0;

    bool operator==(const PickupDeckEntry&) const = default;
};

struct PickupDeckDefinition
{
    std::string m_name;
    std::vector<PickupDeckEntry> m_entries;

    bool operator==(const PickupDeckDefinition&) const = default;
};

// How many pickups the level generator scatters over a ship (a formula of its loot
// density), and the decks a reward is drawn from. A pickup named like an encounter
// gives that encounter's anonymous rewards.
class PickupDefinition : public DefinitionBase_AutoDecl<PickupDefinition>
{
public:
    // Definitions/pickups.xml, entries Pickup keyed by their Name child, group 3.
    static DefinitionTable<PickupDefinition>& GetTable();

    // The decks are never taken over from a template: every read starts them empty.
    void Read(const pugi::xml_node& node) override;

    mapped_const_string_ref m_gameObject;
    float m_amountConstant = 0.0f;
    float m_amountDensityConstant = 0.0f;
    float m_amountDensityLinear = 0.0f;
    float m_amountDensityLogarithmic = 0.0f;
    // The first deck is where a draw starts.
    std::vector<PickupDeckDefinition> m_decks;
};

} // namespace zov
