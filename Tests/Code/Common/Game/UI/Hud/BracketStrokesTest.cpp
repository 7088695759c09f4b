#include "BracketIndicator.h"
#include "FrameTime.h"
#include "GameWidgets.h"
#include "Indicator.h"
#include "MenuItemDesc.h"
#include "MenuItemFactory.h"
#include "NullTextureBatch.h"
#include "PromptTestEnvironment.h"
#include "RenderContext.h"
#include "Sprite.h"
#include "SpriteManager.h"
#include "UserInput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

// Keeps where each quad lands on the screen.
class QuadRecorder : public NullTextureBatch
{
public:
    QuadRecorder() : NullTextureBatch(1000) {}

    void DrawTransformed(const Texture& texture, const Matrix4& transform, const fpRect& source,
                         const uint32_t& color, const uint32_t& secondColor, const fpVector2& pivot,
                         uint32_t flags) override
    {
        NullTextureBatch::DrawTransformed(texture, transform, source, color, secondColor, pivot, flags);
        // The source rectangle with the pivot at the origin, through the transform.
        const float* m = transform.m;
        float low[2] = {1e9f, 1e9f};
        float high[2] = {-1e9f, -1e9f};
        for (const float x : {-pivot.x, source.w - pivot.x}) {
            for (const float y : {-pivot.y, source.h - pivot.y}) {
                const float wx = x * m[0] + y * m[4] + m[12];
                const float wy = x * m[1] + y * m[5] + m[13];
                low[0] = std::min(low[0], wx);
                low[1] = std::min(low[1], wy);
                high[0] = std::max(high[0], wx);
                high[1] = std::max(high[1], wy);
            }
        }
        quads.emplace_back(low[0], low[1], high[0] - low[0], high[1] - low[1]);
    }

    std::vector<fpRect> quads;
};

bool Touch(const fpRect& a, const fpRect& b)
{
    constexpr float kSlack = 0.5f;
    return a.x <= b.x + b.w + kSlack && b.x <= a.x + a.w + kSlack && a.y <= b.y + b.h + kSlack &&
           b.y <= a.y + a.h + kSlack;
}

// Whether the rectangles form one piece, each reached from the first through touching ones.
bool OnePiece(const std::vector<fpRect>& rects)
{
    std::vector<bool> reached(rects.size(), false);
    std::vector<size_t> open = {0};
    reached[0] = true;
    while (!open.empty()) {
        const size_t at = open.back();
        open.pop_back();
        for (size_t i = 0; i < rects.size(); ++i) {
            if (!reached[i] && Touch(rects[at], rects[i])) {
                reached[i] = true;
                open.push_back(i);
            }
        }
    }
    return std::all_of(reached.begin(), reached.end(), [](bool r) { return r; });
}

fpRect Union(const std::vector<fpRect>& rects)
{
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const fpRect& r : rects) {
        x0 = std::min(x0, r.x);
        y0 = std::min(y0, r.y);
        x1 = std::max(x1, r.x + r.w);
        y1 = std::max(y1, r.y + r.h);
    }
    return fpRect(x0, y0, x1 - x0, y1 - y0);
}

class BracketStrokesTest : public ::testing::Test
{
protected:
    BracketStrokesTest()
    {
        MenuItemFactory::RegisterDefaults();
        RegisterGameWidgets();
    }

    test::PromptTestEnvironment m_environment{"BracketStrokesTest",
                                              {{"next_action", "Key.Tab"}, {"next_character", "Key.C"}},
                                              true,
                                              test::PromptTestEnvironment::kDefaultMenus,
                                              test::PromptTestEnvironment::HudParts()};
};

// The sample HUD's two rows hold the bracket as their art places it: the crew strip's
// upright on the right of its anchor, the action bar's flipped to stand on the left.
// Drawn, its strokes must stay one bracket of the size the placement asks, centred on
// the anchor, with its back to the row and the glyph clear of it on the far side.
TEST_F(BracketStrokesTest, TheBracketIsDrawnWholeBesideItsRowWithTheGlyphClearOfIt)
{
    struct Case
    {
        const char* area;
        bool leftOfAnchor;
    };
    const Case cases[] = {{"tactics_crew_area", false}, {"tactics_action_area", true}};
    const fpVector2 anchor(600.0f, 400.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.area);
        SpritePtr sprite = m_environment.Assets().GetSpriteSet("UI/ui")->CreateSprite(c.area);
        ASSERT_NE(sprite, nullptr);
        MenuItemDesc desc;
        MenuItemDesc::Parse(c.area, desc);
        auto area = std::make_shared<MenuItem>(m_environment.Components(), nullptr, desc,
                                               SpriteRef(std::move(sprite)), 0);
        auto* bracket = area->FindChild<BracketIndicator>("bracketindicator_default");
        ASSERT_NE(bracket, nullptr);
        EXPECT_EQ(bracket->GetDirection() < 0.0f, c.leftOfAnchor);

        UserInput input;
        input.SetDeviceType(InputDeviceMouseAndKeyboard);
        area->HandleInput(input);
        for (const float scale : {1.0f, 1.5f}) {
            SCOPED_TRACE(scale);
            bracket->Place(anchor, scale);
            area->Update(FrameTime{0.0f, 0.0, false});
            QuadRecorder batch;
            RenderContext context;
            context.quads = &batch;
            // The widget tree alone: the bracket's strokes, without the glyph.
            bracket->MenuItem::Render(context);
            const std::vector<fpRect>& strokes = batch.quads;
            ASSERT_GE(strokes.size(), 2u);
            EXPECT_TRUE(OnePiece(strokes));

            const float t = 0.7f * scale;
            const fpRect whole = Union(strokes);
            EXPECT_NEAR(whole.w, 12.0f * t, 0.01f);
            EXPECT_NEAR(whole.h, 56.0f * t, 0.01f);
            EXPECT_NEAR(whole.y + 0.5f * whole.h, anchor.y, 0.01f);
            // Within the widget, its back 32 units (at the 0.7 of the scale) from the anchor.
            const fpRect& widget = bracket->GetAbsoluteRect();
            EXPECT_GE(whole.x, widget.x - 0.01f);
            EXPECT_LE(whole.x + whole.w, widget.x + widget.w + 0.01f);
            const float nearEdge = c.leftOfAnchor ? whole.x + whole.w : whole.x;
            const float gap = c.leftOfAnchor ? anchor.x - nearEdge : nearEdge - anchor.x;
            EXPECT_NEAR(gap, 32.0f * t, 0.01f);

            // The tallest stroke is the back, on the row's side; the arms reach away from it.
            const fpRect back = *std::max_element(strokes.begin(), strokes.end(),
                                                  [](const fpRect& a, const fpRect& b) { return a.h < b.h; });
            EXPECT_NEAR(c.leftOfAnchor ? back.x + back.w : back.x, nearEdge, 0.01f);

            // The glyph stands beyond the arms, 7 units clear.
            const fpRect glyph = bracket->GetIndicatorBounds();
            ASSERT_GT(glyph.w, 0.0f);
            if (c.leftOfAnchor) {
                EXPECT_NEAR(bracket->GetIndicator()->GetPosition().x, whole.x - 7.0f, 0.01f);
                EXPECT_LE(glyph.x + glyph.w, whole.x);
            } else {
                EXPECT_NEAR(bracket->GetIndicator()->GetPosition().x, whole.x + whole.w + 7.0f, 0.01f);
                EXPECT_GE(glyph.x, whole.x + whole.w);
            }
            EXPECT_NEAR(bracket->GetIndicator()->GetPosition().y, anchor.y, 0.01f);
        }
    }
}

} // namespace
} // namespace zov
