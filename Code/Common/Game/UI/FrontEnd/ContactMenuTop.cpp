/*
 * Draws the contact header through MenuItem::Render directly, so nothing Menu::Render would do on
 * top applies.
 */
#include "ContactMenuTop.h"

namespace zov {

ContactMenuTop::ContactMenuTop(MenuComponents* components) : Menu(components, "Menus/main_menus", "menu_contact_top")
{
}

ContactMenuTop::~ContactMenuTop() = default;

void ContactMenuTop::Render(RenderContext& context)
{
    MenuItem::Render(context);
}

} // namespace zov
