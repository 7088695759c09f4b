/*
 * Loads the shipped resource folder the way the game's group load does and checks that the data
 * still holds certain names and kinds of entry. The item tables are touched first, then the
 * folder's definitions are loaded in one call, and the checks read the filled tables. At the end,
 * six of these tables are compared with the keys of the English item texts, so an entry whose name
 * has no text is reported by its own name.
 */
#include "GiftDefinition.h"
#include "HatDefinition.h"
#include "LanguageTextKeys.h"
#include "LootDefinition.h"
#include "ModifierDefinition.h"
#include "PerkDefinition.h"
#include "RareHatDefinition.h"
#include "TempBundle.h"
#include "TestEnvironment.h"
#include "TreasureDefinition.h"
#include "UtilityDefinition.h"

#include "DefinitionLoader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

namespace zov {
namespace {

// The keys of the item texts, as the localization table would read them.
template <class T>
void ExpectKeysPresent(const std::set<std::string>& keys)
{
    const DefinitionTable<T>& table = T::GetTable();
    // An empty table would pass here without a single check. The test rules that out beforehand by
    // expecting entries in the same six tables.
    for (size_t i = 0; i < table.GetCount(); ++i) {
        const T& definition = table.GetAt(i);
        EXPECT_TRUE(keys.count(definition.GetLocalizedNameId().c_str())) << definition.GetName();
    }
}

// The shipped files load through the real group load, and hold what the rules look up.
TEST(ItemSampleContent, LoadsWithTheNamesTheRulesLookUp)
{
    test::TempBundle::MountFolder(test::SourceDir() / "Resources", test::FreshTempDir("ItemSampleContent") / "User");
    // The results of these calls are dropped; what matters is that the tables exist before the
    // group is loaded.
    ModifierDefinition::GetTable();
    PerkDefinition::GetTable();
    HatDefinition::GetTable();
    UtilityDefinition::GetTable();
    TreasureDefinition::GetTable();
    LootDefinition::GetTable();
    RareHatDefinition::GetTable();
    GiftDefinition::GetTable();
    ASSERT_NO_THROW(LoadDefinitionGroup(3));

    ASSERT_NE(FindModifierDefinition("shielded"), nullptr);
    // One modifier with a remove time is enough, whichever it is, so modifiers can be renamed or
    // reordered without breaking this check.
    bool ticking = false;
    for (size_t i = 0; i < ModifierDefinition::GetTable().GetCount(); ++i) {
        ticking = ticking || ModifierDefinition::GetTable().GetAt(i).GetRemoveTime() != ModifierRemoveTime::None;
    }
    EXPECT_TRUE(ticking);
    ASSERT_GT(PerkDefinition::GetTable().GetCount(), 0u);
    // This looks at the first perk of the table, so the order in the data matters: a perk with a
    // class placed in front would fail here.
    EXPECT_TRUE(PerkDefinition::GetTable().GetAt(0).GetClass().empty());
    EXPECT_NE(HatDefinition::GetTable().Find("Crew_Cap"), nullptr);
    EXPECT_GT(UtilityDefinition::GetTable().GetCount(), 0u);
    EXPECT_GT(TreasureDefinition::GetTable().GetCount(), 0u);

    bool container = false;
    bool money = false;
    for (size_t i = 0; i < LootDefinition::GetTable().GetCount(); ++i) {
        const LootDefinition& loot = LootDefinition::GetTable().GetAt(i);
        // A container without content doesn't count. The two flags may be met by different
        // entries, but each needs both of its conditions in one entry.
        container = container || (loot.IsContainer() && !loot.GetLootContent().empty());
        money = money || (loot.GetMoney() > 0 && loot.GetRarity().m_type == RarityType::Money);
    }
    EXPECT_TRUE(container);
    EXPECT_TRUE(money);

    const std::set<std::string> keys = test::LanguageTextKeys("english_items.csv");
    ExpectKeysPresent<ModifierDefinition>(keys);
    ExpectKeysPresent<PerkDefinition>(keys);
    ExpectKeysPresent<HatDefinition>(keys);
    ExpectKeysPresent<UtilityDefinition>(keys);
    ExpectKeysPresent<TreasureDefinition>(keys);
    ExpectKeysPresent<LootDefinition>(keys);
}

} // namespace
} // namespace zov
