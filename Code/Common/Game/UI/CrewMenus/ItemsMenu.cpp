/*
 * Fills the item chooser with up to three buttons, gives the bar a cancel entry and then lays the
 * buttons out. A press runs the matching callback of the menu, while the cancel action and the
 * bar's entry both end in Back.
 */
#include "ItemsMenu.h"

#include "IndicatorBar.h"
#include "MenuActions.h"
#include "MenuSounds.h"

namespace zov {
namespace {

// Calls the field's callback as it is at the press: the creator sets them afterwards.
std::function<void()> CallField(const std::function<void()>* field)
{
    // Keeps the address of the member, not a copy, so the menu has to outlive the button that
    // holds this function.
    return [field] {
        if (*field) {
            (*field)();
        }
    };
}

} // namespace

ItemsMenu::ItemsMenu(MenuComponents* components) : DynamicMenu(components, "Menus/game_menus", "menu_items")
{
    for (const auto& [key, field] :
         {std::pair{"menu_items_inventory", &onInventory}, std::pair{"menu_items_character", &onCharacter},
          std::pair{"menu_items_hats", &onHats}}) {
        if (auto button = AddButton(key, CallField(field))) {
            m_buttons.push_back(std::move(button));
        }
    }
    if (IndicatorBar* bar = FindChild<IndicatorBar>("indicatorbar_bot")) {
        IndicatorBarEntry cancel = IndicatorBar::MakeCancelEntry([this] { Back(); });
        // Back plays the sound.
        cancel.pressSound = std::string();
        bar->SetEntry(cancel);
    }
    LayoutButtons();
}

ItemsMenu::~ItemsMenu() = default;

void ItemsMenu::Back()
{
    PlayMenuCancelSound(GetComponents());
    Close();
}

bool ItemsMenu::HandleInput(UserInput& input)
{
    // Input is swallowed once closing has begun, so a second cancel cannot play the sound and
    // close again.
    if (IsClosing() || IsClosed()) {
        return true;
    }
    if (IsMenuCancelPressed(input)) {
        Back();
        return true;
    }
    return Menu::HandleInput(input);
}

} // namespace zov
