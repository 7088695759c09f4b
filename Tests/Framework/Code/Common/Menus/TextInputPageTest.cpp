/*
 * Runs the text input dialog through its global functions: a request opens a page, each step's
 * text or pointer input goes to it, and a callback reports the result. The fixture collects these
 * results in m_answers, so a test can see both what was answered and how often. Closing by key,
 * button or shutdown, as well as refusing a request, goes through the same callback.
 */
#include "TextInputPage.h"

#include "AlertDialog.h"
#include "InputNames.h"
#include "ScopedEnvironmentVariable.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"
#include "SystemComponents.h"
#include "TestPointerConstants.h"
#include "UserInput.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace zov {
namespace text_input_page_test {

struct Answer
{
    bool accepted;
    std::string text;
};

// The page as the program runs it: a host over one 1920 x 1080 screen, with
// dialogs that would reach a user (not headless).
class TextInputPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test::InstallPointerConstants());
        SetScreenCount(1);
        // The page takes its place from the screen, so the layout is filled in before the dialog
        // host starts.
        GetMutableScreenLayout(0).visibleRect = fpRect(0.0f, 0.0f, 1920.0f, 1080.0f);
        InitTextInputDialog(m_components);
    }
    // Runs while m_answers still exists, because shutting down with an open page calls the
    // callback, which captures this fixture. It must also bear a second call, as one test shuts
    // down by itself.
    void TearDown() override { ShutdownTextInputDialog(); }

    void Open(const std::string& defaultText)
    {
        ShowTextInputDialog("Set value", defaultText, [this](bool accepted, const std::string& text) {
            m_answers.push_back({accepted, text});
        });
    }
    // Hands the whole string over in a single step, so characters after a closing one arrive in
    // the same batch.
    void Type(const std::string& text)
    {
        m_input.AppendText(text);
        HandleTextInputDialog(m_input);
        m_input.EndStep();
    }
    // Aims at the middle of the rectangle and sends either a press or a release; a full click
    // takes two calls.
    void Pointer(const fpRect& rect, bool press)
    {
        m_input.SetAxis(kInputAxisMouseX, rect.x + rect.w / 2.0f);
        m_input.SetAxis(kInputAxisMouseY, rect.y + rect.h / 2.0f);
        if (press) {
            m_input.Press("mouse_left", true);
        } else {
            m_input.SetReleased("mouse_left");
        }
        m_input.GetPointerState().Update(m_input);
        HandleTextInputDialog(m_input);
        m_input.EndStep();
    }

    // Both variables are set as members, so they are in place before SetUp runs and are restored
    // after the test.
    test::ScopedEnvironmentVariable m_headless{"ZOV_HEADLESS", std::string("0")};
    test::ScopedEnvironmentVariable m_display{"DISPLAY", std::string(":0")};
    SystemComponents m_components{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    UserInput m_input;
    std::vector<Answer> m_answers;
};

TEST_F(TextInputPageTest, TypedTextEditsTheFieldAndConfirmOrCancelAnswersOnce)
{
    struct Case
    {
        const char* defaultText;
        const char* typed;
        bool accepted;
        const char* answered;
    };
    const Case cases[] = {
        {"60", "\r", true, "60"},
        {"60", "\b\b120\r", true, "120"},
        {"caf\xC3\xA9", "\b\r", true, "caf"}, // erases the whole two-byte character
        {"", "\b\ba\tb\r", true, "ab"},       // erase on empty, control characters dropped
        {"60", "99\x1b", false, ""},          // escape cancels
        {"60", "1\r2\r", true, "601"},        // nothing after the close
    };
    for (const Case& c : cases) {
        // Each case must add exactly one answer, which is then found at index 0.
        m_answers.clear();
        Open(c.defaultText);
        ASSERT_TRUE(IsTextInputDialogOpen());
        Type(c.typed);
        EXPECT_FALSE(IsTextInputDialogOpen()) << c.typed;
        ASSERT_EQ(1u, m_answers.size()) << c.typed;
        EXPECT_EQ(c.accepted, m_answers[0].accepted) << c.typed;
        EXPECT_EQ(c.answered, m_answers[0].text) << c.typed;
    }
}

TEST_F(TextInputPageTest, ButtonsAnswerOnAReleaseOverThePressedOne)
{
    Open("abc");
    const TextInputPage* page = GetTextInputPage();
    // The rectangles are copied out and used again for the second page below, which relies on both
    // pages having the same layout.
    const fpRect ok = page->GetOkRect();
    const fpRect cancel = page->GetCancelRect();
    Pointer(ok, true);
    // Pressing OK and releasing over Cancel triggers neither button, and the page stays open.
    Pointer(cancel, false);
    EXPECT_TRUE(IsTextInputDialogOpen());
    EXPECT_TRUE(m_answers.empty());

    Pointer(ok, true);
    Pointer(ok, false);
    ASSERT_EQ(1u, m_answers.size());
    EXPECT_TRUE(m_answers[0].accepted);
    EXPECT_EQ("abc", m_answers[0].text);

    Open("abc");
    Pointer(cancel, true);
    Pointer(cancel, false);
    ASSERT_EQ(2u, m_answers.size());
    EXPECT_FALSE(m_answers[1].accepted);
    EXPECT_EQ("", m_answers[1].text);
}

TEST_F(TextInputPageTest, OpenPageTakesAllInputAndRefusesASecondRequest)
{
    Open("a");
    Open("b");
    // The refused request is answered as cancelled at once, while the first page stays open with
    // its own text.
    ASSERT_EQ(1u, m_answers.size());
    EXPECT_FALSE(m_answers[0].accepted);

    // Space is bound to menu_accept: typed into the field, it must not reach a menu behind.
    m_input.Press("menu_accept", true);
    m_input.AppendText(" ");
    // The page reports the step as handled and takes both the action and the text out of the
    // input, so later readers find nothing.
    EXPECT_TRUE(HandleTextInputDialog(m_input));
    EXPECT_FALSE(m_input.PeekPressed("menu_accept"));
    EXPECT_TRUE(m_input.GetText().empty());
    m_input.EndStep();
    EXPECT_EQ("a ", GetTextInputPage()->GetText());

    // Shutting down cancels the page that is still open instead of dropping its callback. After
    // that, input is no longer claimed.
    ShutdownTextInputDialog();
    EXPECT_FALSE(IsTextInputDialogOpen());
    ASSERT_EQ(2u, m_answers.size());
    EXPECT_FALSE(m_answers[1].accepted);
    EXPECT_FALSE(HandleTextInputDialog(m_input));
}

TEST_F(TextInputPageTest, HeadlessKeepsThePlatformBoxAnswer)
{
    // Overrides the fixture's value after the dialog host has started, so this works only because
    // the setting is looked up when a dialog is requested.
    test::ScopedEnvironmentVariable headless("ZOV_HEADLESS", std::string("1"));
    Open("42");
    EXPECT_FALSE(IsTextInputDialogOpen());
    ASSERT_EQ(1u, m_answers.size());
    EXPECT_TRUE(m_answers[0].accepted);
    EXPECT_EQ("42", m_answers[0].text);
}

TEST(UserInputTextChannel, EndsWithTheStepAndWithClearTriggers)
{
    UserInput input;
    input.AppendText("ab");
    input.AppendText("c");
    EXPECT_EQ("abc", input.GetText());
    input.EndStep();
    EXPECT_TRUE(input.GetText().empty());
    input.AppendText("x");
    // ClearTriggers must drop the text too, without waiting for the end of the step.
    input.ClearTriggers();
    EXPECT_TRUE(input.GetText().empty());
}

} // namespace text_input_page_test
} // namespace zov
