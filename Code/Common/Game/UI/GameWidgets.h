#pragma once

namespace zov {

// Registers the game's widget kinds with the widget factory, by child-sprite name
// prefix, beside the engine's standard ones. Once at start-up, main thread.
void RegisterGameWidgets();

} // namespace zov
