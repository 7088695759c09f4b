#pragma once

#include "MenuItem.h"

namespace zov {

class Label;

// One row of the HUD's objective list ("objective_entry"): the objective's text with
// its counter in "label_description" and the place of its icon, "panel_icon". The list
// positions, fills and fades it. Main thread.
class ObjectiveEntryItem : public MenuItem
{
public:
    ObjectiveEntryItem(MenuComponents* components, MenuItem* parent, const MenuItemDesc& desc, SpriteRef sprite);
    ~ObjectiveEntryItem() override;

    // Either may be null when the art lacks it.
    Label* GetDescriptionLabel() const { return m_descriptionLabel; }
    MenuItem* GetIconPanel() const { return m_iconPanel; }

private:
    Label* m_descriptionLabel = nullptr;
    MenuItem* m_iconPanel = nullptr;
};

} // namespace zov
