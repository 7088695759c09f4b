#pragma once

#include "Menu.h"

namespace zov {

// The contact screen's header ("menu_contact_top" of "Menus/main_menus"), drawn
// by its owner: only its sprite and children, wherever the owner renders it.
class ContactMenuTop : public Menu
{
public:
    explicit ContactMenuTop(MenuComponents* components);
    ~ContactMenuTop() override;

    void Render(RenderContext& context) override;
};

} // namespace zov
