/*
 * Runs the engine's share of input, update and rendering, and reacts to errors. HandleInput,
 * Update, PreRender and RenderView reach the current state through CallState, which marks the call
 * in m_insideStateCall. ErrorSink reads that mark on the main thread: a fatal error inside a state
 * call sets m_error and throws UnwrapState, which CallState catches, while one outside throws
 * MainError. Once m_error is set the four leave the state alone, but notifications, debug drawing
 * and the text-entry page go on.
 */
#include "System.h"

#include "AchievementTracker.h"
#include "AssetHandler.h"
#include "Camera.h"
#include "DebugDraw.h"
#include "FrameTime.h"
#include "IIndicator.h"
#include "LogHandler.h"
#include "MainError.h"
#include "Matrix4.h"
#include "Notifications.h"
#include "PackedColor.h"
#include "PerfOverlay.h"
#include "IPrimitiveBatch.h"
#include "ITextureBatch.h"
#include "RenderContext.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"
#include "SettingsHandler.h"
#include "StateSurface.h"
#include "SystemModule.h"
#include "TextInputPage.h"
#include "ThreadInfo.h"
#include "ThreadedWorkQueue.h"
#include "UserInput.h"
#include "WorkQueues.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace zov {

namespace {

constexpr float kMaximumStep = 0.1f;
constexpr int32_t kErrorLogChannel = 4574578;
constexpr float kSpeedFactorsUpdate[] = {4.0f, 20.0f};
constexpr float kSpeedFactorsRender[] = {4.0f, 40.0f};

// Resets the flag when the state call ends, however it ends.
class StateCallScope
{
public:
    explicit StateCallScope(bool& flag) : m_flag(flag) { m_flag = true; }
    ~StateCallScope() { m_flag = false; }
    StateCallScope(const StateCallScope&) = delete;
    StateCallScope& operator=(const StateCallScope&) = delete;

private:
    bool& m_flag;
};

// An index past the end picks the last factor: index 7 gives entry 1, which is 20 for the update.
float SpeedFactor(const float (&factors)[2], uint8_t index)
{
    return factors[std::min<size_t>(index, std::size(factors) - 1)];
}

// The update's part of the debug switches; returns the scaled step.
float ApplyUpdateSwitches(SystemModule& module, float dt)
{
    SystemDebugSwitches& switches = module.m_switches;
    const float factor = SpeedFactor(kSpeedFactorsUpdate, switches.m_speedIndex);
    float step = dt;
    // With slow motion and speed-up both on, the division and the multiplication cancel out. At
    // index 0, slow motion turns a step of 0.02 into 0.005.
    if (switches.m_slowMotion) {
        step /= factor;
    }
    if (switches.m_speedUp) {
        step *= factor;
    }
    if (switches.m_still) {
        step = 0.0f;
    }
    // Comes after the pause so that it wins over it: one update runs with the unscaled dt, and
    // m_still then holds the following ones at 0 until it is switched off.
    if (switches.m_step) {
        switches.m_step = false;
        switches.m_still = true;
        step = dt;
    }
    if (switches.m_clearDebugDraw) {
        switches.m_clearDebugDraw = false;
        if (DebugDraw::Exists()) {
            DebugDraw::GetCurrent().Clear();
        }
        for (const auto& getter : {module.m_hooks.m_getGameDebugDraw, module.m_hooks.m_getSpaceDebugDraw}) {
            // Both an unset hook and a hook that returns null are skipped.
            if (DebugDraw* draw = getter ? getter() : nullptr) {
                draw->Clear();
            }
        }
    }
    // m_logShownOnScreen holds the switch as the previous update saw it, so the log channel is
    // cleared once, on the change from shown to hidden.
    if (module.m_logShownOnScreen && !switches.m_showLog && DebugDraw::Exists()) {
        DebugDraw::GetCurrent().ClearLog(kErrorLogChannel);
    }
    module.m_logShownOnScreen = switches.m_showLog;
    if (switches.m_resetAchievements) {
        switches.m_resetAchievements = false;
        AchievementTracker::ResetAll();
    }
    if (switches.m_resetProgress) {
        switches.m_resetProgress = false;
        if (module.m_saveSlots) {
            if (SettingsHandler* settings = SettingsHandler::GetInstance()) {
                settings->ResetAndSave();
            }
        }
        if (module.m_hooks.m_resetGameProgress) {
            module.m_hooks.m_resetGameProgress();
        }
    }
    PerfOverlay::SetVisible(switches.m_showFps);
    return step;
}

// Points the context at the frame's batches and scales its frame time by the
// debug switches.
void PrepareRenderContext(SystemModule& module, RenderContext& context)
{
    context.quads = module.m_quadBatch.get();
    context.primitives = module.m_primitiveBatch.get();
    const SystemDebugSwitches& switches = module.m_switches;
    const float factor = SpeedFactor(kSpeedFactorsRender, switches.m_speedIndex);
    if (switches.m_slowMotion) {
        context.dt /= factor;
    }
    if (switches.m_speedUp) {
        context.dt *= factor;
    }
    if (switches.m_still) {
        context.dt = 0.0f;
    }
}

void DrawFade(SystemModule& module, const ScreenLayout& layout)
{
    const float alpha = module.m_transition.GetAlpha();
    if (alpha <= 0.0f || !module.m_primitiveBatch) {
        return;
    }
    // The fade is black: the colour bytes stay 0 and the alpha goes into the top byte. An alpha of
    // 0.5 gives 127, so the packed colour is 0x7F000000.
    const int32_t a = std::clamp(static_cast<int32_t>(alpha * 255.0f), 0, 255);
    IPrimitiveBatch& primitives = *module.m_primitiveBatch;
    primitives.Begin(kBlendAlpha, nullptr, Matrix4::Identity());
    primitives.AddFilledRect(layout.visibleRect, static_cast<uint32_t>(a) << 24);
    primitives.Flush();
}

} // namespace

// Returns the call's own result, or false when there is no state or when UnwrapState cut the call
// short. Other exceptions pass through to the caller, and the scope clears m_insideStateCall on
// that way out too.
bool CallState(const std::function<bool(StateSurface&)>& call)
{
    SystemModule& module = GetSystemModule();
    StateSurface* state = module.m_transition.GetState();
    if (!state) {
        return false;
    }
    StateCallScope scope(module.m_insideStateCall);
    try {
        return call(*state);
    } catch (const System::UnwrapState&) {
        return false;
    }
}

namespace System {

void HandleInput(UserInput& input)
{
    SystemModule& module = GetSystemModule();
    // Recorded before the modal check, so the device type stays current while the text-entry page
    // is open.
    module.m_inputDeviceType = input.GetDeviceType();
    // The text-entry page is modal: the state sees nothing while it is open.
    if (HandleTextInputDialog(input)) {
        return;
    }
    if (!module.m_error && module.m_transition.GetState()) {
        CallState([&input](StateSurface& state) { return state.HandleInput(input); });
    }
}

void Update(float dt)
{
    SystemModule& module = GetSystemModule();
    PumpWorkQueues();
    std::string workerError;
    // A failure on the worker is collected here and reported from the thread that runs the update.
    if (TakeWorkerError(workerError)) {
        ReportError("Worker thread: " + workerError);
    }

    float step = ApplyUpdateSwitches(module, dt);
    // Capped after the switches, so speed-up cannot exceed it either: 1/60 s times 20 is about
    // 0.33 and becomes 0.1.
    step = std::min(step, kMaximumStep);
    module.m_totalTime += step;

    if (module.m_assetHandler) {
        module.m_assetHandler->Update();
    }
    UpdateNotifications(step);
    DebugDraw::UpdateAll(step);
    // The asset handler, notifications and debug drawing above still run after an error; the game
    // hook, transition, audio and state below do not.
    if (module.m_error) {
        return;
    }

    if (module.m_hooks.m_gameUpdateHook) {
        module.m_hooks.m_gameUpdateHook();
    }
    if (module.m_transition.IsInProgress()) {
        UpdateTransition(step);
    }
    // Built after UpdateTransition, so the state is told whether a transition is still running
    // now, not whether one was at the start of the update.
    const FrameTime time{step, static_cast<double>(module.m_totalTime), module.m_transition.IsInProgress()};

    // Uses the raw dt, so the debug switches and the cap do not distort the rate: 0.02 s gives 50.
    // A dt of 0 counts as rate 0 to avoid the division.
    PerfOverlay::AddStepRate(dt == 0.0f ? 0.0f : 1.0f / dt);
    PerfOverlay::Update(time);
    if (module.m_backends.m_updateAudio) {
        module.m_backends.m_updateAudio(step);
    }

    // Asked again here because the transition may have changed the state a few lines above.
    if (module.m_transition.GetState()) {
        try {
            CallState([&time](StateSurface& state) {
                state.Update(time);
                return true;
            });
        } catch (const AssertReleaseError& error) {
            ReportError(error.what());
        }
    }
    UpdateInlineIndicators(time);
}

void PreRender(RenderContext& context)
{
    SystemModule& module = GetSystemModule();
    if (module.m_error || !module.m_transition.GetState()) {
        return;
    }
    PrepareRenderContext(module, context);
    CallState([&context](StateSurface& state) {
        state.PreRender(context);
        return true;
    });
}

void RenderView(RenderContext& context)
{
    SystemModule& module = GetSystemModule();
    PrepareRenderContext(module, context);
    const ScreenLayout& layout = context.GetScreenLayout();
    // The cameras are set for each view before the state draws, since each screen has its own
    // layout.
    if (module.m_quadBatch) {
        module.m_quadBatch->SetCamera(Camera(Matrix4::Identity(), layout, true, -1024.0f, 1024.0f));
    }
    if (module.m_primitiveBatch) {
        module.m_primitiveBatch->SetScreenCamera(layout);
    }
    if (!module.m_error && module.m_transition.GetState()) {
        CallState([&context](StateSurface& state) {
            state.Render(context);
            return true;
        });
    }
    // Drawn after the state so that it covers it, and before the notifications, text-entry page
    // and debug drawing, which stay visible during a fade.
    DrawFade(module, layout);
    DrawNotifications(context);
    DrawTextInputDialog(context);
    if (DebugDraw::Exists()) {
        DebugDraw::RenderView(context);
    }
}

void ErrorSink(const std::string& text, int level)
{
    SystemModule& module = GetSystemModule();
    uint32_t color = GetWhiteColor();
    float lifetime = 10.0f;
    if (level >= 4 && level <= 6) {
        color = GetRedColor();
        lifetime = 1000.0f;
    } else if (level == 3) {
        color = GetYellowColor();
        lifetime = 60.0f;
    }

    const bool mainThread = IsMainThread();
    const bool fatal = level >= 5;
    // Must come before the throws below, which leave the function. Level 4 switches to the error
    // state and returns; with a debugger attached, a fatal level does not switch.
    if (level >= 4 && level <= 6 && mainThread && !(fatal && IsDebuggerAttached())) {
        HandleMessage(SystemMessage{kMessageChangeStateNow, kStateErrorState});
    }
    // Levels below 4 are logged on screen only while m_showLog is on. The box is taken from the
    // last screen layout, hence the check that a screen exists.
    if ((module.m_switches.m_showLog || level >= 4) && DebugDraw::Exists() && GetScreenCount() > 0) {
        const fpRect& visible = GetLastScreenLayout().visibleRect;
        const fpRect box(visible.x + 10.0f, visible.y + 100.0f, visible.w, visible.h);
        DebugDraw::GetCurrent().Log(text, kErrorLogChannel, box, color, lifetime);
    }
    if (!fatal || IsDebuggerAttached()) {
        return;
    }
    if (mainThread) {
        // UnwrapState may be thrown only under CallState, which catches it. Elsewhere MainError
        // travels up to RunProgram, which shows the error dialog and ends the program.
        if (module.m_insideStateCall) {
            module.m_error = true;
            throw UnwrapState();
        }
        throw MainError(text);
    }
    PrintConsoleLine(text);
    // Off the main thread there is no state call to unwind, so the text is printed and an ordinary
    // runtime_error is thrown.
    throw std::runtime_error(text);
}

std::shared_ptr<IIndicator> CreateInlineIndicator(const std::string& action, int pixelHeight)
{
    SystemModule& module = GetSystemModule();
    if (!module.m_hooks.m_createIndicator) {
        return nullptr;
    }
    std::shared_ptr<IIndicator> indicator =
        module.m_hooks.m_createIndicator(module.m_menuComponents.get(), action, std::string(), 1, 0);
    if (!indicator) {
        return nullptr;
    }
    const float height = static_cast<float>(pixelHeight);
    const float boundsHeight = indicator->GetBounds().h;
    // Shrinks but does not enlarge: bounds 48 high with a pixelHeight of 32 get scale 0.667. A
    // pixelHeight of 0 or less keeps the natural size.
    if (pixelHeight > 0 && boundsHeight > height && module.m_hooks.m_setIndicatorScale) {
        module.m_hooks.m_setIndicatorScale(*indicator, height / boundsHeight);
    }
    // The list holds weak references, so the indicator lives only as long as someone else keeps
    // the returned pointer.
    module.m_inlineIndicators.push_back(indicator);
    return indicator;
}

void UpdateInlineIndicators(const FrameTime& time)
{
    SystemModule& module = GetSystemModule();
    bool anyAlive = false;
    for (const std::weak_ptr<IIndicator>& reference : module.m_inlineIndicators) {
        if (std::shared_ptr<IIndicator> indicator = reference.lock()) {
            anyAlive = true;
            if (module.m_hooks.m_updateIndicator) {
                module.m_hooks.m_updateIndicator(*indicator, time);
            }
        }
    }
    // Expired entries are skipped one by one but removed only together, once no indicator is left
    // alive.
    if (!anyAlive) {
        module.m_inlineIndicators.clear();
    }
}

} // namespace System

} // namespace zov
