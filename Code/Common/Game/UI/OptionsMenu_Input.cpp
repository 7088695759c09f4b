#include "OptionsMenu.h"

#include "MenuDefinition.h"
#include "OptionsMenuItem.h"

// The options screen's controls page: its key-binding rows and the rebinding they start.

namespace zov {

void OptionsMenu::AddInputCategory(const MenuDefinitionValues& /*menus*/)
{
    std::vector<std::shared_ptr<OptionsMenuItem>> rows = MakeInputRows();
    // Without binding rows there is nothing to show on the page.
    if (rows.empty()) {
        return;
    }
    AddCategory("menu_options_category_input", "menu_options_category_input_desc", std::move(rows), false, nullptr);
}

std::vector<std::shared_ptr<OptionsMenuItem>> OptionsMenu::MakeInputRows()
{
    return {};
}

} // namespace zov
