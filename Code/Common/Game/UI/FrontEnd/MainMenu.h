#pragma once

#include "DynamicMenu.h"

#include <functional>

namespace zov {

class SocialMediaBar;

// The front end's first menu ("menu_main" of "Menus/main_menus"): start, options,
// extras and, where the menus' "MainMenuExit" allows it, exit, in a column centred
// on the front end's column centre, plus the social bar "socialmediabar_bot" when
// "ShowSocialMediaBar" is on. Its owner fills the callbacks; a button whose
// callback is empty is disabled. Main thread.
class MainMenu : public DynamicMenu
{
public:
    explicit MainMenu(MenuComponents* components);
    ~MainMenu() override;

    // Swallowed while closing or while the social bar's claim is under way.
    bool HandleInput(UserInput& input) override;
    void LayoutButtons() override;

    std::function<void()> m_onStart;
    std::function<void()> m_onOptions;
    std::function<void()> m_onExtras;
    std::function<void()> m_onExit;

    SocialMediaBar* GetSocialBar() const { return m_socialBar; }

private:
    SocialMediaBar* m_socialBar = nullptr;
};

// Lays buttons out in a column centred on columnX (an offset from rect's left
// edge) and vertically on rect: button i of n at y = rect.y + (rect.h - h) / 2 +
// (i - (n - 1) / 2) * (spacing + h). Shared by the front end's menus.
void LayoutFrontEndColumn(const std::vector<std::shared_ptr<CompoundButton>>& buttons, const fpRect& rect,
                          float columnX, float spacing);
// The same for a front-end menu of menuRect: the column keeps clear of its indicator bar
// (when given) unless the menus follow the screen's width.
void LayoutFrontEndMenuColumn(const std::vector<std::shared_ptr<CompoundButton>>& buttons, const fpRect& menuRect,
                              const MenuItem* indicatorBar, float spacing);

} // namespace zov
