/*
 * Connects the controls page to the key rebinder. A binding row calls the callback from
 * MakeInputRows, BeginRebind hands the request to m_rebinder, and raw buttons then reach it
 * through OnRawButton. The rebinder exists only if the page has rows, so the forwarding methods do
 * nothing without it.
 */
#include "OptionsMenu.h"

#include "KeyRebinder.h"
#include "MenuDefinition.h"
#include "OptionsKeyBinding.h"
#include "OptionsMenuItem.h"

// The options screen's controls page: its key-binding rows and the rebinding they start.

namespace zov {

void OptionsMenu::AddInputCategory(const MenuDefinitionValues& menus)
{
    std::vector<std::shared_ptr<OptionsMenuItem>> rows = MakeInputRows(menus);
    // Without binding rows there is nothing to show on the page.
    if (rows.empty()) {
        return;
    }
    AddCategory("menu_options_category_input", "menu_options_category_input_desc", std::move(rows), false, nullptr);
    // Created after the rows, which is fine because their callback looks m_rebinder up when it is
    // called, not when the row is made.
    m_rebinder = std::make_unique<KeyRebinder>(GetComponents(), [this] { NotifyBindingsChanged(); });
}

std::vector<std::shared_ptr<OptionsMenuItem>> OptionsMenu::MakeInputRows(const MenuDefinitionValues& menus)
{
    const OptionsKeyBinding::RebindCallback rebind = [this](int32_t operation, const std::string& action,
                                                            const std::string& input, const std::string& other) {
        BeginRebind(operation, action, input, other);
    };
    return OptionsKeyBinding::MakeRows(GetComponents(), menus, rebind, m_indicatorBar);
}

void OptionsMenu::BeginRebind(int32_t operation, const std::string& action, const std::string& input,
                              const std::string& otherInput)
{
    if (m_rebinder) {
        // Passes the device type HandleInput saw last, so the capture starts for the device in
        // use.
        m_rebinder->Begin(operation, action, input, otherInput, m_deviceType);
    }
}

void OptionsMenu::OnRawButton(int32_t button)
{
    if (m_rebinder) {
        m_rebinder->OnRawButton(button);
    }
}

void OptionsMenu::ApplyRebind()
{
    if (m_rebinder) {
        m_rebinder->Apply();
    }
}

} // namespace zov
