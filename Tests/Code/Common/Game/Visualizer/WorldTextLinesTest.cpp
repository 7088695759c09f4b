/*
 * Checks how WorldTextVisuals spreads out texts that several speakers say at once. Each case lists
 * texts with a speaker id and a position; the fixture turns them into WorldText objects, adds them
 * to an empty list and runs one Update and one LateUpdate, and the tests read back the transforms
 * and layout bounds. A later line that would cover an earlier one has to be raised with its x
 * unchanged, while texts that share a speaker, follow nobody or lie far apart keep their own
 * height. Smaller y is higher up, so "above" means a lower value.
 */
#include "WorldTextVisuals.h"

#include "FrameTime.h"
#include "LooseTable.h"
#include "MenuTestFonts.h"
#include "RenderContext.h"
#include "WorldText.h"
#include "WorldTextDefinition.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace zov {
namespace {

constexpr const char* kLineDefinitions = R"(<Root>
  <WorldText><Name>line</Name><Font>ingame_small</Font></WorldText>
</Root>)";

// Lines spoken at once by crew standing side by side, as the world view places them.
class WorldTextLinesTest : public ::testing::Test
{
protected:
    WorldTextLinesTest() { m_definitions.Load(kLineDefinitions); }

    struct Spoken
    {
        const char* text;
        uint32_t speaker; // 0: a text that follows nobody
        fpVector2 at;
    };

    // A fresh list for the next case; the texts go after the records that point at them.
    void Clear()
    {
        m_visuals = std::make_unique<WorldTextVisuals>(m_fonts.Components());
        m_texts.clear();
    }

    // Adds the lines in order, lays them out and places them for one frame.
    void Place(const std::vector<Spoken>& lines)
    {
        // Ids start at 101, so the texts of one call are distinct and none equals a speaker id
        // used in the cases.
        uint32_t id = 100;
        for (const Spoken& line : lines) {
            auto text = std::make_unique<WorldText>(m_definitions.Table().FindShared("line"));
            text->m_id = ++id;
            text->m_text = line.text;
            text->m_attachedId = line.speaker;
            text->m_physics.SetPosition(line.at);
            m_visuals->Add(*text);
            // The record holds a pointer to the text, so each text lives in its own allocation:
            // growth of the vector moves the unique_ptrs, not the WorldText objects.
            m_texts.push_back(std::move(text));
        }
        // A single update at tick 0 has no earlier tick to blend from, so a text that is not
        // lifted lands exactly on its given position and the tests can compare with EXPECT_EQ.
        m_visuals->Update(FrameTime{.m_step = 1.0f / 60.0f}, 0);
        m_visuals->LateUpdate(RenderContext{});
    }

    // The layout bounds are unscaled and relative to the text, so they are scaled first and then
    // shifted by the transform. With x 120, scale 2, bounds.x -40 and width 80, the result starts
    // at 120 - 80 = 40 and is 160 wide. One scale serves both axes. The layout must exist, so
    // Place has to run first.
    fpRect Drawn(size_t index) const
    {
        const WorldTextVisual& visual = m_visuals->GetVisual(index);
        const fpRect& bounds = visual.layout->GetBounds();
        const float s = visual.transform.At(0, 0);
        return fpRect(visual.transform.At(3, 0) + bounds.x * s, visual.transform.At(3, 1) + bounds.y * s,
                      bounds.w * s, bounds.h * s);
    }

    static bool Overlap(const fpRect& a, const fpRect& b)
    {
        // The comparisons are strict, so boxes that only share an edge do not overlap: one
        // spanning 0 to 10 and one starting at 10 pass.
        return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
    }

    test::MenuTestFonts m_fonts;
    test::LooseTable<WorldTextDefinition> m_definitions{"WorldText", "Name"};
    // Declared after m_fonts because its initialiser takes the font components from there.
    std::unique_ptr<WorldTextVisuals> m_visuals = std::make_unique<WorldTextVisuals>(m_fonts.Components());
    std::vector<std::unique_ptr<WorldText>> m_texts;
};

TEST_F(WorldTextLinesTest, LinesOfNeighboursNeverRunTogetherAndTheFirstStaysPut)
{
    // In the second case the third line starts 4 units below the others, so it has to rise past
    // both of them to pass.
    const struct
    {
        const char* label;
        std::vector<Spoken> lines;
    } cases[] = {
        {"two crew a tile apart",
         {{"Deckhand unit deployed.", 1, {0.0f, 0.0f}}, {"Boarding now. Stay sharp.", 2, {120.0f, 0.0f}}}},
        {"three on one spot",
         {{"Time to go!", 1, {0.0f, 0.0f}}, {"Back to the ship!", 2, {0.0f, 0.0f}}, {"Returning.", 3, {0.0f, 4.0f}}}},
        {"the later one a little higher",
         {{"Missed me!", 1, {0.0f, 0.0f}}, {"Take this!", 2, {30.0f, -6.0f}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Clear();
        Place(c.lines);
        ASSERT_EQ(m_visuals->GetCount(), c.lines.size());
        EXPECT_EQ(m_visuals->GetVisual(0).transform.At(3, 1), c.lines[0].at.y);
        for (size_t i = 0; i < c.lines.size(); ++i) {
            ASSERT_NE(m_visuals->GetVisual(i).layout, nullptr);
            EXPECT_EQ(m_visuals->GetVisual(i).transform.At(3, 0), c.lines[i].at.x) << "lifted, never moved aside";
            // Each line is checked against all earlier ones, not just the previous: the third must
            // clear the second without landing on the first.
            for (size_t j = 0; j < i; ++j) {
                EXPECT_FALSE(Overlap(Drawn(i), Drawn(j))) << "line " << i << " over line " << j;
                EXPECT_LT(Drawn(i).y, Drawn(j).y) << "the later line goes above";
            }
        }
    }
}

// The first two cases put both texts on one spot, so only the speaker rule can keep them there; in
// the third the speakers differ and only the distance of 900 does. Both heights are compared
// exactly, so the smallest lift fails.
TEST_F(WorldTextLinesTest, OnlyLinesOfDifferentSpeakersThatMeetAreLifted)
{
    const struct
    {
        const char* label;
        Spoken first;
        Spoken second;
    } cases[] = {
        // One speaker's texts take turns by their spawn delay; a damage number follows nobody.
        {"one speaker twice", {"Ow!", 4, {0.0f, 0.0f}}, {"Just a scratch.", 4, {0.0f, 0.0f}}},
        {"a number over a speaker", {"Ow!", 4, {0.0f, 0.0f}}, {"12", 0, {0.0f, 0.0f}}},
        {"speakers far apart", {"Ow!", 4, {0.0f, 0.0f}}, {"Hey!", 5, {900.0f, 0.0f}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Clear();
        Place({c.first, c.second});
        EXPECT_EQ(m_visuals->GetVisual(0).transform.At(3, 1), c.first.at.y);
        EXPECT_EQ(m_visuals->GetVisual(1).transform.At(3, 1), c.second.at.y);
    }
}

} // namespace
} // namespace zov
