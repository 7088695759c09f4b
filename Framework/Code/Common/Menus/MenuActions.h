#pragma once

#include "fpRect.h"
#include "fpVector2.h"

namespace zov {

class UserInput;
struct ScreenLayout;

// The menu actions; none of the queries below consumes input except
// ConsumeMenuActions.
inline constexpr const char* kMenuAccept = "menu_accept";
inline constexpr const char* kMenuCancel = "menu_cancel";
inline constexpr const char* kMenuLeft = "menu_left";
inline constexpr const char* kMenuRight = "menu_right";
inline constexpr const char* kMenuUp = "menu_up";
inline constexpr const char* kMenuDown = "menu_down";
inline constexpr const char* kMenuPause = "menu_pause";

bool IsMenuAcceptPressed(const UserInput& input);
bool IsMenuCancelPressed(const UserInput& input);
bool IsMenuPausePressed(const UserInput& input);
// The direction's repeat bit: set on the press and on each auto-repeat.
bool IsMenuLeft(const UserInput& input);
bool IsMenuRight(const UserInput& input);
bool IsMenuUp(const UserInput& input);
bool IsMenuDown(const UserInput& input);
bool AnyInputPressed(const UserInput& input);
bool IsAnyMenuActionDown(const UserInput& input);
// Consumes the trigger bits of all seven menu actions for this step.
void ConsumeMenuActions(UserInput& input);

// The margin GetMenuScreenRect adds on every side; zero at start.
const fpVector2& GetMenuMargin();
void SetMenuMargin(const fpVector2& margin);
// The entry's visible rectangle grown by the menu margin on every side.
fpRect GetMenuScreenRect(const ScreenLayout& layout);

} // namespace zov
