#include "GameSettings.h"

#include "Assert.h"
#include "SettingsHandler.h"

namespace zov {

void RegisterGameSettings()
{
    SettingsHandler* settings = SettingsHandler::GetInstance();
    ASSERT_RELEASE(settings != nullptr, "Game settings declared before the settings store exists");
    settings->LoadDeclarations("Definitions/settings.xml");
    settings->LoadDeclarations("Definitions/settings_game.xml");
}

} // namespace zov
