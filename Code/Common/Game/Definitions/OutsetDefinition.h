#pragma once

#include "DefinitionBase.h"
#include "DefinitionTable.h"
#include "mapped_const_string_ref.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace zov {

// A crew member of an outset with its equipment and its upgrade levels by upgrade name.
struct OutsetCrewmate
{
    mapped_const_string_ref m_name;
    mapped_const_string_ref m_weapon;
    mapped_const_string_ref m_utility1;
    mapped_const_string_ref m_utility2;
    std::unordered_map<mapped_const_string_ref, int32_t> m_levels;
};

// An encounter that counts as completed, with the reputation it gave.
struct OutsetEncounter
{
    mapped_const_string_ref m_encounter;
    int32_t m_reputation = 0;
};

// A campaign state in data: money, inventory, crew, completed quests and encounters,
// territory and map position. The game applies one to start a campaign or adds one to a
// running campaign as a gift; names are not looked up here.
class OutsetDefinition : public DefinitionBase_AutoDecl<OutsetDefinition>
{
public:
    // Definitions/outsets.xml, entries Outset keyed by their Name child, group 3.
    static DefinitionTable<OutsetDefinition>& GetTable();

    // Lists append to a template's unless their container has Inherit="false". A crewmate
    // Level must be exactly a signed decimal int; anything else throws AssertReleaseError
    // "Invalid integer '<text>' in <path of the Level element>".
    void Read(const pugi::xml_node& node) override;

    int32_t m_money = 0;
    int32_t m_inventorySize = 0;
    std::vector<OutsetCrewmate> m_crewmates;
    std::vector<mapped_const_string_ref> m_items;
    std::vector<mapped_const_string_ref> m_hats;
    std::vector<mapped_const_string_ref> m_completedQuests;
    std::vector<OutsetEncounter> m_completedEncounters;
    mapped_const_string_ref m_territory;
    mapped_const_string_ref m_spaceMapPosition;
};

} // namespace zov
