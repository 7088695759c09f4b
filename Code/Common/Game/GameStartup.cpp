#include "GameStartup.h"

#include "Assert.h"
#include "AssetTypeRegistry.h"
#include "BlurScreen.h"
#include "DebugDraw.h"
#include "DefinitionLoader.h"
#include "FrameTime.h"
#include "FringeSet.h"
#include "Game.h"
#include "GameDebugDraw.h"
#include "GameDefinitions.h"
#include "GameHooks.h"
#include "GameInfo.h"
#include "GameRenderResources.h"
#include "GameSession.h"
#include "GameSettings.h"
#include "GameVersion.h"
#include "GameWidgets.h"
#include "OptionsMenu.h"
#include "GLTextureDevice.h"
#include "GamepadInfo.h"
#include "Indicator.h"
#include "Ingame.h"
#include "Intro.h"
#include "Logos.h"
#include "Menus.h"
#include "ParticleEffect.h"
#include "PhysicsSimulator.h"
#include "RegisterMissionTypes.h"
#include "SaveInfo.h"
#include "SaveSlots.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"
#include "SettingsHandler.h"
#include "SystemComponents.h"
#include "ITextureDevice.h"
#include "TextureSampling.h"

#include <memory>
#include <utility>

namespace zov {

namespace {

constexpr const char* kSafeAreaScaleKey = "Screen.SafeAreaScale";
constexpr const char* kParticleQualityKey = "Game.ParticleEffectQualityLevel";
constexpr float kVirtualWidth = 1920.0f;
constexpr float kVirtualHeight = 1080.0f;

struct GameGlobals
{
    System::MessageHandler m_messageHandler;
    // Keeps the safe-area listener for the program's life.
    EventConnections m_connections;
    // The particle-quality listener, from GameSetup to GameShutdown.
    ConnectionTagPtr m_particleQualityConnection;
    std::unique_ptr<DebugDraw> m_gameDebugDraw;
    std::unique_ptr<DebugDraw> m_spaceDebugDraw;
    bool m_renderResources = false;
};

// The render targets need the GL; the null back ends draw nothing.
bool DrawsWithGL()
{
    const std::shared_ptr<ITextureDevice> device = GetTextureDevice();
    return !device || dynamic_cast<GLTextureDevice*>(device.get()) != nullptr;
}

GameGlobals& Globals()
{
    static GameGlobals globals;
    return globals;
}

void OnSafeAreaScaleChanged(const Variant& value)
{
    ApplySafeAreaScale(value.AsFloat());
}

void OnParticleQualityChanged(const std::string& key, const Variant&, const Variant& newValue)
{
    if (key == kParticleQualityKey) {
        ParticleQualityLevel = newValue.AsInt();
    }
}

} // namespace

GameHooks MakeGameHooks()
{
    GameHooks hooks;
    hooks.m_registerGameTypes = RegisterGameTypes;
    hooks.m_registerGameSettings = RegisterGameSettings;
    hooks.m_createSaveSlots = [] { return std::make_shared<SaveSlots>(); };
    hooks.m_loadStartupDefinitions = LoadStartupDefinitions;
    hooks.m_gameSetup = GameSetup;
    hooks.m_gameUpdateHook = GameUpdateHook;
    hooks.m_gameShutdown = GameShutdown;
    hooks.m_resetGameProgress = ResetGameProgress;
    hooks.m_getGameTitle = GetGameTitle;
    hooks.m_getGameVersionText = [] { return FormatGameVersion(GetGameVersion()); };
    hooks.m_getGameDebugDraw = [] { return Globals().m_gameDebugDraw.get(); };
    hooks.m_getSpaceDebugDraw = [] { return Globals().m_spaceDebugDraw.get(); };
    hooks.m_createIndicator = [](MenuComponents* components, const std::string& action, const std::string& text,
                                 int alignment, int bindingIndex) -> std::shared_ptr<IIndicator> {
        return std::make_shared<Indicator>(components, action, text, alignment, bindingIndex);
    };
    hooks.m_setIndicatorScale = [](IIndicator& indicator, float scale) {
        static_cast<Indicator&>(indicator).SetScale(scale);
    };
    hooks.m_updateIndicator = [](IIndicator& indicator, const FrameTime& time) {
        static_cast<Indicator&>(indicator).Update(time.m_step);
    };
    hooks.m_createBlurScreen = [] { BlurScreen::CreateInstance(); };
    hooks.m_destroyBlurScreen = [] { BlurScreen::DestroyInstance(); };
    return hooks;
}

void RegisterGameTypes()
{
    RegisterGameDefinitions();
    // Perks, actions, script nodes and queued steps, made by name in missions and saves.
    RegisterMissionTypes();
    // The edge pieces of a tile style, which tile layers ask the asset handler for.
    RegisterAssetType<FringeSet>("FringeSet");
    System::RegisterState<Logos>(System::kStateLogos);
    System::RegisterState<GamepadInfo>(System::kStateGamepadInfo);
    System::RegisterState<SaveInfo>(System::kStateSaveInfo);
    System::RegisterState<Intro>(System::kStateIntro);
    System::RegisterState<Menus>(System::kStateMenus);
    System::RegisterState<Ingame>(System::kStateIngame);
    // The in-game state plays a whole Game.
    SetIngameGameBuilder(BuildGameSession);
    // Declared before the command line runs, which may raise them.
    PhysicsSimulator::DeclareDebugToggles();
    Game::DeclareDebugRequests();
    // The game's widget kinds, by child-sprite name prefix, beside the engine's.
    RegisterGameWidgets();
    // The options screen shows the build's version; the interface does not know it.
    OptionsMenu::SetVersionText(GetGameReleaseText());

    if (SettingsHandler* settings = SettingsHandler::GetInstance()) {
        ConnectionTagPtr tag = settings->GetChangedEvent(kSafeAreaScaleKey).Connect(OnSafeAreaScaleChanged);
        Globals().m_connections.push_back(std::move(tag));
        ApplySafeAreaScale(settings->GetFloat(kSafeAreaScaleKey));
    }
    // Every texture loaded from here on gets mipmaps (levels 0 and 1, leaning to the
    // sharper one), so the zoomed-out world does not shimmer; filter and wrap stay the
    // rules' own.
    TextureSampling sampling = GetDefaultTextureSampling();
    sampling.mipmap = 2;
    sampling.lodBias = -0.5f;
    sampling.maxLod = 1.0f;
    SetDefaultTextureSampling(sampling);
}

void ApplySafeAreaScale(float safeAreaScale)
{
    if (GetScreenCount() == 0) {
        return;
    }
    GetMutableScreenLayout(0).SetVirtualSize(fpVector2(kVirtualWidth, kVirtualHeight), 1, 1.0f - safeAreaScale);
    if (GetScreenCount() >= 2) {
        GetMutableScreenLayout(1).SetVirtualSize(fpVector2(kVirtualWidth, kVirtualHeight), 0, 1.5f);
    }
}

void LoadStartupDefinitions()
{
    LoadDefinitionGroup(1);
}

void GameSetup(SystemComponents& components, const System::MessageHandler& handler)
{
    GameGlobals& globals = Globals();
    globals.m_messageHandler = handler;
    SettingsHandler* settings = SettingsHandler::GetInstance();
    if (settings) {
        globals.m_particleQualityConnection = settings->GetAnyChangedEvent().Connect(OnParticleQualityChanged);
    }
    globals.m_gameDebugDraw = std::make_unique<DebugDraw>(components.m_assetHandler, components.m_debugFont);
    // The mission draws its overlays through this one.
    SetGameDebugDraw(globals.m_gameDebugDraw.get());
    globals.m_spaceDebugDraw = std::make_unique<DebugDraw>(components.m_assetHandler, components.m_debugFont);
    // Without settings the engine's own starting level stays.
    if (settings) {
        ParticleQualityLevel = settings->GetInt(kParticleQualityKey);
    }
    globals.m_renderResources = DrawsWithGL();
    if (globals.m_renderResources) {
        CreateGameRenderResources();
    }
}

void GameUpdateHook() {}

void GameShutdown()
{
    GameGlobals& globals = Globals();
    if (globals.m_renderResources) {
        DestroyGameRenderResources();
        globals.m_renderResources = false;
    }
    globals.m_particleQualityConnection.reset();
    SetGameDebugDraw(nullptr);
    globals.m_gameDebugDraw.reset();
    globals.m_spaceDebugDraw.reset();
}

void ResetGameProgress() {}

const System::MessageHandler& GetSystemMessageHandler()
{
    return Globals().m_messageHandler;
}

int GetParticleQualityLevel()
{
    return ParticleQualityLevel;
}

DebugDraw& GetSpaceDebugDraw()
{
    ASSERT_PROGRAMMER(Globals().m_spaceDebugDraw != nullptr, "The space map's debug drawing does not exist");
    return *Globals().m_spaceDebugDraw;
}

} // namespace zov
