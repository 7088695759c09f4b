/*
 * Loads the shipped sample content and follows its loot from pickup decks to weapon. The
 * definition tables are requested first, then groups 2 and 3 are loaded, and after that the loot
 * lookup is built from them. With the lookup ready, the cards of the pickups are checked by name,
 * and then real draws are made from both kinds of deck with a fixed seed.
 */
#include "DefinitionLoader.h"
#include "EncounterDefinition.h"
#include "GameObjectDefinition.h"
#include "HatDefinition.h"
#include "LootDecks.h"
#include "LootDefinition.h"
#include "LootTableLookup.h"
#include "PickupDeckSet.h"
#include "PickupDefinition.h"
#include "Random.h"
#include "TempBundle.h"
#include "TestEnvironment.h"
#include "TreasureDefinition.h"
#include "UtilityDefinition.h"
#include "WeaponDefinition.h"

#include <gtest/gtest.h>

#include <string>

namespace zov {
namespace {

bool NamesDeck(const PickupDefinition& pickup, const std::string& card)
{
    for (const PickupDeckDefinition& deck : pickup.m_decks) {
        if (deck.m_name == card) {
            return true;
        }
    }
    return false;
}

// The shipped items build the game's lookup, and every pickup card names a loot object
// or another deck of its pickup.
TEST(LootSampleContent, PickupsDrawShippedLootObjects)
{
    test::TempBundle::MountFolder(test::SourceDir() / "Resources", test::FreshTempDir("LootSampleContent") / "User");
    EncounterDefinition::GetTable();
    GameObjectDefinition::GetTable();
    LootDefinition::GetTable();
    WeaponDefinition::GetTable();
    UtilityDefinition::GetTable();
    TreasureDefinition::GetTable();
    HatDefinition::GetTable();
    const DefinitionTable<PickupDefinition>& pickups = PickupDefinition::GetTable();
    ASSERT_NO_THROW(LoadDefinitionGroup(2));
    ASSERT_NO_THROW(LoadDefinitionGroup(3));
    LootTableLookup& lookup = LootTableLookup::Get();
    ASSERT_TRUE(lookup.Build());

    ASSERT_NE(EncounterDefinition::GetTable().Find("encounter_first"), nullptr);
    const PickupDefinition& first = pickups.Get("encounter_first");
    EXPECT_NE(GameObjectDefinition::GetTable().Find(first.m_gameObject), nullptr);
    for (size_t i = 0; i < pickups.GetCount(); ++i) {
        const PickupDefinition& pickup = pickups.GetAt(i);
        for (const PickupDeckDefinition& deck : pickup.m_decks) {
            for (const PickupDeckEntry& entry : deck.m_entries) {
                // A card may be a deck of the same pickup, so that is tried first; otherwise the
                // lookup has to return an entry with a non-null m_item.
                const std::string card = entry.m_name.c_str();
                EXPECT_TRUE(NamesDeck(pickup, card) || lookup.FindLootObject(card).m_item) << card;
            }
        }
    }

    Random random(3, 5);
    PickupDeckSet set(random);
    set.Reset();
    for (int i = 0; i < 10; ++i) {
        // The drawn name is looked up directly as loot, so a card that names another deck must
        // already have been resolved to an object by Draw.
        const std::string reward = set.Draw("encounter_first");
        EXPECT_NE(lookup.FindLootObject(reward).m_item, nullptr) << reward;
    }
    LootDecks decks(random);
    decks.Reset();
    const LootTableEntry* gear = decks.Draw("gear", DeckExclusions{}, 0, nullptr);
    // Stops the test on a null draw, because the next line dereferences the entry.
    ASSERT_NE(gear, nullptr);
    EXPECT_STREQ(gear->GetName(), "gun_plain");
}

} // namespace
} // namespace zov
