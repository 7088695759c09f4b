#pragma once

#include "Menu.h"

namespace zov {

class Label;

// The pause menu's panel outside a proper mission ("menu_pause_sub" of
// "Menus/game_menus"): the name of the world's current encounter in
// "label_mission_name", which is hidden while there is none. The components must be
// the game's and outlive it. Main thread.
class PauseMenuSub : public Menu
{
public:
    static constexpr const char* kSpriteName = "menu_pause_sub";

    explicit PauseMenuSub(MenuComponents* components);
    ~PauseMenuSub() override;

    // Null when the art has no such label.
    Label* GetMissionNameLabel() const { return m_missionNameLabel; }

private:
    Label* m_missionNameLabel = nullptr;
};

} // namespace zov
