// The loot menu with its first box opened, drawn with GL over the sample art against a
// kept image (under xvfb-run).

#include "LootMenu.h"

#include "FrameTime.h"
#include "GLTestImage.h"
#include "GameContext.h"
#include "GameDefinitions.h"
#include "GameMenuRenderTest.h"
#include "GameUIComponents.h"
#include "GameWidgets.h"
#include "LootMenuItem.h"
#include "LootTableLookup.h"
#include "Persistent.h"
#include "Random.h"
#include "UserInterface.h"
#include "WorldState.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace zov {
namespace {

// The layout's own 1920 x 1080 screen, kept at half that size.
constexpr int kLootRenderWidth = 1920;
constexpr int kLootRenderHeight = 1080;
constexpr int kLootRenderTolerance = 8;

LootRecord LootRenderRecord(const char* name, RarityType rarity, const char* portrait, int32_t amount = 0)
{
    LootRecord record;
    record.name = name;
    record.rarity = rarity;
    record.portrait = portrait;
    record.amount = amount;
    return record;
}

class LootMenuRenderTest : public test::GameMenuRenderTest
{
protected:
    void SetUp() override
    {
        if (!SetUpMenus("LootMenuRenderTest", iVector2(kLootRenderWidth, kLootRenderHeight),
                        iVector2(kLootRenderWidth, kLootRenderHeight))) {
            return;
        }
        RegisterGameWidgets();
        RegisterGameDefinitions();
        LoadDefinitionGroup(2);
        LoadDefinitionGroup(3);
        LootTableLookup::Get().Clear();
        LootTableLookup::Get().Build();
        auto campaign = std::make_shared<Persistent>();
        campaign->SetDifficultyName("Regular");
        m_context = std::make_unique<GameContext>(std::move(campaign));
        m_world = std::make_unique<WorldState>(m_context.get());
        m_ui = std::make_unique<UserInterface>(m_components.get(), *m_world);
        m_ui->Init(nullptr, nullptr);
    }

    void TearDown() override
    {
        m_ui.reset();
        m_world.reset();
        m_context.reset();
        LootTableLookup::Get().Clear();
        GameMenuRenderTest::TearDown();
    }

    // Each pixel the mean of a 2 x 2 block.
    static test::GLTestImage Halved(const test::GLTestImage& full)
    {
        test::GLTestImage half(full.width / 2, full.height / 2);
        for (int y = 0; y < half.height; ++y) {
            for (int x = 0; x < half.width; ++x) {
                for (int c = 0; c < 4; ++c) {
                    const int sum = full.At(2 * x, 2 * y)[c] + full.At(2 * x + 1, 2 * y)[c] +
                                    full.At(2 * x, 2 * y + 1)[c] + full.At(2 * x + 1, 2 * y + 1)[c];
                    half.At(x, y)[c] = static_cast<uint8_t>((sum + 2) / 4);
                }
            }
        }
        return half;
    }

    std::unique_ptr<GameContext> m_context;
    std::unique_ptr<WorldState> m_world;
    std::unique_ptr<UserInterface> m_ui;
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

    const test::GLTestImage actual = Halved(Draw(menu, 0, 0, kLootRenderWidth, kLootRenderHeight));
    EXPECT_TRUE(MatchesKept(actual, "CrewMenus", "loot_opened", kLootRenderTolerance));
}

} // namespace
} // namespace zov
