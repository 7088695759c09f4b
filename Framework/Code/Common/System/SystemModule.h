#pragma once

// Private to the System module's sources: the process-wide state behind the
// System:: operations.

#include "ConnectionTag.h"
#include "GameHooks.h"
#include "PlatformComponents.h"
#include "StateTransition.h"
#include "System.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace zov {

class AssetHandler;
class FontSet;
class IIndicator;
class IMusicPlayer;
class IPrimitiveBatch;
class ISoundPlayer;
class ITextureBatch;
class MenuComponents;
class SaveSlots;
class SystemComponents;

// The debug switches, in the order the update tests them. No menu sets them.
struct SystemDebugSwitches
{
    bool m_slowMotion = false;
    bool m_speedUp = false;
    bool m_still = false;
    bool m_step = false;
    bool m_clearDebugDraw = false;
    bool m_showLog = false;
    bool m_resetAchievements = false;
    bool m_resetProgress = false;
    bool m_showFps = false;
    uint8_t m_speedIndex = 0;
};

struct SystemModule
{
    SystemModule();
    ~SystemModule();

    GameHooks m_hooks;
    std::shared_ptr<PlatformComponents> m_platform;
    // The platform's back ends, the null ones filling in where it gave none.
    PlatformBackends m_backends;
    ConnectionTagPtr m_inputConnection;
    bool m_error = false;
    bool m_insideStateCall = false;
    System::ErrorHandler m_errorHandler;
    System::QuitHandler m_quitHandler;
    float m_totalTime = 0.0f;
    int32_t m_inputDeviceType = 1;
    bool m_codeSettingsRegistered = false;
    bool m_logShownOnScreen = false; // show-log as last applied

    StateTransition m_transition;

    // The services, in the order Startup makes them.
    std::shared_ptr<SaveSlots> m_saveSlots;
    std::unique_ptr<AssetHandler> m_assetHandler;
    std::shared_ptr<ISoundPlayer> m_soundPlayer;
    std::pair<std::shared_ptr<IMusicPlayer>, std::shared_ptr<IMusicPlayer>> m_musicPlayers;
    std::unique_ptr<ITextureBatch> m_quadBatch;
    std::unique_ptr<IPrimitiveBatch> m_primitiveBatch;
    std::unique_ptr<FontSet> m_fontSet;
    std::unique_ptr<MenuComponents> m_menuComponents; // kept until the process ends
    std::unique_ptr<SystemComponents> m_components;

    std::vector<std::weak_ptr<IIndicator>> m_inlineIndicators;
    SystemDebugSwitches m_switches;
};

// The one instance. Never destroyed: services left behind by a fatal error
// must not be torn down by static destructors after the window is gone.
SystemModule& GetSystemModule();

// The message handler handed to the states and the game.
System::MessageHandler MakeSystemMessageHandler();

// Calls one operation of the current state with the inside-state-call flag
// set. An UnwrapState from inside ends the call: false is returned. Any other
// exception passes through; the flag is cleared however the call ends.
bool CallState(const std::function<bool(StateSurface&)>& call);

} // namespace zov
