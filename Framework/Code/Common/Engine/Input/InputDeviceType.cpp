/*
 * Converts device types to and from text through one table whose row number is the enum value, so
 * a new type needs its row at the matching position.
 */
#include "InputDeviceType.h"

#include <array>
#include <ostream>

namespace zov {
namespace {

struct DeviceWords
{
    const char* parsed;  // as definition files write it
    const char* printed; // null: printed as its number
};

// Indexed by the type.
constexpr std::array<DeviceWords, 11> kDeviceWords = {{
    {nullptr, "UNKNOWN"},
    {"mouse_and_keyboard", "MOUSE_AND_KEYBOARD"},
    {"gamepad_generic", "GAMEPAD_GENERIC"},
    {"gamepad_nds", "GAMEPAD_NDS"},
    {"gamepad_wii", "GAMEPAD_WII"},
    {"gamepad_nx_joycon", nullptr},
    {"gamepad_snes", "GAMEPAD_SNES"},
    {"gamepad_xbox", "GAMEPAD_XBOX"},
    {"gamepad_playstation", "GAMEPAD_PLAYSTATION"},
    {"gamepad_playstation_vita", "GAMEPAD_PLAYSTATION_VITA"},
    {"touchscreen", "TOUCHSCREEN"},
}};

} // namespace

InputDeviceType ParseInputDeviceType(std::string_view text)
{
    // Row 0 has no parsed word, and comparing text with a null pointer would be undefined, so the
    // search starts at 1.
    for (size_t i = 1; i < kDeviceWords.size(); ++i) {
        if (text == kDeviceWords[i].parsed) {
            return InputDeviceType(i);
        }
    }
    return InputDeviceUnknown;
}

std::ostream& operator<<(std::ostream& stream, InputDeviceType type)
{
    const int32_t value = type;
    // The range test must come before the table access. Type 5 passes it but has no printed word,
    // so it comes out as "5".
    if (value >= 0 && value < int32_t(kDeviceWords.size()) && kDeviceWords[size_t(value)].printed) {
        return stream << kDeviceWords[size_t(value)].printed;
    }
    // Writes the integer copy; streaming type itself would call this operator again without end.
    return stream << value;
}

bool IsGamepadDeviceType(InputDeviceType type)
{
    // Relies on the gamepad types being numbered without a gap, 2 to 9.
    return type >= InputDeviceGamepadGeneric && type <= InputDeviceGamepadPlaystationVita;
}

bool IsPointerDeviceType(InputDeviceType type)
{
    return type == InputDeviceMouseAndKeyboard || type == InputDeviceTouchscreen;
}

InputDeviceType GetDefaultInputDeviceType()
{
    return InputDeviceMouseAndKeyboard;
}

} // namespace zov
