/*
 * Translates SDL's keyboard, mouse and controller numbers into the engine's button and axis ids,
 * and a controller's GUID into a device family. Keys go through two arrays in the shared
 * SdlInputState, one per direction, which BuildScancodeTables fills; it must run before
 * ScancodeToButton or ButtonToScancode can give useful answers. Mouse buttons, controller buttons
 * and axes need no setup: they are range-checked, then mapped by a constant table or an offset.
 * The GUID table builds itself on first use. Numbers outside a mapped range come back as a "none"
 * value, an unlisted GUID as the generic gamepad.
 */
#include "SdlInput.h"
#include "SdlInputState.h"

#include <string_view>
#include <unordered_map>

// The fixed tables of the SDL input layer: scancodes, mouse and controller
// buttons, controller axes and the device families of known controllers.

namespace zov {

namespace {

// One row is written in both directions by BuildScancodeTables, so a name or scancode listed twice
// would overwrite what the earlier row stored.
struct KeyScancode
{
    // Text rather than an id, because GetInputButtonId looks the id up at run time while the table
    // is constexpr; the spelling has to be one that lookup knows.
    const char* input;
    // Used directly as an index into scancodeToButton, so it has to be below that array's size.
    SDL_Scancode scancode;
};

// Every keyboard button and the USB HID key it is; all other scancodes are ignored.
constexpr KeyScancode kKeyScancodes[] = {
    {"Key.Up", SDL_SCANCODE_UP},
    {"Key.Down", SDL_SCANCODE_DOWN},
    {"Key.Left", SDL_SCANCODE_LEFT},
    {"Key.Right", SDL_SCANCODE_RIGHT},
    {"Key.A", SDL_SCANCODE_A},
    {"Key.B", SDL_SCANCODE_B},
    {"Key.C", SDL_SCANCODE_C},
    {"Key.D", SDL_SCANCODE_D},
    {"Key.E", SDL_SCANCODE_E},
    {"Key.F", SDL_SCANCODE_F},
    {"Key.G", SDL_SCANCODE_G},
    {"Key.H", SDL_SCANCODE_H},
    {"Key.I", SDL_SCANCODE_I},
    {"Key.J", SDL_SCANCODE_J},
    {"Key.K", SDL_SCANCODE_K},
    {"Key.L", SDL_SCANCODE_L},
    {"Key.M", SDL_SCANCODE_M},
    {"Key.N", SDL_SCANCODE_N},
    {"Key.O", SDL_SCANCODE_O},
    {"Key.P", SDL_SCANCODE_P},
    {"Key.Q", SDL_SCANCODE_Q},
    {"Key.R", SDL_SCANCODE_R},
    {"Key.S", SDL_SCANCODE_S},
    {"Key.T", SDL_SCANCODE_T},
    {"Key.U", SDL_SCANCODE_U},
    {"Key.V", SDL_SCANCODE_V},
    {"Key.W", SDL_SCANCODE_W},
    {"Key.X", SDL_SCANCODE_X},
    {"Key.Y", SDL_SCANCODE_Y},
    {"Key.Z", SDL_SCANCODE_Z},
    {"Key.0", SDL_SCANCODE_0},
    {"Key.1", SDL_SCANCODE_1},
    {"Key.2", SDL_SCANCODE_2},
    {"Key.3", SDL_SCANCODE_3},
    {"Key.4", SDL_SCANCODE_4},
    {"Key.5", SDL_SCANCODE_5},
    {"Key.6", SDL_SCANCODE_6},
    {"Key.7", SDL_SCANCODE_7},
    {"Key.8", SDL_SCANCODE_8},
    {"Key.9", SDL_SCANCODE_9},
    {"Key.Return", SDL_SCANCODE_RETURN},
    {"Key.Escape", SDL_SCANCODE_ESCAPE},
    {"Key.Backspace", SDL_SCANCODE_BACKSPACE},
    {"Key.Tab", SDL_SCANCODE_TAB},
    {"Key.Space", SDL_SCANCODE_SPACE},
    {"Key.Minus", SDL_SCANCODE_MINUS},
    {"Key.Equals", SDL_SCANCODE_EQUALS},
    {"Key.LeftBracket", SDL_SCANCODE_LEFTBRACKET},
    {"Key.RightBracket", SDL_SCANCODE_RIGHTBRACKET},
    {"Key.Comma", SDL_SCANCODE_COMMA},
    {"Key.Period", SDL_SCANCODE_PERIOD},
    {"Key.Slash", SDL_SCANCODE_SLASH},
    {"Key.CapsLock", SDL_SCANCODE_CAPSLOCK},
    {"Key.F1", SDL_SCANCODE_F1},
    {"Key.F2", SDL_SCANCODE_F2},
    {"Key.F3", SDL_SCANCODE_F3},
    {"Key.F4", SDL_SCANCODE_F4},
    {"Key.F5", SDL_SCANCODE_F5},
    {"Key.F6", SDL_SCANCODE_F6},
    {"Key.F7", SDL_SCANCODE_F7},
    {"Key.F8", SDL_SCANCODE_F8},
    {"Key.F9", SDL_SCANCODE_F9},
    {"Key.F10", SDL_SCANCODE_F10},
    {"Key.F11", SDL_SCANCODE_F11},
    {"Key.F12", SDL_SCANCODE_F12},
    {"Key.F13", SDL_SCANCODE_F13},
    {"Key.F14", SDL_SCANCODE_F14},
    {"Key.F15", SDL_SCANCODE_F15},
    {"Key.PrintScreen", SDL_SCANCODE_PRINTSCREEN},
    {"Key.ScrollLock", SDL_SCANCODE_SCROLLLOCK},
    {"Key.Pause", SDL_SCANCODE_PAUSE},
    {"Key.Insert", SDL_SCANCODE_INSERT},
    {"Key.Home", SDL_SCANCODE_HOME},
    {"Key.PageUp", SDL_SCANCODE_PAGEUP},
    {"Key.Delete", SDL_SCANCODE_DELETE},
    {"Key.End", SDL_SCANCODE_END},
    {"Key.PageDown", SDL_SCANCODE_PAGEDOWN},
    {"Key.NumLock", SDL_SCANCODE_NUMLOCKCLEAR},
    {"Key.NumpadDivide", SDL_SCANCODE_KP_DIVIDE},
    {"Key.NumpadMultiply", SDL_SCANCODE_KP_MULTIPLY},
    {"Key.NumpadMinus", SDL_SCANCODE_KP_MINUS},
    {"Key.NumpadPlus", SDL_SCANCODE_KP_PLUS},
    {"Key.NumpadEnter", SDL_SCANCODE_KP_ENTER},
    {"Key.Numpad1", SDL_SCANCODE_KP_1},
    {"Key.Numpad2", SDL_SCANCODE_KP_2},
    {"Key.Numpad3", SDL_SCANCODE_KP_3},
    {"Key.Numpad4", SDL_SCANCODE_KP_4},
    {"Key.Numpad5", SDL_SCANCODE_KP_5},
    {"Key.Numpad6", SDL_SCANCODE_KP_6},
    {"Key.Numpad7", SDL_SCANCODE_KP_7},
    {"Key.Numpad8", SDL_SCANCODE_KP_8},
    {"Key.Numpad9", SDL_SCANCODE_KP_9},
    {"Key.Numpad0", SDL_SCANCODE_KP_0},
    {"Key.NumpadPeriod", SDL_SCANCODE_KP_PERIOD},
    {"Key.NumpadEquals", SDL_SCANCODE_KP_EQUALS},
    {"Key.LeftCtrl", SDL_SCANCODE_LCTRL},
    {"Key.LeftShift", SDL_SCANCODE_LSHIFT},
    {"Key.LeftAlt", SDL_SCANCODE_LALT},
    {"Key.RightCtrl", SDL_SCANCODE_RCTRL},
    {"Key.RightShift", SDL_SCANCODE_RSHIFT},
    {"Key.RightAlt", SDL_SCANCODE_RALT},
};

// SDL's mouse buttons 1 to 5: left, middle, right, X1, X2.
constexpr InputButton kMouseButtons[] = {101, 103, 102, 104, 105};

// SDL game-controller axes in order: left x, left y, right x, right y, left and right trigger.
constexpr InputAxis kControllerAxes[] = {kInputAxisLeftX,  kInputAxisLeftY,       kInputAxisRightX,
                                         kInputAxisRightY, kInputAxisTriggerLeft, kInputAxisTriggerRight};

// Controllers whose family is known, by GUID text; all others are generic.
constexpr const char* kXboxGuids[] = {
    "00000000000000000000000000000000",
};
// Entries are compared as whole strings. One with zeros in its fifth to eighth characters can also
// match a GUID that carries a checksum there, once WithoutGuidChecksum has blanked it; one with
// other digits there, such as 4c056802000000000000504944564944, can only match exactly.
constexpr const char* kPlaystationGuids[] = {
    "88880803000000000000504944564944", "4c056802000000000000504944564944", "25090500000000000000504944564944",
    "6f0e1e01000000000000504944564944", "341a3608000000000000504944564944", "4c05c405000000000000504944564944",
    "4c05cc09000000000000504944564944", "4c05a00b000000000000504944564944", "10080300000000000000504944564944",
    "8f0e0100000000000000504944564944", "10080100000000000000504944564944", "03000000100800000100000010010000",
    "4c050000000000006802000000000000", "4c05000000000000c405000000000000", "030000006f0e00003001000001010000",
    "4c05000000000000cc09000000000000", "03000000250900000500000000010000", "03000000341a00003608000000000000",
    "030000006b1400000055000000000000", "030000000d0f00008500000000000000", "030000000d0f00005f00000000000000",
    "030000000d0f00005e00000000000000", "030000000d0f00006e00000000000000", "030000000d0f00006600000000000000",
    "030000006f0e00002401000000000000", "03000000380700005032000000000000", "03000000380700005082000000000000",
    "03000000380700008433000000000000", "03000000380700008483000000000000", "03000000380700008134000000000000",
    "03000000380700008184000000000000", "03000000380700008034000000000000", "03000000380700008084000000000000",
    "03000000380700008532000000000000", "03000000380700003888000000000000", "03000000380700001888000000000000",
    "03000000380700008081000000000000", "030000008f0e00007530000000000000", "03000000e30500009605000000000000",
    "03000000100800000100000000000000", "03000000100800000300000000000000", "030000004c0500006802000000000000",
    "03000000888800000803000000000000", "03000000250900000500000000000000", "03000000100000008200000000000000",
    "030000004c050000a00b000000000000", "030000004c050000c405000000000000", "030000004c050000cc09000000000000",
    "03000000666600000488000000000000", "03000000d90400000200000000000000", "030000006f0e00001e01000000000000",
    "030000000d0f00005f00000000010000", "030000000d0f00005e00000000010000", "030000000d0f00006e00000000010000",
    "030000000d0f00006600000000010000", "03000000380700005032000000010000", "03000000380700005082000000010000",
    "030000004c0500006802000000010000", "030000004c050000a00b000000010000", "030000004c050000c405000000010000",
    "030000004c050000cc09000000010000", "03000000666600006706000000010000", "030000000d0f00005f00000011010000",
    "030000000d0f00005e00000011010000", "03000000341a00003608000011010000", "030000004c0500006802000010010000",
    "030000004c0500006802000010810000", "030000004c0500006802000011010000", "030000004c0500006802000011810000",
    "050000004c0500006802000000010000", "050000004c0500006802000000810000", "050000004c0500006802000000800000",
    "05000000504c415953544154494f4e00", "060000004c0500006802000000010000", "030000004c050000a00b000011010000",
    "030000004c050000a00b000011810000", "030000004c050000c405000011010000", "030000004c050000c405000011810000",
    "030000004c050000cc09000011010000", "030000004c050000cc09000011810000", "050000004c050000c405000000010000",
    "050000004c050000c405000000810000", "050000004c050000cc09000000010000", "050000004c050000cc09000000810000",
    "030000006f0e00001e01000011010000", "03000000f025000021c1000010010000",
};
// Letter case counts in the comparison, so new entries need the lowercase hex digits that SDL
// writes.
constexpr const char* kSnesGuids[] = {
    "79001100000000000000504944564944", "83056020000000000000504944564944", "00f0f100000000000000504944564944",
    "0300000000f00000f100000000010000", "03000000bd12000015d0000000000000", "03000000790000001100000000000000",
    "0300000000f000000300000000000000", "030000008f0e00001330000000000000", "03000000830500006020000000000000",
    "030000001008000001e5000000000000", "030000008f0e00001330000011010000", "03000000830500006020000000010000",
    "030000001008000001e5000006010000", "03000000790000001100000006010000", "03000000bd12000015d0000000010000",
    "030000008f0e00001330000010010000", "03000000830500006020000010010000", "030000001008000001e5000010010000",
    "030000009b2800000300000001010000", "03000000790000001100000010010000", "03000000bd12000015d0000010010000",
};
constexpr const char* kJoyconGuids[] = {
    "7e050920000000000000504944564944",
    "7e050000000000000920000000000000",
    "030000007e0500000920000000000000",
    "050000007e0500000920000001000000",
};

using DeviceTypeTable = std::unordered_map<std::string_view, InputDeviceType>;

// The map is a function-local static, so the first caller builds it and later calls return the
// same one; nothing changes it afterwards, which keeps iterators into it valid.
const DeviceTypeTable& ControllerDeviceTypes()
{
    // Filling the map inside a lambda lets the finished table be const; the language runs this
    // initializer once even if several threads arrive together.
    static const DeviceTypeTable table = [] {
        DeviceTypeTable built;
        const auto add = [&built](const auto& guids, InputDeviceType type) {
            for (const char* guid : guids) {
                // The string_view key points at the literal itself, which lasts for the whole
                // program, so no text is copied. emplace leaves an existing entry alone, so a GUID
                // found in two lists would keep the family added first.
                built.emplace(guid, type);
            }
        };
        add(kXboxGuids, InputDeviceGamepadXbox);
        add(kPlaystationGuids, InputDeviceGamepadPlaystation);
        add(kSnesGuids, InputDeviceGamepadSnes);
        add(kJoyconGuids, InputDeviceGamepadNxJoycon);
        return built;
    }();
    return table;
}

} // namespace

// Turns the key list into two direct lookups. For example, SDL_SCANCODE_A is 4, so the row "Key.A"
// puts its button id in scancodeToButton[4] and puts 4 in buttonToScancode at that id.
void BuildScancodeTables()
{
    SdlInputState& state = GetSdlInputState();
    // Both arrays are reset first, so a scancode or button without a row reads as none, also when
    // the tables are built again.
    state.scancodeToButton.fill(kInputButtonNone);
    state.buttonToScancode.fill(SdlInputState::kNoScancode);
    for (const KeyScancode& key : kKeyScancodes) {
        const InputButton button = GetInputButtonId(key.input);
        // These stores have no range check: each name in the list has to resolve to an id that
        // lies inside buttonToScancode.
        state.scancodeToButton[size_t(key.scancode)] = button;
        state.buttonToScancode[size_t(button)] = key.scancode;
    }
}

// Gives kInputButtonNone in two cases: the check catches a scancode outside the array, and one
// inside it without a row still holds the fill value.
InputButton ScancodeToButton(int32_t scancode)
{
    const SdlInputState& state = GetSdlInputState();
    if (scancode < 0 || size_t(scancode) >= state.scancodeToButton.size()) {
        return kInputButtonNone;
    }
    return state.scancodeToButton[size_t(scancode)];
}

// The reverse of ScancodeToButton; a button that no key row names gives kNoScancode, so test for
// that before using the result as a scancode.
int32_t ButtonToScancode(InputButton button)
{
    const SdlInputState& state = GetSdlInputState();
    if (button < 0 || size_t(button) >= state.buttonToScancode.size()) {
        return SdlInputState::kNoScancode;
    }
    return state.buttonToScancode[size_t(button)];
}

// SDL counts mouse buttons from 1, so the number is shifted down to index the table: right is 3,
// reads entry 2 and gives 102, while middle is 2, reads entry 1 and gives 103.
InputButton MouseButtonToButton(int32_t sdlButton)
{
    // These limits match the five entries of kMouseButtons; widening them needs new entries there
    // too.
    if (sdlButton < SDL_BUTTON_LEFT || sdlButton > SDL_BUTTON_X2) {
        return kInputButtonNone;
    }
    return kMouseButtons[sdlButton - SDL_BUTTON_LEFT];
}

// An offset is enough as long as the engine's gamepad ids follow SDL's order: A is 0 and becomes
// kInputButtonGamepadFirst, B is 1 and becomes the id after it.
InputButton ControllerButtonToButton(int32_t sdlButton)
{
    // The accepted range is 0 to 14; SDL's invalid button, -1, and the extra buttons numbered
    // after the d-pad give none.
    if (sdlButton < SDL_CONTROLLER_BUTTON_A || sdlButton > SDL_CONTROLLER_BUTTON_DPAD_RIGHT) {
        return kInputButtonNone;
    }
    return kInputButtonGamepadFirst + sdlButton;
}

// SDL's axes start at 0, so the number indexes the table without a shift: 4, the left trigger,
// gives kInputAxisTriggerLeft.
InputAxis ControllerAxisToAxis(int32_t sdlAxis)
{
    if (sdlAxis < SDL_CONTROLLER_AXIS_LEFTX || sdlAxis > SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
        return kInputAxisNone;
    }
    return kControllerAxes[sdlAxis];
}

// SDL can store a checksum in characters 4 to 7 of the GUID text, counted from 0. Zeroing them
// turns 0300a1b24c0500006802000011010000 into 030000004c0500006802000011010000, which is a listed
// PlayStation entry.
std::string WithoutGuidChecksum(const std::string& guid)
{
    std::string bare = guid;
    // A text shorter than 8 characters has no complete checksum field and is returned unchanged.
    if (bare.size() >= 8) {
        bare.replace(4, 4, "0000");
    }
    return bare;
}

// Tries the GUID as given before the version without checksum. The order matters because some
// listed GUIDs have meaningful digits where the checksum would be, and zeroing those first would
// make them miss their own entry.
InputDeviceType GetControllerDeviceType(const std::string& guid)
{
    const DeviceTypeTable& table = ControllerDeviceTypes();
    auto found = table.find(guid);
    if (found == table.end()) {
        // The temporary string only has to last for the search, since the iterator refers to the
        // table's own entry.
        found = table.find(WithoutGuidChecksum(guid));
    }
    return found == table.end() ? InputDeviceGamepadGeneric : found->second;
}

} // namespace zov
