#pragma once

#include "InputDeviceType.h"
#include "InputNames.h"

#include <cstdint>
#include <memory>
#include <string>

union SDL_Event;
struct SDL_Cursor;

namespace zov {

class InputHandler;

// The SDL input layer: keyboard, mouse and game controllers feeding the input
// handler. Free functions over one module state that lives from InitInput to
// ShutdownInput. The program entry initialises SDL (video, game controller,
// haptic) first, passes every SDL event it does not keep for itself to
// HandleInputEvent and calls UpdateInput once per fixed step before the
// engine update. Main thread only.
//
// Presses and releases come from events, at once; held state, sticks,
// triggers and the pointer position are polled once per step. SDL's own key
// repeats are ignored: the snapshot makes its own repeat ticks.

// Keeps the handler, then builds the scancode tables and the keyboard-layout
// key names, loads and pushes the "controls" context ("controls.cfg"), opens
// the controller mapping lines ("gamepads.cfg") and installs PlayRumble as
// the handler's rumble callback. Both configurations are the user's copies
// merged over the defaults of the game-data folder "Config".
void InitInput(const std::shared_ptr<InputHandler>& handler);
// Closes every open controller and releases the module state; events and
// steps are ignored afterwards until the next InitInput.
void ShutdownInput();

// The steps of InitInput.
void BuildScancodeTables();
void BuildKeyDisplayNames();
void LoadControls();
void OpenGamepadMappings();
void InstallRumble();

// One fixed step of dt seconds: polls keys, controllers (while focused) and
// the mouse, runs InputHandler::Update, then ends the step's wheel amount.
void UpdateInput(float dt);
// Reports one SDL event to the handler; false when the event means nothing
// here (the caller may use it otherwise).
bool HandleInputEvent(const SDL_Event& event);

// Rumbles the current controller, when it can, at strength 0..1 for the
// given seconds; nothing otherwise.
void PlayRumble(float strength, float seconds);

// A colour cursor from a PNG of the game data with the hotspot in pixels;
// null (keep the system cursor) for an empty path, a missing or broken file
// and images larger than 64 by 64. The caller owns the cursor (SDL_FreeCursor).
SDL_Cursor* CreateColorCursor(const std::string& imagePath, int hotspotX, int hotspotY);
// The mouse moved, clicked or wheeled within the last 5 seconds of steps.
bool IsMouseRecentlyActive();

// The mouse id that an input script's pointer events carry; SDL's own mice
// have others.
constexpr uint32_t kScriptedMouseId = 0x5C217EDu;
// While the pointer is scripted, only pointer events carrying
// kScriptedMouseId reach the handler and the system's mouse buttons are not
// polled: a scripted run plays the same whatever the desktop's pointer does,
// moved by a person or warped by another program on the same display.
void SetPointerScripted(bool scripted);

// Table look-ups; kInputButtonNone (or kInputAxisNone) outside the tables.
InputButton ScancodeToButton(int32_t scancode);
// SDL_NUM_SCANCODES (512) for a button without a key.
int32_t ButtonToScancode(InputButton button);
InputButton MouseButtonToButton(int32_t sdlButton);
InputButton ControllerButtonToButton(int32_t sdlButton);
InputAxis ControllerAxisToAxis(int32_t sdlAxis);
// The device family of a controller by its GUID text (32 lower-case hex
// digits), found as it is or without its name checksum (see
// WithoutGuidChecksum); gamepad_generic for one not in the table.
InputDeviceType GetControllerDeviceType(const std::string& guid);
// The GUID text with its digits 5-8 zeroed. SDL 2.24 and later put a
// checksum of the device name there; the device table and the usual
// mapping lines know controllers without it.
std::string WithoutGuidChecksum(const std::string& guid);

} // namespace zov
