#pragma once

#include "StartupScreen.h"

namespace zov {

// State SaveInfo: the note on how the game saves, then the intro.
class SaveInfo : public InfoStartupScreen
{
public:
    SaveInfo(const System::MessageHandler& handler, SystemComponents& components)
        : InfoStartupScreen(handler, components, "Menus/save_info", "save_info", "menu_save_info",
                            System::kStateIntro)
    {
    }
};

} // namespace zov
