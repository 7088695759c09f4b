#pragma once

namespace zov {

// Asks every definition table of the game for itself, so each one exists and is
// registered for its load group before the engine loads group 0.
void RegisterGameDefinitions();

} // namespace zov
