#pragma once

namespace zov {

// Registers the engine's text and control widgets with MenuItemFactory:
// "label" (Label, not focusable), "button" (Button) and "slider" (Slider).
// Called by MenuItemFactory::RegisterDefaults.
void RegisterStandardWidgets();

} // namespace zov
