/*
 * Checks how a campaign is set up and carried on: outsets, gifts, New Game Plus, the version stamp
 * and the inventory size. The suite loads the sample definitions once, adds two outsets and a gift
 * of its own, and clears them after its last test. Each test starts with a new campaign, and the
 * table-driven ones make another for every row, so nothing leaks between cases. The gift test also
 * creates the settings singleton and has to destroy it again.
 */
#include "CampaignSetup.h"

#include "Constants.h"
#include "DefinitionLoader.h"
#include "FilledCampaign.h"
#include "GameVersion.h"
#include "GiftDefinition.h"
#include "Loadout.h"
#include "OutsetDefinition.h"
#include "Persistent.h"
#include "SettingsHandler.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>

namespace zov {
namespace {

// Outsets at the edges of the purse and the inventory, next to the sample content's.
constexpr const char* kCampaignSetupOutsets = R"(<Root>
    <Outset><Name>setup_rich</Name><Money>5000000</Money><InventorySize>0</InventorySize>
        <Items><Item>gun_plain</Item><Item>no_such_item</Item><Item>gun_plain</Item></Items></Outset>
    <Outset><Name>setup_debt</Name><Money>-40</Money><InventorySize>20</InventorySize></Outset>
</Root>)";

// Granting this gift adds setup_rich, whose money alone goes past the purse's limit, so a grant is
// easy to see. It names no required setting, which makes it the counterpart to the sample's linked
// gift.
constexpr const char* kCampaignSetupGifts = R"(<Root>
    <Gift><Name>setup_free_gift</Name><AdditiveOutset>setup_rich</AdditiveOutset></Gift>
</Root>)";

class CampaignSetupTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        test::LoadSampleCampaignDefinitions("CampaignSetupTest");
        // The definition tables are static. Finding setup_rich stands for the whole set: if it is
        // already there, neither the outsets nor the gift is loaded a second time.
        if (OutsetDefinition::GetTable().Find("setup_rich") == nullptr) {
            pugi::xml_document outsets;
            ASSERT_TRUE(outsets.load_string(kCampaignSetupOutsets));
            LoadDefinitionEntries(OutsetDefinition::GetTable(), outsets.document_element(), "test.xml");
            pugi::xml_document gifts;
            ASSERT_TRUE(gifts.load_string(kCampaignSetupGifts));
            LoadDefinitionEntries(GiftDefinition::GetTable(), gifts.document_element(), "test.xml");
        }
    }
    static void TearDownTestSuite() { test::ClearGameDefinitions(); }

    static const OutsetDefinition& Outset(const char* name) { return OutsetDefinition::GetTable().Get(name); }

    Persistent m_campaign;
};

TEST_F(CampaignSetupTest, OutsetReplacesTheStartingPackage)
{
    // Leaves traces that the second outset has to wipe out: a capacity of 20 and a loose
    // gun_plain. Were the two merged, the checks below would find three guns instead of two.
    CampaignSetup::ApplyOutset(m_campaign, Outset("setup_debt"));
    m_campaign.GetInventory().GetItemList().Add("gun_plain");

    CampaignSetup::ApplyOutset(m_campaign, Outset("skip_tutorial"));
    const Inventory& inventory = m_campaign.GetInventory();
    EXPECT_EQ(m_campaign.GetMoney(), 500);
    EXPECT_TRUE(inventory.GetCrewList().ContainsName("marlow"));
    EXPECT_TRUE(inventory.GetCrewList().ContainsName("crew_robot"));
    EXPECT_EQ(inventory.GetItemList().CountName("gun_plain"), 2) << "one per crewmate; the earlier one is gone";
    EXPECT_EQ(inventory.GetItemList().CountName("padded_vest"), 1);
    const Loadout* marlow = inventory.FindLoadout("marlow");
    ASSERT_NE(marlow, nullptr);
    // A loadout holds item ids, so each is resolved through this inventory's own list. That also
    // shows the ids point at items the outset put there.
    EXPECT_EQ(inventory.GetItemList().GetName(marlow->m_weaponId), "gun_plain");
    EXPECT_EQ(inventory.GetItemList().GetName(marlow->m_utilityId1), "padded_vest");
    EXPECT_TRUE(inventory.GetHatList().ContainsName("Crew_Cap"));
    EXPECT_EQ(inventory.GetItemList().GetCapacity(), 12) << "inherited from the start outset";
    EXPECT_EQ(m_campaign.GetCurrentTerritory(), "sector_one");
}

TEST_F(CampaignSetupTest, OutsetMoneyIsClampedAndSizeZeroKeepsTheCapacity)
{
    struct Case
    {
        const char* outset;
        bool additive;
        int32_t moneyBefore;
        int32_t money;
        int32_t capacity;
    };
    // Applying replaces the purse: setup_debt turns 700 into -40, which is raised to 0. Adding
    // sums first: 25 - 40 = -15 becomes 0, while 100 - 40 = 60 stands. Both setup_rich rows stop
    // at 999999. Capacity changes only when setup_debt is applied; adding it keeps 33 although it
    // names 20.
    const Case cases[] = {
        {"setup_rich", false, 0, 999999, 33}, {"setup_debt", false, 700, 0, 20}, {"setup_rich", true, 10, 999999, 33},
        {"setup_debt", true, 25, 0, 33},      {"setup_debt", true, 100, 60, 33},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.outset) + (c.additive ? " added" : " applied"));
        Persistent campaign;
        // 33 matches neither outset's size, 0 or 20, so a capacity left alone can be told from one
        // that was replaced.
        campaign.GetInventory().GetItemList().SetCapacity(33);
        campaign.SetMoney(c.moneyBefore);
        if (c.additive) {
            CampaignSetup::ApplyAdditiveOutset(campaign, Outset(c.outset));
        } else {
            CampaignSetup::ApplyOutset(campaign, Outset(c.outset));
        }
        EXPECT_EQ(campaign.GetMoney(), c.money);
        EXPECT_EQ(campaign.GetInventory().GetItemList().GetCapacity(), c.capacity);
    }
    // Unknown item names are skipped, duplicates stay separate.
    Persistent campaign;
    CampaignSetup::ApplyOutset(campaign, Outset("setup_rich"));
    EXPECT_EQ(campaign.GetInventory().GetItemList().GetEntries().size(), 2u);
}

TEST_F(CampaignSetupTest, GiftIsGrantedOncePerCampaignAndOnlyWhenItsSettingIsOn)
{
    m_campaign.SetMoney(100);
    EXPECT_TRUE(CampaignSetup::GrantGift(m_campaign, "setup_free_gift"));
    EXPECT_EQ(m_campaign.GetMoney(), 999999);
    // The first grant took 100 + 5,000,000 down to the limit of 999999. A second payout on top of
    // that would not show, so the purse goes back to 100 first.
    m_campaign.SetMoney(100);
    EXPECT_FALSE(CampaignSetup::GrantGift(m_campaign, "setup_free_gift"));
    EXPECT_EQ(m_campaign.GetMoney(), 100) << "granted twice adds nothing";
    // The once-only rule rests on the names the campaign keeps here, so emptying them opens the
    // gift again.
    m_campaign.GetReceivedGifts().clear();
    EXPECT_TRUE(CampaignSetup::GrantGift(m_campaign, "setup_free_gift")) << "cleared gifts are granted again";
    EXPECT_FALSE(CampaignSetup::GrantGift(m_campaign, "no_such_gift"));

    const GiftDefinition& linked = GiftDefinition::GetTable().Get("gift_community_supplies");
    const GiftDefinition& free = GiftDefinition::GetTable().Get("setup_free_gift");
    // A gift without a required setting is open even when there are no settings at all. One that
    // names a setting stays closed in three states, tried in turn below: no settings handler, a
    // setting nobody registered, and a registered one that is false.
    EXPECT_TRUE(CampaignSetup::IsGiftUnlocked(free, nullptr));
    EXPECT_FALSE(CampaignSetup::IsGiftUnlocked(linked, nullptr));
    SettingsHandler& settings = SettingsHandler::CreateInstance();
    EXPECT_FALSE(CampaignSetup::IsGiftUnlocked(linked, &settings)) << "an unregistered setting";
    settings.Register(linked.GetRequiredSetting().c_str(), "", Variant(false), SettingsTemporary, SettingsInternal);
    EXPECT_FALSE(CampaignSetup::IsGiftUnlocked(linked, &settings));
    settings.SetValue(linked.GetRequiredSetting().c_str(), true);
    EXPECT_TRUE(CampaignSetup::IsGiftUnlocked(linked, &settings));
    // The reference above is invalid from here on. Destroying the singleton keeps the registered
    // setting away from later tests, and since a failed EXPECT does not leave the test, this line
    // is reached after one too.
    SettingsHandler::DestroyInstance();
}

TEST_F(CampaignSetupTest, NewGamePlusCarriesTheCrewHatsAndOneMoreCertificate)
{
    Persistent old;
    CampaignSetup::ApplyOutset(old, Outset("skip_tutorial"));
    old.GetInventory().GetItemList().Add("treasure_completion_certificate");
    old.SetDifficultyName("Easy");
    old.SetPlayTime(5400.0);
    old.SetTutorialSkipped(true);
    old.SetNewGamePlus(true);
    old.GetShownPopupNames().insert("tutorial_first_turn");
    Loadout& robot = old.GetInventory().GetOrAddLoadout("crew_robot");
    // This id belongs to the old campaign's hat list. The check further down looks the carried id
    // up in the new campaign's list and compares names, so the two numbers need not be equal.
    robot.m_hatId = old.GetInventory().GetHatList().GetOrAddId("Crew_Cap");

    Persistent fresh;
    CampaignSetup::CarryOverNewGamePlus(fresh, old);
    const Inventory& inventory = fresh.GetInventory();
    // The old campaign's one certificate arrives as two. The item list is not copied whole, as the
    // guns from skip_tutorial are missing below.
    EXPECT_EQ(inventory.GetItemList().CountName("treasure_completion_certificate"), 2);
    EXPECT_TRUE(inventory.GetCrewList().ContainsName("crew_robot"));
    const Loadout* carried = inventory.FindLoadout("crew_robot");
    ASSERT_NE(carried, nullptr);
    EXPECT_EQ(inventory.GetHatList().GetName(carried->m_hatId), "Crew_Cap");
    EXPECT_EQ(inventory.GetItemList().CountName("gun_plain"), 0) << "weapons stay behind";
    EXPECT_EQ(fresh.GetDifficultyName(), "Easy");
    EXPECT_EQ(fresh.GetPlayTime(), 5400.0);
    EXPECT_TRUE(fresh.GetShownPopupNames().contains("tutorial_first_turn"));
    EXPECT_TRUE(fresh.IsTutorialSkipped());
    EXPECT_TRUE(fresh.IsNewGamePlus());
    EXPECT_STREQ(fresh.GetCampaignTag().c_str(), "post_ngp");
}

TEST_F(CampaignSetupTest, VersionStampIgnoresTheFirstPart)
{
    const GameVersion running{3, 5, 2, 1};
    EXPECT_EQ(GameVersion::Unpack(running.Pack()), running);
    struct Case
    {
        GameVersion stored;
        bool stamped;
    };
    // The running version counts as 5, 2, 1 here, compared part by part from the left. 5.2.0 is
    // older, and so is 4.99.99, because its 4 decides before the 99s are reached; 6.0.0 is newer
    // and stays. The first two rows differ only in the first part, 2 or 9 against 3, and so count
    // as equal.
    const Case cases[] = {
        {{2, 5, 2, 1}, false},  {{9, 5, 2, 1}, false}, {{3, 5, 2, 0}, true},
        {{3, 4, 99, 99}, true}, {{3, 6, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.Pack());
        Persistent campaign;
        campaign.SetVersionStamp(c.stored.Pack());
        EXPECT_EQ(CampaignSetup::StampGameVersion(campaign, running), c.stamped);
        // Without a new stamp the stored one stays untouched, its differing first part included.
        EXPECT_EQ(campaign.GetVersionStamp(), c.stamped ? running.Pack() : c.stored.Pack());
    }
}

TEST_F(CampaignSetupTest, InventorySizeStartsFromTheConstants)
{
    EXPECT_EQ(CampaignSetup::ComputeInventorySize(m_campaign), Constants::GetDefault().m_inventoryStartSize);
    // Indices outside the master-loot list count nothing.
    m_campaign.GetLocationState("nowhere").m_boughtShopEntries = {-1, 400};
    // -1 probes the lower bound and 400 the upper; neither may add to the size.
    EXPECT_EQ(CampaignSetup::ComputeInventorySize(m_campaign), Constants::GetDefault().m_inventoryStartSize);
}

} // namespace
} // namespace zov
