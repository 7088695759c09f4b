/*
 * Translates between the input names used by binding files and the integer ids the engine works
 * with, in both directions, for buttons and for axes. Two fixed name lists are the source: an id
 * indexes its list directly, while a name goes through a hash index that is built from the same
 * list on the first lookup. Names not found give the matching None id, and ids outside a list give
 * an empty name, so callers need no error path. Two further helpers turn a signed axis reading
 * into a button id and a trigger word into flag bits.
 */
#include "InputNames.h"

#include <array>
#include <string>
#include <unordered_map>

namespace zov {
namespace {

// Position in the list is the id.
const std::array<std::string, kInputButtonCount>& ButtonNames()
{
    // The order must agree with the id constants in the header: Key.Up is 0, Key.Z 29, Key.0 30,
    // Mouse.Left 101, Gamepad.A 106, Gamepad.LeftStickUp 121. Inserting or moving a name shifts
    // the ids after it. Too many names fail to compile, but too few do not: the last places would
    // silently hold empty strings.
    static const std::array<std::string, kInputButtonCount> names = {
        "Key.Up",
        "Key.Down",
        "Key.Left",
        "Key.Right",
        "Key.A",
        "Key.B",
        "Key.C",
        "Key.D",
        "Key.E",
        "Key.F",
        "Key.G",
        "Key.H",
        "Key.I",
        "Key.J",
        "Key.K",
        "Key.L",
        "Key.M",
        "Key.N",
        "Key.O",
        "Key.P",
        "Key.Q",
        "Key.R",
        "Key.S",
        "Key.T",
        "Key.U",
        "Key.V",
        "Key.W",
        "Key.X",
        "Key.Y",
        "Key.Z",
        "Key.0",
        "Key.1",
        "Key.2",
        "Key.3",
        "Key.4",
        "Key.5",
        "Key.6",
        "Key.7",
        "Key.8",
        "Key.9",
        "Key.Backspace",
        "Key.Tab",
        "Key.Return",
        "Key.Pause",
        "Key.Escape",
        "Key.Space",
        "Key.Comma",
        "Key.Minus",
        "Key.Period",
        "Key.Equals",
        "Key.Slash",
        "Key.LeftBracket",
        "Key.RightBracket",
        "Key.Delete",
        "Key.Insert",
        "Key.Home",
        "Key.End",
        "Key.PageUp",
        "Key.PageDown",
        "Key.Numpad0",
        "Key.Numpad1",
        "Key.Numpad2",
        "Key.Numpad3",
        "Key.Numpad4",
        "Key.Numpad5",
        "Key.Numpad6",
        "Key.Numpad7",
        "Key.Numpad8",
        "Key.Numpad9",
        "Key.NumpadPeriod",
        "Key.NumpadDivide",
        "Key.NumpadMultiply",
        "Key.NumpadMinus",
        "Key.NumpadPlus",
        "Key.NumpadEnter",
        "Key.NumpadEquals",
        "Key.F1",
        "Key.F2",
        "Key.F3",
        "Key.F4",
        "Key.F5",
        "Key.F6",
        "Key.F7",
        "Key.F8",
        "Key.F9",
        "Key.F10",
        "Key.F11",
        "Key.F12",
        "Key.F13",
        "Key.F14",
        "Key.F15",
        "Key.NumLock",
        "Key.CapsLock",
        "Key.ScrollLock",
        "Key.PrintScreen",
        "Key.RightShift",
        "Key.LeftShift",
        "Key.RightCtrl",
        "Key.LeftCtrl",
        "Key.RightAlt",
        "Key.LeftAlt",
        "Mouse.Left",
        "Mouse.Right",
        "Mouse.Middle",
        "Mouse.Extra1",
        "Mouse.Extra2",
        "Gamepad.A",
        "Gamepad.B",
        "Gamepad.X",
        "Gamepad.Y",
        "Gamepad.Back",
        "Gamepad.Guide",
        "Gamepad.Start",
        "Gamepad.LeftStick",
        "Gamepad.RightStick",
        "Gamepad.LeftShoulder",
        "Gamepad.RightShoulder",
        "Gamepad.DpadUp",
        "Gamepad.DpadDown",
        "Gamepad.DpadLeft",
        "Gamepad.DpadRight",
        "Gamepad.LeftStickUp",
        "Gamepad.LeftStickDown",
        "Gamepad.LeftStickLeft",
        "Gamepad.LeftStickRight",
        "Gamepad.RightStickUp",
        "Gamepad.RightStickDown",
        "Gamepad.RightStickLeft",
        "Gamepad.RightStickRight",
        "Gamepad.LeftTrigger",
        "Gamepad.RightTrigger",
        "Dummy.MousePan",
        "Dummy.MouseLeftClick",
        "Dummy.MouseDrag",
    };
    return names;
}

const std::array<std::string, kInputAxisCount>& AxisNames()
{
    // Same rule as for the buttons: the position must match the kInputAxis constants, so
    // Mouse.Wheel stays at 3 and Gamepad.AnalogueLeftX at 4.
    static const std::array<std::string, kInputAxisCount> names = {
        "Mouse.X",
        "Mouse.Y",
        "Mouse.Hover",
        "Mouse.Wheel",
        "Gamepad.AnalogueLeftX",
        "Gamepad.AnalogueLeftY",
        "Gamepad.AnalogueRightX",
        "Gamepad.AnalogueRightY",
        "Gamepad.TriggerLeft",
        "Gamepad.TriggerRight",
    };
    return names;
}

// Name-to-id map over a name list; the views point into the list's statics.
template <size_t N>
std::unordered_map<std::string_view, int32_t> MakeIndex(const std::array<std::string, N>& names)
{
    // The keys are views and own no characters, so the list passed in must outlive the index; a
    // temporary array would leave them dangling. Should a name occur twice, emplace keeps the
    // first, lower id.
    std::unordered_map<std::string_view, int32_t> index;
    index.reserve(N);
    for (size_t i = 0; i < N; ++i) {
        index.emplace(names[i], int32_t(i));
    }
    return index;
}

const std::string& EmptyName()
{
    // A static object, because the name getters return references and need something that outlives
    // the call.
    static const std::string empty;
    return empty;
}

} // namespace

InputButton GetInputButtonId(std::string_view name)
{
    // Built once, on the first call; C++ makes that initialisation thread-safe, and afterwards the
    // map is only read, so concurrent lookups need no lock.
    static const std::unordered_map<std::string_view, int32_t> index = MakeIndex(ButtonNames());
    const auto found = index.find(name);
    // The None id is 134, one past the last button, so passing it on to GetInputButtonName yields
    // the empty name instead of reading outside the list.
    return found == index.end() ? kInputButtonNone : found->second;
}

const std::string& GetInputButtonName(InputButton button)
{
    // Checked before the cast to size_t, since a negative id would otherwise become a huge index.
    if (button < 0 || button >= kInputButtonCount) {
        return EmptyName();
    }
    return ButtonNames()[size_t(button)];
}

InputAxis GetAnalogueAxisId(std::string_view name)
{
    static const std::unordered_map<std::string_view, int32_t> index = MakeIndex(AxisNames());
    const auto found = index.find(name);
    return found == index.end() ? kInputAxisNone : found->second;
}

const std::string& GetAnalogueAxisName(InputAxis axis)
{
    if (axis < 0 || axis >= kInputAxisCount) {
        return EmptyName();
    }
    return AxisNames()[size_t(axis)];
}

InputButton GetStickDirectionButton(InputAxis axis, float value)
{
    // Strictly below zero, so 0 and -0 both count as positive.
    const bool negative = value < 0.0f;
    switch (axis) {
    case kInputAxisLeftX:
        return negative ? kInputButtonLeftStickLeft : kInputButtonLeftStickRight;
    // On the vertical axes negative means up: axis 5 with -0.6 gives button 121 (up), with 0.6
    // button 122 (down).
    case kInputAxisLeftY:
        return negative ? kInputButtonLeftStickUp : kInputButtonLeftStickDown;
    case kInputAxisRightX:
        return negative ? kInputButtonRightStickLeft : kInputButtonRightStickRight;
    case kInputAxisRightY:
        return negative ? kInputButtonRightStickUp : kInputButtonRightStickDown;
    // The triggers have one button each, so the sign plays no part.
    case kInputAxisTriggerLeft:
        return kInputButtonLeftTrigger;
    case kInputAxisTriggerRight:
        return kInputButtonRightTrigger;
    default:
        return kInputButtonNone;
    }
}

uint32_t ParseInputTrigger(std::string_view word)
{
    if (word == "pressed") {
        return kInputPressed;
    }
    if (word == "released") {
        return kInputReleased;
    }
    if (word == "repeat") {
        return kInputRepeat;
    }
    if (word == "all") {
        return kInputTriggerBits;
    }
    // The word "down" has no branch of its own and ends here with the unknown words. The
    // comparison is exact, so "Pressed" with a capital also means down.
    return kInputDown;
}

} // namespace zov
