#include "ObjectiveRows.h"

#include "ActionTestMission.h"
#include "FrameTime.h"
#include "Label.h"
#include "ObjectiveEntryItem.h"
#include "RenderContext.h"
#include "Sprite.h"
#include "StatusUI.h"
#include "TacticsHudEnvironment.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace zov {
namespace {

// The status panel's list, made from the sample art by the widget factory. The icons
// are the sample objectives' own, regions of the panel's atlas.
class ObjectiveRowsTest : public ::testing::Test
{
protected:
    ObjectiveRowsTest() : m_environment("ObjectiveRowsTest", m_mission.World())
    {
        m_panel = std::make_unique<StatusUI>(m_environment.Components());
        m_rows = m_panel->GetObjectives();
    }

    void Step(float seconds)
    {
        m_time += seconds;
        m_rows->Update(FrameTime{seconds, m_time, false});
        RenderContext context;
        m_rows->Render(context);
    }

    void Add(int32_t id, const std::string& name, int32_t current, int32_t target,
             const std::string& icon = "icon_objective_kill")
    {
        m_rows->AddOrUpdate(id, name, name + "_desc", icon, current, target);
    }

    float RowY(const std::string& name) const
    {
        const ObjectiveRows::Entry* entry = m_rows->Find(name);
        return entry != nullptr ? entry->item->GetAbsoluteRect().y : -1.0f;
    }

    float TextAlpha(const std::string& name) const
    {
        return m_rows->Find(name)->item->GetDescriptionLabel()->GetSprite()->color.a;
    }

    // The rows' bottom edge and a row's height (its icon's) in the sample art.
    float Bottom() const { return m_rows->GetAbsoluteRect().y + ObjectiveRows::kRowsBottom; }
    float Height() const { return m_rows->GetEntries().front().item->GetIconPanel()->GetAbsoluteRect().h; }

    test::ActionTestMission m_mission;
    test::TacticsHudEnvironment m_environment;
    std::unique_ptr<StatusUI> m_panel;
    ObjectiveRows* m_rows = nullptr;
    double m_time = 0.0;
};

TEST_F(ObjectiveRowsTest, RowsShowTheirCounterAndOnlyCountableProgressAddsOne)
{
    struct Case
    {
        int32_t current;
        int32_t target;
        const char* text; // nullptr: no row
    };
    const Case cases[] = {
        {2, 5, "raiders_desc (2/5)"},
        {3, 0, "raiders_desc (3)"},
        {0, 1, "raiders_desc"},
        {1, 1, nullptr},
        {0, 0, nullptr},
        {5, 5, nullptr},
    };
    ASSERT_NE(m_rows, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.current) + "/" + std::to_string(c.target));
        m_rows->Clear();
        Add(0, "raiders", c.current, c.target);
        if (c.text == nullptr) {
            EXPECT_TRUE(m_rows->GetEntries().empty());
            EXPECT_TRUE(m_rows->GetChildren().empty());
            continue;
        }
        ASSERT_EQ(m_rows->GetEntries().size(), 1u);
        EXPECT_EQ(m_rows->Find("raiders")->item->GetDescriptionLabel()->GetDisplayText(), c.text);
    }

    // An existing row takes any counts, matched by id or by name.
    m_rows->Clear();
    Add(0, "raiders", 2, 5);
    Add(0, "raiders", 5, 5);
    Add(7, "raiders", 4, 5);
    ASSERT_EQ(m_rows->GetEntries().size(), 1u);
    EXPECT_EQ(m_rows->Find("raiders")->item->GetDescriptionLabel()->GetDisplayText(), "raiders_desc (4/5)");
}

TEST_F(ObjectiveRowsTest, ASecondRowPushesTheFirstUpByItsHeight)
{
    Add(0, "raiders", 1, 3);
    EXPECT_TRUE(m_rows->Find("raiders")->icon.texture) << "the sample icon, a region of the HUD's atlas";
    // A new row slides in from the bottom edge.
    EXPECT_FLOAT_EQ(RowY("raiders"), Bottom());
    const float h = Height();
    EXPECT_GT(h, 0.0f);
    Step(ObjectiveRows::kSlideSeconds);
    EXPECT_FLOAT_EQ(RowY("raiders"), Bottom() - h);

    Add(1, "crates", 0, 4, "icon_objective_evacuate");
    EXPECT_FLOAT_EQ(RowY("crates"), Bottom());
    // Half way the eased slide has covered half the distance.
    Step(ObjectiveRows::kSlideSeconds / 2.0f);
    EXPECT_NEAR(RowY("raiders"), Bottom() - 1.5f * h, 1e-3f);
    EXPECT_NEAR(RowY("crates"), Bottom() - 0.5f * h, 1e-3f);
    Step(ObjectiveRows::kSlideSeconds / 2.0f);
    EXPECT_FLOAT_EQ(RowY("raiders"), Bottom() - 2.0f * h);
    EXPECT_FLOAT_EQ(RowY("crates"), Bottom() - h);
}

TEST_F(ObjectiveRowsTest, ARemovedRowStaysASecondThenFadesAndTheRowAboveSlidesDown)
{
    Add(0, "raiders", 1, 3);
    Add(1, "crates", 0, 4);
    for (int i = 0; i < 10; ++i) {
        Step(0.1f);
    }
    ASSERT_FLOAT_EQ(m_rows->GetAlpha(), 1.0f);
    const float h = Height();
    m_rows->Remove("crates");
    m_rows->Remove("crates"); // a second call does not restart the timer
    Step(0.5f);
    Step(0.45f);
    EXPECT_FLOAT_EQ(TextAlpha("crates"), 1.0f);
    EXPECT_FLOAT_EQ(TextAlpha("raiders"), 1.0f);
    Step(0.175f); // 1.125 s: half way through the fade
    EXPECT_NEAR(TextAlpha("crates"), 0.5f, 1e-3f);
    Step(0.13f);
    EXPECT_EQ(m_rows->Find("crates"), nullptr);
    EXPECT_EQ(m_rows->GetChildren().size(), 1u);
    Step(ObjectiveRows::kSlideSeconds);
    EXPECT_FLOAT_EQ(RowY("raiders"), Bottom() - h);

    // At the encounter's end every row goes within a quarter second.
    Add(2, "crates", 0, 4);
    m_rows->RemoveAll();
    Step(0.2f);
    EXPECT_EQ(m_rows->GetEntries().size(), 2u);
    Step(0.1f);
    EXPECT_TRUE(m_rows->GetEntries().empty());
    EXPECT_TRUE(m_rows->GetChildren().empty());
}

TEST_F(ObjectiveRowsTest, TheListFadesOutWhileAskedToHideAndBackAfterwards)
{
    Add(0, "raiders", 1, 3);
    Step(0.25f);
    EXPECT_FLOAT_EQ(m_rows->GetAlpha(), 1.0f);
    m_rows->RequestHide();
    Step(0.125f);
    EXPECT_FLOAT_EQ(m_rows->GetAlpha(), 0.5f);
    EXPECT_FLOAT_EQ(TextAlpha("raiders"), 0.5f);
    // Not asked again: it comes back.
    Step(0.125f);
    EXPECT_FLOAT_EQ(m_rows->GetAlpha(), 1.0f);
}

// A row without an icon still takes its own place instead of sitting on the first row.
TEST_F(ObjectiveRowsTest, RowsWithoutAnIconStackLikeTheOthers)
{
    Add(0, "raiders", 1, 3, "");
    Add(1, "crates", 0, 4, "no_such_icon");
    Step(ObjectiveRows::kSlideSeconds);
    EXPECT_FALSE(m_rows->Find("raiders")->icon.texture);
    EXPECT_FLOAT_EQ(RowY("crates"), Bottom() - Height());
    EXPECT_FLOAT_EQ(RowY("raiders"), Bottom() - 2.0f * Height());
}

} // namespace
} // namespace zov
