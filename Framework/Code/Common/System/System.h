#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace zov {

class IIndicator;
class PlatformComponents;
class StateSurface;
class SystemComponents;
class UserInput;
struct FrameTime;
struct GameHooks;
struct RenderContext;

// The engine core. Not an object: the process-wide state of this module and
// the free operations below. It creates the engine's services in a fixed
// order, owns them for the run, drives the current game state through the
// fixed update and the per-view rendering, switches states with fades, and
// tears everything down in reverse order.
//
// Life, all on the main thread (the program entry drives it):
//   SetGameHooks, SetErrorHandler, SetQuitHandler (any time before they are needed)
//   PreInit; RegisterCodeSettings; Init (Startup runs inside)
//   per main-loop iteration: Update per fixed step, PreRender once, RenderView per view
//   Shutdown; PostShutdown
//
// Errors: a failed release assertion during start-up, the game's set-up or a
// state's update, and a worker job that threw, set the error flag and reach
// the error handler. The flag is never cleared: from then on no state is
// called and no game update runs; updates stop after the asset, notification
// and debug-draw updates, and views show only the fade, the notifications and
// the debug drawing. Without an error handler an error only sets the flag.
namespace System {

// State ids of the registry. The game registers 0 to 5, the engine 6.
enum StateId : int32_t
{
    kStateLogos = 0,
    kStateGamepadInfo = 1,
    kStateSaveInfo = 2,
    kStateIntro = 3,
    kStateMenus = 4,
    kStateIngame = 5,
    kStateErrorState = 6,
    kStateNone = 7,
};

enum MessageType : int32_t
{
    kMessageNextState = 0,      // with fades to the current id + 1 (0 after 6 and from none)
    kMessageChangeState = 1,    // with fades to the value
    kMessageChangeStateNow = 2, // to the value, the fade-out counting as complete
    kMessageRestartState = 3,   // with fades to the current id
    kMessageQuit = 4,           // runs the quit handler
};

// A request of a state (or of the game) to the engine.
struct SystemMessage
{
    int32_t m_type = 0;
    int32_t m_value = 0; // the target state id of types 1 and 2
};

enum TransitionPhase : int32_t
{
    kPhaseIdle = 0,
    kPhaseFadeIn = 1,
    kPhaseFadeOut = 2,
    kPhaseSwitching = 3,
};

// The engine's message handler always answers 0.
using MessageHandler = std::function<int(const SystemMessage&)>;
// Makes a new state, owned by the engine from then on.
using StateFactory = std::function<std::unique_ptr<StateSurface>(const MessageHandler&, SystemComponents&)>;
using ErrorHandler = std::function<void(const std::string&)>;
using QuitHandler = std::function<void()>;
// Asked during a switch before the new state is made; false makes the switch wait.
using TransitionCheck = std::function<bool()>;

// Thrown by the error sink to cut the current state call short; the state-call
// wrapper swallows it. Carries nothing: the error was recorded before.
class UnwrapState
{
};

// The game's side of the program (see GameHooks). Hand them over before
// RegisterCodeSettings; empty hooks are skipped.
void SetGameHooks(const GameHooks& hooks);
const GameHooks& GetGameHooks();

// Before anything else of the engine: the log with its console sink, the main
// thread's record, the platform's early hook, the system events.
void PreInit();
void SetErrorHandler(ErrorHandler handler);
void SetQuitHandler(QuitHandler handler);

// Once: keeps the platform components (their input handler must outlive the
// engine), fills the registries, creates the blur screen, runs Startup and the
// game's set-up. A failed release assertion in the last two is reported
// through the error handler; when that returns, Init returns too.
void Init(std::shared_ptr<PlatformComponents> platform, bool startInMenus);
// The engine's services in their fixed order; called by Init.
void Startup();

// One fixed step of dt seconds.
void Update(float dt);
// Once per frame before any view is drawn (view index -1).
void PreRender(RenderContext& context);
// One view: the current state, the fade, the notifications, the debug drawing.
// Needs the batches made by Startup.
void RenderView(RenderContext& context);

// Tears the services down in reverse order; the work queues must be gone
// already (the program entry destroys them first so that no job outlives a
// service it uses).
void Shutdown();
// The audio part of Shutdown: lets go of the sound player and both music
// players, joins the music drivers' threads and closes the audio output. The
// work queues must be gone already. The fatal-error path, which runs no
// Shutdown, calls it alone so that no driver thread still uses the output
// while the process exit tears the audio library down. Repeated calls do
// nothing more.
void ReleaseAudio();
// Last of all: the system events, the object pool registry, the log.
void PostShutdown();

// Sets the error flag and passes the text to the error handler.
void ReportError(const std::string& text);
bool HasError();

// The listener on the input handler's input event.
void HandleInput(UserInput& input);
// The device type of the latest input (InputDeviceType values).
int32_t GetInputDeviceType();
bool IsUsingMouseAndKeyboard();
bool IsUsingGamepad();

// Sum of the scaled step lengths since Init.
float GetTotalTime();
// The services' bundle; null before Startup has made it and after Shutdown.
SystemComponents* GetSystemComponents();

// The log sink of the engine (added by Startup): on-screen error lines and
// the switch to ErrorState for the high levels; from level 5 it ends the
// current state call (UnwrapState), the program (MainError) or, on another
// thread, the worker job (std::runtime_error).
void ErrorSink(const std::string& text, int level);

// The text layout's inline indicator factory: an input prompt for the action,
// shrunk to pixelHeight when taller, kept weakly and updated every step.
std::shared_ptr<IIndicator> CreateInlineIndicator(const std::string& action, int pixelHeight);
void UpdateInlineIndicators(const FrameTime& time);

// Game states.

// Registers the factory unless the id has one; true when it registered.
bool RegisterStateFactory(int32_t id, StateFactory factory);
// The factory of a state class constructed from (message handler, components).
template <class T>
bool RegisterState(int32_t id)
{
    return RegisterStateFactory(id, [](const MessageHandler& handler, SystemComponents& components) {
        return std::unique_ptr<StateSurface>(std::make_unique<T>(handler, components));
    });
}
// Applies a message (see MessageType); requests only take effect at the next
// transition update. An id outside 0 to 6 means state 0. Always 0.
int HandleMessage(const SystemMessage& message);
// As a type 1 and a type 2 message.
void RequestState(int32_t id);
void SwitchStateNow(int32_t id);
// A type 0 message with the fade-out counting as complete.
void NextStateNow();
int32_t GetCurrentStateId();
void AddTransitionCheck(TransitionCheck check);
// The id's factory's new state; null when the id has none.
std::unique_ptr<StateSurface> CreateState(int32_t id, const MessageHandler& handler, SystemComponents& components);
// Advances a switch by step seconds; called by Update while one is under way.
void UpdateTransition(float step);

StateSurface* GetCurrentState();
TransitionPhase GetTransitionPhase();
// 0 clear to 1 black, drawn over every view.
float GetFadeAlpha();

} // namespace System

// Declares the code-side settings, lets the game declare its own, loads the
// user's values and brings "Version" up to date. Needs the game hooks' version
// text. Runs once per engine life: later calls do nothing until Shutdown.
void RegisterCodeSettings();

} // namespace zov
