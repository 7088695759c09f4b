/*
 * Runs the extras page: three buttons and a cancel entry, each forwarding to a callback that the
 * owner assigns. Buttons look their callback up when pressed, so wiring can follow construction;
 * DisableUnwired belongs after it.
 */
#include "ExtrasMenu.h"

#include "CompoundButton.h"
#include "FrontEndLayout.h"
#include "IndicatorBar.h"
#include "MainMenu.h"
#include "MenuActions.h"
#include "MenuComponents.h"
#include "MenuDefinition.h"
#include "MenuSounds.h"
#include "ScreenTable.h"

namespace zov {

ExtrasMenu::ExtrasMenu(MenuComponents* components) : DynamicMenu(components, "Menus/main_menus", "menu_extras")
{
    m_indicatorBar = FindChild<IndicatorBar>("indicatorbar_bot");
    // Stores the address of the callback member, not its value, which is still empty at this
    // point. The two vectors grow together, so an index means the same button in both.
    const auto add = [this](const char* key, std::function<void()>* callback) {
        std::shared_ptr<CompoundButton> button = AddButton(key, [callback] {
            if (*callback) {
                (*callback)();
            }
        });
        if (button) {
            m_buttons.push_back(button);
            m_buttonCallbacks.push_back(callback);
        }
    };
    add("menu_cutscenes", &m_onCutscenes);
    add("menu_contact", &m_onContact);
    add("menu_credits", &m_onCredits);
    if (m_indicatorBar != nullptr) {
        IndicatorBarEntry cancel = IndicatorBar::MakeCancelEntry([this] { Back(); });
        // Back plays the sound.
        cancel.pressSound = std::string();
        m_indicatorBar->SetEntry(cancel);
    }
    ExtrasMenu::LayoutButtons();
}

ExtrasMenu::~ExtrasMenu() = default;

void ExtrasMenu::DisableUnwired()
{
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        // An empty std::function converts to false, so a button with no callback is disabled, and
        // one wired since the last call is enabled again.
        m_buttons[i]->SetDisabled(!*m_buttonCallbacks[i]);
    }
}

void ExtrasMenu::Back()
{
    PlayMenuCancelSound(GetComponents());
    if (m_onBack) {
        m_onBack();
    }
}

bool ExtrasMenu::HandleInput(UserInput& input)
{
    // Input is swallowed while closing, so no button or cancel can fire a second time.
    if (IsClosing()) {
        return true;
    }
    if (IsMenuCancelPressed(input)) {
        Back();
        return true;
    }
    return Menu::HandleInput(input);
}

void ExtrasMenu::LayoutButtons()
{
    fpRect rect = GetAbsoluteRect();
    const bool dynamicWidth = GetFrontEndMenuValues().m_menuDynamicWidth;
    if (!dynamicWidth && m_indicatorBar != nullptr) {
        // Keeps the column clear of the bar: a height of 720 with a bar of 60 leaves 660. The
        // centre below still uses the full rectangle.
        rect.h -= m_indicatorBar->GetAbsoluteRect().h;
    }
    LayoutFrontEndColumn(m_buttons, rect, GetMenuColumnCentreX(GetAbsoluteRect(), dynamicWidth),
                         static_cast<float>(m_buttonSpacing));
    if (m_indicatorBar != nullptr && !m_indicatorBar->GetEntries().empty()) {
        // Entry 0 is the cancel entry set in the constructor; it shows only while this menu's
        // layer is the pointer's screen.
        m_indicatorBar->SetEntryHidden(0, GetLayer() != GetPointerScreenIndex());
    }
}

} // namespace zov
