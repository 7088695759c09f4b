/*
 * Loads both declaration files into the settings store, or declares nothing and returns when there
 * is no store.
 */
#include "GameSettings.h"

#include "Assert.h"
#include "SettingsHandler.h"

namespace zov {

void RegisterGameSettings()
{
    SettingsHandler* settings = SettingsHandler::GetInstance();
    if (settings == nullptr) {
        return; // reported by GetInstance
    }
    settings->LoadDeclarations("Definitions/settings.xml");
    settings->LoadDeclarations("Definitions/settings_game.xml");
}

} // namespace zov
