#pragma once

#include "InfoPanel.h"

namespace zov {

// The plain card ("info_misc"): treasure, hats, loot, empty slots and names that
// match nothing.
class InfoPanelMisc : public InfoPanel
{
public:
    static constexpr const char* kSpriteName = "info_misc";

    explicit InfoPanelMisc(MenuComponents* components) : InfoPanel(components, kSpriteName) {}
};

} // namespace zov
