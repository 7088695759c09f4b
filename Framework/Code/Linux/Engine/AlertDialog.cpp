/*
 * Shows a dialog and reports the pressed button before Show returns. A presenter set with
 * SetPresenter answers first; without one, the window presenter is used if a display is there, and
 * otherwise the text goes to stderr and button 0 is the answer. Both presenters are shared by all
 * dialogs.
 */
#include "AlertDialog.h"

#include <cstdlib>
#include <iostream>
#include <string_view>

namespace zov {

namespace {

AlertDialog::Presenter& CurrentPresenter()
{
    static AlertDialog::Presenter presenter;
    return presenter;
}

AlertDialog::Presenter& CurrentWindowPresenter()
{
    static AlertDialog::Presenter presenter;
    return presenter;
}

// An unset variable matches nothing, and the comparison is exact: "true" is not "1".
bool EnvironmentIs(const char* name, std::string_view value)
{
    const char* set = std::getenv(name);
    return set && value == set;
}

// A variable that is set but empty counts as not set.
bool EnvironmentSet(const char* name)
{
    const char* set = std::getenv(name);
    return set && *set;
}

// ZOV_HEADLESS=1 wins even when a display is there.
bool ShouldStayHeadless()
{
    return EnvironmentIs("ZOV_HEADLESS", "1") || (!EnvironmentSet("DISPLAY") && !EnvironmentSet("WAYLAND_DISPLAY"));
}

// Answers with the first button added, so callers should put the choice that suits an unattended
// run there.
int AnswerHeadless(const AlertDialog& dialog, const std::string& text)
{
    std::cerr << dialog.GetTitle() << '\n' << text << std::endl;
    return 0;
}

// Headless unless the program entry installed a window presenter and a
// display is there; a window presenter that cannot open its box falls back too.
int PresentByDefault(const AlertDialog& dialog)
{
    const AlertDialog::Presenter& window = CurrentWindowPresenter();
    if (!ShouldStayHeadless() && window) {
        const int pressed = window(dialog);
        if (pressed != AlertDialog::kNotShown) {
            return pressed;
        }
    }
    return AnswerHeadless(dialog, dialog.GetShownText());
}

} // namespace

AlertDialog::AlertDialog(std::string title, std::string message)
    : m_title(std::move(title)), m_message(std::move(message))
{
}

// Titles and blocks grow together, so one index fits both.
void AlertDialog::AddButton(std::string title, ButtonBlock block)
{
    m_buttonTitles.push_back(std::move(title));
    m_blocks.push_back(std::move(block));
}

void AlertDialog::AddTextField(std::string text, const std::string& /*placeholder*/)
{
    m_textField = std::move(text);
}

void AlertDialog::Show()
{
    Show(Completion());
}

void AlertDialog::Show(Completion completion)
{
    m_completion = std::move(completion);
    const Presenter& presenter = CurrentPresenter();
    const int index = presenter ? presenter(*this) : PresentByDefault(*this);
    FinishedWithButtonIndex(index);
}

// The button's block runs before the completion. An index without a button, such as -1, skips the
// block but still reaches the completion.
void AlertDialog::FinishedWithButtonIndex(int index)
{
    if (index >= 0 && static_cast<std::size_t>(index) < m_blocks.size() && m_blocks[index]) {
        m_blocks[index]();
    }
    // Moved out before the call, so a completion that shows this dialog again does not replace the
    // function being run.
    Completion completion = std::move(m_completion);
    m_completion = nullptr;
    if (completion) {
        completion(index);
    }
    // Buttons last for one showing; add them again before the next Show.
    m_buttonTitles.clear();
    m_blocks.clear();
}

std::string AlertDialog::TextFieldText() const
{
    return m_textField.value_or(std::string());
}

// Returns the previous presenter so the caller can restore it; an empty one brings back the
// default path.
AlertDialog::Presenter AlertDialog::SetPresenter(Presenter presenter)
{
    Presenter previous = std::move(CurrentPresenter());
    CurrentPresenter() = std::move(presenter);
    return previous;
}

AlertDialog::Presenter AlertDialog::SetWindowPresenter(Presenter presenter)
{
    Presenter previous = std::move(CurrentWindowPresenter());
    CurrentWindowPresenter() = std::move(presenter);
    return previous;
}

// The message "Name?" with the field text "Bob" gives "Name?", an empty line, then "Bob".
std::string AlertDialog::GetShownText() const
{
    std::string text = m_message;
    if (HasTextField()) {
        if (!text.empty()) {
            text += "\n\n";
        }
        text += TextFieldText();
    }
    return text;
}

bool AlertDialog::IsHeadless()
{
    return ShouldStayHeadless();
}

} // namespace zov
