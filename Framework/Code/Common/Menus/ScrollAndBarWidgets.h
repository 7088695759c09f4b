#pragma once

namespace zov {

// Registers the engine's container and decoration kinds with MenuItemFactory:
// "scrollarea", "bar", "animation", "primitive" and "frame". Part of
// MenuItemFactory::RegisterDefaults; main thread, at start-up.
void RegisterScrollAndBarWidgets();

} // namespace zov
