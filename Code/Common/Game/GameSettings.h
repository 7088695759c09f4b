#pragma once

namespace zov {

// Declares the game's settings from the bundle's "Definitions/settings.xml",
// then "Definitions/settings_game.xml" (a key in both ends with the second).
// Runs during start-up after the code-side declarations and before the user's
// values are loaded; needs the settings store. A faulty declaration file
// raises AssertReleaseError "Could not read settings definition ...".
void RegisterGameSettings();

} // namespace zov
