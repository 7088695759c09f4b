// The loot menu with its first box opened, drawn with GL over the sample art against a
// kept image (under xvfb-run).

#include "LootMenu.h"

#include "FrameTime.h"
#include "GameUIComponents.h"
#include "../InGameMenuRenderTest.h"
#include "LootMenuItem.h"
#include "Random.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace zov {
namespace {

LootRecord LootRenderRecord(const char* name, RarityType rarity, const char* portrait, int32_t amount = 0)
{
    LootRecord record;
    record.name = name;
    record.rarity = rarity;
    record.portrait = portrait;
    record.amount = amount;
    return record;
}

class LootMenuRenderTest : public test::InGameMenuRenderTest
{
protected:
    void SetUp() override { SetUpInGame("LootMenuRenderTest"); }
};

// A crate of a pistol, a vest and 250 credits, opened: the pistol in the crate's place,
// focused and described by the card; the vest and the money after it, still glowing
// until looked at; a closed pouch last.
TEST_F(LootMenuRenderTest, AnOpenedCrateMatchesTheKeptImage)
{
    // The particles draw from fixed words, so the glows land where they did.
    GetPresentationRandom() = Random(362436069u, 521288629u);
    LootRecord crate = LootRenderRecord("supply_crate", RarityType::Default, "Textures/InfoPortraits/Items/supply_crate");
    crate.contents = {LootRenderRecord("gun_plain", RarityType::Common, "Textures/InfoPortraits/Items/gun_plain"),
                      LootRenderRecord("padded_vest", RarityType::Common, "Textures/InfoPortraits/Items/padded_vest"),
                      LootRenderRecord("coin_pouch", RarityType::Money, "Textures/InfoPortraits/Items/coin_pouch", 250)};
    LootRecord pouch = LootRenderRecord("coin_pouch", RarityType::Money, "Textures/InfoPortraits/Items/coin_pouch");
    pouch.contents = {LootRenderRecord("coin_pouch", RarityType::Money, "Textures/InfoPortraits/Items/coin_pouch", 40)};
    LootMenu menu(m_ui->GetGameComponents(), std::make_shared<LootList>(LootList{crate, pouch}));
    double time = 0.0;
    auto step = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            time += 1.0 / 30.0;
            menu.Update(FrameTime{1.0f / 30.0f, time, false});
        }
    };
    step(2);
    menu.OnAccept();
    // The reveal, the row settling and the card's fade.
    step(60);
    ASSERT_EQ(menu.GetItemCount(), 4u);
    ASSERT_TRUE(menu.GetItem(0)->IsOpened());
    // The unseen vest still glows; the closed pouch glows as money.
    EXPECT_NE(menu.GetItem(1)->GetGlowEffect(), nullptr);
    EXPECT_NE(menu.GetItem(3)->GetGlowEffect(), nullptr);
    EXPECT_EQ(m_context->GetCampaign().GetMoney(), 0);

    EXPECT_TRUE(MatchesKept(DrawHalved(menu), "CrewMenus", "loot_opened", kTolerance));
}

} // namespace
} // namespace zov
