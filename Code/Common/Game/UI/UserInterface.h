#pragma once

#include "DifficultyMenu.h"
#include "IUserInterface.h"
#include "InfoCardMenu.h"
#include "ModalMenu.h"
#include "ObjectiveRows.h"
#include "PopupMenu.h"
#include "TalkUI.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zov {

class ActionsUI;
class BannerDefinition;
class Font;
class MenuComponents;
class TextureHandler;
class Simulator;
class SpaceGame;
class UserInput;
class WorldState;
struct FrameTime;
struct RenderContext;

// The in-game UI root as the mission's rules see it: the turn display, the HUD refresh
// request, the crew strip's select callback and the banner queue. The HUD's widgets
// that draw these come later and read them from here.
//
// Banners: each channel shows one banner at a time, for its definition's life; the
// others of that channel wait in the order they were asked for. A banner whose
// definition is unknown is refused with a log line (names come from data).
//
// The components and the world are not owned and must outlive it. Main thread only.
class UserInterface : public IUserInterface
{
public:
    struct Banner
    {
        std::string name;
        std::string header;
        std::string body;
        std::shared_ptr<const BannerDefinition> definition;
        // Seconds left while showing; the definition's life while waiting.
        float timeLeft = 0.0f;
    };

    UserInterface(MenuComponents* components, WorldState& world);
    ~UserInterface() override;

    UserInterface(const UserInterface&) = delete;
    UserInterface& operator=(const UserInterface&) = delete;

    // After the simulator exists; both outlive the interface.
    void Init(SpaceGame* spaceGame, Simulator* simulator);

    // The frame calls of the Game. While a popup is queued or shows, or the difficulty
    // menu is open, the interface pauses the game and takes the input; it never hides
    // the world.
    bool HandleInput(UserInput& input);
    bool HandleLateInput(UserInput& input);
    void Update(const FrameTime& frame);
    void PreRender(RenderContext& context);
    void Render(RenderContext& context);
    bool IsPausing() const;
    bool HidesWorld() const { return false; }
    bool GetWorldOverlay() const { return false; }

    // The new-game-plus difficulty choice, without a way back: the chosen name becomes
    // the campaign's difficulty (and its lowest so far, by table index, is noted), the
    // menu closes, then completion runs once. Without menu art, completion runs at once.
    void OpenDifficultyMenu(std::function<void()> completion);
    const DifficultyMenu* GetDifficultyMenu() const { return m_difficultyMenu.get(); }
    // The popup layer; null until the screen table has a screen to show it on.
    const PopupMenu* GetPopupMenu() const { return m_popupMenu.get(); }
    // The mission's modal menu that takes the input now; null when none is open. Menus
    // opened while one is open wait behind it in order.
    ModalMenu* GetMissionMenu() const { return m_menus.empty() ? nullptr : m_menus.front().get(); }
    size_t GetMissionMenuCount() const { return m_menus.size(); }
    const ObjectiveRows& GetObjectiveRows() const { return m_objectiveRows; }
    // 0 hidden .. 1 shown.
    float GetStatusBarAlpha() const { return m_statusBarAlpha; }

    void SetTurn(std::string_view faction) override;
    void ResetTurnDisplay() override;
    void Refresh() override;
    void SetSelectActorCallback(SelectActorCallback callback) override;

    void ShowBanner(std::string_view banner, const std::string& header, const std::string& body) override;
    void HideBanner(std::string_view banner) override;
    void ClearBanners() override;
    bool IsBannerQueued(std::string_view banner) const override;

    // The action bar's callbacks and the prompt strip's lines, kept for the HUD's widgets.
    void SetSelectActionCallback(SelectActionCallback callback) override;
    void SetDeselectActionCallback(DeselectActionCallback callback) override;
    void SetActionButtonCallback(ActionButtonCallback callback) override;
    void RefreshActionBar(bool forced) override;
    void SetButtonPrompts(const std::vector<PromptLine>& lines, uint8_t mode, bool fade) override;
    void SetButtonPromptsAt(const std::vector<PromptLine>& lines, const fpVector2& anchor, bool fade) override;
    // No mini-map or map view exists yet: never shown, never ready, never open.
    bool IsMiniMapShown() const override { return false; }
    bool IsMiniMapReady() const override { return false; }
    bool IsMapViewOpen() const override { return false; }

    void SetObjective(int32_t index, const std::string& name, const std::string& description, const std::string& icon,
                      int32_t first, int32_t second) override;
    void MarkObjectiveCompleted(std::string_view name) override;
    void PlayObjectiveEffect(std::string_view effect, std::string_view objective) override;
    void RequestStatusBar() override;

    void ShowMissionObjectivesMenu(MenuCallback accept, MenuCallback decline) override;
    void ShowLoadoutMenu(int32_t characterLimit, MenuCallback confirm, MenuCallback back) override;
    void OpenBuyMenu(std::string_view name, std::string_view titleKey, const std::string& titleText,
                     const std::string& confirmText, const std::string& statusText, AnswerCallback callback) override;
    void OpenLootMenu(std::shared_ptr<LootList> list, MenuCallback closed) override;
    void OpenInventoryOverLimit(MenuCallback closed) override;
    void ShowMissionSummary(const LocationState& location, const std::shared_ptr<const EncounterDefinition>& encounter,
                            int32_t bestScore, int32_t earned, int32_t total, int32_t masterLootCount,
                            int32_t masterLootGained, int32_t missionCrewSize, int32_t casualties,
                            MenuCallback closed) override;
    void ShowExperienceScreen(const std::shared_ptr<const EncounterDefinition>& encounter, int32_t base,
                              int32_t perLoot, int32_t lootCount, int32_t bonus, MenuCallback closed) override;

    void SetTalkCallbacks(TalkAnswerCallback answer, TalkCloseCallback close) override;
    void HideTalkBox() override;
    const TalkUI& GetTalkUI() const { return *m_talk; }

    // What the action bar calls for a picked, cancelled or pressed action; false without
    // a callback.
    bool SelectAction(uint32_t actorId, const ActionHandle& action) const;
    bool DeselectAction(uint32_t actorId) const;
    bool PressActionButton(uint32_t actorId, const ActionHandle& action) const;
    // The action bar registers itself when it is built and leaves when destroyed; the
    // facade's selection and highlight calls reach it while it is there. Not owned.
    void AttachActionsUI(ActionsUI* bar);
    void DetachActionsUI(const ActionsUI* bar);
    ActionsUI* GetActionsUI() const { return m_actionsBar; }
    // The action bar's pause button: the pause menu opens with the next update.
    void RequestPauseMenu() { m_pauseMenuRequested = true; }
    bool IsPauseMenuRequested() const { return m_pauseMenuRequested; }
    // The action bar while an action is selected (with SelectActionHidesObjectives):
    // the objective rows fold away.
    void CollapseObjectives() { m_objectivesCollapsed = true; }
    bool AreObjectivesCollapsed() const { return m_objectivesCollapsed; }
    // Taken (and cleared) by the action bar when it rebuilds; forced tells whether the
    // selection is reset too.
    bool TakeActionBarRefresh(bool& forced);
    // The prompt strip's lines, layout mode and anchor (mode 4), and whether the list
    // changed since the strip last took it.
    const std::vector<PromptLine>& GetPromptLines() const { return m_promptLines; }
    uint8_t GetPromptMode() const { return m_promptMode; }
    const fpVector2& GetPromptAnchor() const { return m_promptAnchor; }
    bool GetPromptFade() const { return m_promptFade; }
    bool TakePromptsChanged();

    // Counts down the showing banners; one whose life is over makes room for the next
    // of its channel, which starts with its full life.
    void Update(float seconds);

    // The faction shown by the turn display; empty while hidden.
    const std::string& GetTurnFaction() const { return m_turnFaction; }
    // Taken (and cleared) by the tactics HUD when it rebuilds.
    bool TakeRefreshRequest();
    // What the crew strip calls for a chosen portrait; false without a callback.
    bool SelectActor(uint32_t actorId) const;
    // The banner showing on the channel, or null.
    const Banner* GetShownBanner(std::string_view channel) const;
    // Banners waiting behind the one shown on the channel.
    size_t GetWaitingBannerCount(std::string_view channel) const;

    MenuComponents* GetComponents() const { return m_components; }
    WorldState& GetWorld() const { return m_world; }

    // Tutorial guidance and the info card. The indicator bar, the prompt strip and the
    // end-turn button keep what they are handed for the HUD's widgets; with no action bar
    // yet, selection and highlight by name answer false.
    struct IndicatorEntry
    {
        std::string action;
        std::string label;
        bool changed = false;
        int32_t flags = 0;
        float lifetime = 0.0f;
    };
    void SetIndicatorEntry(std::string_view action, const std::string& label, bool changed, int32_t flags,
                           float lifetime) override;
    void SetSingleButtonPrompt(std::string_view action, const std::string& label, uint8_t mode,
                               int32_t number) override;
    bool SelectActionByName(std::string_view action) override;
    bool HighlightActionButton(std::string_view action, std::string_view highlight) override;
    void SetEndTurnHighlight(bool on) override;
    void ShowInfoCard(std::string_view card) override;
    bool IsInfoCardOpen() const override;
    // One entry per input action, in the order first handed.
    const std::vector<IndicatorEntry>& GetIndicatorEntries() const { return m_indicatorEntries; }
    bool GetEndTurnHighlight() const { return m_endTurnHighlight; }
    const InfoCardMenu& GetInfoCardMenu() const { return m_infoCardMenu; }

private:
    // Front: the one showing; the rest wait.
    using Channel = std::deque<Banner>;

    void OpenMissionMenu(std::unique_ptr<ModalMenu> menu);
    // Drops the closed menus at the front; never called under a menu's own call.
    void DropClosedMenus();
    // Makes the popup layer once there is a screen for it; null before.
    PopupMenu* PopupLayer();
    bool IsPopupShowing() const;
    void UpdateMissionHud(float seconds);
    void RenderMissionHud(RenderContext& context, TextureHandler* textures, Font* font) const;

    MenuComponents* m_components;
    WorldState& m_world;
    SpaceGame* m_spaceGame = nullptr;
    Simulator* m_simulator = nullptr;
    std::shared_ptr<PopupMenu> m_popupMenu; // see PopupLayer
    std::shared_ptr<DifficultyMenu> m_difficultyMenu;
    std::string m_turnFaction;
    bool m_refreshRequested = false;
    SelectActorCallback m_selectActor;
    std::map<std::string, Channel, std::less<>> m_channels;

    // The action bar and the prompt strip.
    SelectActionCallback m_selectAction;
    DeselectActionCallback m_deselectAction;
    ActionButtonCallback m_actionButton;
    bool m_actionBarRefresh = false;
    bool m_actionBarForced = false;
    std::vector<PromptLine> m_promptLines;
    uint8_t m_promptMode = 0;
    fpVector2 m_promptAnchor;
    bool m_promptFade = false;
    bool m_promptsChanged = false;

    // The mission's modal menus (front: the one shown), the objective rows and the
    // status bar's fade.
    std::deque<std::unique_ptr<ModalMenu>> m_menus;
    ObjectiveRows m_objectiveRows;
    // The talk box and the answers it reports.
    std::unique_ptr<TalkUI> m_talk;
    float m_statusBarAlpha = 0.0f;
    bool m_statusBarRequested = false;

    // Tutorial guidance and the info card.
    std::vector<IndicatorEntry> m_indicatorEntries;
    bool m_endTurnHighlight = false;
    InfoCardMenu m_infoCardMenu;

    // The action bar while one exists (see AttachActionsUI).
    ActionsUI* m_actionsBar = nullptr;
    bool m_pauseMenuRequested = false;
    bool m_objectivesCollapsed = false;
};

} // namespace zov
