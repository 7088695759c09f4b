#pragma once

#include "SettingsHandler.h"
#include "Variant.h"

namespace zov::test {

// The settings the options screen reads, created afresh: the sample's declarations and
// the sound levels the engine registers at start-up. The bundle must be mounted.
inline SettingsHandler& CreateOptionsSettings()
{
    SettingsHandler& settings = SettingsHandler::CreateInstance();
    settings.LoadDeclarations("Definitions/settings.xml");
    settings.LoadDeclarations("Definitions/settings_game.xml");
    settings.Register("MusicVolume", "", Variant(0.64f), SettingsPersistent, SettingsPublic);
    settings.Register("SoundVolume", "", Variant(1.0f), SettingsPersistent, SettingsPublic);
    return settings;
}

} // namespace zov::test
