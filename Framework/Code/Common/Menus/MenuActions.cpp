/*
 * Answers menu input questions with Peek calls, which leave the input as it is, and keeps one
 * margin shared by all menus. Accept, cancel and pause react to the press alone, directions also
 * to auto-repeat.
 */
#include "MenuActions.h"

#include "InputNames.h"
#include "ScreenLayout.h"
#include "UserInput.h"

#include <array>

namespace zov {

namespace {

constexpr std::array<const char*, 7> kMenuActions = {kMenuAccept, kMenuCancel, kMenuLeft, kMenuRight,
                                                     kMenuUp,     kMenuDown,   kMenuPause};

// A function-local static is created on first use, so it exists whenever a caller first asks for
// it.
fpVector2& MenuMargin()
{
    static fpVector2 margin;
    return margin;
}

} // namespace

bool IsMenuAcceptPressed(const UserInput& input)
{
    return input.PeekPressed(kMenuAccept);
}

bool IsMenuCancelPressed(const UserInput& input)
{
    return input.PeekPressed(kMenuCancel);
}

bool IsMenuPausePressed(const UserInput& input)
{
    return input.PeekPressed(kMenuPause);
}

bool IsMenuLeft(const UserInput& input)
{
    return input.PeekRepeat(kMenuLeft);
}

bool IsMenuRight(const UserInput& input)
{
    return input.PeekRepeat(kMenuRight);
}

bool IsMenuUp(const UserInput& input)
{
    return input.PeekRepeat(kMenuUp);
}

bool IsMenuDown(const UserInput& input)
{
    return input.PeekRepeat(kMenuDown);
}

bool AnyInputPressed(const UserInput& input)
{
    // Covers each action the input holds, not just the menu ones.
    for (const auto& [name, state] : input.GetActions()) {
        if ((state.m_flags & kInputPressed) != 0) {
            return true;
        }
    }
    return false;
}

bool IsAnyMenuActionDown(const UserInput& input)
{
    for (const char* action : kMenuActions) {
        if (input.PeekDown(action)) {
            return true;
        }
    }
    return false;
}

void ConsumeMenuActions(UserInput& input)
{
    for (const char* action : kMenuActions) {
        // Called for its consuming effect; the answer is dropped.
        input.IsDown(action);
    }
}

const fpVector2& GetMenuMargin()
{
    return MenuMargin();
}

void SetMenuMargin(const fpVector2& margin)
{
    MenuMargin() = margin;
}

fpRect GetMenuScreenRect(const ScreenLayout& layout)
{
    const fpVector2& m = MenuMargin();
    const fpRect& r = layout.visibleRect;
    // Width and height grow by twice the margin: 1280 by 720 at (0, 0) with (10, 5) gives (-10,
    // -5, 1300, 730).
    return fpRect(r.x - m.x, r.y - m.y, r.w + 2 * m.x, r.h + 2 * m.y);
}

} // namespace zov
