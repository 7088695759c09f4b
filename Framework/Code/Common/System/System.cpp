/*
 * Brings the engine's services up and down around one process-wide SystemModule, which every
 * operation here reads or changes. Init stores the platform's back ends, fills the registries and
 * calls Startup, which makes the services in an order where later ones receive pointers to earlier
 * ones. Shutdown therefore lets users go before the things they point to. Release assertions that
 * fail in the guarded start-up steps end in ReportError, which sets the error flag and tells the
 * handler. The module itself outlives Shutdown, so Init and Shutdown have to put its fields back
 * for another run.
 */
#include "System.h"

#include "AchievementTracker.h"
#include "AssetHandler.h"
#include "AssetTypes.h"
#include "DebugDraw.h"
#include "DebugMenuEntry.h"
#include "DefinitionLoader.h"
#include "ErrorState.h"
#include "FontSet.h"
#include "FrameworkDefinitions.h"
#include "IIndicator.h"
#include "IInputHandler.h"
#include "IMusicPlayer.h"
#include "ISoundPlayer.h"
#include "IPrimitiveBatch.h"
#include "ILightOverlayDevice.h"
#include "IRenderState.h"
#include "ISkinnedMeshDevice.h"
#include "ITextureBatch.h"
#include "ITextureDevice.h"
#include "InputDeviceType.h"
#include "LeaderboardSystem.h"
#include "LocalizationHandler.h"
#include "LogHandler.h"
#include "MenuComponents.h"
#include "MenuItemFactory.h"
#include "NullBackends.h"
#include "Notifications.h"
#include "PerfOverlay.h"
#include "PlatformComponents.h"
#include "PlatformHooks.h"
#include "PoolRegistry.h"
#include "Random.h"
#include "SettingsHandler.h"
#include "StateSurface.h"
#include "SystemClock.h"
#include "SystemComponents.h"
#include "SystemEvents.h"
#include "SystemModule.h"
#include "TextInputPage.h"
#include "TextLayoutState.h"
#include "ThreadInfo.h"
#include "UserInput.h"
#include "WorkQueues.h"

#include <cmath>
#include <cstdint>

namespace zov {

namespace {

constexpr int kQuadBatchCapacity = 2047;
constexpr const char* kLanguageFolder = "Language";
constexpr int kSinkChannelWarnings = 24;
constexpr int kSinkChannelErrors = 0;
constexpr int kSinkLevelWarnings = 3;
constexpr int kSinkLevelErrors = 5;

// Runs a start-up step whose failed release assertion is a reported error.
// False when it failed.
template <class Step>
bool RunReported(Step&& step)
{
    // Only AssertReleaseError is turned into a report; any other exception passes through to the
    // caller of Init.
    try {
        step();
        return true;
    } catch (const AssertReleaseError& error) {
        System::ReportError(error.what());
        return false;
    }
}

// Declares the engine's debug toggles and commands. Nothing collects the
// records, so they only name the switches.
void RegisterDebugEntries()
{
    static const char* const kSystemToggles[] = {"slowMo",         "speedUp",     "still",         "step",
                                                 "clearDebugDraw", "showLog",     "resetProgress", "resetAchievements",
                                                 "menuLayout",     "captureMode", "captureModeKey"};
    static const char* const kPerfToggles[] = {"showFps", "instCounts", "memoryProbe"};
    for (const char* name : kSystemToggles) {
        const DebugMenuEntry entry(DebugMenuEntry::kToggle, name, "system");
    }
    for (const char* name : kPerfToggles) {
        const DebugMenuEntry entry(DebugMenuEntry::kToggle, name, "perf");
    }
}

// The program-wide generator, seeded from the clock in hundredths of seconds.
void SeedGlobalRandom()
{
    const double hundredths = GetTimeSinceReferenceDate() * 100.0;
    // The remainder keeps the value inside int32_t, where a direct cast would overflow. For
    // example, 700000000 s are 70000000000 hundredths, and the seed becomes 1280523296.
    CreateGlobalRandom(static_cast<int32_t>(std::fmod(hundredths, 2147483647.0)));
}

} // namespace

SystemModule::SystemModule() = default;

// Defined here because the module's header only forward-declares the service classes that its
// unique pointers delete.
SystemModule::~SystemModule() = default;

SystemModule& GetSystemModule()
{
    static SystemModule* const module = new SystemModule();
    return *module;
}

System::MessageHandler MakeSystemMessageHandler()
{
    // The lambda captures nothing, so copies of the handler can be kept for any length of time
    // without pointing at something that has gone.
    return [](const System::SystemMessage& message) { return System::HandleMessage(message); };
}

void RegisterCodeSettings()
{
    SystemModule& module = GetSystemModule();
    if (module.m_codeSettingsRegistered) {
        return;
    }
    // Set before the work starts, so a call coming back in from the game's hook returns at once
    // instead of registering everything again.
    module.m_codeSettingsRegistered = true;

    // The first caller (the program entry, or the start-up in tests) creates the store.
    SettingsHandler& settings =
        SettingsHandler::TryGet() ? *SettingsHandler::TryGet() : SettingsHandler::CreateInstance();
    const std::string version = module.m_hooks.m_getGameVersionText ? module.m_hooks.m_getGameVersionText() : "";
    settings.Register("Version", "The version number of this build.", Variant(version), SettingsPermanent,
                      SettingsInternal);
    settings.Register("MusicVolume", "Normalized music volume. Range[0,1]. Example: \"0.6\".", Variant(0.64f),
                      SettingsPersistent, SettingsPublic);
    settings.Register("SoundVolume", "Normalized sound volume. Range[0,1]. Example: \"0.8\".", Variant(1.0f),
                      SettingsPersistent, SettingsPublic);
    settings.Register("Cutscene.Name", "", Variant("Intro"), SettingsTemporary, SettingsInternal);
    settings.Register("Cutscene.SystemState", "", Variant(int32_t{4}), SettingsTemporary, SettingsInternal);
    settings.Register("Menus.EndGame", "", Variant(int32_t{0}), SettingsTemporary, SettingsInternal);
    settings.Register("Menus.TriggerMenu", "", Variant(std::string()), SettingsTemporary, SettingsInternal);

    if (module.m_hooks.m_registerGameSettings) {
        module.m_hooks.m_registerGameSettings();
    }
    // Loaded after both groups of declarations, so the user's values replace the defaults given
    // above.
    settings.LoadUserSettings();
    // The loaded values may hold the version of an earlier build. If this build is "1.2" and "1.1"
    // was loaded, "1.2" is written back; equal texts cause no write.
    if (settings.GetString("Version") != version) {
        settings.SetValue("Version", Variant::Value(version));
    }
}

namespace System {

void SetGameHooks(const GameHooks& hooks)
{
    GetSystemModule().m_hooks = hooks;
}

const GameHooks& GetGameHooks()
{
    return GetSystemModule().m_hooks;
}

void PreInit()
{
    // The log is made first and PostShutdown destroys it last, so it exists for the whole time the
    // other parts do.
    LogHandler::CreateInstance();
    InitThreadInfo();
    InitPlatformEarly();
    SystemEvents::CreateInstance();
}

void SetErrorHandler(ErrorHandler handler)
{
    GetSystemModule().m_errorHandler = std::move(handler);
}

void SetQuitHandler(QuitHandler handler)
{
    GetSystemModule().m_quitHandler = std::move(handler);
}

void Init(std::shared_ptr<PlatformComponents> platform, bool startInMenus)
{
    SystemModule& module = GetSystemModule();
    module.m_platform = std::move(platform);
    // A null platform is allowed: the back ends then start out empty and the null ones fill them,
    // which is why Startup calls the factories without testing them.
    module.m_backends = module.m_platform ? module.m_platform->GetBackends() : PlatformBackends();
    FillWithNullBackends(module.m_backends);
    IInputHandler* input = module.m_platform ? module.m_platform->GetInputHandler() : nullptr;
    if (input) {
        // The connection is kept in the module, and Shutdown drops it before it lets the platform
        // go.
        module.m_inputConnection = input->GetInputEvent().Connect([](UserInput& step) { HandleInput(step); });
    }

    // The module is never destroyed, so these fields may still hold values from an earlier run.
    module.m_totalTime = 0.0f;
    module.m_error = false;
    // This only records the wanted state. No factory is needed yet, because the state is made by a
    // later transition update, after the registries below are filled.
    module.m_transition.Start(startInMenus ? kStateMenus : kStateLogos);
    module.m_inputDeviceType = GetDefaultInputDeviceType();

    // The registries: the engine's first, so the game's can rely on them.
    RegisterState<ErrorState>(kStateErrorState);
    MenuItemFactory::RegisterDefaults(); // the engine's widget kinds
    RegisterAssetTypes();
    // When the game's registration fails, Startup never runs and GetSystemComponents() stays null.
    // A missing hook is simply skipped.
    if (module.m_hooks.m_registerGameTypes && !RunReported(module.m_hooks.m_registerGameTypes)) {
        return;
    }

    if (module.m_hooks.m_createBlurScreen) {
        module.m_hooks.m_createBlurScreen();
    }

    // A failure part-way leaves the services made so far in the module, and the game's set-up is
    // not run.
    if (!RunReported(Startup)) {
        return;
    }
    if (module.m_hooks.m_gameSetup) {
        // Relies on Startup having made m_components. The result is not needed: nothing follows,
        // and a failure has already set the error flag.
        RunReported([&module] { module.m_hooks.m_gameSetup(*module.m_components, MakeSystemMessageHandler()); });
    }
}

void Startup()
{
    SystemModule& module = GetSystemModule();
    IInputHandler* input = module.m_platform ? module.m_platform->GetInputHandler() : nullptr;

    // Work queues; the worker thread starts here.
    CreateWorkQueues();
    // The error sink, on the bare message text.
    if (LogHandler* log = LogHandler::GetInstance()) {
        const LogHandler::SinkFunction sink = [](const std::string& text, LogHandler::LevelType level) {
            ErrorSink(text, static_cast<int>(level));
        };
        log->AddSink(kSinkChannelWarnings, static_cast<LogHandler::LevelType>(kSinkLevelWarnings), "%1%", sink);
        log->AddSink(kSinkChannelErrors, static_cast<LogHandler::LevelType>(kSinkLevelErrors), "%1%", sink);
    }
    RegisterDebugEntries();
    // Code-side settings (the program entry ran this already).
    RegisterCodeSettings();
    // Save slots.
    if (module.m_hooks.m_createSaveSlots) {
        module.m_saveSlots = module.m_hooks.m_createSaveSlots();
    }
    // Asset cache and texture manager; textures are made on the platform's device.
    SetTextureDevice(module.m_backends.m_textureDevice);
    SetRenderState(module.m_backends.m_renderState);
    SetLightOverlayDevice(module.m_backends.m_lightOverlayDevice);
    SetSkinnedMeshDevice(module.m_backends.m_skinnedMeshDevice);
    module.m_assetHandler = std::make_unique<AssetHandler>();
    // Sound player and the two music players.
    module.m_backends.m_createAudio(module.m_soundPlayer, module.m_musicPlayers);
    // The frame's batches.
    module.m_quadBatch = module.m_backends.m_createQuadBatch(kQuadBatchCapacity);
    module.m_primitiveBatch = module.m_backends.m_createPrimitiveBatch();
    // Definition group 0 (the tables of every group are entered first).
    RegisterFrameworkDefinitionTables();
    AchievementTracker::RegisterDefinitionTables();
    LoadDefinitionGroup(0);
    // Language and its texts.
    LocalizationHandler::CreateInstance().ChooseLanguage(kLanguageFolder);
    // Fonts of the language's font set, loaded now.
    module.m_fontSet = std::make_unique<FontSet>(*module.m_assetHandler);
    // The language has to be chosen by this point, since it decides which fonts are loaded.
    module.m_fontSet->Reload(false, {});
    // The widgets' services.
    module.m_menuComponents = std::make_unique<MenuComponents>(module.m_assetHandler.get(), input, module.m_soundPlayer,
                                                               module.m_fontSet.get(), std::string(), std::string());
    // The states' services.
    module.m_components = std::make_unique<SystemComponents>(
        module.m_fontSet.get(), module.m_saveSlots.get(), input, module.m_soundPlayer.get(),
        module.m_musicPlayers.first.get(), module.m_musicPlayers.second.get(), module.m_assetHandler.get(),
        module.m_menuComponents.get());
    // Notifications.
    InitNotifications(*module.m_components);
    // The text-entry page (needs the debug font).
    InitTextInputDialog(*module.m_components);
    // Debug drawing, one per screen.
    DebugDraw::CreateAll(module.m_assetHandler.get(), module.m_components->m_debugFont);
    // Performance overlay.
    PerfOverlay::Init(*module.m_components);
    // Program-wide random generator.
    SeedGlobalRandom();
    // The game's start-up definitions (group 1).
    if (module.m_hooks.m_loadStartupDefinitions) {
        // The services' bundle already exists here, so the hook can reach it through
        // GetSystemComponents().
        module.m_hooks.m_loadStartupDefinitions();
    }
    // Platform services.
    InitPlatformServices();
    // Achievements and progress counters.
    AchievementTracker::Build();
    // Leaderboards.
    LeaderboardSystem::Load();
    // Inline input prompts in texts.
    SetInlineIndicatorFactory(
        [](const std::string& action, int pixelHeight) { return CreateInlineIndicator(action, pixelHeight); });
}

void Shutdown()
{
    SystemModule& module = GetSystemModule();
    // Goes before everything else so that no worker job is left using a service released below.
    DestroyWorkQueues();
    // The state was built with a reference to the components, so it must be deleted while they
    // still exist.
    module.m_transition.DestroyState();
    // An open page answers "Cancel" while its asker may still exist.
    ShutdownTextInputDialog();
    // The bundle holds plain pointers to the save slots, fonts, players and asset handler, so it
    // goes before them.
    module.m_components.reset();
    module.m_quadBatch.reset();
    module.m_primitiveBatch.reset();
    module.m_saveSlots.reset();

    if (module.m_hooks.m_gameShutdown) {
        // In this hook the current state and the components are already gone, so
        // GetSystemComponents() gives null, while the settings, the texts and the asset handler
        // are still there.
        module.m_hooks.m_gameShutdown();
    }
    // Has to run before the back ends are emptied below, because it calls their audio shutdown
    // function.
    ReleaseAudio();
    SettingsHandler::DestroyInstance();
    // Cleared together with the store, so that the next RegisterCodeSettings makes a new store and
    // declares everything again.
    module.m_codeSettingsRegistered = false;
    LocalizationHandler::DestroyInstance();
    PerfOverlay::Shutdown();
    DestroyGlobalRandom();
    DebugDraw::DestroyAll();
    // An empty factory replaces the one set by Startup, so text layout no longer calls into this
    // module.
    SetInlineIndicatorFactory({});
    // The list holds weak pointers only: clearing it forgets the indicators but destroys none that
    // a text still owns.
    module.m_inlineIndicators.clear();
    // Notifications may hold textures: released while the GL context lives.
    ShutdownNotifications();

    // The font set was built on the asset handler and must go before it.
    module.m_fontSet.reset();
    module.m_assetHandler.reset();
    // Textures still held elsewhere keep the device they were made on.
    SetTextureDevice(nullptr);
    SetRenderState(nullptr);
    SetSkinnedMeshDevice(nullptr);

    module.m_inputConnection.reset();
    module.m_platform.reset();
    module.m_backends = PlatformBackends();

    if (module.m_hooks.m_destroyBlurScreen) {
        module.m_hooks.m_destroyBlurScreen();
    }
}

void ReleaseAudio()
{
    SystemModule& module = GetSystemModule();
    // The module lets go of its players before the output they play through is closed.
    module.m_soundPlayer.reset();
    module.m_musicPlayers = {};
    if (module.m_backends.m_shutdownAudio) {
        module.m_backends.m_shutdownAudio();
    }
}

void PostShutdown()
{
    SystemEvents::DestroyInstance();
    DestroyPoolRegistry();
    LogHandler::DestroyInstance();
}

void ReportError(const std::string& text)
{
    SystemModule& module = GetSystemModule();
    // Set before the handler is called, so HasError() is already true inside it and stays true
    // even if the handler throws.
    module.m_error = true;
    if (module.m_errorHandler) {
        module.m_errorHandler(text);
    }
}

bool HasError()
{
    return GetSystemModule().m_error;
}

int32_t GetInputDeviceType()
{
    // Holds the default chosen by Init until an input event reports another device.
    return GetSystemModule().m_inputDeviceType;
}

bool IsUsingMouseAndKeyboard()
{
    return GetInputDeviceType() == InputDeviceMouseAndKeyboard;
}

bool IsUsingGamepad()
{
    return IsGamepadDeviceType(static_cast<InputDeviceType>(GetInputDeviceType()));
}

float GetTotalTime()
{
    return GetSystemModule().m_totalTime;
}

SystemComponents* GetSystemComponents()
{
    // The module keeps ownership; a pointer taken here must not be used after Shutdown.
    return GetSystemModule().m_components.get();
}

} // namespace System

} // namespace zov
