#pragma once

#include <memory>

namespace zov {

class MenuComponents;

// The sound bank's cues of the game's menus: a button's press, and leaving a menu or
// refusing a popup.
inline constexpr const char* kMenuAcceptSound = "menu_ok";
inline constexpr const char* kMenuCancelSound = "menu_cancel";

// The engine's widget services with the game's two menu sounds. The engine's own
// instance is silent; the result refers to the same services and must not outlive them.
std::unique_ptr<MenuComponents> MakeGameMenuComponents(const MenuComponents& engine);

// Plays the components' cancel sound at volume 1 and pitch 1; nothing without a sound player.
void PlayMenuCancelSound(MenuComponents* components);

} // namespace zov
