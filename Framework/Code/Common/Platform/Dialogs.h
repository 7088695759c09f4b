#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace zov {

// Modal dialogs, shown from the main thread through AlertDialog: each call
// returns after the dialog has closed, and its callback has run by then. With
// no display (or ZOV_HEADLESS=1) they answer their first button at once.

using ChoiceCallback = std::function<void(int32_t result)>;
using TextInputCallback = std::function<void(bool accepted, const std::string& text)>;

// One button; the program's error dialog uses "OK".
void ShowMessageBox(const std::string& title, const std::string& message, const std::string& button);

// The buttons are shown in this order, the first being the default, and report:
//   two buttons:   B 0, A 1; closed without a button: 0
//   three buttons: B 0, A 1, C 3; closed without a button: 3
//   four buttons:  A 0, B 1, C 2, D 3; closed without a button: 3
// An empty callback is not called.
void ShowChoiceBox(const std::string& title, const std::string& message, const std::string& buttonA,
                   const std::string& buttonB, ChoiceCallback callback);
void ShowChoiceBox(const std::string& title, const std::string& message, const std::string& buttonA,
                   const std::string& buttonB, const std::string& buttonC, ChoiceCallback callback);
void ShowChoiceBox(const std::string& title, const std::string& message, const std::string& buttonA,
                   const std::string& buttonB, const std::string& buttonC, const std::string& buttonD,
                   ChoiceCallback callback);

// A one-line text entry with "OK" and "Cancel". The callback runs once: with
// (true, the text) for "OK", with (false, "") for "Cancel" or a closed dialog.
// SDL's box cannot edit text, so "OK" answers the default text.
void ShowTextInputBox(const std::string& title, const std::string& defaultText, TextInputCallback callback);

} // namespace zov
