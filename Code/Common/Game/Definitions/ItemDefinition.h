#pragma once

#include "DefinitionBase.h"
#include "mapped_const_string_ref.h"
#include "Rarity.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zov {

// A loot table an item can be drawn from, at a tier within it.
struct LootTableRef
{
    std::string m_name;
    int32_t m_tier = 0;

    bool operator==(const LootTableRef&) const = default;
};

// An item's loot and shop terms.
struct ItemLoot
{
    std::vector<LootTableRef> m_tables;
    int32_t m_cost = 0;
    // The reputation a shop asks for before selling.
    int32_t m_reputation = 0;
    mapped_const_string_ref m_questRequired;
    // Sold at most once per encounter.
    bool m_buyOnce = false;

    // Reads a Loot element (null when absent). The tables are never inherited: they are
    // emptied even without the element, then every Table child (required Name, Tier
    // default 0) is appended. The shop terms keep their values when absent.
    // A Table without Name throws "Missing attribute: ...".
    void Read(const pugi::xml_node& element);
};

// The shared base of everything the crew can own or find (hats, utilities, treasure,
// loot and weapons): menu texts and pictures, rarity, loot block. It has no table of
// its own; each derived kind has one. A derived Read calls ItemDefinition::Read first
// and then reads its own fields; PostLoad here does nothing and may be overridden.
class ItemDefinition : public DefinitionBase
{
public:
    void Read(const pugi::xml_node& node) override;
    void PostLoad() override;

    const mapped_const_string_ref& GetBundle() const { return m_bundle; }
    const mapped_const_string_ref& GetLocalizedNameId() const { return m_localizedNameId; }
    const mapped_const_string_ref& GetLocalizedDescriptionId() const { return m_localizedDescriptionId; }
    const mapped_const_string_ref& GetLocalizedClassId() const { return m_localizedClassId; }
    const mapped_const_string_ref& GetPortrait() const { return m_portrait; }
    const mapped_const_string_ref& GetCharacter() const { return m_character; }
    float GetCharacterScale() const { return m_characterScale; }
    float GetCharacterShopScale() const { return m_characterShopScale; }
    const ItemLoot& GetLoot() const { return m_loot; }
    const Rarity& GetRarity() const { return m_rarity; }

private:
    mapped_const_string_ref m_bundle;
    mapped_const_string_ref m_localizedNameId;
    mapped_const_string_ref m_localizedDescriptionId;
    mapped_const_string_ref m_localizedClassId;
    mapped_const_string_ref m_portrait;
    mapped_const_string_ref m_character;
    float m_characterScale = 60.0f;
    float m_characterShopScale = 60.0f;
    ItemLoot m_loot;
    Rarity m_rarity;
};

} // namespace zov
