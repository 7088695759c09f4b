/*
 * Holds the column arithmetic shared by front-end menus and builds the main menu on it. The
 * default menu definition decides in the constructor whether the exit button and the social bar
 * exist. Buttons are added before the layout runs, because it places what is in m_buttons.
 */
#include "MainMenu.h"

#include "CompoundButton.h"
#include "FrontEndLayout.h"
#include "MenuDefinition.h"
#include "SocialMediaBar.h"

namespace zov {
void LayoutFrontEndColumn(const std::vector<std::shared_ptr<CompoundButton>>& buttons, const fpRect& rect,
                          float columnX, float spacing)
{
    // The middle index may be a half: three buttons give 1 and row offsets -1, 0, 1, while four
    // give 1.5 and offsets from -1.5 to 1.5. With height 60 and spacing 10 one row is 70.
    const float middle = (static_cast<float>(buttons.size()) - 1.0f) / 2.0f;
    for (size_t i = 0; i < buttons.size(); ++i) {
        CompoundButton& button = *buttons[i];
        const fpRect& own = button.GetAbsoluteRect();
        const float x = rect.x + columnX - own.w / 2.0f;
        const float y = rect.y + (rect.h - own.h) / 2.0f + (static_cast<float>(i) - middle) * (spacing + own.h);
        button.SetPosition(fpRect(x, y, own.w, own.h));
    }
}

void LayoutFrontEndMenuColumn(const std::vector<std::shared_ptr<CompoundButton>>& buttons, const fpRect& menuRect,
                              const MenuItem* indicatorBar, float spacing)
{
    fpRect rect = menuRect;
    const bool dynamicWidth = GetDefaultMenuDefinition().m_menuDynamicWidth;
    if (!dynamicWidth && indicatorBar != nullptr) {
        // A shorter rect moves the column up by half the bar's height, so a bar of 80 lifts it by
        // 40.
        rect.h -= indicatorBar->GetAbsoluteRect().h;
    }
    LayoutFrontEndColumn(buttons, rect, GetMenuColumnCentreX(menuRect, dynamicWidth), spacing);
}

MainMenu::MainMenu(MenuComponents* components) : DynamicMenu(components, "Menus/main_menus", "menu_main")
{
    // The callbacks go in by address and are still empty here; the owner assigns them after
    // construction.
    AddWiredButton("menu_start", &m_onStart);
    AddWiredButton("menu_options", &m_onOptions);
    AddWiredButton("menu_extras", &m_onExtras);
    if (GetDefaultMenuDefinition().m_mainMenuExit) {
        AddWiredButton("menu_exit", &m_onExit);
    }

    if (const std::shared_ptr<MenuItem> bar = FindChild("socialmediabar_bot")) {
        if (GetDefaultMenuDefinition().m_showSocialMediaBar) {
            // A child of another type leaves this null, and HandleInput then has no claim to wait
            // for.
            m_socialBar = dynamic_cast<SocialMediaBar*>(bar.get());
        } else {
            bar->RemoveFromParent();
        }
    }
    MainMenu::LayoutButtons();
}

MainMenu::~MainMenu() = default;

bool MainMenu::HandleInput(UserInput& input)
{
    if (IsClosing()) {
        return true;
    }
    if (m_socialBar != nullptr && m_socialBar->GetClaimState() != 0) {
        return true;
    }
    return Menu::HandleInput(input);
}

void MainMenu::LayoutButtons()
{
    const fpRect& rect = GetAbsoluteRect();
    LayoutFrontEndColumn(m_buttons, rect, GetMenuColumnCentreX(rect), static_cast<float>(m_buttonSpacing));
}

} // namespace zov
