#pragma once

#include "ConnectionTag.h"
#include "IUserInterface.h"
#include "Menu.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zov {

class ActionsUI;
class Button;
class CrewUI;
class GameUIComponents;
class IndicatorBar;
class Label;
class MiniMapMenu;
class MiniMapRenderer;
class TurnUI;
class WorldState;

// The tactics bar: the HUD layer of a mission, laid out from "ui_tactics_status" of
// "UI/ui". It finds its areas among its children by name (the action bar, the crew
// strip, the status bar, the bottom and actions indicator bars, the crew-name label, the description
// and turn panels, the mini-map button); any may be absent and is then skipped. It
// decides what shows in tactics, in roaming and while the interface pauses, consumes
// the pointer's clicks that land on its buttons (so the world never takes them),
// scales itself to the screen width and owns the turn banner.
//
// Made by the user interface with its game components, whose world and interface it
// reads; both outlive the bar. Main thread only.
class TacticsUI : public Menu
{
public:
    // How far around the action bar's buttons a click still counts as the HUD's.
    static constexpr float kActionBarHitMargin = 16.0f;
    static constexpr float kMiniMapButtonHitMargin = 16.0f;
    static constexpr float kCrewStripHitMargin = 10.0f;
    // The crew name's show time after a change of actor.
    static constexpr float kCrewNameSeconds = 2.0f;

    explicit TacticsUI(GameUIComponents* components);
    ~TacticsUI() override;

    bool HandleInput(UserInput& input) override;
    void Update(const FrameTime& frameTime) override;
    void Render(RenderContext& context) override;

    // Fits the bar to its screen's width; again whenever the screen size changes.
    void UpdateScale();
    // The turn banner follows the turn panel.
    void PlaceTurnBanner();
    // The bottom bar's interaction entry: the roaming captain's "activate" action.
    void ActivateCurrent();

    void SetTurn(std::string_view faction);
    // Shows the current actor's crew name for a while (with the HideNameLabel switch).
    void ShowCrewName() { m_crewNameTime = kCrewNameSeconds; }
    // What the interaction entry calls; the user interface passes the mission's.
    void SetSelectActionCallback(IUserInterface::SelectActionCallback callback)
    {
        m_selectAction = std::move(callback);
    }
    // What the bottom bar's pause entry calls.
    void SetPauseRequestCallback(std::function<void()> callback) { m_requestPause = std::move(callback); }

    TurnUI& GetTurnBanner() const { return *m_turnBanner; }
    ActionsUI* GetActionBar() const { return m_actionBar; }
    CrewUI* GetCrewStrip() const { return m_crewStrip; }
    MenuItem* GetStatusBar() const { return m_statusBar; }
    IndicatorBar* GetBottomBar() const { return m_bottomBar; }
    IndicatorBar* GetActionsBar() const { return m_actionsBar; }
    Label* GetCrewNameLabel() const { return m_crewNameLabel; }
    MenuItem* GetDescriptionPanel() const { return m_descriptionPanel; }
    MenuItem* GetTurnPanel() const { return m_turnPanel; }
    float GetScale() const { return m_scale; }
    float GetCrewNameTime() const { return m_crewNameTime; }
    size_t GetActivateEntry() const { return m_activateEntry; }
    // The mini map's menu, when the layout and the menus' switches give one; its map
    // area child when the bar's own layout carries one.
    MiniMapMenu* GetMiniMapMenu() const { return m_miniMapMenu.get(); }
    MiniMapRenderer* GetMapArea() const { return m_mapArea; }

private:
    void BuildBottomBar();
    void SetUpActionsBar();
    void UpdateBottomBar();
    void UpdateCrewName(float dt);
    // Whether the pointer stands on one of the bar's buttons (margins included).
    bool IsPointerOverHud(const fpVector2& position) const;
    bool IsInterfacePaused() const;
    bool IsCoveringMenuOpen() const;
    bool IsSpaceMapOpen() const;
    int32_t GameStateNumber() const;

    // The action bar's operations the tactics bar calls, in one place.
    void AttachActionBar();
    void LayOutActionBar(const fpRect& area);
    fpRect GetActionBarBounds() const;
    void RenderActionBarFrame(RenderContext& context);

    // The mini map's share of the bar, in one place.
    void BuildMiniMap();
    // The "minimap" action and the map's input; true when toggled.
    bool HandleMiniMapToggle(UserInput& input);
    bool OfferMiniMapInput(UserInput& input, bool consumed);
    bool IsMiniMapButtonHit(const fpVector2& position) const;

    IUserInterface::SelectActionCallback m_selectAction;
    std::function<void()> m_requestPause;
    std::shared_ptr<TurnUI> m_turnBanner;
    ActionsUI* m_actionBar = nullptr;
    MenuItem* m_actionBarItem = nullptr;
    CrewUI* m_crewStrip = nullptr;
    Button* m_miniMapButton = nullptr;
    MenuItem* m_statusBar = nullptr;
    IndicatorBar* m_bottomBar = nullptr;
    IndicatorBar* m_actionsBar = nullptr;
    Label* m_crewNameLabel = nullptr;
    MenuItem* m_descriptionPanel = nullptr;
    MenuItem* m_turnPanel = nullptr;
    float m_crewNameTime = 0.0f;
    float m_scale = 1.0f;
    GameUIComponents* m_game = nullptr;
    WorldState* m_world = nullptr;
    std::vector<ConnectionTagPtr> m_tags;
    std::string m_promptCopy;
    size_t m_activateEntry = 0;
    std::unique_ptr<MiniMapMenu> m_miniMapMenu;
    MiniMapRenderer* m_mapArea = nullptr;
};

} // namespace zov
