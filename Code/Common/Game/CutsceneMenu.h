#pragma once

#include "DynamicMenu.h"

#include <functional>
#include <string>
#include <vector>

namespace zov {

class IndicatorBar;
class SystemComponents;

// The cutscenes the player may watch again ("menu_extras" of "Menus/main_menus"):
// one button per unlocked cutscene, in table order. The first is always offered,
// then as many as "Game.CutscenesPlayed" says; below 3 the save slots may unlock
// more: a new-game-plus slot all five, a started campaign those up to its
// furthest territory's index + 1. The system components must outlive the menu.
// Main thread.
class CutsceneMenu : public DynamicMenu
{
public:
    CutsceneMenu(MenuComponents* components, SystemComponents* systemComponents);
    ~CutsceneMenu() override;

    bool HandleInput(UserInput& input) override;
    void LayoutButtons() override;

    // The highest unlocked cutscene index from the setting and the slots (see the class comment).
    static int32_t CountUnlocked(SystemComponents* systemComponents);

    void OnCutscenePressed(int index);
    // Plays the cancel sound once, then m_onBack.
    void Back();

    std::function<void(const std::string&)> m_onSelect;
    std::function<void()> m_onBack;

    const std::vector<std::string>& GetCutsceneNames() const { return m_cutsceneNames; }
    IndicatorBar* GetIndicatorBar() const { return m_indicatorBar; }

private:
    IndicatorBar* m_indicatorBar = nullptr;
    std::vector<std::string> m_cutsceneNames;
};

} // namespace zov
