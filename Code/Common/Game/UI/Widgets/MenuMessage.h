#pragma once

#include "Menu.h"

#include <string>

namespace zov {

// A message card: the "message_menu" layout of "Menus/popups" with a title
// and a text written into its card ("message_menu_card"). The text goes into
// the medium label, or into the small one when it does not fit the medium.
class MenuMessage : public Menu
{
public:
    static constexpr const char* kSpriteSet = "Menus/popups";

    MenuMessage(MenuComponents* components, const std::string& title, const std::string& text);
    ~MenuMessage() override;
};

} // namespace zov
