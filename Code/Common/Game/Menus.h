#pragma once

#include "PlaceholderState.h"

namespace zov {

// State Menus: the front-end menus. Until its screen exists it shows its name and moves
// on with "menu_accept". Its first creation in a run starts loading definition group 2.
class Menus : public PlaceholderState
{
public:
    Menus(const System::MessageHandler& handler, SystemComponents& components);
};

} // namespace zov
