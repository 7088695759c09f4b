/*
 * Checks the dialog helpers and the AlertDialog beneath them without a person at the screen. The
 * first group installs a presenter that records the dialog and returns a chosen button index; the
 * helper then maps that index to the caller's answer before it returns. The HeadlessDialogs group
 * installs no presenter and varies the environment instead, to see that the built-in path answers
 * by itself.
 */
#include "AlertDialog.h"
#include "Dialogs.h"
#include "ScopedEnvironmentVariable.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace zov {
namespace {

using test::ScopedEnvironmentVariable;

// Stands in for the user: records each dialog shown and presses a chosen button.
class DialogsTest : public ::testing::Test
{
protected:
    // Copies of what the dialog held, since the dialog itself may be gone when the test looks.
    struct Shown
    {
        std::string title;
        std::string message;
        std::vector<std::string> buttons;
        std::optional<std::string> textField;
    };

    void SetUp() override
    {
        // The return value is the index of the pressed button in the order shown. The callback
        // holds this fixture, so TearDown must put the previous presenter back before the fixture
        // is destroyed.
        m_previous = AlertDialog::SetPresenter([this](const AlertDialog& dialog) {
            m_shown.push_back({dialog.GetTitle(), dialog.GetMessage(), dialog.GetButtonTitles(),
                               dialog.HasTextField() ? std::optional(dialog.TextFieldText()) : std::nullopt});
            return m_press;
        });
    }
    void TearDown() override { AlertDialog::SetPresenter(m_previous); }

    // Set by the test before the dialog is shown; -1 stands for closing it without a button.
    int m_press = 0;
    std::vector<Shown> m_shown;
    AlertDialog::Presenter m_previous;
};

TEST_F(DialogsTest, ChoiceBoxesOrderTheirButtonsAndMapTheAnswer)
{
    struct Case
    {
        int buttonCount;
        int pressed;
        int expected;
    };
    // The answer is not always the index. With three buttons the last one answers 3, not 2, and
    // closing the box gives 0 with two buttons but 3 with three or four.
    const Case cases[] = {
        {2, 0, 0}, {2, 1, 1}, {2, -1, 0},                         //
        {3, 0, 0}, {3, 1, 1}, {3, 2, 3},  {3, -1, 3},             //
        {4, 0, 0}, {4, 1, 1}, {4, 2, 2},  {4, 3, 3},  {4, -1, 3}, //
    };
    // Indexed by the button count, so the first two entries are only padding. With two or three
    // buttons the second title is shown first, which makes B the one that answers 0.
    const std::vector<std::string> expectedOrder[] = {
        {}, {}, {"B", "A"}, {"B", "A", "C"}, {"A", "B", "C", "D"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.buttonCount) + " buttons, pressed " + std::to_string(c.pressed));
        m_shown.clear();
        m_press = c.pressed;
        std::vector<int32_t> results;
        auto record = [&results](int32_t result) { results.push_back(result); };
        switch (c.buttonCount) {
        case 2:
            ShowChoiceBox("Title", "Text", "A", "B", record);
            break;
        case 3:
            ShowChoiceBox("Title", "Text", "A", "B", "C", record);
            break;
        default:
            ShowChoiceBox("Title", "Text", "A", "B", "C", "D", record);
            break;
        }
        ASSERT_EQ(m_shown.size(), 1u);
        EXPECT_EQ(m_shown[0].title, "Title");
        EXPECT_EQ(m_shown[0].message, "Text");
        EXPECT_EQ(m_shown[0].buttons, expectedOrder[c.buttonCount]);
        // Comparing the whole list also shows that the callback ran exactly once, before the call
        // returned.
        EXPECT_EQ(results, (std::vector<int32_t>{c.expected}));
    }
}

// The answer has nowhere to go, but the box must still be shown and the null callback not called.
TEST_F(DialogsTest, ChoiceBoxWithoutCallbackStillShows)
{
    ShowChoiceBox("Title", "Text", "A", "B", nullptr);
    EXPECT_EQ(m_shown.size(), 1u);
}

TEST_F(DialogsTest, TextInputAnswersOnceForEveryWayOut)
{
    struct Case
    {
        int pressed;
        bool accepted;
        std::string text;
    };
    const Case cases[] = {{0, true, "Default value"}, {1, false, ""}, {-1, false, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE("pressed " + std::to_string(c.pressed));
        m_shown.clear();
        m_press = c.pressed;
        std::vector<std::pair<bool, std::string>> answers;
        ShowTextInputBox("Edit", "Default value",
                         [&answers](bool accepted, const std::string& text) { answers.emplace_back(accepted, text); });
        ASSERT_EQ(m_shown.size(), 1u);
        EXPECT_EQ(m_shown[0].title, "Edit");
        EXPECT_EQ(m_shown[0].message, "");
        EXPECT_EQ(m_shown[0].buttons, (std::vector<std::string>{"OK", "Cancel"}));
        EXPECT_EQ(m_shown[0].textField, std::optional<std::string>("Default value"));
        EXPECT_EQ(answers, (std::vector<std::pair<bool, std::string>>{{c.accepted, c.text}}));
    }
}

TEST_F(DialogsTest, MessageBoxShowsOneButton)
{
    ShowMessageBox("Error", "Something broke", "OK");
    ASSERT_EQ(m_shown.size(), 1u);
    EXPECT_EQ(m_shown[0].title, "Error");
    EXPECT_EQ(m_shown[0].message, "Something broke");
    EXPECT_EQ(m_shown[0].buttons, (std::vector<std::string>{"OK"}));
    EXPECT_FALSE(m_shown[0].textField.has_value());
}

TEST_F(DialogsTest, ButtonBlockRunsBeforeTheCompletionAndOnlyOnce)
{
    std::vector<std::string> calls;
    // Presses the second button, so only "one" may run; "zero" shows that other blocks stay quiet.
    m_press = 1;
    AlertDialog dialog("T", "M");
    dialog.AddButton("zero", [&] { calls.push_back("zero"); });
    dialog.AddButton("one", [&] { calls.push_back("one"); });
    dialog.AddButton("no block", nullptr);
    dialog.Show([&](int index) { calls.push_back("completion " + std::to_string(index)); });
    EXPECT_EQ(calls, (std::vector<std::string>{"one", "completion 1"}));

    // Finishing the same dialog a second time must add nothing to the two calls already recorded.
    dialog.FinishedWithButtonIndex(1);
    EXPECT_EQ(calls.size(), 2u) << "the completion is spent and the buttons forgotten";
}

TEST_F(DialogsTest, IndexWithoutAButtonRunsOnlyTheCompletion)
{
    // The dialog has buttons 0 and 1, so 2 is the first index past the end. The completion still
    // receives the index unchanged.
    for (int index : {-1, 2, 7}) {
        std::vector<std::string> calls;
        AlertDialog dialog("T", "M");
        dialog.AddButton("zero", [&] { calls.push_back("zero"); });
        dialog.AddButton("one", nullptr);
        m_press = index;
        dialog.Show([&](int got) { calls.push_back("completion " + std::to_string(got)); });
        EXPECT_EQ(calls, (std::vector<std::string>{"completion " + std::to_string(index)}));
    }
}

TEST_F(DialogsTest, TextFieldKeepsTheLastTextGiven)
{
    AlertDialog dialog("T", "M");
    EXPECT_FALSE(dialog.HasTextField());
    EXPECT_EQ(dialog.TextFieldText(), "");
    dialog.AddTextField("first", "placeholder");
    // A second call replaces the text of the first field.
    dialog.AddTextField("second", "placeholder");
    EXPECT_TRUE(dialog.HasTextField());
    EXPECT_EQ(dialog.TextFieldText(), "second");
}

// Without a stand-in presenter: headless runs must answer the default button at
// once and say what they would have shown.
struct HeadlessCase
{
    // Becomes the last part of the test's name, so it may hold only letters and digits.
    const char* name;
    std::optional<std::string> headless;
    std::optional<std::string> display;
    std::optional<std::string> wayland;
};

class HeadlessDialogs : public ::testing::TestWithParam<HeadlessCase>
{
};

TEST_P(HeadlessDialogs, AnswerTheDefaultButtonWithoutBlocking)
{
    const HeadlessCase& c = GetParam();
    // These stay in force until the test ends, so the boxes below all see the same environment.
    ScopedEnvironmentVariable headless("ZOV_HEADLESS", c.headless);
    ScopedEnvironmentVariable display("DISPLAY", c.display);
    ScopedEnvironmentVariable wayland("WAYLAND_DISPLAY", c.wayland);

    // Has to start before the first box, as the texts are printed while the boxes are being
    // answered.
    testing::internal::CaptureStderr();
    std::vector<int32_t> choices;
    ShowChoiceBox("Leave?", "Progress is kept", "Stay", "Leave", [&](int32_t r) { choices.push_back(r); });
    ShowChoiceBox("Pick", "One of four", "A", "B", "C", "D", [&](int32_t r) { choices.push_back(r); });
    std::vector<std::pair<bool, std::string>> answers;
    ShowTextInputBox("Rename", "Crew 1",
                     [&](bool accepted, const std::string& text) { answers.emplace_back(accepted, text); });
    ShowMessageBox("Error", "Error while loading: x", "OK");
    const std::string printed = testing::internal::GetCapturedStderr();

    // Both choice boxes give the answer of button 0, and the text box accepts its default text,
    // just as if the first button had been pressed.
    EXPECT_EQ(choices, (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(answers, (std::vector<std::pair<bool, std::string>>{{true, "Crew 1"}}));
    for (const char* text :
         {"Leave?", "Progress is kept", "Pick", "One of four", "Rename", "Crew 1", "Error", "Error while loading: x"}) {
        EXPECT_NE(printed.find(text), std::string::npos) << text;
    }
}

// Covers different ways to end up without a usable screen. The first case has a display but sets
// the flag, so the flag must win; the last names a display where no server is expected, so a
// failed connection must lead to the same answers.
INSTANTIATE_TEST_SUITE_P(Environments, HeadlessDialogs,
                         ::testing::Values(HeadlessCase{"HeadlessFlag", "1", ":0", std::nullopt},
                                           HeadlessCase{"NoDisplay", std::nullopt, std::nullopt, std::nullopt},
                                           HeadlessCase{"EmptyDisplay", "0", "", ""},
                                           HeadlessCase{"UnreachableDisplay", std::nullopt, ":9973", std::nullopt}),
                         [](const auto& testInfo) { return testInfo.param.name; });

} // namespace
} // namespace zov
