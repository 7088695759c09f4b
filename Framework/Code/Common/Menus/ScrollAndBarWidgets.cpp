/*
 * Ties widget kind names to creators of their classes, so that a menu description can ask for them
 * by name.
 */
#include "ScrollAndBarWidgets.h"

#include "Animation.h"
#include "Bar.h"
#include "FrameMenuItem.h"
#include "MenuItemFactory.h"
#include "Primitive.h"
#include "ScrollArea.h"

namespace zov {

void RegisterScrollAndBarWidgets()
{
    // MenuItemNotFocusable goes to the purely visual kinds; ScrollArea's constructor takes no
    // flags and passes 0 to MenuItem.
    MenuItemFactory::Register("bar", MenuItemFactory::MakeCreator<Bar>(MenuItemNotFocusable));
    MenuItemFactory::Register("animation", MenuItemFactory::MakeCreator<Animation>());
    MenuItemFactory::Register("scrollarea", MenuItemFactory::MakeCreator<ScrollArea>());
    MenuItemFactory::Register("primitive", MenuItemFactory::MakeCreator<Primitive>(MenuItemNotFocusable));
    MenuItemFactory::Register("frame", MenuItemFactory::MakeCreator<FrameMenuItem>(MenuItemNotFocusable));
}

} // namespace zov
