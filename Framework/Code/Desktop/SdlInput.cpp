/*
 * Feeds keyboard, mouse and controller input from SDL into the input handler by two roads.
 * HandleInputEvent passes on presses, releases, text and wheel amounts as they arrive, and records
 * pointer position and focus in the shared module state. UpdateInput then polls held buttons,
 * sticks and triggers, combines them with that recorded state and runs the handler for one step.
 * InitInput has to come first: without a handler, events are refused and steps do nothing.
 */
#include "SdlInput.h"
#include "SdlInputState.h"

#include "ConfigFile.h"
#include "InputContext.h"
#include "InputHandler.h"
#include "PointerMapping.h"
#include "ScreenTable.h"
#include "TextInputPage.h"
#include "UserInput.h"

#include <algorithm>

namespace zov {

namespace {

// Seconds the mouse counts as recently active after it moved, clicked or wheeled.
constexpr float kMouseActivitySeconds = 5.0f;
// Raw controller readings span -32768..32767.
constexpr float kControllerAxisScale = 1.0f / 32767.0f;

constexpr const char* kControlsContext = "controls";
constexpr const char* kControlsConfig = "controls.cfg";
constexpr const char* kGamepadsConfig = "gamepads.cfg";

// The mouse buttons in SDL's polled state mask.
struct MouseMaskButton
{
    uint32_t mask;
    InputButton button;
};
constexpr MouseMaskButton kMouseMaskButtons[] = {
    {SDL_BUTTON_LMASK, 101},  {SDL_BUTTON_RMASK, 102},  {SDL_BUTTON_MMASK, 103},
    {SDL_BUTTON_X1MASK, 104}, {SDL_BUTTON_X2MASK, 105},
};

// The state sits behind a pointer so that ShutdownInput can swap in a fresh one. The slot is
// filled from its first use on, but a reference taken before a shutdown dangles afterwards.
std::unique_ptr<SdlInputState>& StateSlot()
{
    static std::unique_ptr<SdlInputState> state = std::make_unique<SdlInputState>();
    return state;
}

// Null before InitInput and after ShutdownInput, so callers test it before use.
InputHandler* Handler()
{
    return GetSdlInputState().handler.get();
}

void PollKeyboard(InputHandler& handler)
{
    int count = 0;
    const Uint8* keys = SDL_GetKeyboardState(&count);
    if (!keys) {
        return;
    }
    const SdlInputState& state = GetSdlInputState();
    // SDL decides the length of its key array, while the table has SDL_NUM_SCANCODES + 1 places;
    // the smaller count keeps both reads in bounds.
    const int scancodes = std::min(count, int(state.scancodeToButton.size()));
    for (int scancode = 0; scancode < scancodes; ++scancode) {
        const InputButton button = state.scancodeToButton[size_t(scancode)];
        if (button != kInputButtonNone) {
            handler.HoldButton(button, keys[scancode] != 0);
        }
    }
}

// A stick as a whole; a reading outside every dead zone makes the
// controller's family the current device type.
void PollControllerStick(InputHandler& handler, const ControllerRecord& record, SDL_GameControllerAxis xAxis,
                         SDL_GameControllerAxis yAxis)
{
    const InputAxis x = ControllerAxisToAxis(xAxis);
    const InputAxis y = ControllerAxisToAxis(yAxis);
    if (x == kInputAxisNone || y == kInputAxisNone) {
        return;
    }
    // Full deflection of 32767 becomes 1.0; the lowest reading, -32768, lands a hair below -1.0.
    const float xValue = float(SDL_GameControllerGetAxis(record.controller, xAxis)) * kControllerAxisScale;
    const float yValue = float(SDL_GameControllerGetAxis(record.controller, yAxis)) * kControllerAxisScale;
    // Both axes go in together because a stick is judged as a whole. A stick at rest must not
    // switch the device type, or an idle controller would take it from the mouse in each step.
    if (handler.SetStick(x, y, xValue, yValue)) {
        handler.SetDeviceType(record.deviceType);
    }
}

void PollControllerAxis(InputHandler& handler, const ControllerRecord& record, SDL_GameControllerAxis sdlAxis)
{
    const InputAxis axis = ControllerAxisToAxis(sdlAxis);
    if (axis == kInputAxisNone) {
        return;
    }
    const float value = float(SDL_GameControllerGetAxis(record.controller, sdlAxis)) * kControllerAxisScale;
    if (handler.SetAnalogue(axis, value)) {
        handler.SetDeviceType(record.deviceType);
    }
}

void PollControllers(InputHandler& handler)
{
    const SdlInputState& state = GetSdlInputState();
    if (!state.focus) {
        return;
    }
    for (const auto& [instanceId, record] : state.controllers) {
        // Polls the run of SDL buttons from A to the last direction of the pad. Buttons numbered
        // beyond it reach the handler through events alone.
        for (int button = SDL_CONTROLLER_BUTTON_A; button <= SDL_CONTROLLER_BUTTON_DPAD_RIGHT; ++button) {
            const bool down = SDL_GameControllerGetButton(record.controller, SDL_GameControllerButton(button)) != 0;
            handler.HoldButton(ControllerButtonToButton(button), down);
        }
        PollControllerStick(handler, record, SDL_CONTROLLER_AXIS_LEFTX, SDL_CONTROLLER_AXIS_LEFTY);
        PollControllerStick(handler, record, SDL_CONTROLLER_AXIS_RIGHTX, SDL_CONTROLLER_AXIS_RIGHTY);
        PollControllerAxis(handler, record, SDL_CONTROLLER_AXIS_TRIGGERLEFT);
        PollControllerAxis(handler, record, SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
    }
}

void PollMouse(InputHandler& handler, float dt)
{
    SdlInputState& state = GetSdlInputState();
    // Only the button mask is wanted. The position comes from the recorded motion events instead,
    // so that a scripted pointer is not overridden by where the system's pointer really is.
    const uint32_t buttons = SDL_GetMouseState(nullptr, nullptr);
    for (const MouseMaskButton& entry : kMouseMaskButtons) {
        // Without focus, or while scripted, the buttons are reported as not held rather than
        // skipped, so a button held at that moment does not stay down in the polled state.
        handler.HoldButton(entry.button, state.focus && !state.pointerScripted && (buttons & entry.mask) != 0);
    }
    // Off the window the pointer keeps its last position, which must not go on
    // hovering what lies there; a scripted pointer never leaves.
    handler.SetAnalogue(kInputAxisMouseHover, state.pointerInside || state.pointerScripted ? 1.0f : 0.0f);
    // Mapped anew in each step, not when the mouse moves, so a change of screen layout moves the
    // mapped position even under a resting mouse.
    const fpVector2 position = MapWindowToScreen(GetCurrentScreenLayout(), fpVector2(state.windowX, state.windowY));
    handler.SetAnalogue(kInputAxisMouseX, position.x);
    handler.SetAnalogue(kInputAxisMouseY, position.y);
    state.mouseActivity = std::max(0.0f, state.mouseActivity - dt);
}

// True only for the four window events that change focus or pointer presence; others stay free for
// the caller.
bool OnWindowEvent(const SDL_WindowEvent& event)
{
    switch (event.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        GetSdlInputState().focus = true;
        return true;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        GetSdlInputState().focus = false;
        return true;
    case SDL_WINDOWEVENT_ENTER:
        GetSdlInputState().pointerInside = true;
        return true;
    case SDL_WINDOWEVENT_LEAVE:
        GetSdlInputState().pointerInside = false;
        return true;
    default:
        return false;
    }
}

// While a text field takes text, its editing keys join the text channel,
// repeats included, so that it need not read the key bindings.
void FeedEditingKey(InputHandler& handler, const SDL_KeyboardEvent& event)
{
    if (!SDL_IsTextInputActive()) {
        return;
    }
    switch (event.keysym.sym) {
    case SDLK_BACKSPACE:
        // The constant is a single character without a terminator, so the view is given its length
        // of 1.
        handler.GetUserInput().AppendText(std::string_view(&UserInput::kTextErase, 1));
        break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        handler.GetUserInput().AppendText(std::string_view(&UserInput::kTextConfirm, 1));
        break;
    case SDLK_ESCAPE:
        handler.GetUserInput().AppendText(std::string_view(&UserInput::kTextCancel, 1));
        break;
    default:
        break;
    }
}

bool OnTextInput(InputHandler& handler, const SDL_TextInputEvent& event)
{
    if (!SDL_IsTextInputActive()) {
        return false;
    }
    handler.GetUserInput().AppendText(event.text);
    return true;
}

// SDL starts with text input on: it is kept on only while the text-entry
// page is open, which also brings up an on-screen keyboard where there is one.
void SyncTextInput()
{
    const bool wanted = IsTextInputDialogOpen();
    // Acts only when the wanted and actual states differ, since this runs in each step and SDL
    // needs telling only on a change.
    if (wanted != (SDL_IsTextInputActive() == SDL_TRUE)) {
        if (wanted) {
            SDL_StartTextInput();
        } else {
            SDL_StopTextInput();
        }
    }
}

bool OnKey(InputHandler& handler, const SDL_KeyboardEvent& event, bool down)
{
    // Comes before the repeat check, so that a held Backspace goes on erasing text although its
    // repeats never press a button.
    if (down) {
        FeedEditingKey(handler, event);
    }
    if (event.repeat) {
        return false;
    }
    const InputButton button = ScancodeToButton(event.keysym.scancode);
    // A key without a button is still reported as handled, but it leaves the device type alone.
    if (button == kInputButtonNone) {
        return true;
    }
    handler.SetDeviceType(InputDeviceMouseAndKeyboard);
    if (down) {
        handler.PressButton(button);
    } else {
        handler.ReleaseButton(button);
    }
    return true;
}

// With a scripted pointer, lets through only events carrying the script's mouse id; otherwise any
// mouse passes.
bool IsPointerEventTaken(uint32_t mouseId)
{
    return !GetSdlInputState().pointerScripted || mouseId == kScriptedMouseId;
}

// Records the position without telling the handler. PollMouse hands it over at the next step, so
// of several motions between two steps only the last one counts.
bool OnMouseMotion(InputHandler& handler, const SDL_MouseMotionEvent& event)
{
    SdlInputState& state = GetSdlInputState();
    handler.SetDeviceType(InputDeviceMouseAndKeyboard);
    state.windowX = float(event.x);
    state.windowY = float(event.y);
    state.mouseActivity = kMouseActivitySeconds;
    return true;
}

// Passes the click on at once, so a press and release that both fall between two polls are not
// lost.
bool OnMouseButton(InputHandler& handler, const SDL_MouseButtonEvent& event, bool down)
{
    const InputButton button = MouseButtonToButton(event.button);
    if (button == kInputButtonNone) {
        return false;
    }
    handler.SetDeviceType(InputDeviceMouseAndKeyboard);
    if (down) {
        handler.PressButton(button);
    } else {
        handler.ReleaseButton(button);
    }
    GetSdlInputState().mouseActivity = kMouseActivitySeconds;
    return true;
}

// The amount stays on the wheel axis until UpdateInput has run the handler once and then clears
// it.
bool OnMouseWheel(InputHandler& handler, const SDL_MouseWheelEvent& event)
{
    handler.SetDeviceType(InputDeviceMouseAndKeyboard);
    handler.SetAnalogue(kInputAxisMouseWheel, float(event.y));
    GetSdlInputState().mouseActivity = kMouseActivitySeconds;
    return true;
}

// Accepts a button only from a controller that OnJoystickAdded has recorded, since the device type
// is read from its record.
bool OnControllerButton(InputHandler& handler, const SDL_ControllerButtonEvent& event, bool down)
{
    const InputButton button = ControllerButtonToButton(event.button);
    if (button == kInputButtonNone) {
        return false;
    }
    SdlInputState& state = GetSdlInputState();
    const auto found = state.controllers.find(event.which);
    if (found == state.controllers.end()) {
        return false;
    }
    handler.SetDeviceType(found->second.deviceType);
    if (down) {
        handler.PressButton(button);
    } else {
        handler.ReleaseButton(button);
    }
    // Rumble follows the controller pressed or released last, so with two connected it goes to the
    // one in use.
    state.currentController = event.which;
    return true;
}

} // namespace

SdlInputState& GetSdlInputState()
{
    return *StateSlot();
}

// The order matters: the later steps fetch the handler from the state, so it is stored first, and
// BuildKeyDisplayNames looks up scancodes that BuildScancodeTables must have filled in.
void InitInput(const std::shared_ptr<InputHandler>& handler)
{
    GetSdlInputState().handler = handler;
    BuildScancodeTables();
    BuildKeyDisplayNames();
    LoadControls();
    OpenGamepadMappings();
    InstallRumble();
}

void ShutdownInput()
{
    // The records hold plain SDL handles that no destructor closes, so they must be closed before
    // the state holding them is replaced. The replacement also drops this layer's share of the
    // handler.
    CloseAllControllers();
    StateSlot() = std::make_unique<SdlInputState>();
}

void BuildKeyDisplayNames()
{
    InputHandler* handler = Handler();
    if (!handler) {
        return;
    }
    InputHandler::KeyDisplayNames names;
    for (InputButton button = 0; button < kInputButtonCount; ++button) {
        const int32_t scancode = ButtonToScancode(button);
        if (scancode == SdlInputState::kNoScancode) {
            continue;
        }
        const std::string& input = GetInputButtonName(button);
        // A scancode names a place on the keyboard and the keycode what the current layout puts
        // there. On a French layout the place of the US Q key is therefore shown as "A".
        const char* keyName = SDL_GetKeyName(SDL_GetKeyFromScancode(SDL_Scancode(scancode)));
        if (!input.empty() && keyName && keyName[0] != '\0') {
            names.emplace(input, keyName);
        }
    }
    handler->SetKeyDisplayNames(std::move(names));
}

void LoadControls()
{
    InputHandler* handler = Handler();
    if (!handler) {
        return;
    }
    auto controls = std::make_shared<InputContext>(kControlsContext, kControlsConfig);
    // Loaded before it is added and pushed, so the handler is never given the context without its
    // bindings.
    controls->Load();
    handler->AddContext(controls);
    handler->PushContext(kControlsContext);
    GetSdlInputState().controls = std::move(controls);
}

void OpenGamepadMappings()
{
    // FindControllerMapping finds nothing until this is open, so it belongs before the first
    // controller event.
    GetSdlInputState().gamepadMappings = ConfigFile::Open(kGamepadsConfig, InputContext::kDefaultsFolder, true);
}

void InstallRumble()
{
    if (InputHandler* handler = Handler()) {
        handler->SetRumbleCallback(PlayRumble);
    }
}

// Polling comes before InputHandler::Update so that the step works on current readings, and the
// wheel is cleared after it so that the step still sees the amount. Text input is synchronised
// first, which lets a page opened in the last step receive the text that follows.
void UpdateInput(float dt)
{
    InputHandler* handler = Handler();
    if (!handler) {
        return;
    }
    SyncTextInput();
    PollKeyboard(*handler);
    PollControllers(*handler);
    PollMouse(*handler, dt);
    handler->Update(dt);
    // A wheel movement counts for exactly one step, also where a dead zone
    // configured for the wheel refuses to store the 0.
    if (!handler->SetAnalogue(kInputAxisMouseWheel, 0.0f)) {
        handler->GetUserInput().SetAxis(kInputAxisMouseWheel, 0.0f);
    }
}

bool HandleInputEvent(const SDL_Event& event)
{
    InputHandler* handler = Handler();
    if (!handler) {
        return false;
    }
    switch (event.type) {
    case SDL_WINDOWEVENT:
        return OnWindowEvent(event.window);
    case SDL_KEYDOWN:
        return OnKey(*handler, event.key, true);
    case SDL_KEYUP:
        return OnKey(*handler, event.key, false);
    case SDL_TEXTINPUT:
        return OnTextInput(*handler, event.text);
    case SDL_MOUSEMOTION:
        // A pointer event that is not taken yields false without reaching the handler, because the
        // second call is then skipped.
        return IsPointerEventTaken(event.motion.which) && OnMouseMotion(*handler, event.motion);
    case SDL_MOUSEBUTTONDOWN:
        return IsPointerEventTaken(event.button.which) && OnMouseButton(*handler, event.button, true);
    case SDL_MOUSEBUTTONUP:
        return IsPointerEventTaken(event.button.which) && OnMouseButton(*handler, event.button, false);
    case SDL_MOUSEWHEEL:
        return IsPointerEventTaken(event.wheel.which) && OnMouseWheel(*handler, event.wheel);
    case SDL_JOYDEVICEADDED:
        // The field holds a device index when a joystick is added but an instance id when one is
        // removed; the two are not interchangeable.
        return OnJoystickAdded(event.jdevice.which);
    case SDL_JOYDEVICEREMOVED:
        return OnJoystickRemoved(event.jdevice.which);
    case SDL_CONTROLLERBUTTONDOWN:
        return OnControllerButton(*handler, event.cbutton, true);
    case SDL_CONTROLLERBUTTONUP:
        return OnControllerButton(*handler, event.cbutton, false);
    default:
        return false;
    }
}

void SetPointerScripted(bool scripted)
{
    GetSdlInputState().pointerScripted = scripted;
}

// Each event sets the counter to 5 seconds and PollMouse takes off dt per step, so at 60 steps a
// second this stays true for about 300 steps after the last one.
bool IsMouseRecentlyActive()
{
    return GetSdlInputState().mouseActivity > 0.0f;
}

} // namespace zov
