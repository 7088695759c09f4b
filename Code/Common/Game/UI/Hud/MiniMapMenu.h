#pragma once

#include "ConnectionTag.h"
#include "Menu.h"
#include "Texture.h"

#include <memory>
#include <vector>

namespace zov {

class Frame;
class GameUIComponents;
class MiniMapRenderer;
class Variant;

// The frame around the mission map of the tactics HUD, laid out from "menu_minimap" of
// "Menus/minimap". It moves its one map ("mapui_maparea") between the small corner map
// ("panel_small_maparea"), shown while "Game.Minimap" is on, and the big map
// ("panel_big_maparea") that the "minimap" action opens. Children named with "small"
// belong to the small map, the others to the big one. It fades out on request and, with a
// second screen and the data's switch, lives on that screen.
//
// States: hidden, small, big, second screen. The start state follows "Game.Minimap".
// Without the small panel there is no small map; without the big panel no big map;
// without the map only the decorations draw and input is ignored.
//
// Owned by the tactics bar; its game components outlive it. Main thread only.
class MiniMapMenu : public Menu
{
public:
    // Seconds of the fade-out; the alpha is 1 - fade / kFadeSeconds.
    static constexpr float kFadeSeconds = 0.5f;

    // Whether the bundle has the menu's layout; the constructor stops without it.
    static bool IsLayoutAvailable(MenuComponents* components);

    explicit MiniMapMenu(GameUIComponents* components);
    ~MiniMapMenu() override;

    bool HandleInput(UserInput& input) override;
    void Update(const FrameTime& frameTime) override;
    void Render(RenderContext& context) override;

    // The "minimap" action: with the setting on it swaps small and big map, with it off
    // nothing and the big map. Nothing on the second screen.
    void Toggle();
    // Back to the small map (or hidden with the setting off).
    void ShowSmall();
    void OnMinimapSettingChanged(const Variant& value);
    bool IsSmallMapShown() const;
    // A change to true closes an open big map at once.
    void SetBigMapBlocked(bool blocked);
    void SetFadeOut(bool fade) { m_fadeRequest = fade; }
    bool IsOnSecondaryScreen() const { return m_secondaryScreen; }
    bool IsPanningMap() const;

    bool IsBigOpen() const { return m_bigOpen; }
    bool IsBigMapBlocked() const { return m_bigBlocked; }
    float GetFade() const { return m_fade; }
    MiniMapRenderer* GetRenderer() const { return m_renderer; }
    const Frame* GetMapFrame() const { return m_mapFrame.get(); }

private:
    static bool IsMinimapSettingOn();
    // Children with "small" in their name shown with the small map, the rest with the big.
    void ShowModeChildren(bool small);
    void OpenBigMap();
    void EnterSecondaryScreen();
    void LeaveSecondaryScreen();
    void ApplyFadeAlpha();

    bool m_bigOpen = true;
    bool m_bigBlocked = false;
    bool m_fadeRequest = false;
    bool m_secondaryScreen = false;
    float m_fade = 0.0f;
    MiniMapRenderer* m_renderer = nullptr;
    MenuItem* m_smallArea = nullptr;
    MenuItem* m_bigArea = nullptr;
    std::unique_ptr<Frame> m_mapFrame;
    std::vector<ConnectionTagPtr> m_settingConnections;
    Texture m_secondaryBackground;
};

} // namespace zov
