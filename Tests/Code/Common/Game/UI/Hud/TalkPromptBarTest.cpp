// The conversation's "continue" bar of the sample art: centred under the talk box, whole
// on the screen.

#include "TalkUISub.h"

#include "FrameTime.h"
#include "Indicator.h"
#include "IndicatorBar.h"
#include "IndicatorBarButton.h"
#include "MenuTestFonts.h"
#include "TacticsHudEnvironment.h"
#include "TestWorld.h"

#include <gtest/gtest.h>

namespace zov {
namespace {

using test::TacticsHudEnvironment;

bool Inside(const fpRect& inner, const fpRect& outer)
{
    constexpr float kSlack = 0.5f;
    return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack &&
           inner.x + inner.w <= outer.x + outer.w + kSlack && inner.y + inner.h <= outer.y + outer.h + kSlack;
}

TEST(TalkPromptBar, TheContinueBarStandsCentredAndWholeOnTheScreen)
{
    test::MenuTestFonts fonts;
    test::TestWorld base;
    TacticsHudEnvironment environment("TalkPromptBar", base.World());
    TalkUISub sub(environment.Components());
    sub.Update(FrameTime{1.0f / 60.0f});
    sub.Update(FrameTime{1.0f / 60.0f});
    IndicatorBar* bar = sub.GetPromptBar();
    ASSERT_NE(bar, nullptr);

    const fpRect screen(0.0f, 0.0f, TacticsHudEnvironment::kWidth, TacticsHudEnvironment::kHeight);
    const fpRect& strip = bar->GetAbsoluteRect();
    // The talk box stands in the middle of the screen; its prompt does too.
    EXPECT_NEAR(strip.x + strip.w / 2.0f, screen.w / 2.0f, 1.0f);
    EXPECT_TRUE(Inside(strip, screen)) << strip.x << "," << strip.y << " " << strip.w << "x" << strip.h;

    ASSERT_EQ(bar->GetButtons().size(), 1u);
    const IndicatorBarButton& button = *bar->GetButtons().front();
    EXPECT_TRUE(Inside(button.GetAbsoluteRect(), strip));
    const Indicator* prompt = button.GetIndicator();
    ASSERT_NE(prompt, nullptr);
    const fpRect framed = prompt->GetBoundsWithFrame();
    EXPECT_GT(framed.w, 0.0f);
    // "Enter Continue" with its frame: nothing cut by the strip or the screen's edge.
    EXPECT_TRUE(Inside(framed, strip)) << framed.x << "," << framed.y << " " << framed.w << "x" << framed.h;
    EXPECT_NEAR(framed.x + framed.w / 2.0f, screen.w / 2.0f, 1.0f);
}

} // namespace
} // namespace zov
