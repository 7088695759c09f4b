#pragma once

#include "PlaceholderState.h"

namespace zov {

// State Ingame: a mission. Until its screen exists it shows its name and moves
// on with "menu_accept".
class Ingame : public PlaceholderState
{
public:
    Ingame(const System::MessageHandler& handler, SystemComponents& components);
};

} // namespace zov
