#pragma once

#include "StartupScreen.h"

namespace zov {

// State GamepadInfo: the note on playing with a controller, then the saving screen.
class GamepadInfo : public InfoStartupScreen
{
public:
    GamepadInfo(const System::MessageHandler& handler, SystemComponents& components)
        : InfoStartupScreen(handler, components, "Menus/gamepad_info", "gamepad_info", "menu_gamepad_info",
                            System::kStateSaveInfo)
    {
    }
};

} // namespace zov
