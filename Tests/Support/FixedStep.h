#pragma once

namespace zov::test {

// One fixed update of the game at 60 updates a second.
inline constexpr float kStep = 1.0f / 60.0f;

} // namespace zov::test
