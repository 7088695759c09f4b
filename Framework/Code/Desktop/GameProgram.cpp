#include "GameProgram.h"

#include "AlertDialog.h"
#include "Assert.h"
#include "AudioSetup.h"
#include "Capturer.h"
#include "ConsoleCommand.h"
#include "DebugMenuEntry.h"
#include "DebugToggles.h"
#include "FileHandler.h"
#include "FrameClock.h"
#include "FramePacer.h"
#include "GLCapabilities.h"
#include "GLLightOverlayDevice.h"
#include "GLRenderState.h"
#include "GLSkinnedMeshDevice.h"
#include "GLState.h"
#include "GLTextureDevice.h"
#include "GlInfo.h"
#include "InputContext.h"
#include "InputHandler.h"
#include "InputNames.h"
#include "InputScript.h"
#include "LogHandler.h"
#include "MainError.h"
#include "PlatformComponents.h"
#include "PlatformFolders.h"
#include "PlatformHooks.h"
#include "PrimitiveBatch.h"
#include "QuadBatch.h"
#include "Random.h"
#include "RenderContext.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"
#include "SdlAlertPresenter.h"
#include "SdlInput.h"
#include "SettingsHandler.h"
#include "ShaderCache.h"
#include "System.h"
#include "SystemClock.h"
#include "SystemEvents.h"
#include "VertexBufferPool.h"
#include "WorkQueues.h"

#include <SDL.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace zov {

namespace {

// The engine's back ends on this platform: OpenAL for sound, the GL for the
// frame's batches and the textures. They need the window's GL context. The
// sound player times its sounds by soundClock.
PlatformBackends MakeDesktopBackends(std::function<double()> soundClock)
{
    PlatformBackends backends;
    backends.m_createAudio = [soundClock](std::shared_ptr<ISoundPlayer>& soundPlayer,
                                          PlatformBackends::MusicPlayers& musicPlayers) {
        CreateAudio(soundPlayer, musicPlayers, soundClock);
    };
    backends.m_updateAudio = [](float step) { UpdateAudio(step); };
    backends.m_shutdownAudio = [] { ShutdownAudio(); };
    backends.m_createQuadBatch = [](int maxQuads) { return std::make_unique<QuadBatch>(maxQuads); };
    backends.m_createPrimitiveBatch = [] { return std::make_unique<PrimitiveBatch>(); };
    backends.m_textureDevice = GetGLTextureDevice();
    backends.m_renderState = GetGLRenderState();
    backends.m_lightOverlayDevice = GetGLLightOverlayDevice();
    backends.m_skinnedMeshDevice = GetGLSkinnedMeshDevice();
    return backends;
}

constexpr const char* kBundleFolder = "Bundle";
constexpr Uint32 kUnfocusedSleepMs = 20;
constexpr Uint32 kSleepALotMs = 100;

// The loop's time: SDL's performance counter, and a sleep of the thread.
class SdlLoopTime final : public ILoopTime
{
public:
    double Now() override
    {
        return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
    }
    void Sleep(double seconds) override { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }
};

// Text of an unsigned count, or 0 when it is none.
uint64_t ParseCount(const std::string& text)
{
    uint64_t value = 0;
    const std::from_chars_result result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size() ? value : 0;
}

std::optional<int32_t> ParseSeed(const std::string& text)
{
    int32_t value = 0;
    const std::from_chars_result result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// Comma-separated input names; empty when one of them is unknown or empty.
std::vector<InputButton> ParseButtonList(const std::string& text)
{
    std::vector<InputButton> buttons;
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        const InputButton button = GetInputButtonId(text.substr(start, comma - start));
        if (button == kInputButtonNone) {
            return {};
        }
        buttons.push_back(button);
        if (comma == std::string::npos) {
            return buttons;
        }
        start = comma + 1;
    }
}

// The SDL mouse button of an input button; 0 when it is no mouse button.
uint8_t ButtonToMouseButton(InputButton button)
{
    for (int sdlButton = SDL_BUTTON_LEFT; sdlButton <= SDL_BUTTON_X2; ++sdlButton) {
        if (MouseButtonToButton(sdlButton) == button) {
            return static_cast<uint8_t>(sdlButton);
        }
    }
    return 0;
}

// The first key or mouse button bound to the action, in the topmost stacked
// context that binds it; kInputButtonNone when none is (a gamepad-only action).
InputButton FindScriptButton(const InputHandler& handler, const std::string& action)
{
    const std::vector<std::shared_ptr<InputContext>>& stack = handler.GetContextStack();
    for (auto context = stack.rbegin(); context != stack.rend(); ++context) {
        std::vector<std::string> inputs;
        (*context)->GetBindings(action, inputs);
        for (const std::string& input : inputs) {
            const InputButton button = GetInputButtonId(input);
            if (ButtonToScancode(button) > 0 || ButtonToMouseButton(button) != 0) {
                return button;
            }
        }
    }
    return kInputButtonNone;
}

bool IsAltHeld()
{
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    return keys[SDL_SCANCODE_LALT] || keys[SDL_SCANCODE_RALT];
}

// The loop's debug entries; nothing registers them, so they stay off.
void DeclareDebugEntries()
{
    const DebugMenuEntry capture(DebugMenuEntry::kToggle, "capture", "system");
    for (const char* name : {"disableVSync", "disableSleep", "wireframe", "sleepALot"}) {
        const DebugMenuEntry entry(DebugMenuEntry::kToggle, name, "perf");
    }
}

} // namespace

GameProgram::GameProgram(const GameHooks& hooks) : m_hooks(hooks) {}

GameProgram::~GameProgram() = default;

void GameProgram::Start(int argc, const char* const* argv)
{
    OnThreadStart(1);
    // Dialogs reach the screen through SDL's message box from here on.
    AlertDialog::SetWindowPresenter(PresentAlertWithSdl);
    System::SetGameHooks(m_hooks);
    System::SetErrorHandler([](const std::string& text) {
        throw MainError("Error while loading: " + text + "\n\nPlease verify game cache integrity.");
    });
    System::SetQuitHandler([this] { RequestQuit(); });
    System::PreInit();

    // The user folder is named after the game.
    const std::string title = m_hooks.m_getGameTitle ? m_hooks.m_getGameTitle() : GetApplicationTitle();
    SetApplicationTitle(title);
    FileHandler::Init(kBundleFolder);
    // The settings store holds the user's values from here on.
    RegisterCodeSettings();

    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO | SDL_INIT_HAPTIC | SDL_INIT_GAMECONTROLLER) != 0) {
        throw MainError(std::string("Could not initialized SDL 2, error: ") + SDL_GetError());
    }
    std::atexit(SDL_Quit);
    m_window.Create(title);
    SetScreenCount(1);

    m_inputHandler = std::make_shared<InputHandler>();
    // The command line sets the fixed step after the audio exists: the clock asks each time.
    m_platform = std::make_shared<PlatformComponents>(m_inputHandler.get(), MakeDesktopBackends([this] {
                                                          return m_switches.fixedStep ? double(System::GetTotalTime())
                                                                                      : GetAbsoluteTime();
                                                      }));
    // The whole engine starts here; the worker thread with it.
    m_engineStarted = true;
    System::Init(m_platform, false);

    m_window.ApplySettings();
    InitVertexBufferPool(1);
    DeclareDebugEntries();
    RegisterCommands();
    RunCommandLine(argc, argv);
    InitInput(m_inputHandler);

    const SettingsHandler& settings = *SettingsHandler::GetInstance();
    m_clock = std::make_unique<FrameClock>(FrameClock::CapToRefreshRate(settings.GetFloat("System.MaxFramesPerSecond"),
                                                                        m_window.GetRefreshRate()),
                                           settings.GetFloat("System.MinFramesPerSecond"),
                                           settings.GetFloat("System.UpdatesPerSecond"));
    m_loopTime = std::make_unique<SdlLoopTime>();
    m_pacer = std::make_unique<FramePacer>(*m_clock, *m_loopTime);
}

void GameProgram::RegisterCommands()
{
    RegisterConsoleCommand({"quitafter", 1, [this](const std::vector<std::string>& arguments) {
                                m_quitAfterUpdates = ParseCount(arguments[0]);
                                if (m_quitAfterUpdates != 0 && m_updateCount >= m_quitAfterUpdates) {
                                    RequestQuit();
                                }
                            }});
    // -presskey <input name>[,<input name>...] <updates>: for unattended runs
    // (the smoke test), presses the keys in turn, one every so many updates,
    // through the real event road. A name it does not know drops the command.
    RegisterConsoleCommand({"presskey", 2, [this](const std::vector<std::string>& arguments) {
                                const std::vector<InputButton> buttons = ParseButtonList(arguments[0]);
                                const uint64_t every = ParseCount(arguments[1]);
                                if (!buttons.empty() && every > 1) {
                                    m_pressButtons = buttons;
                                    m_pressEvery = every;
                                    m_pressNext = 0;
                                }
                            }});
    // -inputscript <file>: plays the file's scripted inputs (InputScript);
    // each line it refuses is reported, the others still play.
    RegisterConsoleCommand({"inputscript", 1, [this](const std::vector<std::string>& arguments) {
                                std::ifstream file(arguments[0], std::ios::binary);
                                if (!file) {
                                    PrintConsoleLine("Input script not read: " + arguments[0]);
                                    return;
                                }
                                const std::string text{std::istreambuf_iterator<char>(file),
                                                       std::istreambuf_iterator<char>()};
                                std::vector<std::string> refusals;
                                m_inputScript = InputScript::Parse(text, refusals);
                                m_scriptedHeld.clear();
                                SetPointerScripted(true);
                                for (const std::string& refusal : refusals) {
                                    PrintConsoleLine(refusal);
                                }
                            }});
    // -debugtoggle <name>: raises a declared debug toggle (the game declares its
    // own at start-up), for unattended runs that look at debug drawing.
    RegisterConsoleCommand({"debugtoggle", 1, [](const std::vector<std::string>& arguments) {
                                PrintConsoleLine(RaiseDebugToggle(arguments[0])
                                                     ? "Debug toggle raised: " + arguments[0]
                                                     : "Debug toggle not declared: " + arguments[0]);
                            }});
    // -seed <number>: fixes the random seed, so that two runs build the same world.
    // The program-wide generator is reseeded in place: the worker may draw already.
    // The worker goes in lockstep too: a job ending some updates later, or drawing
    // beside the main thread, would make the runs part however alike their inputs.
    RegisterConsoleCommand({"seed", 1, [](const std::vector<std::string>& arguments) {
                                const std::optional<int32_t> seed = ParseSeed(arguments[0]);
                                if (!seed) {
                                    PrintConsoleLine("Random seed not a number: " + arguments[0]);
                                    return;
                                }
                                SetWorkerLockstep(true);
                                SetFixedRandomSeed(*seed);
                                if (Random* random = GetGlobalRandom()) {
                                    const uint32_t z = static_cast<uint32_t>(*seed);
                                    random->SetState(z, z * 16052147u);
                                }
                            }});
    // -fixedstep: every pass of the loop runs one update and one frame, with no
    // sleep and whatever the wall clock says, so a seeded run replays the same
    // game as fast as the machine draws it. Never for a player: the game would
    // run at the machine's pace.
    RegisterConsoleCommand({"fixedstep", 0, [this](const std::vector<std::string>&) {
                                m_switches.fixedStep = true;
                            }});
    // -drawevery <updates>: with -fixedstep, only every so many updates are drawn,
    // shown and captured. A long scripted run spends most of its time in a software
    // rasterizer drawing frames nobody looks at; the game itself runs the same.
    RegisterConsoleCommand({"drawevery", 1, [this](const std::vector<std::string>& arguments) {
                                const uint64_t every = ParseCount(arguments[0]);
                                m_drawEvery = every == 0 ? 1 : every;
                            }});
    // -reportfirstframe: prints "First frame shown" once the first frame is
    // swapped, so a script outside can time the start-up to it.
    RegisterConsoleCommand({"reportfirstframe", 0, [this](const std::vector<std::string>&) {
                                m_reportFirstFrame = true;
                            }});
    RegisterConsoleCommand({"capture", 1, [this](const std::vector<std::string>& arguments) {
                                const uint64_t frames = ParseCount(arguments[0]);
                                if (frames != 0) {
                                    m_captureFramesPerImage = frames;
                                    m_switches.capture = true;
                                }
                            }});
}

void GameProgram::RunLoop()
{
    while (!m_quit && RunIteration()) {}
}

bool GameProgram::RunIteration()
{
    if (!PollEvents()) {
        return false;
    }
    m_window.ApplyFullscreenChange();

    if (m_switches.capture && !m_capturer) {
        m_capturer = std::make_unique<Capturer>(m_captureFramesPerImage, 0, true,
                                                [](RenderContext& context) { System::RenderView(context); });
    }
    const FramePacer::Mode mode = m_switches.fixedStep ? FramePacer::Mode::FixedStep
                                  : m_switches.capture ? FramePacer::Mode::Capture
                                                       : FramePacer::Mode::Paced;
    m_pacer->RunFrameIfDue(mode, [this](double frameTime) { RunFrame(*m_clock, frameTime); });
    if (m_switches.fixedStep) {
        return true;
    }

    if (!m_switches.disableSleep) {
        if (m_window.IsUnfocused() || m_switches.sleepALot) {
            SDL_Delay(m_switches.sleepALot ? kSleepALotMs : kUnfocusedSleepMs);
        } else if (!m_switches.capture && !m_quit) {
            // Without a blocking swap (VSync off, or a driver without it)
            // the loop would otherwise poll a whole core away between frames.
            m_pacer->IdleUntilFrameNearlyDue();
        }
    }
    return true;
}

bool GameProgram::PollEvents()
{
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) {
            return false;
        }
        if (event.type == SDL_WINDOWEVENT) {
            m_window.HandleWindowEvent(event.window);
        } else if (event.type == SDL_KEYDOWN && !event.key.repeat && IsAltHeld()) {
            if (event.key.keysym.scancode == SDL_SCANCODE_RETURN) {
                m_window.ToggleFullscreenSetting();
                continue;
            }
            if (event.key.keysym.scancode == SDL_SCANCODE_F4) {
                return false;
            }
        }
        HandleInputEvent(event);
    }
    return true;
}

void GameProgram::RunFrame(FrameClock& clock, double frameTime)
{
    clock.BeginFrame(frameTime);
    const float step = static_cast<float>(clock.GetStep());
    while (clock.TakeStep()) {
        RunUpdateStep(step);
    }
    if (m_switches.fixedStep && m_updateCount % m_drawEvery != 0) {
        return;
    }
    RecycleVertexBuffers();
    RenderFrame(static_cast<float>(clock.GetInterpolationAlpha()), static_cast<float>(frameTime));
    m_window.SwapBuffers(m_switches.disableVSync);
    if (m_reportFirstFrame) {
        m_reportFirstFrame = false;
        PrintConsoleLine("First frame shown");
    }
    if (m_capturer) {
        m_capturer->CaptureFrame();
    }
}

void GameProgram::PushScriptedKey()
{
    // The key tables exist once the input layer has started, after the command line ran.
    if (m_pressEvery == 0 || m_pressButtons.empty()) {
        return;
    }
    const uint64_t phase = m_updateCount % m_pressEvery;
    if (phase != m_pressEvery - 2 && phase != m_pressEvery - 1) {
        return;
    }
    const bool down = phase == m_pressEvery - 2;
    const InputButton button = m_pressButtons[m_pressNext];
    if (!down) {
        m_pressNext = (m_pressNext + 1) % m_pressButtons.size();
    }
    const int32_t scancode = ButtonToScancode(button);
    if (scancode <= 0) {
        return;
    }
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = event.type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = static_cast<SDL_Scancode>(scancode);
    event.key.windowID = SDL_GetWindowID(m_window.GetWindow());
    SDL_PushEvent(&event);
}

void GameProgram::PushScriptedInputs()
{
    // The script's pointer lives only in the events it pushes, marked as its own: the
    // system pointer is never warped, since on a shared display its moves would reach
    // whichever window lies under it, another scripted run's among them.
    const Uint32 windowId = SDL_GetWindowID(m_window.GetWindow());
    const auto pushButton = [this, windowId](InputButton button, bool down) {
        SDL_Event event{};
        if (const uint8_t mouseButton = ButtonToMouseButton(button)) {
            event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            event.button.which = kScriptedMouseId;
            event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
            event.button.button = mouseButton;
            event.button.windowID = windowId;
            event.button.x = m_scriptedPointerX;
            event.button.y = m_scriptedPointerY;
        } else {
            event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
            event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
            event.key.keysym.scancode = static_cast<SDL_Scancode>(ButtonToScancode(button));
            event.key.windowID = windowId;
        }
        SDL_PushEvent(&event);
    };
    for (const InputButton button : m_scriptedHeld) {
        pushButton(button, false);
    }
    m_scriptedHeld.clear();
    for (const InputScript::Entry& entry : m_inputScript.TakeDue(m_updateCount)) {
        if (entry.hasPointer) {
            m_scriptedPointerX = entry.x;
            m_scriptedPointerY = entry.y;
            SDL_Event motion{};
            motion.type = SDL_MOUSEMOTION;
            motion.motion.which = kScriptedMouseId;
            motion.motion.windowID = windowId;
            motion.motion.x = entry.x;
            motion.motion.y = entry.y;
            SDL_PushEvent(&motion);
        }
        const InputButton button = m_inputHandler ? FindScriptButton(*m_inputHandler, entry.action) : kInputButtonNone;
        if (button == kInputButtonNone) {
            PrintConsoleLine("Input script: no key or mouse button bound to \"" + entry.action + "\" at update " +
                             std::to_string(entry.update));
            continue;
        }
        pushButton(button, true);
        m_scriptedHeld.push_back(button);
    }
}

void GameProgram::RunUpdateStep(float step)
{
    UpdateInput(step);
    m_window.UpdateCursorVisibility();
    System::Update(step);
    ++m_updateCount;
    // Polled with the next frame's events.
    PushScriptedKey();
    PushScriptedInputs();
    if (m_quitAfterUpdates != 0 && m_updateCount >= m_quitAfterUpdates) {
        RequestQuit();
    }
}

void GameProgram::RenderFrame(float alpha, float frameTime)
{
    RenderContext preRender;
    preRender.screenIndex = -1;
    preRender.interpolation = alpha;
    preRender.dt = frameTime;
    System::PreRender(preRender);

    ClearScreenTarget(GetScreenLayout(0));
    for (unsigned screen = 0; screen < GetScreenCount(); ++screen) {
        BindScreenTarget(GetScreenLayout(screen));
        SetWireframe(m_switches.wireframe);
        RenderContext view;
        view.screenIndex = static_cast<int32_t>(screen);
        view.interpolation = alpha;
        view.dt = frameTime;
        System::RenderView(view);
    }
}

void GameProgram::Exit()
{
    // The capturer draws through the engine: it goes first, writing what it holds.
    m_capturer.reset();
    SettingsHandler::GetInstance()->SaveIfDirty(true);
    // The worker runs what is still queued (a settings save, say) and is joined
    // before any service it may use goes away.
    DestroyWorkQueues();
    SystemEvents::GetInstance()->Shutdown.Emit();
    DestroyVertexBufferPool();
    m_window.FreeCursor();
    System::Shutdown();
    PurgeShaderCache();
    System::PostShutdown();
    ShutdownInput();
}

void GameProgram::OnFatalError(const std::string& text)
{
    if (m_engineStarted) {
        try {
            m_capturer.reset();
            if (AreWorkQueuesCreated()) {
                DestroyWorkQueues();
            }
            // Once no decoding job can run: the music drivers' threads must
            // not outlive the audio output, which the process exit would
            // otherwise tear down under them.
            System::ReleaseAudio();
        } catch (...) {
            // The program is ending on the first error; a second one changes nothing.
        }
    }
    m_window.DestroyWindowAndContext();
    ShowErrorDialog(text);
}

int RunProgram(int argc, const char* const* argv, const GameHooks& hooks)
{
    if (HasGlInfoArgument(argc, argv)) {
        RunGlInfo();
    }
    GameProgram program(hooks);
    try {
        try {
            program.Start(argc, argv);
            program.RunLoop();
            program.Exit();
            return 0;
        } catch (const MainError&) {
            throw;
        } catch (const std::runtime_error& error) {
            throw MainError(std::string("Unexpected runtime error: ") + error.what());
        } catch (const std::exception& error) {
            throw MainError(std::string("Unexpected exception: ") + error.what());
        } catch (...) {
            if (IsDebuggerAttached()) {
                throw;
            }
            throw MainError("Unknown exception.");
        }
    } catch (const MainError& error) {
        program.OnFatalError(error.what());
        return -1;
    }
}

} // namespace zov
