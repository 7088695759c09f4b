/*
 * Moves a loading screen through its fades with hand-fed time steps and checks its fade time,
 * alpha and visibility, first with no assets at all and then with the sample art. Showing the
 * screen counts the fade time up, hiding it counts down from the full duration of 0.15, and the
 * alpha follows from that time. The loader sprite takes the same alpha, and its art may arrive at
 * any point, even after the screen was told to hide.
 */
#include "LoadingScreen.h"

#include "GameMenuBundle.h"
#include "SpriteManager.h"
#include "SystemComponents.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace zov {
namespace {

class LoadingScreenTest : public ::testing::Test
{
protected:
    // No component is given, so these tests cover the screen without any art.
    SystemComponents m_components{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    std::shared_ptr<LoadingScreen> m_screen = std::make_shared<LoadingScreen>(m_components);
};

TEST_F(LoadingScreenTest, FadesFollowTheShownAndClosingSteps)
{
    struct Step
    {
        const char* what;
        std::function<void(LoadingScreen&)> action;
        float fadeTime;
        bool closing;
        bool visible;
    };
    // The steps run in order on one screen, so each expected value builds on the step before it.
    // Hiding at 1.05 sets the time to 0.15, and two updates of 0.1 bring it to 0.05 and then
    // -0.05. A closing screen is invisible once its time is no longer above 0, while an opening
    // one is visible from 0 on.
    const Step steps[] = {
        {"not shown yet", [](LoadingScreen& s) { s.Update(0.05f); }, 0.0f, false, false},
        {"shown", [](LoadingScreen& s) { s.SetText("loading"); }, 0.0f, false, true},
        {"fading in", [](LoadingScreen& s) { s.Update(0.05f); }, 0.05f, false, true},
        {"fully in keeps counting", [](LoadingScreen& s) { s.Update(1.0f); }, 1.05f, false, true},
        {"hiding fades out over the whole duration", [](LoadingScreen& s) { s.Hide(); }, 0.15f, true, true},
        {"fading out", [](LoadingScreen& s) { s.Update(0.1f); }, 0.05f, true, true},
        {"a second hide does not restart the fade", [](LoadingScreen& s) { s.Hide(); }, 0.05f, true, true},
        {"faded out", [](LoadingScreen& s) { s.Update(0.1f); }, -0.05f, true, false},
        {"a new text opens it again", [](LoadingScreen& s) { s.SetText("again"); }, 0.0f, false, true},
        {"hidden at once is finished", [](LoadingScreen& s) { s.Hide(true); }, 0.0f, true, false},
    };
    for (const Step& step : steps) {
        step.action(*m_screen);
        EXPECT_NEAR(m_screen->GetFadeTime(), step.fadeTime, 1e-6f) << step.what;
        EXPECT_EQ(m_screen->IsClosing(), step.closing) << step.what;
        EXPECT_EQ(m_screen->IsVisible(), step.visible) << step.what;
    }
    // Hiding leaves the text alone, so the last one set is still there.
    EXPECT_EQ(m_screen->GetText(), "again");
}

TEST_F(LoadingScreenTest, AlphaIsTheFadeTimeOverItsDuration)
{
    m_screen->Start();
    EXPECT_FLOAT_EQ(m_screen->GetAlpha(), 0.0f);
    m_screen->Update(0.075f);
    // 0.075 of 0.15 is one half. The next update brings the time to 0.575, well past the duration,
    // and the alpha stops at 1.
    EXPECT_NEAR(m_screen->GetAlpha(), 0.5f, 1e-5f);
    m_screen->Update(0.5f);
    EXPECT_FLOAT_EQ(m_screen->GetAlpha(), 1.0f);
}

// The sample "Menus/loader" art on a 1920 x 1080 screen.
class LoadingScreenArtTest : public ::testing::Test
{
protected:
    // Declared before the components, which hold a pointer to its assets: members are built in
    // this order and destroyed in reverse.
    test::GameMenuBundle m_bundle{"LoadingScreenArtTest", 1920, 1080};
    SystemComponents m_components{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &m_bundle.Assets(), nullptr};
    std::shared_ptr<LoadingScreen> m_screen = std::make_shared<LoadingScreen>(m_components);
};

TEST_F(LoadingScreenArtTest, LoaderSitsInTheMiddleAndFadesWithTheScreen)
{
    // No main-thread queue here: the art loads at once.
    m_screen->Start();
    Sprite* loader = m_screen->GetLoaderSprite();
    ASSERT_NE(loader, nullptr);
    EXPECT_FLOAT_EQ(loader->position.x, 960.0f);
    EXPECT_FLOAT_EQ(loader->position.y, 540.0f);
    m_screen->Update(0.075f);
    EXPECT_NEAR(loader->color.a, 0.5f, 1e-5f);
    m_screen->Update(0.1f);
    EXPECT_FLOAT_EQ(loader->color.a, 1.0f);
    // The time stands at 0.175 here, but the fade out starts from 0.15, so a single update of 0.15
    // ends exactly at alpha 0.
    m_screen->Hide();
    m_screen->Update(0.15f);
    EXPECT_NEAR(loader->color.a, 0.0f, 1e-5f);
}

TEST_F(LoadingScreenArtTest, ArtArrivingAfterTheScreenWasHiddenKeepsItClosing)
{
    m_screen->SetText("");
    m_screen->Hide();
    // Called by hand to stand for art that finishes loading late. It must set up the sprite
    // without opening the screen again.
    m_screen->OnLoaded(m_bundle.Assets().GetSpriteSet(LoadingScreen::kSpriteSet));
    EXPECT_NE(m_screen->GetLoaderSprite(), nullptr);
    EXPECT_TRUE(m_screen->IsClosing());
    m_screen->Update(0.2f);
    EXPECT_FALSE(m_screen->IsVisible());

    // A failed load leaves the plain black screen.
    auto plain = std::make_shared<LoadingScreen>(m_components);
    plain->OnLoaded(nullptr);
    EXPECT_EQ(plain->GetLoaderSprite(), nullptr);
}

} // namespace
} // namespace zov
