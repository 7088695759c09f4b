#pragma once

#include "System.h"

#include <functional>
#include <memory>
#include <string>

namespace zov {

class DebugDraw;
class IIndicator;
class MenuComponents;
class SaveSlots;
class SystemComponents;
struct FrameTime;

// Every call the engine makes into the game. The engine never links the
// game: the program entry fills this record from the game library and hands
// it to System::SetGameHooks before RegisterCodeSettings. An empty hook is
// skipped (the engine then goes without what it would have given).
//
// All hooks run on the main thread.
struct GameHooks
{
    // System::Init, after the engine's widget kinds, ErrorState and asset
    // types, before Startup: the game's states (ids 0 to 5), widget kinds and
    // other registries.
    std::function<void()> m_registerGameTypes;
    // RegisterCodeSettings, after the engine's declarations and before the
    // user's values are loaded.
    std::function<void()> m_registerGameSettings;
    // Startup: the save slots, handed to the services' bundle and released at
    // shutdown.
    std::function<std::shared_ptr<SaveSlots>()> m_createSaveSlots;
    // Startup, after the random generator is seeded: definition group 1.
    std::function<void()> m_loadStartupDefinitions;
    // System::Init after Startup; the handler stays valid for the run.
    std::function<void(SystemComponents&, const System::MessageHandler&)> m_gameSetup;
    // Every update, before the state transition.
    std::function<void()> m_gameUpdateHook;
    // First step of the engine's service teardown.
    std::function<void()> m_gameShutdown;
    // The reset-progress debug switch.
    std::function<void()> m_resetGameProgress;

    // The product title (window, error dialog, user folder) and the version
    // text ("3.5.2.1") stored in the "Version" setting.
    std::function<const std::string&()> m_getGameTitle;
    std::function<std::string()> m_getGameVersionText;

    // The clear-debug-draw switch also clears the game's and the space map's
    // debug drawing; null before the game's set-up.
    std::function<DebugDraw*()> m_getGameDebugDraw;
    std::function<DebugDraw*()> m_getSpaceDebugDraw;

    // The input prompt behind System::CreateInlineIndicator: made from (menu
    // components, action text, label text, alignment, binding index), scaled
    // and updated through the two hooks after it (each given an indicator the
    // first one made).
    std::function<std::shared_ptr<IIndicator>(MenuComponents*, const std::string&, const std::string&, int, int)>
        m_createIndicator;
    std::function<void(IIndicator&, float)> m_setIndicatorScale;
    std::function<void(IIndicator&, const FrameTime&)> m_updateIndicator;

    // The blur screen singleton: made by System::Init, deleted by Shutdown.
    std::function<void()> m_createBlurScreen;
    std::function<void()> m_destroyBlurScreen;
};

} // namespace zov
