#pragma once

#include "ConnectionTag.h"
#include "DynamicMenu.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace zov {

class CompoundButton;
class MissionObjectivesScreen;
class PauseMenuSub;
class WorldState;

// The in-game pause menu ("menu_pause" of "Menus/game_menus"): a column of big buttons
// (loadout, options, then abort, restart or skip tutorial, then exit; in demo mode
// options, demo help and abort) over a sub-screen, which is the mission's objectives
// with their progress at opening (mode 0) or a panel naming the encounter (mode 1).
// Abort, restart, skip tutorial and exit ask in a yes/no popup first; a yes to the
// first three fires the world's encounter reset and closes the menu, a yes to exit
// fires the quit-to-menus event and leaves the menu open until the game leaves.
//
// The menu does not draw its sub-screen: its owner calls RenderSubScreen, so the
// sub-screen may stay under a menu opened from here. Closing plays the cancel sound
// once; while the outro plays every input is swallowed.
//
// The components must be the game's (GameUIComponents) and, with the world they
// name, outlive the menu. Main thread.
class PauseMenu : public DynamicMenu
{
public:
    static constexpr const char* kSpriteSet = "Menus/game_menus";
    static constexpr const char* kSpriteName = "menu_pause";
    static constexpr int32_t kModeObjectives = 0;
    static constexpr int32_t kModeSub = 1;

    PauseMenu(MenuComponents* components, int32_t mode);
    ~PauseMenu() override;

    bool HandleInput(UserInput& input) override;
    void Update(const FrameTime& frameTime) override;
    // Plays the cancel sound unless the outro already plays, then closes.
    void Close() override;

    // The menu and then its sub-screen play "intro" where they have one; the owner calls
    // it when a menu opened from here has closed.
    void PlayIntro();
    void RenderSubScreen(RenderContext& context);

    // Set by the opener before the first input; a button whose callback is empty does
    // nothing (DisableUnwired disables it).
    std::function<void()> onLoadout;
    std::function<void()> onOptions;
    std::function<void()> onDemoHelp;

    // The third button: abort, restart or skip tutorial. Null without the button art.
    CompoundButton* GetAbortButton() const { return m_abortButton; }
    PauseMenuSub* GetSub() const { return m_sub.get(); }
    MissionObjectivesScreen* GetObjectivesScreen() const { return m_objectivesScreen.get(); }

private:
    void OnAbort();
    void OnExit();
    bool CanAbort() const;

    // The answers of the popups asked from here.
    EventConnections m_popupConnections;
    WorldState* m_world = nullptr;
    CompoundButton* m_abortButton = nullptr;
    std::unique_ptr<PauseMenuSub> m_sub;
    std::unique_ptr<MissionObjectivesScreen> m_objectivesScreen;
};

} // namespace zov
