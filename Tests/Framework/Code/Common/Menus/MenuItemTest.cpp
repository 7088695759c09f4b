/*
 * Checks the menu item tree without drawing to a real target: anchored geometry, child order and
 * lookup, the parsing of item names, and the factory that turns names into widgets. Geometry tests
 * grow a parent and compare the child's absolute rectangle, while tree tests use an item that
 * counts the calls reaching it. A name such as "panel_child__align$se" is first parsed into a
 * description, which then supplies the item's name, anchor and resize edges. The factory's
 * registrations are shared state, so its fixture clears them before and after each test. The last
 * two tests load a fixture menu to check the built children and the animation callbacks.
 */
#include "FrameTime.h"
#include "Menu.h"
#include "MenuItem.h"
#include "MenuItemDesc.h"
#include "MenuItemFactory.h"
#include "MenuTestFixture.h"
#include "NullTextureBatch.h"
#include "Panel.h"
#include "RenderContext.h"
#include "UserInput.h"

#include <gtest/gtest.h>

namespace zov {
namespace {

// A code-built item that counts what reaches it.
class TreeProbeItem : public MenuItem
{
public:
    using MenuItem::MenuItem;
    // Counts without looking at the hidden flag, so a hidden item must not be called here at all
    // if its count is to stay zero.
    bool HandleInput(UserInput& input) override
    {
        ++inputs;
        return MenuItem::HandleInput(input);
    }
    // Counts only while visible: a call that does reach a hidden item is passed to the base but
    // not recorded.
    void Update(const FrameTime& time) override
    {
        if (!IsHidden()) {
            ++updates;
        }
        MenuItem::Update(time);
    }
    // Counts the calls in which the item would be drawn; hidden or clipped items still forward to
    // the base.
    void Render(RenderContext& context) override
    {
        if (!IsHidden() && !IsClipped()) {
            ++renders;
        }
        MenuItem::Render(context);
    }
    int inputs = 0;
    int updates = 0;
    int renders = 0;
};

// A label stand-in for the factory tests.
class FactoryProbeLabel : public MenuItem
{
public:
    // Has the constructor shape the factory's creator needs, and a type of its own that a cast can
    // tell from the fallback panel.
    FactoryProbeLabel(MenuComponents* components, MenuItem* parent, const MenuItemDesc& desc, const SpriteRef& sprite)
        : MenuItem(components, parent, desc, sprite, MenuItemNotFocusable)
    {
    }
};

// A code-built root is laid out by its owner, as a menu lays out itself.
std::unique_ptr<MenuItem> MakeTreeRoot(const fpRect& rect)
{
    auto root = std::make_unique<MenuItem>(rect);
    root->UpdateLayout();
    return root;
}

// Goes through the parser instead of setting the anchor directly, so the words are tested together
// with the geometry. The returned pointer keeps the child alive after a test removes it from the
// parent.
std::shared_ptr<MenuItem> MakeAnchoredChild(MenuItem& parent, const fpRect& rect, const std::string& align,
                                            const std::string& resize)
{
    MenuItemDesc desc;
    MenuItemDesc::Parse("panel_child__align$" + align + "__resize$" + resize, desc);
    auto child = std::make_shared<Panel>(nullptr, &parent, desc, SpriteRef(), 0, rect);
    parent.AddChild(child);
    return child;
}

// The parent starts at its design size, where the child must sit exactly on its design rectangle,
// and then grows by (100, 40).
TEST(MenuItemGeometry, AnchorAndResizeFollowTheParentsGrowth)
{
    struct Case
    {
        const char* align;
        const char* resize;
        fpRect expected; // child at (10, 20, 30, 40) in a parent of design 200 x 100 grown by (100, 40)
    };
    // An anchor adds none, half or the full growth to the position: "se" gives (110, 60) and "c"
    // gives (60, 40). Each resize edge then moves outwards by half the growth. For "c" with "all",
    // the left edge goes from 60 back to 10 and the width from 30 to 130; for "nw" with "e", only
    // the width grows, by 50 to 80.
    const Case cases[] = {
        {"se", "none", {110, 60, 30, 40}}, {"c", "none", {60, 40, 30, 40}},   {"c", "all", {10, 20, 130, 80}},
        {"nw", "e", {10, 20, 80, 40}},     {"n", "none", {60, 20, 30, 40}},   {"sw", "none", {10, 60, 30, 40}},
        {"nw", "ns", {10, 0, 30, 80}},     {"xyz", "none", {60, 40, 30, 40}}, // unknown word keeps the centre
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.align) + " / " + c.resize);
        auto parentItem = MakeTreeRoot(fpRect(0, 0, 200, 100));
        MenuItem& parent = *parentItem;
        const auto child = MakeAnchoredChild(parent, fpRect(10, 20, 30, 40), c.align, c.resize);
        EXPECT_EQ(child->GetAbsoluteRect(), fpRect(10, 20, 30, 40)) << "no growth, no offset";
        // The parent is grown after the child was added, so the new rectangle has to travel down
        // to the child.
        parent.MenuItem::SetPosition(fpRect(0, 0, 300, 140));
        EXPECT_EQ(child->GetAbsoluteRect(), c.expected);
    }
}

// Uses a stale anchor as a probe: the child keeps its old rectangle until the parent really lays
// out its subtree again.
TEST(MenuItemGeometry, SetPositionWithinToleranceDoesNotRelayout)
{
    auto parentItem = MakeTreeRoot(fpRect(0, 0, 200, 100));
    MenuItem& parent = *parentItem;
    const auto child = MakeAnchoredChild(parent, fpRect(10, 20, 30, 40), "nw", "none");
    // Changed without a relayout: only a relayout of the subtree shows it.
    child->SetAnchor(AnchorSouthEast);
    parent.Surface<MenuItem>::SetPosition(fpRect(0, 0, 200.000001f, 100));
    EXPECT_EQ(child->GetAbsoluteRect(), fpRect(10, 20, 30, 40));
    // An x of 5e-6 is a different float from 0 but still counts as the same position.
    parent.MenuItem::SetPosition(fpRect(5e-6f, 0, 200, 100));
    EXPECT_EQ(child->GetAbsoluteRect(), fpRect(10, 20, 30, 40));
    // A real growth of 100 in width lays the subtree out, and the changed anchor finally shows: x
    // goes from 10 to 110, while y stays because the height did not grow.
    parent.MenuItem::SetPosition(fpRect(0, 0, 300, 100));
    EXPECT_EQ(child->GetAbsoluteRect(), fpRect(110, 20, 30, 40));
}

TEST(MenuItemGeometry, AbsoluteSetPositionKeepsTheAnchor)
{
    auto parentItem = MakeTreeRoot(fpRect(0, 0, 200, 100));
    MenuItem& parent = *parentItem;
    const auto child = MakeAnchoredChild(parent, fpRect(10, 20, 30, 40), "se", "none");
    parent.MenuItem::SetPosition(fpRect(0, 0, 300, 140));
    // Overrides the (110, 60) that the anchor had produced, with the parent at 300 x 140.
    child->SetPosition(fpRect(50, 50, 30, 40));
    EXPECT_EQ(child->GetAbsoluteRect(), fpRect(50, 50, 30, 40));
    EXPECT_EQ(child->GetDesignRect(), fpRect(10, 20, 30, 40)) << "the design stays";
    parent.MenuItem::SetPosition(fpRect(0, 0, 320, 150));
    // The parent grew by a further (20, 10), and the south-east anchor adds that to the position
    // set by hand: (50, 50) becomes (70, 60).
    EXPECT_EQ(child->GetAbsoluteRect(), fpRect(70, 60, 30, 40));
}

TEST(MenuItemTree, ChildrenKeepOrderAndParent)
{
    auto rootItem = MakeTreeRoot(fpRect(0, 0, 100, 100));
    MenuItem& root = *rootItem;
    const auto a = MakeAnchoredChild(root, fpRect(), "nw", "none");
    const auto b = MakeAnchoredChild(root, fpRect(), "nw", "none");
    const auto c = MakeAnchoredChild(root, fpRect(), "nw", "none");
    // The local pointer still holds the item, so its cleared parent can be checked after the
    // removal.
    b->RemoveFromParent();
    ASSERT_EQ(root.GetChildren().size(), 2u);
    EXPECT_EQ(root.GetChildren()[0], a);
    EXPECT_EQ(root.GetChildren()[1], c);
    EXPECT_EQ(b->GetParent(), nullptr);

    // Removing an item that is not ours leaves its parent alone.
    MenuItem other(fpRect(0, 0, 10, 10));
    other.RemoveChild(a);
    EXPECT_EQ(a->GetParent(), &root);

    root.RemoveAllChildren();
    EXPECT_TRUE(root.GetChildren().empty());
    EXPECT_EQ(a->GetParent(), nullptr);
    EXPECT_EQ(c->GetParent(), nullptr);
}

TEST(MenuItemTree, FindChildTakesTheLaterNameAndChecksTheKind)
{
    auto rootItem = MakeTreeRoot(fpRect(0, 0, 100, 100));
    MenuItem& root = *rootItem;
    MenuItemDesc desc;
    // One description serves both children, so they share a name and differ in type and order.
    MenuItemDesc::Parse("button_ok", desc);
    auto first = std::make_shared<Panel>(nullptr, &root, desc, SpriteRef(), 0, fpRect());
    auto second = std::make_shared<TreeProbeItem>(nullptr, &root, desc, SpriteRef(), 0, fpRect());
    root.AddChild(first);
    root.AddChild(second);

    EXPECT_EQ(root.FindChild("button_ok"), second);
    EXPECT_EQ(root.FindChild<TreeProbeItem>("button_ok"), second.get());
    EXPECT_EQ(root.FindChild<MenuItem>("button_ok"), second.get());
    EXPECT_EQ(root.FindChild("missing"), nullptr);
    // The art decides what a name builds: a wrong kind is null, not a bad cast.
    EXPECT_EQ(root.FindChild<Panel>("button_ok"), nullptr);
    // The name matches, but the item is no menu, so the typed lookup gives null here too.
    EXPECT_EQ(root.FindChild<Menu>("button_ok"), nullptr);
}

// Hiding shuts an item out of input, update and drawing; clipping stops the drawing alone, so an
// item scrolled out of view keeps its state up to date.
TEST(MenuItemTree, HiddenAndClippedItems)
{
    auto rootItem = MakeTreeRoot(fpRect(0, 0, 100, 100));
    MenuItem& root = *rootItem;
    auto hidden = std::make_shared<TreeProbeItem>(fpRect());
    auto clipped = std::make_shared<TreeProbeItem>(fpRect());
    root.AddChild(hidden);
    root.AddChild(clipped);
    hidden->SetHidden(true);
    clipped->SetClipped(true);

    UserInput input;
    NullTextureBatch batch(16);
    RenderContext context;
    context.quads = &batch;
    root.HandleInput(input);
    root.Update(FrameTime{1.0f / 30, 0.0, false});
    root.Render(context);
    // The counters only go up, so a zero sum proves that all three are zero.
    EXPECT_EQ(hidden->inputs + hidden->updates + hidden->renders, 0);
    EXPECT_EQ(clipped->inputs, 1);
    EXPECT_EQ(clipped->updates, 1);
    EXPECT_EQ(clipped->renders, 0);
}

// Arguments are separated by a double underscore, and an argument is a property when it contains a
// dollar sign, split at the first one. A repeated key keeps its last value.
TEST(MenuItemDesc, ParsesNamesArgumentsAndProperties)
{
    struct Case
    {
        // The input, then the expected return value of the parser, which tells whether a double
        // underscore was found, then the expected contents.
        const char* text;
        bool separator;
        const char* name;
        std::vector<std::string> arguments;
        std::vector<std::pair<std::string, std::string>> properties;
    };
    // In "x____a$1" the four underscores are two separators with an empty argument between them,
    // so the arguments are "" and "a$1". "k$v$w" gives key "k" with value "v$w".
    const Case cases[] = {
        {"button_ok", false, "button_ok", {}, {}},
        {"button_ok__align$ne", true, "button_ok", {"align$ne"}, {{"align", "ne"}}},
        {"x__a$1__a$2", true, "x", {"a$1", "a$2"}, {{"a", "2"}}},
        {"x__flag__k$v$w", true, "x", {"flag", "k$v$w"}, {{"k", "v$w"}}},
        {"x__", true, "x", {""}, {}},
        {"x____a$1", true, "x", {"", "a$1"}, {{"a", "1"}}},
        {"__", true, "", {""}, {}},
        {"", false, "", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        MenuItemDesc desc;
        // A leftover name shows that parsing overwrites the description, even for an empty text.
        desc.name = "stale";
        EXPECT_EQ(MenuItemDesc::Parse(c.text, desc), c.separator);
        EXPECT_EQ(desc.name, c.name);
        std::vector<std::string> arguments;
        for (const Variant& argument : desc.arguments) {
            arguments.push_back(argument.ToString());
        }
        EXPECT_EQ(arguments, c.arguments);
        // Comparing the sizes as well catches properties that the lookups below would not ask for.
        EXPECT_EQ(desc.properties.size(), c.properties.size());
        for (const auto& [key, value] : c.properties) {
            EXPECT_EQ(desc.GetString(key), value) << key;
        }
    }
    EXPECT_EQ(MenuItemDesc::Empty().GetString("align"), "");
}

TEST(MenuItemDesc, AlignAndResizeWords)
{
    // The result is a bit set: "north" gives 2 through its n, "sn" gives 10, so s is 8, and e and
    // w together give 5. "none" must be taken as a whole word, since its letters n and e would
    // otherwise set edges.
    const std::pair<const char*, uint32_t> resize[] = {{"nesw", 15}, {"none", 0}, {"north", 2}, {"sew", 13},
                                                       {"all", 15},  {"we", 5},   {"sn", 10},   {"xyz", 0}};
    for (const auto& [word, edges] : resize) {
        uint32_t parsed = 0;
        ParseResizeEdges(word, parsed);
        EXPECT_EQ(parsed, edges) << word;
    }
    // An arbitrary start value that shows an unknown word leaves the output untouched.
    int32_t anchor = 7;
    EXPECT_FALSE(ParseAlign("middle", anchor));
    EXPECT_EQ(anchor, 7);
    EXPECT_TRUE(ParseAlign("se", anchor));
    EXPECT_EQ(anchor, AnchorSouthEast);
    EXPECT_TRUE(ParseAlign("nw", anchor));
    EXPECT_EQ(anchor, AnchorNorthWest);
}

class MenuItemFactoryTest : public ::testing::Test
{
protected:
    // Clearing on both sides keeps registrations from leaking in from other tests or out to them.
    void SetUp() override { MenuItemFactory::Clear(); }
    void TearDown() override { MenuItemFactory::Clear(); }
};

TEST_F(MenuItemFactoryTest, PrefixNeedsAnUnderscoreAndMore)
{
    MenuItemFactory::Register("label", MenuItemFactory::MakeCreator<FactoryProbeLabel>());
    // A widget kind applies when the name starts with the registered word, an underscore and at
    // least one more character. The match is case-sensitive and covers the whole word, so
    // "labelx_title" is no label.
    const std::pair<const char*, bool> names[] = {
        {"label_a", true}, {"label_", false}, {"labelx_title", false}, {"label", false}, {"Label_a", false}};
    for (const auto& [name, isLabel] : names) {
        MenuItemDesc desc;
        MenuItemDesc::Parse(name, desc);
        const auto widget = MenuItemFactory::Create(nullptr, nullptr, desc, SpriteRef());
        ASSERT_TRUE(widget) << name;
        EXPECT_EQ(dynamic_cast<FactoryProbeLabel*>(widget.get()) != nullptr, isLabel) << name;
        if (!isLabel) {
            EXPECT_NE(dynamic_cast<Panel*>(widget.get()), nullptr) << name;
            EXPECT_FALSE(widget->CanFocus()) << "panels are built not focusable";
        }
    }
}

TEST_F(MenuItemFactoryTest, ReRegisteringReplacesAndANullWidgetFallsBackToAPanel)
{
    MenuItemFactory::Register("label", MenuItemFactory::MakeCreator<FactoryProbeLabel>());
    // Replaces the creator above with one that returns null. Had the first stayed in force, the
    // result would be a probe label and the panel cast below would fail.
    MenuItemFactory::Register("label", [](MenuComponents*, MenuItem*, const MenuItemDesc&, const SpriteRef&) {
        return std::shared_ptr<MenuItem>();
    });
    MenuItemDesc desc;
    MenuItemDesc::Parse("label_title", desc);
    const auto widget = MenuItemFactory::Create(nullptr, nullptr, desc, SpriteRef());
    ASSERT_TRUE(widget);
    EXPECT_NE(dynamic_cast<Panel*>(widget.get()), nullptr);
    // The fallback panel still takes its name from the description, so lookups by name keep
    // working.
    EXPECT_EQ(widget->GetName(), "label_title");
}

TEST_F(MenuItemFactoryTest, FixtureChildrenBuildByTheirNames)
{
    // Declared before the menu and so destroyed after it, since the menu is built on its
    // components.
    test::MenuTestEnvironment environment("MenuItemFactoryFixture");
    MenuItemFactory::Register("label", MenuItemFactory::MakeCreator<FactoryProbeLabel>());
    Menu menu(environment.Components(), test::MenuTestEnvironment::kSetPath, "fixture_menu");

    // The list is in child order, and the names come without their argument suffixes. Kinds not
    // registered here still yield a child with the right name.
    const std::vector<std::string> expected = {"backdrop",        "label_title", "slider_vol",
                                               "animation_spin",  "button_ok",   "bar_hp",
                                               "scrollarea_list", "frame_box",   "primitive_box"};
    std::vector<std::string> names;
    for (const auto& child : menu.GetChildren()) {
        names.push_back(child->GetName());
    }
    EXPECT_EQ(names, expected);
    EXPECT_NE(menu.FindChild<FactoryProbeLabel>("label_title"), nullptr);

    const auto button = menu.FindChild("button_ok");
    ASSERT_TRUE(button);
    EXPECT_EQ(button->GetAnchor(), AnchorSouthEast);
    EXPECT_EQ(button->GetAbsoluteRect(), fpRect(440, 400, 160, 40)) << "from its bounds marker";
    const auto list = menu.FindChild("scrollarea_list");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->GetChildren().size(), 20u);
    // The last row lies at y = 160 + 608 = 768, so the absolute rectangle is not cut to the
    // visible part of the list.
    EXPECT_EQ(list->GetChildren()[19]->GetAbsoluteRect(), fpRect(40, 160 + 19 * 32, 300, 30));
    // Rows build their own children: the row's label.
    EXPECT_NE(list->GetChildren()[0]->FindChild<FactoryProbeLabel>("label_text"), nullptr);
}

TEST_F(MenuItemFactoryTest, OneShotRangeReportsItsFinishOnceWithItsStartLabel)
{
    test::MenuTestEnvironment environment("MenuItemRangeFixture");
    Menu menu(environment.Components(), test::MenuTestEnvironment::kSetPath, "fixture_menu");
    std::vector<std::string> finished;
    menu.SetAnimationFinishedCallback([&](const std::string& name) { finished.push_back(name); });
    EXPECT_EQ(menu.GetAnimationName(), "intro");

    // Sixty steps of 1/30 make two seconds, long enough for the intro to end and idle to take
    // over. The looping idle must not add a second name to the list.
    const FrameTime step{1.0f / 30, 0.0, false};
    for (int i = 0; i < 60; ++i) {
        menu.Update(step);
    }
    EXPECT_EQ(finished, std::vector<std::string>{"intro"});
    EXPECT_EQ(menu.GetAnimationName(), "idle");
    EXPECT_TRUE(menu.IsAnimationPlaying()) << "idle loops";

    menu.PlayAnimation("missing", false);
    EXPECT_EQ(menu.GetAnimationName(), "idle") << "a label the sprite lacks does nothing";
}

} // namespace
} // namespace zov
