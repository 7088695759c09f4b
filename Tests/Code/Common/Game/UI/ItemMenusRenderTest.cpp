// The loadout of the sample crew and the inventory grid with its info card, drawn with
// GL over the sample art against kept images (under xvfb-run).

#include "DefinitionLoader.h"
#include "FontSet.h"
#include "FontSetDefinition.h"
#include "FrameTime.h"
#include "GLTestImage.h"
#include "GameContext.h"
#include "GameDefinitions.h"
#include "GameMenuBundle.h"
#include "GameUIComponents.h"
#include "GameWidgets.h"
#include "InventoryMenu.h"
#include "LoadoutMenu.h"
#include "LocalizationHandler.h"
#include "LootTableLookup.h"
#include "Persistent.h"
#include "PumpedWorkQueue.h"
#include "GameMenuRenderTest.h"
#include "RenderContext.h"
#include "ScopedDefinitionTables.h"
#include "TestEnvironment.h"
#include "TextLayoutState.h"
#include "ThreadInfo.h"
#include "UserInterface.h"
#include "WorldState.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace zov {
namespace {

// The layouts' own 1920 x 1080 screen, kept at half that size.
constexpr int kItemMenusWidth = 1920;
constexpr int kItemMenusHeight = 1080;
constexpr int kItemMenusTolerance = 8;

class ItemMenusRenderTest : public test::GameMenuRenderTest
{
protected:
    void SetUp() override
    {
        if (!SetUpMenus("ItemMenusRenderTest", iVector2(kItemMenusWidth, kItemMenusHeight),
                        iVector2(kItemMenusWidth, kItemMenusHeight))) {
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
        FillSampleCrew(campaign->GetInventory());
        campaign->GetMissionCrew() = {"marlow", "crew_robot", "drifter"};
        m_context = std::make_unique<GameContext>(std::move(campaign));
        // The in-game interface lends the menus its components: the status bar shows
        // the money it counts.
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

    // The sample crew of three with their gear, a spare pistol and vest, a compass and
    // two hats; the crew and the hats already seen, the spare items new.
    static void FillSampleCrew(Inventory& inventory)
    {
        ItemList& items = inventory.GetItemList();
        ItemList& hats = inventory.GetHatList();
        const int32_t pistol = items.Add("gun_plain");
        const int32_t scatter = items.Add("gun_scatter");
        const int32_t vest = items.Add("padded_vest");
        const int32_t cap = hats.Add("Crew_Cap");
        hats.Add("Bar_Bowler");
        for (const char* spare : {"gun_plain", "padded_vest", "brass_compass", "ration_tin"}) {
            items.Add(spare);
        }
        items.SetCapacity(12);
        const int32_t seen[] = {pistol, scatter, vest};
        for (const int32_t id : seen) {
            items.MarkSeen(id);
        }
        for (const char* name : {"marlow", "crew_robot", "drifter"}) {
            const int32_t id = inventory.GetCrewList().Add(name);
            inventory.GetCrewList().MarkSeen(id);
            inventory.GetOrAddLoadout(name).m_crewId = id;
        }
        hats.MarkSeen(cap);
        inventory.GetOrAddLoadout("marlow") = {inventory.GetCrewList().FindId("marlow"), pistol, vest, 0, cap};
        inventory.GetOrAddLoadout("crew_robot") = {inventory.GetCrewList().FindId("crew_robot"), scatter, 0, 0, 0};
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

    // The menu after its intro and the card's fade, drawn and compared with the kept image.
    ::testing::AssertionResult MatchesKept(Menu& menu, const char* golden)
    {
        for (int i = 0; i < 60; ++i) {
            menu.Update(FrameTime{1.0f / 30.0f, i / 30.0, false});
        }
        return GameMenuRenderTest::MatchesKept(Halved(Draw(menu, 0, 0, kItemMenusWidth, kItemMenusHeight)), "CrewMenus",
                                               golden, kItemMenusTolerance);
    }

    std::unique_ptr<GameContext> m_context;
    std::unique_ptr<WorldState> m_world;
    std::unique_ptr<UserInterface> m_ui;
};

// Four places, the last empty; the robot's weapon slot selected.
TEST_F(ItemMenusRenderTest, TheLoadoutOfTheSampleCrewMatchesTheKeptImage)
{
    LoadoutMenu menu(m_ui->GetGameComponents(), m_context.get(), 4);
    menu.SelectSlot(1, LoadoutMenu::ColumnWeapon);
    EXPECT_TRUE(MatchesKept(menu, "loadout"));
}

// The whole hold, room for twelve, the spare pistol focused: the card shows it.
TEST_F(ItemMenusRenderTest, TheInventoryGridWithItsCardMatchesTheKeptImage)
{
    const std::shared_ptr<InventoryMenu> menu = OpenInventoryMenu(m_ui->GetGameComponents(), m_context.get(), nullptr,
                                                                  InventoryMode::AllItems, InventoryAccessSell, 0);
    menu->FocusIndex(3);
    EXPECT_TRUE(MatchesKept(*menu, "inventory"));
}

} // namespace
} // namespace zov
