#pragma once

#include <cstdint>
#include <iosfwd>
#include <string_view>

namespace zov {

// The family of device the player uses right now; glyphs, hints and the
// availability of actions follow it. Definition files name the types with the
// lower-case words that ParseInputDeviceType accepts.
enum InputDeviceType : int32_t
{
    InputDeviceUnknown = 0,
    InputDeviceMouseAndKeyboard = 1,
    InputDeviceGamepadGeneric = 2,
    InputDeviceGamepadNds = 3,
    InputDeviceGamepadWii = 4,
    InputDeviceGamepadNxJoycon = 5,
    InputDeviceGamepadSnes = 6,
    InputDeviceGamepadXbox = 7,
    InputDeviceGamepadPlaystation = 8,
    InputDeviceGamepadPlaystationVita = 9,
    InputDeviceTouchscreen = 10,
};

// "mouse_and_keyboard", "gamepad_generic", ... "touchscreen", compared
// exactly; InputDeviceUnknown for any other text.
InputDeviceType ParseInputDeviceType(std::string_view text);
// The upper-case word ("MOUSE_AND_KEYBOARD"); a type without a word (5, and
// values outside 0-10) is written as its decimal number.
std::ostream& operator<<(std::ostream& stream, InputDeviceType type);

bool IsGamepadDeviceType(InputDeviceType type); // 2 to 9
bool IsPointerDeviceType(InputDeviceType type); // 1 and 10
InputDeviceType GetDefaultInputDeviceType();    // mouse and keyboard on this platform

} // namespace zov
