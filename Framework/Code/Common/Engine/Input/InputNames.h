#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zov {

// The input vocabulary. Every physical input has a name ("Key.Space",
// "Gamepad.A", "Gamepad.LeftStickUp"); binding files map those names to action
// names. The tables are fixed and built on first use; every lookup is pure and
// may run on any thread.

// A named button, 0 to 133: 0-100 keyboard keys, 101-105 mouse buttons, 106-120
// gamepad buttons, 121-130 stick directions and triggers (derived from the
// analogue axes), 131-133 placeholders that no device produces.
using InputButton = int32_t;
// An analogue axis, 0 to 9: 0-3 the mouse, 4-7 the sticks, 8-9 the triggers.
using InputAxis = int32_t;

constexpr InputButton kInputButtonCount = 134;
constexpr InputButton kInputButtonNone = 134;
constexpr InputAxis kInputAxisCount = 10;
constexpr InputAxis kInputAxisNone = 10;

// Buttons named by the code itself.
constexpr InputButton kInputButtonMouseLeft = 101;
constexpr InputButton kInputButtonGamepadFirst = 106;
constexpr InputButton kInputButtonLeftStickUp = 121;
constexpr InputButton kInputButtonLeftStickDown = 122;
constexpr InputButton kInputButtonLeftStickLeft = 123;
constexpr InputButton kInputButtonLeftStickRight = 124;
constexpr InputButton kInputButtonRightStickUp = 125;
constexpr InputButton kInputButtonRightStickDown = 126;
constexpr InputButton kInputButtonRightStickLeft = 127;
constexpr InputButton kInputButtonRightStickRight = 128;
constexpr InputButton kInputButtonLeftTrigger = 129;
constexpr InputButton kInputButtonRightTrigger = 130;

// Axes named by the code itself.
constexpr InputAxis kInputAxisMouseX = 0;
constexpr InputAxis kInputAxisMouseY = 1;
constexpr InputAxis kInputAxisMouseHover = 2;
constexpr InputAxis kInputAxisMouseWheel = 3;
constexpr InputAxis kInputAxisLeftX = 4;
constexpr InputAxis kInputAxisLeftY = 5;
constexpr InputAxis kInputAxisRightX = 6;
constexpr InputAxis kInputAxisRightY = 7;
constexpr InputAxis kInputAxisTriggerLeft = 8;
constexpr InputAxis kInputAxisTriggerRight = 9;

// Every gamepad-side input name begins with this; binding contexts use it to
// tell gamepad bindings from the others.
constexpr std::string_view kGamepadInputPrefix = "Gamepad.";

// The flag word of an action in the input snapshot.
constexpr uint32_t kInputDown = 1;        // held during this step
constexpr uint32_t kInputPressed = 2;     // went down during this step
constexpr uint32_t kInputReleased = 4;    // went up during this step
constexpr uint32_t kInputRepeat = 8;      // key-repeat tick
constexpr uint32_t kInputHeld = 16;       // held by a source that reports holding every step
constexpr uint32_t kInputRefreshed = 32;  // that source reported the hold in this step
constexpr uint32_t kInputDigital = 64;    // driven by a digital button in this step
constexpr uint32_t kInputAvailable = 128; // bound to an input of the current device family
// The bits that queries test and consume.
constexpr uint32_t kInputTriggerBits = kInputDown | kInputPressed | kInputReleased | kInputRepeat;

// The button id of an input name (exact characters, case matters);
// kInputButtonNone for a name not in the table.
InputButton GetInputButtonId(std::string_view name);
// The input name of a button id; an empty text for an id without a name.
// The reference stays valid for the program's life.
const std::string& GetInputButtonName(InputButton button);

// The axis id of an axis name; kInputAxisNone for a name not in the table.
InputAxis GetAnalogueAxisId(std::string_view name);
// The name of an axis id; an empty text for an id without a name.
const std::string& GetAnalogueAxisName(InputAxis axis);

// The button a signed reading of a stick or trigger axis stands for (0 counts
// as positive): the stick directions for 4-7, the triggers for 8 and 9,
// kInputButtonNone for every other axis.
InputButton GetStickDirectionButton(InputAxis axis, float value);

// The trigger bits a word of the definition files asks for: "down" 1,
// "pressed" 2, "released" 4, "repeat" 8, "all" 15; any other word is "down".
uint32_t ParseInputTrigger(std::string_view word);

} // namespace zov
