#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zov {

// A modal alert: a title, a message, buttons in the order they are added (the
// first is the default) and an optional one-line text field. Show returns only
// after the dialog is closed; by then the pressed button's block and the
// completion have run, in that order, on the calling (main) thread.
//
// It is shown through the window presenter the program entry installs (the
// desktop's message box). Without one, without a display, or with the
// environment variable ZOV_HEADLESS set to 1, it prints its title and message
// to the standard error and answers its default button at once: it never blocks.
// The box has no text field: the field keeps the text it was given and that
// text is shown under the message (GetShownText).
class AlertDialog
{
public:
    using ButtonBlock = std::function<void()>;
    // Receives the index of the pressed button: 0 for the first added, -1 when
    // the dialog was closed without one.
    using Completion = std::function<void(int buttonIndex)>;
    // Puts a dialog before the user and answers the pressed button's index (-1: none).
    using Presenter = std::function<int(const AlertDialog& dialog)>;

    AlertDialog(std::string title, std::string message);

    // An empty block does nothing.
    void AddButton(std::string title, ButtonBlock block);

    // The first call adds the text field; every call sets its text. The
    // placeholder is not shown.
    void AddTextField(std::string text, const std::string& placeholder);

    void Show();
    void Show(Completion completion);

    // Runs the block of a valid index, then the completion (once) with the
    // index, and forgets the buttons. Show calls it with the presenter's answer.
    void FinishedWithButtonIndex(int index);

    const std::string& GetTitle() const { return m_title; }
    const std::string& GetMessage() const { return m_message; }
    const std::vector<std::string>& GetButtonTitles() const { return m_buttonTitles; }
    bool HasTextField() const { return m_textField.has_value(); }
    // The text field's text; empty without a field.
    std::string TextFieldText() const;

    // The message with the text field's text under it: what a box shows.
    std::string GetShownText() const;

    // A window presenter's answer when it could not put the dialog up.
    static constexpr int kNotShown = -2;

    // Replaces how dialogs are put before the user, for the whole process, and
    // returns the previous presenter; an empty one restores the default (the
    // window presenter, or headless). Lets tests stand in for the user. Main
    // thread only.
    static Presenter SetPresenter(Presenter presenter);

    // The default's way to the screen, installed by the program entry (which
    // owns the window library); returns the previous one. Used only when a
    // display is there and no presenter is set. Main thread only.
    static Presenter SetWindowPresenter(Presenter presenter);

    // Dialogs answer at once without the user: ZOV_HEADLESS=1, or no display.
    static bool IsHeadless();

private:
    std::string m_title;
    std::string m_message;
    std::vector<std::string> m_buttonTitles;
    std::vector<ButtonBlock> m_blocks;
    std::optional<std::string> m_textField;
    Completion m_completion;
};

} // namespace zov
