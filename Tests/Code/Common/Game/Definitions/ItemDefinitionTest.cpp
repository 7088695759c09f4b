/*
 * Checks how item-like definitions are read from XML and what their getters return afterwards.
 * Apart from the colour test, the tests load a small Root document into a scratch LooseTable,
 * named after an element and its key child, then fetch definitions by name. The main theme is the
 * Template child: some values pass from a template to the definition that names it, some are
 * replaced as a whole, and some are not passed on. Failing input goes through ReleaseErrorText,
 * where an empty text stands for a load without an error. The tables are local to a test or to one
 * row, so no loaded data carries over.
 */
#include "GiftDefinition.h"
#include "HatDefinition.h"
#include "LooseTable.h"
#include "LootDefinition.h"
#include "NameTexts.h"
#include "RareHatDefinition.h"
#include "Rarity.h"
#include "ReleaseErrorText.h"
#include "TreasureDefinition.h"
#include "UtilityDefinition.h"

#include <gtest/gtest.h>

#include <string>

namespace zov {
namespace {

using test::LooseTable;
using test::ReleaseErrorText;

using test::Text;

// Case and spaces count when a Type is matched, so 'Rare' and ' rare' fail, while an empty Type
// gives Common without an error. The tier stays -1 unless a Tier attribute sets it.
TEST(Rarity, TypeKeywordsAreExactAndAnUnknownOneFailsTheFile)
{
    const struct
    {
        const char* xml;
        // In rows that expect an error, the tier and type are placeholders: the loop moves on
        // before it reads them.
        int32_t tier;
        RarityType type;
        const char* error;
    } cases[] = {
        {"<Treasure><Name>a</Name></Treasure>", -1, RarityType::Common, ""},
        {"<Treasure><Name>a</Name><Rarity Tier='2' Type=''/></Treasure>", 2, RarityType::Common, ""},
        {"<Treasure><Name>a</Name><Rarity Type='default'/></Treasure>", -1, RarityType::Default, ""},
        {"<Treasure><Name>a</Name><Rarity Type='rare'/></Treasure>", -1, RarityType::Rare, ""},
        {"<Treasure><Name>a</Name><Rarity Type='money'/></Treasure>", -1, RarityType::Money, ""},
        // Without Type the template's type stays.
        {"<Treasure Abstract='true'><Name>t</Name><Rarity Type='rare' Tier='4'/></Treasure>"
         "<Treasure><Name>a</Name><Template>t</Template><Rarity Tier='1'/></Treasure>",
         1, RarityType::Rare, ""},
        {"<Treasure><Name>a</Name><Rarity Type='Rare'/></Treasure>", 0, RarityType::Common,
         "Invalid rarity type: Rare"},
        {"<Treasure><Name>a</Name><Rarity Type=' rare'/></Treasure>", 0, RarityType::Common,
         "Invalid rarity type:  rare"},
    };
    for (const auto& c : cases) {
        // The rows reuse the name "a", so each one gets its own table.
        LooseTable<TreasureDefinition> loose("Treasure", "Name");
        const std::string xml = std::string("<Root>") + c.xml + "</Root>";
        EXPECT_EQ(ReleaseErrorText([&] { loose.Load(xml.c_str()); }), c.error) << c.xml;
        if (*c.error) {
            // A rejected file must not leave a half-read item behind that a later lookup could
            // find.
            EXPECT_EQ(loose.Table().Find("a"), nullptr) << c.xml;
            continue;
        }
        const TreasureDefinition& item = loose.Table().Get("a");
        // Tier and Type are inherited separately. In the template row the item's own Tier 1
        // replaces the template's 4, while Rare still comes from the template.
        EXPECT_EQ(item.GetRarity().m_tier, c.tier) << c.xml;
        EXPECT_EQ(item.GetRarity().m_type, c.type) << c.xml;
    }
}

// Common and values outside the enum have no colour of their own: the caller's colour comes back
// unchanged and both markup texts are empty, so text in these rarities keeps the colour around it.
TEST(Rarity, ColoursAndMarkupLeaveCommonAlone)
{
    // This differs from the fixed colours in the table below, so a returned fixed colour cannot
    // pass for the caller's own.
    const Color4 given(0.1f, 0.2f, 0.3f, 0.4f);
    const struct
    {
        RarityType type;
        const char* name;
        Color4 color;
        const char* start;
        const char* end;
    } cases[] = {
        {RarityType::Common, "common", given, "", ""},
        {RarityType::Default, "default", Color4(0.7f, 0.7f, 0.7f, 1.0f), "{color 0.7, 0.7, 0.7, 1}", "{color reset}"},
        {RarityType::Rare, "rare", Color4(1.0f, 0.44f, 0.78f, 1.0f), "{color 1, 0.44, 0.78, 1}", "{color reset}"},
        {RarityType::Money, "money", Color4(1.0f, 1.0f, 1.0f, 1.0f), "{color 1, 1, 1, 1}", "{color reset}"},
        {static_cast<RarityType>(7), "", given, "", ""},
    };
    for (const auto& c : cases) {
        // The number labels a failure even for the row built from 7, which has no name to print.
        const int type = static_cast<int>(c.type);
        EXPECT_STREQ(RarityTypeName(c.type), c.name) << type;
        EXPECT_EQ(GetRarityColor(c.type, given), c.color) << type;
        // The start text repeats the numbers of the row's colour in short form, so 1.0f is written
        // as 1 and 0.44f as 0.44. Code that changes one of the two has to change the other.
        EXPECT_STREQ(GetRarityTextStart(c.type), c.start) << type;
        EXPECT_STREQ(GetRarityTextEnd(c.type), c.end) << type;
        // The row built from 7 has an empty name and so no keyword to parse back. The four named
        // types must survive the way from type to name and back.
        if (*c.name) {
            EXPECT_EQ(ParseRarityType(c.name), c.type);
        }
    }
}

// An item built on a template does not land in the template's loot tables; it has to list its own.
// The other Loot attributes are inherited one by one, so overriding the cost leaves the reputation
// in place.
TEST(ItemDefinition, LootTablesAreNeverInheritedButShopTermsAre)
{
    LooseTable<TreasureDefinition> loose("Treasure", "Name");
    const DefinitionTable<TreasureDefinition>& table = loose.Load(R"(<Root>
        <Treasure Abstract="true"><Name>base</Name>
            <LocalizedNameId>item_base</LocalizedNameId>
            <Character Scale="40">Characters/Common/chest</Character>
            <Loot Cost="120" Reputation="3" QuestRequired="q_find" BuyOnce="true">
                <Table Name="scrap" Tier="2"/><Table Name="shop"/>
            </Loot>
        </Treasure>
        <Treasure><Name>bare</Name><Template>base</Template></Treasure>
        <Treasure><Name>own</Name><Template>base</Template>
            <Character ShopScale="80"/>
            <Loot Cost="5"><Table Name="vault" Tier="-1"/></Loot>
        </Treasure>
    </Root>)");

    // This item writes nothing but its name and template, so the cost, reputation, quest, buy-once
    // flag, text id and scale checked below come from base.
    const TreasureDefinition& bare = table.Get("bare");
    EXPECT_TRUE(bare.GetLoot().m_tables.empty());
    EXPECT_EQ(bare.GetLoot().m_cost, 120);
    EXPECT_EQ(bare.GetLoot().m_reputation, 3);
    EXPECT_EQ(Text(bare.GetLoot().m_questRequired), "q_find");
    EXPECT_TRUE(bare.GetLoot().m_buyOnce);
    EXPECT_EQ(Text(bare.GetLocalizedNameId()), "item_base");
    EXPECT_FLOAT_EQ(bare.GetCharacterScale(), 40.0f);
    // Neither base nor this item writes a ShopScale, and the shop scale is still not the plain 40
    // of the character scale. An explicit ShopScale, such as the 80 of the next item, replaces the
    // 60.
    EXPECT_FLOAT_EQ(bare.GetCharacterShopScale(), 60.0f);

    const TreasureDefinition& own = table.Get("own");
    // The item's one table stands alone: base's scrap and shop are not joined to it. The assert
    // also keeps the index on the next line in range.
    ASSERT_EQ(own.GetLoot().m_tables.size(), 1u);
    EXPECT_EQ(own.GetLoot().m_tables[0], (LootTableRef{"vault", -1}));
    EXPECT_EQ(own.GetLoot().m_cost, 5);
    EXPECT_EQ(own.GetLoot().m_reputation, 3);
    // An empty Character element clears the character but keeps the template's scale.
    EXPECT_TRUE(own.GetCharacter().empty());
    EXPECT_FLOAT_EQ(own.GetCharacterScale(), 40.0f);
    EXPECT_FLOAT_EQ(own.GetCharacterShopScale(), 80.0f);
}

// Loot content is a list of groups, one for each Tables element, and each group is a list of
// tables. Leaving the content element out keeps the template's list; writing it, even empty,
// replaces the whole list. Groups are not merged one by one.
TEST(LootDefinition, ContentGroupsReplaceOrKeepTheTemplates)
{
    LooseTable<LootDefinition> loose("Loot", "Name");
    const DefinitionTable<LootDefinition>& table = loose.Load(R"(<Root>
        <Loot Abstract="true"><Name>crate</Name><Container>true</Container><Money>7</Money>
            <LootContent>
                <Tables><Table Name="scrap" Weight="2.5" TierBias="1" TierMinRange="0" TierMaxRange="3"/>
                        <Table Name=""/></Tables>
                <Tables><Table Name="medical"/></Tables>
            </LootContent>
            <FallbackContent><Tables><Table Name="coins"/></Tables></FallbackContent>
        </Loot>
        <Loot><Name>inherits</Name><Template>crate</Template></Loot>
        <Loot><Name>emptied</Name><Template>crate</Template><LootContent/></Loot>
        <Loot><Name>replaced</Name><Template>crate</Template>
            <FallbackContent><Tables/><Tables><Table Name="gems" Weight="1"/></Tables></FallbackContent>
        </Loot>
    </Root>)");

    const LootDefinition& inherits = table.Get("inherits");
    EXPECT_TRUE(inherits.IsContainer());
    EXPECT_EQ(inherits.GetMoney(), 7);
    ASSERT_EQ(inherits.GetLootContent().size(), 2u);
    ASSERT_EQ(inherits.GetLootContent()[0].size(), 2u);
    EXPECT_EQ(inherits.GetLootContent()[0][0], (LootContentTable{"scrap", 2.5f, 1, 0, 3}));
    // An empty Name is accepted as long as the attribute is there. The attributes left out give
    // weight 0, bias 0 and 10000 for both tier bounds, which differs from the explicit range of 0
    // to 3 in the entry before.
    EXPECT_EQ(inherits.GetLootContent()[0][1], (LootContentTable{"", 0.0f, 0, 10000, 10000}));
    EXPECT_EQ(inherits.GetLootContent()[1][0], (LootContentTable{"medical", 0.0f, 0, 10000, 10000}));

    const LootDefinition& emptied = table.Get("emptied");
    EXPECT_TRUE(emptied.GetLootContent().empty());
    // The two content lists are inherited independently, so clearing LootContent leaves the
    // fallback from the template as it was.
    EXPECT_EQ(emptied.GetFallbackContent(), inherits.GetFallbackContent());

    const LootDefinition& replaced = table.Get("replaced");
    EXPECT_EQ(replaced.GetLootContent(), inherits.GetLootContent());
    ASSERT_EQ(replaced.GetFallbackContent().size(), 2u);
    // An empty Tables element still counts as a group and keeps its place, which is why gems sits
    // in group 1. The template's coins group is gone.
    EXPECT_TRUE(replaced.GetFallbackContent()[0].empty());
    EXPECT_EQ(replaced.GetFallbackContent()[1][0].m_name, "gems");
}

// A missing Name is an error, unlike the empty one accepted above. It is reported with the element
// path from the root down to the attribute, both for the item's own Loot tables and for tables
// inside a content group.
TEST(ItemDefinition, TablesWithoutANameFailWithTheirPath)
{
    const struct
    {
        const char* xml;
        const char* error;
    } cases[] = {
        {"<Root><Loot><Name>a</Name><Loot><Table Tier='1'/></Loot></Loot></Root>",
         "Missing attribute: /Root/Loot/Loot/Table/@Name"},
        {"<Root><Loot><Name>a</Name><FallbackContent><Tables><Table "
         "Weight='1'/></Tables></FallbackContent></Loot></Root>",
         "Missing attribute: /Root/Loot/FallbackContent/Tables/Table/@Name"},
    };
    for (const auto& c : cases) {
        LooseTable<LootDefinition> loose("Loot", "Name");
        EXPECT_EQ(ReleaseErrorText([&] { loose.Load(c.xml); }), c.error) << c.xml;
    }
}

// CommonHat is not passed on through templates, while both counter lists are. A hat that doesn't
// write the element reports its own name, even if its template names another hat.
TEST(HatDefinition, CommonHatDefaultsToTheHatsOwnName)
{
    LooseTable<HatDefinition> loose("Hat", "Name");
    const DefinitionTable<HatDefinition>& table = loose.Load(R"(<Root>
        <Hat><Name>Crew_Cap</Name>
            <AchievementWearCounters><Counter>cntr_wear</Counter></AchievementWearCounters>
        </Hat>
        <Hat><Name>Crew_GoldCap</Name><Template>Crew_Cap</Template><CommonHat>Crew_Cap</CommonHat>
            <AchievementGetCounters><Counter>cntr_gold</Counter></AchievementGetCounters>
        </Hat>
        <Hat><Name>Crew_SilverCap</Name><Template>Crew_GoldCap</Template></Hat>
    </Root>)");
    const struct
    {
        const char* hat;
        const char* commonHat;
        size_t wearCounters;
        size_t getCounters;
    } cases[] = {
        {"Crew_Cap", "Crew_Cap", 1, 0},
        {"Crew_GoldCap", "Crew_Cap", 1, 1},
        {"Crew_SilverCap", "Crew_SilverCap", 1, 1},
    };
    // Crew_SilverCap writes no counters: its wear counter comes from Crew_Cap by way of
    // Crew_GoldCap, and its get counter from Crew_GoldCap. Its common hat is still itself, not the
    // Crew_Cap that its template names.
    for (const auto& c : cases) {
        const HatDefinition& hat = table.Get(c.hat);
        EXPECT_EQ(Text(hat.GetCommonHat()), c.commonHat) << c.hat;
        EXPECT_EQ(hat.GetAchievementWearCounters().size(), c.wearCounters) << c.hat;
        EXPECT_EQ(hat.GetAchievementGetCounters().size(), c.getCounters) << c.hat;
    }
}

// The stat changes are read from children of the same Utility element that holds the item fields,
// with no wrapping element around them.
TEST(UtilityDefinition, ReadsItsItemFieldsAndItsStatChanges)
{
    LooseTable<UtilityDefinition> loose("Utility", "Name");
    const UtilityDefinition& utility = loose
                                           .Load(R"(<Root><Utility><Name>plate</Name>
        <Rarity Type="rare" Tier="3"/>
        <Property Armor="2"/>
        <MeleeDamage><Amount>3</Amount></MeleeDamage>
    </Utility></Root>)")
                                           .Get("plate");
    EXPECT_EQ(utility.GetRarity(), (Rarity{3, RarityType::Rare}));
    // The 0 passed here differs from the expected 2, so it cannot make the check pass by itself.
    EXPECT_EQ(utility.GetStatChanges().m_properties.GetInt("Armor", 0), 2);
    const DamageInfo* melee = utility.GetStatChanges().FindDamage(ActorStatChanges::kMeleeDamageKey);
    // The pointer is dereferenced on the next line, so the test has to stop here if no melee
    // damage was read.
    ASSERT_NE(melee, nullptr);
    EXPECT_EQ(melee->m_amount, 3);
}

TEST(RareHatAndGiftDefinitions, ReadTheirFields)
{
    LooseTable<RareHatDefinition> hats("RareHat", "Name");
    const RareHatDefinition& set = hats.Load(R"(<Root><RareHat><Name>crew_rare</Name>
        <Probability>0.05</Probability><Hats><Hat>Crew_GoldCap</Hat><Hat>Crew_SilverCap</Hat></Hats>
    </RareHat></Root>)")
                                       .Get("crew_rare");
    EXPECT_FLOAT_EQ(set.GetProbability(), 0.05f);
    ASSERT_EQ(set.GetHats().size(), 2u);
    // Checking the second hat shows that the list keeps the order of the file.
    EXPECT_EQ(Text(set.GetHats()[1]), "Crew_SilverCap");

    LooseTable<GiftDefinition> gifts("Gift", "Name");
    const GiftDefinition& gift = gifts
                                     .Load(R"(<Root><Gift><Name>welcome</Name>
        <AdditiveOutset>outset_welcome</AdditiveOutset>
    </Gift></Root>)")
                                     .Get("welcome");
    EXPECT_EQ(Text(gift.GetAdditiveOutset()), "outset_welcome");
    // The gift leaves this setting out, which gives an empty value and no load error.
    EXPECT_TRUE(gift.GetRequiredSetting().empty());
}

} // namespace
} // namespace zov
