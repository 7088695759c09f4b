#pragma once

#include "AssetHandler.h"
#include "AssetTypes.h"
#include "MenuComponents.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"
#include "TempBundle.h"
#include "TestEnvironment.h"
#include "UserInput.h"

#include <memory>
#include <string>
#include <string_view>

namespace zov::test {

// The menu fixtures (Tests/Fixtures/Menus, made by Tools/make_spriteset.py
// from Tools/spritesets/fixture_menus.json) mounted as the game data, one
// 640 x 480 screen whose virtual units are pixels, an asset handler and the
// engine's menu components without input, sound or fonts.
//
// The set "Menus/fixture_menus" holds "fixture_menu" (children
// label_title__text$title, slider_vol, animation_spin, button_ok__align$se,
// bar_hp, scrollarea_list with twenty rows button_row00..19, frame_box,
// primitive_box; labels intro 0, idle 10, outro 20) and "fixture_bottom"
// (labelled bottom_screen).
//
// Header-only; changes process-wide state (files, screen table): no other
// thread may run. The test program links FrameworkMenus.
class MenuTestEnvironment
{
public:
    static constexpr const char* kSetPath = "Menus/fixture_menus";
    static constexpr float kWidth = 640.0f;
    static constexpr float kHeight = 480.0f;

    explicit MenuTestEnvironment(const std::string& name) : m_user(FreshTempDir(name))
    {
        TempBundle::MountFolder(SourceDir() / "Tests" / "Fixtures" / "Menus", m_user);
        RegisterAssetTypes();
        SetScreens(1);
        m_assets = std::make_unique<AssetHandler>();
        m_components =
            std::make_unique<MenuComponents>(m_assets.get(), nullptr, std::weak_ptr<ISoundPlayer>(), nullptr, "", "");
    }

    // count screens of the fixture size; the last is the bottom screen.
    static void SetScreens(unsigned count)
    {
        SetScreenCount(count);
        for (unsigned i = 0; i < count; ++i) {
            ScreenLayout& layout = GetMutableScreenLayout(i);
            layout.SetTarget(iVector2(static_cast<int>(kWidth), static_cast<int>(kHeight)),
                             iRect{0, 0, static_cast<int>(kWidth), static_cast<int>(kHeight)});
            layout.SetVirtualSize(fpVector2(kWidth, kHeight), 4, 1.0f);
        }
        SetPointerScreenIndex(0);
    }

    MenuComponents* Components() const { return m_components.get(); }
    AssetHandler& Assets() const { return *m_assets; }

private:
    std::filesystem::path m_user;
    std::unique_ptr<AssetHandler> m_assets;
    std::unique_ptr<MenuComponents> m_components;
};

// One step of scripted input: the actions go down (pressed and repeat), the
// handler reads them, the step ends.
template <class Handler>
bool PressActions(UserInput& input, std::initializer_list<std::string_view> actions, Handler&& handler)
{
    for (std::string_view action : actions) {
        input.Press(action, true);
    }
    const bool handled = handler(input);
    input.EndStep();
    for (std::string_view action : actions) {
        input.SetReleased(action);
    }
    input.EndStep();
    return handled;
}

} // namespace zov::test
