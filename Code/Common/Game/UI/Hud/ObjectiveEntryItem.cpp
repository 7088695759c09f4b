/*
 * Binds a row of the objective list to its art: the constructor looks up the text label and the
 * icon panel once and keeps plain pointers to them.
 */
#include "ObjectiveEntryItem.h"

#include "Label.h"
#include "Panel.h"

namespace zov {

ObjectiveEntryItem::ObjectiveEntryItem(MenuComponents* components, MenuItem* parent, const MenuItemDesc& desc,
                                       SpriteRef sprite)
    : MenuItem(components, parent, desc, std::move(sprite), MenuItemNotFocusable)
{
    m_descriptionLabel = FindChild<Label>("label_description");
    m_iconPanel = FindChild("panel_icon").get();
}

ObjectiveEntryItem::~ObjectiveEntryItem() = default;

} // namespace zov
