#pragma once

#include "InputDeviceType.h"
#include "InputNames.h"

#include <SDL.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

// Private to the SDL input layer: its module state, shared by its source files.

namespace zov {

class ConfigFile;
class InputContext;
class InputHandler;

// One open game controller. The layer owns both handles and closes them when
// the controller is removed or the layer shuts down.
struct ControllerRecord
{
    SDL_JoystickID instanceId = -1;
    std::string name;
    SDL_GameController* controller = nullptr;
    SDL_Haptic* haptic = nullptr; // null when the device cannot rumble
    InputDeviceType deviceType = InputDeviceGamepadGeneric;
};

struct SdlInputState
{
    static constexpr int32_t kNoScancode = SDL_NUM_SCANCODES;

    std::shared_ptr<InputHandler> handler;
    std::shared_ptr<InputContext> controls;
    std::shared_ptr<ConfigFile> gamepadMappings;
    std::unordered_map<SDL_JoystickID, ControllerRecord> controllers;
    // The controller that rumble goes to; -1 before any controller.
    SDL_JoystickID currentController = -1;
    bool focus = true;
    bool pointerScripted = false; // SetPointerScripted
    // The system pointer is over the window (until the window reports it left).
    bool pointerInside = true;
    float windowX = 0.0f;
    float windowY = 0.0f;
    float mouseActivity = 0.0f;
    std::array<InputButton, SDL_NUM_SCANCODES + 1> scancodeToButton{};
    std::array<int32_t, kInputButtonCount + 1> buttonToScancode{};

    SdlInputState()
    {
        scancodeToButton.fill(kInputButtonNone);
        buttonToScancode.fill(kNoScancode);
    }
};

// The one module state; reset by ShutdownInput.
SdlInputState& GetSdlInputState();

// The GUID text of a joystick: 32 lower-case hex digits.
std::string GetJoystickGuidString(SDL_JoystickGUID guid);
// The first gamepad mapping line that begins with the GUID text, else the first
// that begins with it without its name checksum; empty when there is none.
std::string FindControllerMapping(const std::string& guid);

bool OnJoystickAdded(int32_t deviceIndex);
bool OnJoystickRemoved(SDL_JoystickID instanceId);
// Closes the handles of every open controller and forgets them.
void CloseAllControllers();

} // namespace zov
