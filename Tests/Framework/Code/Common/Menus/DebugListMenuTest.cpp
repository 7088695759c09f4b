/*
 * Drives the debug menus with simulated mouse and key input and compares what they report, where
 * they place things and which colours they draw with worked-out values. The fixture fixes the
 * screen before a menu is built, since the expected rectangles follow from its size. A mouse step
 * goes into the fixture's UserInput, through its pointer state and on to the menu, and is ended
 * before the next begins. The cheat menu tests add a registry and clear the selected category
 * before and after, because that value belongs to the class and outlives a menu.
 */
#include "CheatMenu.h"
#include "DebugListMenu.h"
#include "DebugMenu2.h"
#include "DebugTreeMenu.h"
#include "FrameTime.h"

#include "InputNames.h"
#include "MenuComponents.h"
#include "NullPrimitiveBatch.h"
#include "RenderContext.h"
#include "ReleaseErrorText.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"
#include "TestPointerConstants.h"
#include "UserInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zov {
namespace debug_list_menu_test {

// Keeps the colours of the boxes drawn.
class BoxColourRecorder : public NullPrimitiveBatch
{
public:
    // Nothing is cleared between draws, so a case that compares whole vectors needs a recorder of
    // its own.
    void AddRectOutline(const fpRect&, uint32_t color) override { outlines.push_back(color); }
    void AddFilledRect(const fpRect&, uint32_t color) override { fills.push_back(color); }
    std::vector<uint32_t> outlines;
    std::vector<uint32_t> fills;
};

// One 1920 x 1080 screen; menu components without services (no font, no sound).
class DebugListMenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test::InstallPointerConstants());
        SetScreenCount(1);
        ScreenLayout& layout = GetMutableScreenLayout(0);
        // The expected numbers in the tests hang on this size: a tenth of 1920 gives the list's
        // left edge at 192, and a fortieth gives the tree's at 48.
        layout.virtualSize = fpVector2(1920.0f, 1080.0f);
        layout.visibleRect = fpRect(0.0f, 0.0f, 1920.0f, 1080.0f);
    }

    void ClickAt(Menu& menu, const fpRect& rect)
    {
        // The centre is computed before any input is sent, so both halves of the click use the
        // same point. Row 2 of the first test, at (192, 342) and 1536 x 50, is clicked at (960,
        // 367).
        const fpVector2 centre(rect.x + rect.w / 2.0f, rect.y + rect.h / 2.0f);
        m_input.SetAxis(kInputAxisMouseHover, 1.0f);
        m_input.SetAxis(kInputAxisMouseX, centre.x);
        m_input.SetAxis(kInputAxisMouseY, centre.y);
        m_input.Press("mouse_left", true);
        // The pointer state is derived from the axes and the button, so it has to be updated after
        // they are set and before the menu reads it.
        m_input.GetPointerState().Update(m_input);
        menu.HandleInput(m_input);
        // Ends the press step, so that the release below reaches the menu as a step of its own.
        m_input.EndStep();
        m_input.SetReleased("mouse_left");
        m_input.GetPointerState().Update(m_input);
        menu.HandleInput(m_input);
        m_input.EndStep();
    }

    // Menus take the address of this bundle. They are locals of the test bodies, so they are gone
    // before the fixture's members are.
    MenuComponents m_components{nullptr, nullptr, {}, nullptr, std::string(), std::string()};
    UserInput m_input;
};

TEST_F(DebugListMenuTest, RowsReportTheirConstructionEntryEvenAfterSetEntryText)
{
    DebugListMenu menu(&m_components, "Pick", {"alpha", "beta", "gamma"}, false);
    std::vector<std::string> selected;
    std::vector<int> indices;
    // Both callbacks are set to show that one click reports the entry's text and its index
    // together.
    menu.m_onSelect = [&](const std::string& entry) { selected.push_back(entry); };
    menu.m_onSelectIndex = [&](int index) { indices.push_back(index); };

    ASSERT_EQ(3u, menu.GetRows().size());
    EXPECT_TRUE(menu.GetRemoveButtons().empty());
    const fpRect& row1 = menu.GetRows()[1]->GetAbsoluteRect();
    // m = 192: the list starts at (192, 242) and is 0.8 W wide; rows are 50 high.
    EXPECT_FLOAT_EQ(192.0f, row1.x);
    // Row 1 lies one row height below the start of the list: 242 + 50 = 292.
    EXPECT_FLOAT_EQ(292.0f, row1.y);
    EXPECT_FLOAT_EQ(1536.0f, row1.w);
    EXPECT_FLOAT_EQ(50.0f, row1.h);

    // Changes what the row shows and nothing else: the click below must still report "gamma", so a
    // caller can match on the entries it passed in.
    menu.SetEntryText(2, "gamma [on]");
    EXPECT_EQ("gamma [on]", menu.GetRows()[2]->GetDisplayText());
    ClickAt(menu, menu.GetRows()[2]->GetAbsoluteRect());
    EXPECT_EQ(std::vector<std::string>{"gamma"}, selected);
    EXPECT_EQ(std::vector<int>{2}, indices);
}

TEST_F(DebugListMenuTest, RemovableRowsAreNarrowerWithAnXReportingTheRow)
{
    DebugListMenu menu(&m_components, "Pick", {"alpha", "beta"}, true);
    std::vector<int> removed;
    menu.m_onRemove = [&](int index) { removed.push_back(index); };
    ASSERT_EQ(2u, menu.GetRemoveButtons().size());
    // The remove button takes 50 units off the row's width: 1536 - 50 = 1486. It starts where the
    // row ends, at 192 + 1486 = 1678.
    EXPECT_FLOAT_EQ(1486.0f, menu.GetRows()[1]->GetAbsoluteRect().w);
    const fpRect& x = menu.GetRemoveButtons()[1]->GetAbsoluteRect();
    EXPECT_FLOAT_EQ(192.0f + 1486.0f, x.x);
    EXPECT_EQ("X", menu.GetRemoveButtons()[1]->GetDisplayText());
    ClickAt(menu, x);
    // The X reports the index of its row, here 1. Removing the entry is not checked here, only the
    // report.
    EXPECT_EQ(std::vector<int>{1}, removed);
}

TEST_F(DebugListMenuTest, EmptyListHasOnlyTitleAndCloseButton)
{
    DebugListMenu menu(&m_components, "Nothing", {}, false);
    EXPECT_TRUE(menu.GetRows().empty());
    EXPECT_TRUE(menu.GetList()->GetChildren().empty());
    EXPECT_EQ(3u, menu.GetChildren().size()); // list, title, close
    EXPECT_EQ("Nothing", menu.GetTitle()->GetDisplayText());
    EXPECT_TRUE(menu.GetCloseButton()->IsNotSelectable());
}

TEST_F(DebugListMenuTest, SetEntryTextOutsideTheRowsIsAReleaseAssertion)
{
    DebugListMenu menu(&m_components, "Pick", {"alpha"}, false);
    // Valid indices run from 0 to the row count - 1. With one row, -1 is just below the range, 1
    // just past its end and 5 well beyond it.
    for (int index : {-1, 1, 5}) {
        EXPECT_NE("", test::ReleaseErrorText([&] { menu.SetEntryText(index, "x"); })) << index;
    }
    // A rejected index must leave the existing rows as they were.
    EXPECT_EQ("alpha", menu.GetRows()[0]->GetDisplayText());
}

TEST_F(DebugListMenuTest, TakesAllInputAndCancelCloses)
{
    DebugListMenu menu(&m_components, "Pick", {"alpha"}, false);
    m_input.Press("menu_accept", true);
    // An action the menu has no use for, pressed to show that the menu swallows it too: after
    // HandleInput it can no longer be peeked by whatever handles input next.
    m_input.Press("game_action", true);
    EXPECT_TRUE(menu.HandleInput(m_input));
    EXPECT_FALSE(m_input.PeekPressed("game_action"));
    EXPECT_FALSE(menu.IsClosed());
    m_input.EndStep();

    int closes = 0;
    menu.SetOnClose([&] { ++closes; });
    m_input.Press("menu_cancel", true);
    EXPECT_TRUE(menu.HandleInput(m_input));
    EXPECT_TRUE(menu.IsClosed());
    EXPECT_FALSE(m_input.PeekPressed("menu_cancel"));
    m_input.EndStep();
    // The menu is closed already, so this click must not run the close callback again; the count
    // stays at 1.
    ClickAt(menu, menu.GetCloseButton()->GetAbsoluteRect());
    EXPECT_EQ(1, closes);
}

TEST_F(DebugListMenuTest, CloseButtonCloses)
{
    DebugListMenu menu(&m_components, "Pick", {"alpha"}, false);
    ClickAt(menu, menu.GetCloseButton()->GetAbsoluteRect());
    EXPECT_TRUE(menu.IsClosed());
}

TEST(DebugMenuBoxColours, FollowFocusHoverPressAndToggle)
{
    struct Case
    {
        bool focused;
        bool pressed;
        bool hover;
        bool toggled;
        // Expected fills in drawing order; an empty list means that the box is an outline and
        // nothing more.
        std::vector<Color4> fills;
        Color4 outline;
    };
    const Color4 given(0.1f, 0.2f, 0.3f, 1.0f);
    // The fills are colours already multiplied by their alpha. Hover has red 0.8 at alpha 0.6,
    // which gives 0.48, and pressing lowers the alpha to 0.5, which gives 0.4. A focused box has
    // (1, 0.25, 0) at alpha 0.7, giving (0.7, 0.175, 0), and at full alpha when toggled as well.
    // The outline turns red in the hover cases and is the given colour in the others.
    const Case cases[] = {
        {false, false, false, false, {}, given},
        {false, false, true, false, {Color4(0.48f, 0.0f, 0.0f, 0.6f)}, Color4(0.8f, 0.0f, 0.0f, 1.0f)},
        {true, false, false, true, {Color4(1.0f, 0.25f, 0.0f, 1.0f)}, given},
        {true, false, false, false, {Color4(0.7f, 0.175f, 0.0f, 0.7f)}, given},
        {false, true, true, false, {Color4(0.4f, 0.0f, 0.0f, 0.5f)}, Color4(0.8f, 0.0f, 0.0f, 1.0f)},
    };
    for (const Case& c : cases) {
        BoxColourRecorder batch;
        RenderContext context;
        context.primitives = &batch;
        DrawDebugBox(context, fpRect(0.0f, 0.0f, 10.0f, 10.0f), c.focused, c.pressed, c.hover, c.toggled, given);
        std::vector<uint32_t> fills;
        for (const Color4& fill : c.fills) {
            // Compared in packed form, as the batch receives them, so both sides go through the
            // same rounding to 8 bits.
            fills.push_back(fill.ToPackedRGBA8());
        }
        EXPECT_EQ(fills, batch.fills) << c.focused << c.pressed << c.hover << c.toggled;
        EXPECT_EQ(std::vector<uint32_t>{c.outline.ToPackedRGBA8()}, batch.outlines);
    }
}

TEST_F(DebugListMenuTest, TreeMenuSplitsColumnsByWeightAndIndentsDepthFirst)
{
    using Row = DebugTreeMenu::Row;
    // Built from the leaf upwards, because a row takes its children when it is constructed.
    auto leaf = std::make_shared<Row>(Row{{"leaf", "3"}, {}});
    auto child = std::make_shared<Row>(Row{{"child", "2"}, {leaf}});
    auto root = std::make_shared<Row>(Row{{"root", "1"}, {child}});
    auto second = std::make_shared<Row>(Row{{"second", "4"}, {}});
    int sorted = 0;
    DebugTreeMenu menu(&m_components, {{"Name", 3.0f, nullptr}, {"Count", 1.0f, [&] { ++sorted; }}}, {root, second});

    // d = 48: the header spans 1920 - 96 - 50 = 1774 units from x = 48.
    ASSERT_EQ(2u, menu.GetColumnRects().size());
    EXPECT_FLOAT_EQ(48.0f, menu.GetColumnRects()[0].x);
    // The widths follow the weights 3 and 1: 1774 * 3 / 4 = 1330.5 and 1774 / 4 = 443.5.
    EXPECT_FLOAT_EQ(1330.5f, menu.GetColumnRects()[0].w);
    EXPECT_FLOAT_EQ(48.0f + 1330.5f, menu.GetColumnRects()[1].x);
    EXPECT_FLOAT_EQ(443.5f, menu.GetColumnRects()[1].w);

    // Each row: its button, then one label per cell.
    struct Expected
    {
        const char* text;
        float x;
        float y;
    };
    // Depth-first order, with 25 units of indent per level (48, 73, 98) and 50 units per row (98,
    // 148, 198, 248). "second" is a root, so it returns to x = 48.
    const Expected firstCells[] = {
        {"root", 48.0f, 98.0f}, {"child", 73.0f, 148.0f}, {"leaf", 98.0f, 198.0f}, {"second", 48.0f, 248.0f}};
    const auto& items = menu.GetList()->GetChildren();
    // Four rows of three items, a button and two labels. The cast below relies on this order: i *
    // 3 + 1 is the first label of row i.
    ASSERT_EQ(4u * 3u, items.size());
    for (std::size_t i = 0; i < 4; ++i) {
        const auto& label = static_cast<const Label&>(*items[i * 3 + 1]);
        EXPECT_EQ(firstCells[i].text, label.GetDisplayText());
        EXPECT_FLOAT_EQ(firstCells[i].x, label.GetAbsoluteRect().x) << firstCells[i].text;
        EXPECT_FLOAT_EQ(firstCells[i].y, label.GetAbsoluteRect().y) << firstCells[i].text;
    }
}

// The registry: favourites by use count (3, 5 and 5, the fives named b and
// a), a hidden entry and two categories.
class CheatMenuTest : public DebugListMenuTest
{
protected:
    void SetUp() override
    {
        DebugListMenuTest::SetUp();
        // A category left by another test would be taken up by the next menu, which would then not
        // start on the favourites.
        CheatMenu::SelectedCategory().clear();
        Add(DebugMenuEntry::kToggle, "c", "perf", 3);
        Add(DebugMenuEntry::kCommand, "b", "actor", 5);
        Add(DebugMenuEntry::kToggle, "a", "system", 5);
        Add(DebugMenuEntry::kToggle, "minmax", "perf", 0);
        // Has the highest use count on purpose: if hidden entries were listed, it would come first
        // among the favourites.
        Add(DebugMenuEntry::kCommand, "hidden", "perf", 9).shown = false;
    }
    void TearDown() override { CheatMenu::SelectedCategory().clear(); }

    CheatMenu::RegistryEntry& Add(int32_t kind, const std::string& name, const std::string& category, int uses)
    {
        // A name is a key, so it must be new: emplace keeps an entry that already exists, and its
        // kind and category with it. The reference returned lets the caller adjust the stored
        // entry.
        CheatMenu::RegistryEntry& entry =
            m_registry.emplace(name, CheatMenu::RegistryEntry{DebugMenuEntry(kind, name, category)}).first->second;
        entry.useCount = uses;
        return entry;
    }

    CheatMenu::Registry m_registry;
};

TEST_F(CheatMenuTest, FavouritesByUseCountThenNameAndCategoriesInByteOrder)
{
    CheatMenu menu(&m_components, &m_registry);
    // With no category selected beforehand, constructing the menu selects the favourites.
    EXPECT_EQ(CheatMenu::kFavorites, CheatMenu::SelectedCategory());
    menu.Update(FrameTime{});
    // "a" and "b" tie at 5 uses, so the name decides, and "c" follows with 3. "minmax" has no uses
    // and is left out.
    EXPECT_EQ((std::vector<std::string>{"a", "b", "c"}), menu.GetListedEntries());

    std::vector<std::string> categories;
    for (const auto& child : menu.GetCategoryList()->GetChildren()) {
        categories.push_back(static_cast<Label&>(*child).GetDisplayText());
    }
    // Each category is listed once, although "perf" has several entries. The favourites come first
    // in byte order too, as '*' sorts before the letters.
    EXPECT_EQ((std::vector<std::string>{"* favorites * ->", "actor ->", "perf ->", "system ->"}), categories);

    menu.SetCategory("perf", true);
    menu.Update(FrameTime{});
    EXPECT_EQ((std::vector<std::string>{"c", "minmax"}), menu.GetListedEntries());

    // Cancel goes back to the categories; the selection is cleared and kept so.
    m_input.Press("menu_cancel", true);
    EXPECT_TRUE(menu.HandleInput(m_input));
    m_input.EndStep();
    EXPECT_FALSE(menu.IsClosed());
    EXPECT_EQ("", CheatMenu::SelectedCategory());
    menu.Update(FrameTime{});
    // Update must not select the favourites again after a cancel, so nothing is listed.
    EXPECT_TRUE(menu.GetListedEntries().empty());
}

TEST_F(CheatMenuTest, SelectedCategorySurvivesTheMenu)
{
    {
        // The inner scope destroys this menu before the second one is built, so the category
        // cannot come from a living menu.
        CheatMenu menu(&m_components, &m_registry);
        menu.SetCategory("actor", true);
    }
    CheatMenu menu(&m_components, &m_registry);
    menu.Update(FrameTime{});
    EXPECT_EQ("actor", CheatMenu::SelectedCategory());
    EXPECT_EQ(std::vector<std::string>{"b"}, menu.GetListedEntries());
}

} // namespace debug_list_menu_test
} // namespace zov
