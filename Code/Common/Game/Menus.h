#pragma once

#include "FontLayout.h"
#include "StateSurface.h"
#include "System.h"
#include "fpRect.h"

#include <cstdint>
#include <memory>
#include <string>

namespace zov {

class DynamicBackdrop;
class Menu;
class SystemComponents;

// State Menus: the front-end menus. Until the front end exists it shows the
// sample menu of Menus/game_menus ("main_menu"): a title and two buttons,
// "Start" going on to Ingame and "Quit" ending the program. Its first
// creation in a run starts loading definition group 2.
//
// It shows the default menu backdrop behind the menu once definition group 2 has
// loaded (the backdrop's tables and settings are in it).
//
// It takes the one-shot "Menus.TriggerMenu" hand-over at creation: the value
// "profiles_menu_profile_broken" (a save that could not be read) or
// "profiles_menu_profile_newer" (a save of a newer version) shows that key's
// text above the menu until the state is left.
inline constexpr const char* kProfileBroken = "profiles_menu_profile_broken";
inline constexpr const char* kProfileNewer = "profiles_menu_profile_newer";

class Menus : public StateSurface
{
public:
    Menus(const System::MessageHandler& handler, SystemComponents& components);
    ~Menus() override;

    bool HandleInput(UserInput& input) override;
    void Update(const FrameTime& time) override;
    void Render(RenderContext& context) override;

    Menu& GetMenu() { return *m_menu; }
    // Null until group 2 has loaded, or without an asset handler.
    DynamicBackdrop* GetBackdrop() const { return m_backdrop.get(); }
    // The text shown for the hand-over; empty without one.
    const std::string& GetNotice() const { return m_notice; }

private:
    // "Start": continues the current slot when it holds a campaign, else starts one;
    // a slot of a newer version only brings up its notice.
    void OnStart();
    // The localized text of key above the menu, until the state is left.
    void ShowNotice(const std::string& key);
    void Send(int32_t type, int32_t value);
    void CreateBackdropWhenLoaded();

    System::MessageHandler m_handler;
    SystemComponents& m_components;
    std::shared_ptr<Menu> m_menu;
    std::unique_ptr<DynamicBackdrop> m_backdrop;
    std::string m_notice;
    FontLayoutPtr m_noticeLabel;
    fpRect m_noticeBox;
    // The menu's buttons ask once; the state is leaving after that.
    bool m_leaving = false;
};

} // namespace zov
