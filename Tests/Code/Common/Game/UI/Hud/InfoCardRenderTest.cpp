/*
 * Draws the second slide of an info card through the real menu and compares the picture with a
 * kept image. The menus are laid out for 1920 x 1080 and drawn onto a 640 x 360 target, and the
 * card is updated until its animation has come to rest before it is drawn.
 */
#include "CompoundButton.h"
#include "DefinitionLoader.h"
#include "FontSet.h"
#include "FontSetDefinition.h"
#include "FrameTime.h"
#include "GLTestImage.h"
#include "GameMenuBundle.h"
#include "InfoCardMenu.h"
#include "LocalizationHandler.h"
#include "MenuItemFactory.h"
#include "PumpedWorkQueue.h"
#include "GameMenuRenderTest.h"
#include "RenderContext.h"
#include "TestEnvironment.h"
#include "TextLayoutState.h"
#include "ThreadInfo.h"

#include <gtest/gtest.h>

#include <memory>

namespace zov {
namespace {

// A third of the 1920 x 1080 screen per axis.
constexpr int kCardRenderWidth = 640;
constexpr int kCardRenderHeight = 360;
constexpr int kCardRenderTolerance = 8;

// The sample game data with its fonts and English texts, so the card's labels draw.
class InfoCardRenderTest : public test::GameMenuRenderTest
{
protected:
    void SetUp() override
    {
        if (!SetUpMenus("InfoCardRenderTest", iVector2(1920, 1080), iVector2(kCardRenderWidth, kCardRenderHeight))) {
            return;
        }
        MenuItemFactory::Register("compoundbutton", MenuItemFactory::MakeCreator<CompoundButton>());
        ShowOnTarget(fpVector2(1920.0f, 1080.0f));
    }
};

TEST_F(InfoCardRenderTest, TheSecondSlideOfACardMatchesTheKeptImage)
{
    InfoCardMenu menu(m_components.get());
    menu.ShowCard("card_turns");
    menu.ChangeSlide(1);
    // 30 steps of 1/30 second give the card one second to settle. The check for "idle" below stops
    // the test if it is still moving, since such a picture would depend on timing.
    for (int i = 0; i < 30; ++i) {
        menu.Update(FrameTime{1.0f / 30.0f, i / 30.0, false});
    }
    ASSERT_EQ(menu.GetAnimationName(), "idle");

    EXPECT_TRUE(
        MatchesKept(Draw(menu, 0, 0, kCardRenderWidth, kCardRenderHeight), "Hud", "info_card", kCardRenderTolerance));
}

} // namespace
} // namespace zov
