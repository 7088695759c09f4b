#pragma once

#include "PlaceholderState.h"

namespace zov {

// State Ingame: a mission. Until its screen exists it shows its name and moves
// on with "menu_accept". Its first creation in a run starts loading definition group 3
// (and group 2 before it when that has not started).
class Ingame : public PlaceholderState
{
public:
    Ingame(const System::MessageHandler& handler, SystemComponents& components);
};

} // namespace zov
