#include "AlertDialog.h"

#include <SDL_messagebox.h>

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

bool EnvironmentIs(const char* name, std::string_view value)
{
    const char* set = std::getenv(name);
    return set && value == set;
}

bool EnvironmentSet(const char* name)
{
    const char* set = std::getenv(name);
    return set && *set;
}

bool ShouldStayHeadless()
{
    return EnvironmentIs("ZOV_HEADLESS", "1") || (!EnvironmentSet("DISPLAY") && !EnvironmentSet("WAYLAND_DISPLAY"));
}

std::string ShownText(const AlertDialog& dialog)
{
    std::string text = dialog.GetMessage();
    if (dialog.HasTextField()) {
        if (!text.empty()) {
            text += "\n\n";
        }
        text += dialog.TextFieldText();
    }
    return text;
}

int AnswerHeadless(const AlertDialog& dialog, const std::string& text)
{
    std::cerr << dialog.GetTitle() << '\n' << text << std::endl;
    return 0;
}

int PresentWithSdl(const AlertDialog& dialog)
{
    const std::string text = ShownText(dialog);
    if (ShouldStayHeadless()) {
        return AnswerHeadless(dialog, text);
    }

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

    int pressed = -1;
    if (SDL_ShowMessageBox(&data, &pressed) < 0) {
        // No display could be opened after all.
        return AnswerHeadless(dialog, text);
    }
    return pressed;
}

} // namespace

AlertDialog::AlertDialog(std::string title, std::string message)
    : m_title(std::move(title)), m_message(std::move(message))
{
}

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
    const int index = presenter ? presenter(*this) : PresentWithSdl(*this);
    FinishedWithButtonIndex(index);
}

void AlertDialog::FinishedWithButtonIndex(int index)
{
    if (index >= 0 && static_cast<std::size_t>(index) < m_blocks.size() && m_blocks[index]) {
        m_blocks[index]();
    }
    Completion completion = std::move(m_completion);
    m_completion = nullptr;
    if (completion) {
        completion(index);
    }
    m_buttonTitles.clear();
    m_blocks.clear();
}

std::string AlertDialog::TextFieldText() const
{
    return m_textField.value_or(std::string());
}

AlertDialog::Presenter AlertDialog::SetPresenter(Presenter presenter)
{
    Presenter previous = std::move(CurrentPresenter());
    CurrentPresenter() = std::move(presenter);
    return previous;
}

bool AlertDialog::IsHeadless()
{
    return ShouldStayHeadless();
}

} // namespace zov
