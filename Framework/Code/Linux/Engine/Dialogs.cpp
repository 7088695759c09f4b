/*
 * Builds message, choice and text boxes on AlertDialog and passes the outcome to the caller's
 * callback. Each dialog is a local object, which works because Show finishes all callbacks before
 * it returns.
 */
#include "Dialogs.h"

#include "AlertDialog.h"

namespace zov {

namespace {

// resultOf turns the button's position into the number the caller expects, as the two differ in
// some boxes.
void ShowChoice(AlertDialog& dialog, ChoiceCallback callback, int (*resultOf)(int buttonIndex))
{
    dialog.Show([callback = std::move(callback), resultOf](int buttonIndex) {
        if (callback) {
            callback(resultOf(buttonIndex));
        }
    });
}

} // namespace

void ShowMessageBox(const std::string& title, const std::string& message, const std::string& button)
{
    AlertDialog dialog(title, message);
    dialog.AddButton(button, nullptr);
    dialog.Show();
}

// B is added first and so has index 0: A reports 1, while B or no button reports 0. A headless run
// therefore answers B.
void ShowChoiceBox(const std::string& title, const std::string& message, const std::string& buttonA,
                   const std::string& buttonB, ChoiceCallback callback)
{
    AlertDialog dialog(title, message);
    dialog.AddButton(buttonB, nullptr);
    dialog.AddButton(buttonA, nullptr);
    ShowChoice(dialog, std::move(callback), [](int buttonIndex) { return buttonIndex == 1 ? 1 : 0; });
}

// B reports 0 and A reports 1; C, at index 2, reports 3, as does closing without a button.
void ShowChoiceBox(const std::string& title, const std::string& message, const std::string& buttonA,
                   const std::string& buttonB, const std::string& buttonC, ChoiceCallback callback)
{
    AlertDialog dialog(title, message);
    dialog.AddButton(buttonB, nullptr);
    dialog.AddButton(buttonA, nullptr);
    dialog.AddButton(buttonC, nullptr);
    ShowChoice(dialog, std::move(callback),
               [](int buttonIndex) { return buttonIndex == 0 || buttonIndex == 1 ? buttonIndex : 3; });
}

// Here the buttons keep their order, A to D as 0 to 3, so a headless run answers A.
void ShowChoiceBox(const std::string& title, const std::string& message, const std::string& buttonA,
                   const std::string& buttonB, const std::string& buttonC, const std::string& buttonD,
                   ChoiceCallback callback)
{
    AlertDialog dialog(title, message);
    dialog.AddButton(buttonA, nullptr);
    dialog.AddButton(buttonB, nullptr);
    dialog.AddButton(buttonC, nullptr);
    dialog.AddButton(buttonD, nullptr);
    ShowChoice(dialog, std::move(callback),
               [](int buttonIndex) { return buttonIndex >= 0 && buttonIndex <= 3 ? buttonIndex : 3; });
}

void ShowTextInputBox(const std::string& title, const std::string& defaultText, TextInputCallback callback)
{
    AlertDialog dialog(title, "");
    dialog.AddTextField(defaultText, "");
    dialog.AddButton("OK", [&] {
        if (callback) {
            callback(true, dialog.TextFieldText());
        }
    });
    dialog.AddButton("Cancel", [&] {
        if (callback) {
            callback(false, std::string());
        }
    });
    // OK and Cancel have already reported through their blocks, so only -1 is handled here;
    // otherwise the callback would run twice.
    dialog.Show([&](int buttonIndex) {
        if (buttonIndex == -1 && callback) {
            callback(false, std::string());
        }
    });
}

} // namespace zov
