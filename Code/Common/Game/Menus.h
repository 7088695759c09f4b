#pragma once

#include "PlaceholderState.h"

namespace zov {

// State Menus: the front-end menus. Until its screen exists it shows its name and moves
// on with "menu_accept".
class Menus : public PlaceholderState
{
public:
    Menus(const System::MessageHandler& handler, SystemComponents& components);
};

} // namespace zov
