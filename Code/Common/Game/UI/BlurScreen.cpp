/*
 * Builds two debug toggle entries for "visualizer" as constructor locals; the objects end with the
 * constructor.
 */
#include "BlurScreen.h"

#include "DebugMenuEntry.h"

namespace zov {

BlurScreen::BlurScreen()
{
    const DebugMenuEntry disableBlur(DebugMenuEntry::kToggle, "disableBlur", "visualizer");
    const DebugMenuEntry disableBlurDarkness(DebugMenuEntry::kToggle, "disableBlurDarkness", "visualizer");
}

BlurScreen::~BlurScreen() = default;

} // namespace zov
