/*
 * Wires three callback buttons in a column and a prompt bar with one cancel entry. That entry and
 * the back action of the input handler both end in Back, so they sound and act alike.
 */
#include "ExtrasMenu.h"

#include "CompoundButton.h"
#include "FrontEndLayout.h"
#include "IndicatorBar.h"
#include "MainMenu.h"
#include "MenuComponents.h"
#include "MenuDefinition.h"
#include "MenuSounds.h"
#include "ScreenTable.h"

namespace zov {

ExtrasMenu::ExtrasMenu(MenuComponents* components) : DynamicMenu(components, "Menus/main_menus", "menu_extras")
{
    m_indicatorBar = FindChild<IndicatorBar>("indicatorbar_bot");
    AddWiredButton("menu_cutscenes", &m_onCutscenes);
    AddWiredButton("menu_contact", &m_onContact);
    AddWiredButton("menu_credits", &m_onCredits);
    if (m_indicatorBar != nullptr) {
        IndicatorBarEntry cancel = IndicatorBar::MakeCancelEntry([this] { Back(); });
        // Back plays the sound.
        cancel.pressSound = std::string();
        m_indicatorBar->SetEntry(cancel);
    }
    // Named with its class because an override in a derived class cannot run during construction.
    // It comes after the buttons and the bar, which it reads.
    ExtrasMenu::LayoutButtons();
}

ExtrasMenu::~ExtrasMenu() = default;

void ExtrasMenu::Back()
{
    PlayMenuCancelSound(GetComponents());
    if (m_onBack) {
        m_onBack();
    }
}

bool ExtrasMenu::HandleInput(UserInput& input)
{
    return HandleFrontEndMenuInput(*this, input, [this] { Back(); });
}

void ExtrasMenu::LayoutButtons()
{
    LayoutFrontEndMenuColumn(m_buttons, GetAbsoluteRect(), m_indicatorBar, static_cast<float>(m_buttonSpacing));
    if (m_indicatorBar != nullptr && !m_indicatorBar->GetEntries().empty()) {
        // The cancel entry from the constructor is hidden while the pointer's screen is not this
        // menu's layer.
        m_indicatorBar->SetEntryHidden(0, GetLayer() != GetPointerScreenIndex());
    }
}

} // namespace zov
