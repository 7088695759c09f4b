// The haul's prompts say what Enter does at each step: "Open" on a closed box, "Next" on
// an opened item while others still wait, then "Continue"; and Enter does it, with the
// pointer resting off the row too.

#include "LootMenu.h"

#include "FrameTime.h"
#include "GameContext.h"
#include "GameUIComponents.h"
#include "GameWidgets.h"
#include "IndicatorBar.h"
#include "LootMenuItem.h"
#include "LootScrollArea.h"
#include "MenuItemFactory.h"
#include "Persistent.h"
#include "PromptTestEnvironment.h"
#include "RecordingSoundPlayer.h"
#include "ScopedDefinitionTables.h"
#include "StatusBar.h"
#include "TestWorld.h"
#include "UserInput.h"
#include "UserInterface.h"
#include "WidgetModalMenu.h"
#include "WorkQueues.h"
#include "WorldState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace zov {
namespace {

constexpr float kLootStep = 1.0f / 60.0f;
constexpr const char* kCratePortrait = "Textures/InfoPortraits/Items/supply_crate";

// A record with no contents is a plain find: it stands in the row as already opened and only waits
// to be looked at. With contents it is a closed box.
LootRecord Found(const std::string& name, RarityType rarity, int32_t amount = 0, LootList contents = {})
{
    LootRecord record;
    record.name = name;
    record.rarity = rarity;
    record.amount = amount;
    record.contents = std::move(contents);
    return record;
}

LootRecord Box(const std::string& name, LootList contents)
{
    LootRecord record = Found(name, RarityType::Default, 0, std::move(contents));
    record.portrait = kCratePortrait;
    return record;
}

LootRecord Money(int32_t amount)
{
    return Found("coin_pouch", RarityType::Money, amount);
}

// Drives the menu from outside: input and time go through the UserInterface, and the tests read
// the result from the LootMenu in its mission menu slot.
class LootMenuPromptTest : public ::testing::Test
{
protected:
    // Pairs a source path with the same path relative to the bundle, so the test's folder mirrors
    // the sample's layout.
    static test::PromptTestEnvironment::ExtraFolders Parts()
    {
        const std::filesystem::path sample = test::SourceDir() / "Resources" / "Bundle";
        test::PromptTestEnvironment::ExtraFolders parts;
        for (const char* part : {"Menus/game_menus", "UI/ui", "UI/ui_talk", "Frames/Map", "Frames/Panel",
                                 "Definitions/textsettings.xml", "Textures/InfoPortraits",
                                 "Language/english_crewmenus.csv", "Language/english_talk.csv",
                                 "Language/english_loot.csv"}) {
            parts.emplace_back(sample / part, part);
        }
        return parts;
    }

    void SetUp() override
    {
        m_context.GetCampaign().SetDifficultyName("Regular");
        m_ui.Init(nullptr, nullptr);
    }

    void TearDown() override
    {
        if (AreWorkQueuesCreated()) {
            DestroyWorkQueues();
        }
    }

    // The list is moved into a shared pointer for the menu, and m_closed counts the calls of the
    // closing callback. One update follows, so the tests start from a menu that has run a frame.
    void Open(LootList list)
    {
        m_ui.OpenLootMenu(std::make_shared<LootList>(std::move(list)), [this] { ++m_closed; });
        Step();
    }

    // Looked up anew on each call, as the slot can change. Null when no mission menu is open or it
    // holds something other than a loot menu.
    LootMenu* Menu() const
    {
        auto* slot = dynamic_cast<WidgetModalMenu*>(m_ui.GetMissionMenu());
        return slot != nullptr ? dynamic_cast<LootMenu*>(&slot->GetMenu()) : nullptr;
    }

    void Step(float seconds = kLootStep)
    {
        m_time += seconds;
        m_ui.Update(FrameTime{seconds, m_time, false});
    }

    // True when the menu took the press.
    bool Press(const char* action)
    {
        UserInput input;
        input.Press(action, true);
        return m_ui.HandleInput(input);
    }

    // Opens the focused box and lets its reveal happen.
    void OpenFocused()
    {
        Press("menu_accept");
        // At most 90 steps of 1/60 s, 1.5 s in all, so a delay that never ends fails the test's
        // checks instead of hanging it.
        for (int i = 0; i < 90 && Menu()->GetOpenDelay() > 0.0f; ++i) {
            Step();
        }
        Step();
    }

    std::vector<std::string> RowNames() const
    {
        std::vector<std::string> names;
        for (size_t i = 0; i < Menu()->GetItemCount(); ++i) {
            names.push_back(Menu()->GetItem(i)->GetEntry()->name);
        }
        return names;
    }

    // The item's centre with the row's scrolling taken out.
    float RowX(size_t index) const
    {
        // Focusing another item can scroll the row; with the offset subtracted, positions taken
        // before and after can be compared.
        const LootMenuItem& item = *Menu()->GetItem(index);
        return item.GetAbsoluteRect().x + item.GetAbsoluteRect().w / 2.0f - item.GetTotalScrollOffset().x;
    }

    size_t CountSounds(const char* name) const
    {
        const auto& requests = m_context.m_soundRequests;
        return static_cast<size_t>(std::count_if(requests.begin(), requests.end(), [&](const SoundRequest& r) {
            return std::string_view(r.m_name.c_str()) == name;
        }));
    }

    // Entry 1 of the bar is the accept prompt, whose label changes with the state of the row.
    std::string ContinueLabel() const { return Menu()->GetIndicatorBar()->GetEntries()[1].labelKey; }

    // Members are built from here down and destroyed in reverse, so their order is part of the
    // set-up: definitions and widgets are ready before the interface is built, and the interface
    // goes before the engine components and the world it uses.
    test::ScopedDefinitionTables m_tables;
    // The comma expression runs the loading between the construction of two members; the value
    // itself is just true.
    bool m_sampleLoaded = (test::LoadTestWorldDefinitions(), true);
    test::PromptTestEnvironment m_prompts{"LootMenuPromptTest",
                                    {{"menu_accept", "Key.Return"}, {"menu_cancel", "Key.Escape"}},
                                    true,
                                    test::PromptTestEnvironment::kDefaultMenus,
                                    Parts()};
    bool m_widgets = (MenuItemFactory::RegisterDefaults(), RegisterGameWidgets(), true);
    std::shared_ptr<test::RecordingSoundPlayer> m_sounds = std::make_shared<test::RecordingSoundPlayer>();
    MenuComponents m_engine{&m_prompts.Assets(), &m_prompts.Input(), m_sounds, m_prompts.Components()->m_fontSet,
                            "menu_ok", "menu_cancel"};
    GameContext m_context{std::make_shared<Persistent>()};
    WorldState m_world{&m_context};
    UserInterface m_ui{&m_engine, m_world};
    double m_time = 0.0;
    int m_closed = 0;
};

TEST_F(LootMenuPromptTest, EnterOpensThenGoesOnToTheNextItemAsItsPromptSays)
{
    // Opened, the crate gives two items, the money in its place and the gun after it, so the box
    // moves from index 1 to 2.
    Open({Box("crate", {Money(5), Found("gun_plain", RarityType::Common)}), Box("box", {Money(7)})});
    ASSERT_NE(Menu(), nullptr);
    // Read afresh on each call, since the prompt changes as the row does.
    const auto entry = [this] { return Menu()->GetIndicatorBar()->GetEntries()[1]; };
    EXPECT_EQ(entry().labelKey, "loot_open");
    EXPECT_FALSE(entry().hidden);

    OpenFocused();
    ASSERT_TRUE(Menu()->GetItem(0)->IsOpened());
    EXPECT_EQ(entry().labelKey, "loot_next") << "an opened item offers the next one";
    EXPECT_FALSE(entry().hidden);

    // Each Enter walks on: the gun found beside the money, then the second box, which
    // the next Enter opens.
    OpenFocused();
    EXPECT_EQ(Menu()->GetFocusedItem(), Menu()->GetItem(1));
    OpenFocused();
    EXPECT_EQ(Menu()->GetFocusedItem(), Menu()->GetItem(2));
    EXPECT_EQ(entry().labelKey, "loot_open");
    OpenFocused();
    EXPECT_TRUE(Menu()->GetItem(2)->IsOpened());
    // 5 from the crate and 7 from the box.
    EXPECT_EQ(m_context.GetCampaign().GetMoney(), 12);
    EXPECT_TRUE(Menu()->IsAllDone());
    EXPECT_EQ(entry().labelKey, "continue");
    // With nothing left to open or see, the same key now closes the menu, and the callback runs
    // once.
    Press("menu_accept");
    Step();
    EXPECT_EQ(m_closed, 1);
}

TEST_F(LootMenuPromptTest, EnterWithNothingFocusedTakesUpTheFirstItemStillWaiting)
{
    // The gun has no contents and has had the focus since the menu opened, so it counts as seen;
    // the closed crate at index 1 is what is left.
    Open({Found("gun_plain", RarityType::Common), Box("crate", {Money(5)})});
    ASSERT_NE(Menu(), nullptr);
    Step();
    // The pointer moved off the row: no item holds the focus.
    Menu()->GetRow()->GetNavigator().ClearFocus();
    ASSERT_EQ(Menu()->GetFocusedItem(), nullptr);
    // This press only moves the focus; the crate opens with the next one.
    Press("menu_accept");
    Step();
    EXPECT_EQ(Menu()->GetFocusedItem(), Menu()->GetItem(1)) << "the gun was seen; the crate waits";
    OpenFocused();
    EXPECT_TRUE(Menu()->GetItem(1)->IsOpened());
}

} // namespace
} // namespace zov
