/*
 * Shows an alert as a modal SDL message box and reports which button ended it. Button ids are the
 * indexes into the title list, so SDL's answer is returned without translation.
 */
#include "SdlAlertPresenter.h"

#include "AlertDialog.h"

#include <SDL_messagebox.h>

#include <string>
#include <vector>

namespace zov {

int PresentAlertWithSdl(const AlertDialog& dialog)
{
    // SDL receives bare character pointers, so the text and the titles are held in locals that
    // outlive the call.
    const std::string text = dialog.GetShownText();
    // The platform's alert shows an "OK" button when none was added.
    std::vector<std::string> titles = dialog.GetButtonTitles();
    if (titles.empty()) {
        titles.emplace_back("OK");
    }
    std::vector<SDL_MessageBoxButtonData> buttons(titles.size());
    for (std::size_t i = 0; i < titles.size(); ++i) {
        buttons[i].flags = i == 0 ? SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT : 0;
        buttons[i].buttonid = static_cast<int>(i);
        buttons[i].text = titles[i].c_str();
    }
    SDL_MessageBoxData data{};
    data.flags = SDL_MESSAGEBOX_INFORMATION | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    data.window = nullptr;
    data.title = dialog.GetTitle().c_str();
    data.message = text.c_str();
    data.numbuttons = static_cast<int>(buttons.size());
    data.buttons = buttons.data();
    data.colorScheme = nullptr;

    // Stays -1 unless SDL writes a button id, which keeps a box closed without a choice apart from
    // button 0.
    int pressed = -1;
    if (SDL_ShowMessageBox(&data, &pressed) < 0) {
        return AlertDialog::kNotShown; // no display could be opened after all
    }
    return pressed;
}

} // namespace zov
