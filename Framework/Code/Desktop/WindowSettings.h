#pragma once

#include "fpVector2.h"
#include "iVector2.h"

#include <string_view>

// The rules by which the window's settings become the window: pure functions
// the program entry applies to the Screen.* settings.

namespace zov {

// The window's smallest size.
inline constexpr iVector2 kMinimumWindowSize{256, 128};

// A size such as "1920x1080": two decimal integers separated by exactly one
// character (any character); white space may follow the separator but not
// precede the first number. False, leaving size alone, when a number is
// missing, out of range or anything is left after the second.
bool ParseScreenSize(std::string_view text, iVector2& size);

// The display to open the window on: the setting lowered to the last display,
// then raised to 0.
int ChooseDisplayIndex(int setting, int displayCount);

// The windowed size from Screen.WindowSize: each component truncated toward
// zero; 960 x 540 when either is below 16 (or not a number).
iVector2 ChooseWindowSize(const fpVector2& setting);

} // namespace zov
