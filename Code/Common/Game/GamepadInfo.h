#pragma once

#include "PlaceholderState.h"

namespace zov {

// State GamepadInfo: the note on playing with a gamepad. Until its screen exists it shows its name and moves
// on with "menu_accept".
class GamepadInfo : public PlaceholderState
{
public:
    GamepadInfo(const System::MessageHandler& handler, SystemComponents& components);
};

} // namespace zov
