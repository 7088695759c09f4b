/*
 * Checks the platform layer as it behaves on the desktop: error dialogs go through AlertDialog,
 * the remaining hooks return without effect, and PlatformComponents only refers to an input
 * handler. Dialogs are intercepted by swapping AlertDialog's process-wide presenter for the length
 * of a scope.
 */
#include "PlatformHooks.h"

#include "AlertDialog.h"
#include "Assert.h"
#include "InputHandler.h"
#include "PlatformComponents.h"
#include "PlatformFolders.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

struct ShownDialog
{
    std::string title;
    std::string message;
    std::vector<std::string> buttons;
};

// Stands in for the user for one scope: records every dialog and presses its first button.
class DialogRecorder
{
public:
    DialogRecorder()
    {
        // The presenter captures this, so the recorder must stay in place until its destructor
        // puts the previous presenter back. Nested recorders have to end in reverse order for the
        // same reason.
        m_previous = AlertDialog::SetPresenter([this](const AlertDialog& dialog) {
            m_shown.push_back({dialog.GetTitle(), dialog.GetMessage(), dialog.GetButtonTitles()});
            return 0;
        });
    }
    ~DialogRecorder() { AlertDialog::SetPresenter(m_previous); }

    std::vector<ShownDialog> m_shown;

private:
    AlertDialog::Presenter m_previous;
};

TEST(PlatformHooks, TheErrorDialogShowsTheTitleTheTextAndOk)
{
    DialogRecorder recorder;
    ShowErrorDialog("Error while loading: x");
    // An empty text must still produce a dialog.
    ShowErrorDialog("");
    ASSERT_EQ(recorder.m_shown.size(), 2u);
    for (const ShownDialog& dialog : recorder.m_shown) {
        EXPECT_EQ(dialog.title, GetApplicationTitle());
        EXPECT_EQ(dialog.buttons, std::vector<std::string>{"OK"});
    }
    EXPECT_EQ(recorder.m_shown[0].message, "Error while loading: x");
    EXPECT_EQ(recorder.m_shown[1].message, "");
}

TEST(PlatformHooks, TheDesktopHooksDoNothing)
{
    OnThreadStart(1);
    OnThreadStart(0);
    InitPlatformEarly();
    InitPlatformServices();
    ReportAnalyticsEvent("");
    ReportAnalyticsEvent("mission_start", {{"mission", "m01"}, {"crew", "4"}});
    EXPECT_FALSE(IsDebuggerAttached());
    // Returns normally because no debugger is reported.
    BreakIfDebugging();
}

TEST(PlatformComponents, HoldsTheInputHandlerWithoutOwningIt)
{
    auto handler = std::make_shared<InputHandler>();
    auto components = std::make_shared<PlatformComponents>(handler.get());
    EXPECT_EQ(components->GetInputHandler(), handler.get());
    // The components object was given a raw pointer, so destroying it must leave the handler alive
    // with the shared pointer here as its sole owner.
    components.reset();
    EXPECT_EQ(handler.use_count(), 1);
}

} // namespace
} // namespace zov
