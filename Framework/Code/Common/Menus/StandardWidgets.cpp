/*
 * Binds type names to creators made by MakeCreator, so code that asks MenuItemFactory by name
 * needs no widget class's header.
 */
#include "StandardWidgets.h"

#include "Button.h"
#include "Label.h"
#include "MenuItemFactory.h"
#include "Slider.h"

namespace zov {

void RegisterStandardWidgets()
{
    MenuItemFactory::Register("label", MenuItemFactory::MakeCreator<Label>(MenuItemNotFocusable));
    MenuItemFactory::Register("button", MenuItemFactory::MakeCreator<Button>());
    MenuItemFactory::Register("slider", MenuItemFactory::MakeCreator<Slider>());
}

} // namespace zov
