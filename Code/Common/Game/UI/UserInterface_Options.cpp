#include "UserInterface.h"

#include "GameUIComponents.h"
#include "OptionsMenu.h"
#include "WidgetModalMenu.h"

#include <memory>
#include <utility>

namespace zov {

bool UserInterface::OpenOptionsMenu(MenuCallback closed)
{
    if (!HasGameMenuSprite(OptionsMenu::kSpriteName)) {
        return false;
    }
    auto menu = std::make_shared<OptionsMenu>(m_gameComponents.get());
    // Backing out and being dismissed both end in closed; the slot owns the menu, so
    // its callback never outlives the slot. The menu saves when the slot drops it.
    auto slot = std::make_shared<WidgetModalMenu>(menu, closed, closed);
    WidgetModalMenu* answer = slot.get();
    menu->SetOnClose([answer] { answer->Answer(true); });
    OpenMenu(MenuSlot::Options, std::move(slot));
    return true;
}

} // namespace zov
