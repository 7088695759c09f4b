/*
 * Checks the loading screen's fade by stepping its clock by hand, with no drawing. A text or Start
 * shows the screen, Update moves the fade time up to its duration or back to zero, and Close turns
 * the direction. The fixture builds a new screen for each test.
 */
#include "LoadingScreen.h"

#include "SystemComponents.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace zov {
namespace {

class LoadingScreenTest : public ::testing::Test
{
protected:
    // All parts are null: the steps tested here run without them. Declared first because the
    // screen is built from it.
    SystemComponents m_components{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    LoadingScreen m_screen{m_components};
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
    // The steps run in order on one screen, so each starts from the fade time the last one left:
    // 0.05 + 1.0 stops at 0.15, and 0.15 - 0.1 leaves 0.05.
    const Step steps[] = {
        {"not shown yet", [](LoadingScreen& s) { s.Update(0.05f); }, 0.0f, false, false},
        {"shown", [](LoadingScreen& s) { s.SetText("loading"); }, 0.0f, false, true},
        {"fading in", [](LoadingScreen& s) { s.Update(0.05f); }, 0.05f, false, true},
        {"fully in stops at the duration", [](LoadingScreen& s) { s.Update(1.0f); }, 0.15f, false, true},
        {"close starts at the duration", [](LoadingScreen& s) { s.Close(); }, 0.15f, true, true},
        {"fading out", [](LoadingScreen& s) { s.Update(0.1f); }, 0.05f, true, true},
        {"a second close does not restart the fade", [](LoadingScreen& s) { s.Close(); }, 0.05f, true, true},
        {"faded out stops at zero", [](LoadingScreen& s) { s.Update(1.0f); }, 0.0f, true, false},
        {"a new text opens it again", [](LoadingScreen& s) { s.SetText("again"); }, 0.0f, false, true},
        {"an immediate close ends it at once", [](LoadingScreen& s) { s.Close(true); }, 0.0f, true, false},
    };
    for (const Step& step : steps) {
        step.action(m_screen);
        EXPECT_FLOAT_EQ(m_screen.GetFadeTime(), step.fadeTime) << step.what;
        EXPECT_EQ(m_screen.IsClosing(), step.closing) << step.what;
        EXPECT_EQ(m_screen.IsVisible(), step.visible) << step.what;
    }
    EXPECT_EQ(m_screen.GetText(), "again");
}

TEST_F(LoadingScreenTest, AlphaIsTheFadeTimeOverItsDuration)
{
    m_screen.Start();
    EXPECT_FLOAT_EQ(m_screen.GetAlpha(), 0.0f);
    // Half of the 0.15 s duration: 0.075 / 0.15 = 0.5.
    m_screen.Update(0.075f);
    EXPECT_NEAR(m_screen.GetAlpha(), 0.5f, 1e-5f);
    m_screen.Update(0.5f);
    EXPECT_FLOAT_EQ(m_screen.GetAlpha(), 1.0f);
}

} // namespace
} // namespace zov
