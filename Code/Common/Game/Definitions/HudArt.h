#pragma once

namespace zov {

// The sprite set of the in-game HUD art: the tactics bar and turn banner, the action
// buttons and bracket, the path markers and aim handle, the world's status icons.
// The world renderer and the HUD both draw from it, so its name lives below both.
inline constexpr const char* kHudSpriteSet = "UI/ui";

} // namespace zov
