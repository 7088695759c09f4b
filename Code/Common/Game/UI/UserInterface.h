#pragma once

#include "BannerQueue.h"
#include "ConnectionTag.h"
#include "DifficultyMenu.h"
#include "FontLayout.h"
#include "IUserInterface.h"
#include "InfoCardMenu.h"
#include "InventoryItemState.h"
#include "ModalMenu.h"
#include "ObjectiveRows.h"
#include "PopupMenu.h"
#include "TalkUI.h"

#include <array>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zov {

namespace test {
struct UserInterfaceAccess;
}

class ActionsUI;
class AlarmUI;
class StatusUI;
class BannerDefinition;
class ButtonsUI;
class GameUIComponents;
class IRenderTarget;
class TacticsUI;
class Font;
class MenuComponents;
class PauseMenu;
class TextureHandler;
class Simulator;
class SpaceGame;
class SpaceMenu;
class UserInput;
class WorldState;
struct FrameTime;
struct RenderContext;

// The root of the in-game interface and the mission's facade to it: the turn display,
// the HUD refresh request, the crew strip's select callback, the banner queue, the
// modal menus, the pause menu, the money shown, the floating texts and the blurred
// backdrop behind menus. The Game drives it once per step: HandleInput, then
// HandleLateInput after the simulation saw the input, Update, and PreRender and Render
// around the world's drawing.
//
// Modal menus: each has a slot holding at most one. Opening a menu into a full slot
// closes the old one as backing out would (its one callback runs, so a flow waiting on
// it resumes); a menu leaves its slot, and is deleted, only in Update, never under its
// own call. Paused (the Game then freezes the simulation) while the pause menu is open,
// an info card shows or a popup is queued or shows.
//
// Banners: see BannerQueue. A name without a definition is refused and logged once
// per name (names come from level data, and a script may ask every round).
//
// The components and the world are not owned and must outlive it. The Game makes it on
// the worker: the constructor and Init make nothing that hears program-wide events
// (those widgets come with the first frame call). Everything else on the main thread.
class UserInterface : public IUserInterface
{
public:
    using Banner = BannerQueue::Banner;

    UserInterface(MenuComponents* components, WorldState& world);
    ~UserInterface() override;

    UserInterface(const UserInterface&) = delete;
    UserInterface& operator=(const UserInterface&) = delete;

    // After the simulator exists; both outlive the interface.
    void Init(SpaceGame* spaceGame, Simulator* simulator);

    // The slots of the modal menus, in the order they are kept. The difficulty menu,
    // a widget of its own kind, has its own member.
    enum class MenuSlot : uint8_t
    {
        Objectives,
        Summary,
        Loot,
        Loadout,
        Items,
        Inventory,
        Experience,
        Pause,
        Options,
        Buy,
        Count
    };

    // A text floating up (kinds 0 green, 1 red) or fading in and out in place (2 white).
    struct FloatingText
    {
        FontLayoutPtr text;
        float time = 0.0f;
        int32_t kind = 0;
        int32_t screen = 0;
    };
    static constexpr float kFloatingTextLife = 1.5f;
    // Seconds a changed money value takes to count to the new one.
    static constexpr float kMoneyCountSeconds = 0.7f;
    // Seconds the blurred backdrop stays after a popup closed.
    static constexpr float kPopupBlurSeconds = 0.2f;

    // The input chain; true when a piece consumed the input.
    bool HandleInput(UserInput& input);
    // After the simulation saw the input: "cancel_or_pause" toggles the pause menu when
    // CanTogglePauseMenu allows; it is consumed (true) either way.
    bool HandleLateInput(UserInput& input);
    void Update(const FrameTime& frame);
    // Decides whether this frame draws the world blurred behind menus.
    void PreRender(RenderContext& context);
    void Render(RenderContext& context);
    // The pause menu is open, an info card shows or a popup is queued or shows.
    bool IsPausing() const;
    // A covering menu is open and the menus' definition makes those opaque: the world
    // and the HUD are not drawn.
    bool HidesWorld() const;
    // This frame's pre-render began the blur capture.
    bool GetWorldOverlay() const { return m_blurBegun; }

    // The pause buttons of the HUD: toggles when allowed; true when it did.
    bool RequestPauseMenu();

    // The money the HUD shows, counting towards the campaign's.
    int32_t GetDisplayedMoney() const { return m_displayedMoney; }

    // The difficulty choice: the chosen name becomes the campaign's difficulty (and its
    // lowest so far, by table index, is noted), the menu closes, then completion runs
    // once. With showCancel the player may back out (the briefing's choice): the menu
    // closes and completion runs with the difficulty unchanged; without it (the new game
    // plus) there is no way back. Without menu art, completion runs at once.
    void OpenDifficultyMenu(std::function<void()> completion, bool showCancel = false);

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
    // The tactics bar's mini map: shown while its menu is visible on this screen, ready
    // while it shows the small map; the map view is open while the player pans the big
    // map. All false without a mini map.
    bool IsMiniMapShown() const override;
    bool IsMiniMapReady() const override;
    bool IsMapViewOpen() const override;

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
    // With the menu art, the inventory in its capacity check (sell until the items fit,
    // then "continue"); without it the text card.
    void OpenInventoryOverLimit(MenuCallback closed) override;
    void ShowMissionSummary(const LocationState& location, const std::shared_ptr<const EncounterDefinition>& encounter,
                            int32_t bestScore, int32_t earned, int32_t total, int32_t masterLootCount,
                            int32_t masterLootGained, int32_t missionCrewSize, int32_t casualties,
                            MenuCallback closed) override;
    void ShowExperienceScreen(const std::shared_ptr<const EncounterDefinition>& encounter, int32_t base,
                              int32_t perLoot, int32_t lootCount, int32_t bonus, MenuCallback closed) override;

    // Kept here too: the conversation rules hand them over before the box exists.
    void SetTalkCallbacks(TalkAnswerCallback answer, TalkCloseCallback close) override;
    // The box's reset: back to no line.
    void HideTalkBox() override;
    // The talk box shows (its fade is above 0); false without one.
    bool IsTalkShowing() const;

    // What the action bar calls for a picked, cancelled or pressed action; false without
    // a callback.
    bool SelectAction(uint32_t actorId, const ActionHandle& action) const;
    bool DeselectAction(uint32_t actorId) const;
    bool PressActionButton(uint32_t actorId, const ActionHandle& action) const;
    // The action bar registers itself when it is built and leaves when destroyed; the
    // facade's selection and highlight calls reach it while it is there. Not owned.
    void AttachActionsUI(ActionsUI* bar);
    void DetachActionsUI(const ActionsUI* bar);
    // The action bar while an action is selected (with SelectActionHidesObjectives):
    // the objective rows fold away.
    void CollapseObjectives();
    // Taken (and cleared) by the action bar when it rebuilds; forced tells whether the
    // selection is reset too.
    bool TakeActionBarRefresh(bool& forced);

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

    // The two images the Game set aside for the mini map (null without GL); the map
    // takes them at its first update. Not owned; they outlive the interface.
    static constexpr int kMiniMapTargetCount = 2;
    void SetMiniMapRenderTargets(IRenderTarget* first, IRenderTarget* second);
    IRenderTarget* GetMiniMapRenderTarget(int index) const;

private:
    // Reached by tests through test::UserInterfaceAccess; the game never calls them.
    friend struct test::UserInterfaceAccess;

    // Runs the banners (see BannerQueue::Update).
    void Update(float seconds);
    // Whether Render draws the prompt strip (when the HUD shows at all): not while a
    // scene blocks everything (level 2), the buy menu is open or the talk box speaks.
    bool ShowsPromptStrip() const;
    // The pause menu: false while a popup shows, any other menu is open or a new game
    // plus is pending.
    bool CanTogglePauseMenu() const;
    // Closes an open pause menu (nothing while its outro plays), else opens one.
    void TogglePauseMenu();
    // The options screen in its slot (over the pause menu); closed runs once when it
    // goes. False, opening nothing, without the menu art.
    bool OpenOptionsMenu(MenuCallback closed);
    // The open pause menu built from the menu art; null when none or the text card.
    PauseMenu* GetPauseMenu() const;
    // What the pause menu's options button runs instead of opening the options menu
    // in its slot; without either (no options art) the button is disabled.
    void SetOptionsOpener(std::function<void()> opener) { m_optionsOpener = std::move(opener); }
    // Puts the menu into its slot, closing the one there (see the class comment).
    void OpenMenu(MenuSlot slot, std::shared_ptr<ModalMenu> menu);
    // The menu in the slot, open or closed and not yet dropped; null when empty.
    ModalMenu* GetMenu(MenuSlot slot) const { return m_slots[static_cast<size_t>(slot)].get(); }
    // Appends a floating text; a negative screen index counts back from the screen count.
    void AddFloatingText(FontLayoutPtr text, int32_t kind, int32_t screen);
    const std::vector<FloatingText>& GetFloatingTexts() const { return m_floatingTexts; }
    // The HUD's opacity: it fades out while the world is blocked when the menus'
    // definition says so, else stays 1.
    float GetUiAlpha() const { return m_uiAlpha; }
    const DifficultyMenu* GetDifficultyMenu() const { return m_difficultyMenu.get(); }
    // The popup layer; null until the screen table has a screen to show it on.
    const PopupMenu* GetPopupMenu() const { return m_popupMenu.get(); }
    // The open modal menu that takes the input now (in the input chain's order); null
    // when none is open.
    ModalMenu* GetMissionMenu() const;
    // Open modal menus, all slots.
    size_t GetMissionMenuCount() const;
    const ObjectiveRows& GetObjectiveRows() const { return m_objectiveRows; }
    // The layer that hands the space map input, updates and drawing while it is open;
    // made with the first frame call once the interface has a space game and the art,
    // null before and without them (headless runs).
    SpaceMenu* GetSpaceMenu() const { return m_spaceMenu.get(); }
    // 0 hidden .. 1 shown.
    float GetStatusBarAlpha() const { return m_statusBarAlpha; }
    // The tactics bar's crew name shows for a while (an actor was selected); nothing
    // without a tactics bar.
    void ShowCrewName();
    // The tactics bar: made on the main thread at the first frame call once the
    // interface has widget services, a screen and the menus' definition; null before
    // and without them (headless runs), and the facade then skips it.
    TacticsUI* GetTacticsBar() const { return m_tacticsBar.get(); }
    // The status and alarm panels: made with the tactics bar when the art has them.
    StatusUI* GetStatusPanel() const { return m_statusPanel.get(); }
    AlarmUI* GetAlarmPanel() const { return m_alarmPanel.get(); }
    // The items chooser: all items, the crew or the hats, each opening the inventory in
    // its slot (all items with selling in game state 1). Nothing without the menu art.
    void OpenItemsMenu();
    // The inventory of the mode in its slot, closed runs when it closes; false (nothing
    // opened) without a campaign or the menu art.
    bool OpenInventory(InventoryMode mode, int32_t access, MenuCallback closed);
    // The star count of a won mission in its slot; closed runs when it closes. The caller
    // stores the run's best after this call (the menu reads it at its first update). With
    // no menu art a text card takes its place.
    void OpenMissionSummaryMenu(const LocationState& location, const EncounterDefinition* encounter,
                                int32_t previousBest, int32_t objectiveStars, int32_t objectiveStarsAvailable,
                                int32_t chestsAvailable, int32_t chestsTaken, int32_t casualties, MenuCallback closed);
    // The crew's experience count in its slot (the ability menu opens from it at each
    // level); closed runs when it closes. The caller grants the experience after this
    // call. With no menu art a text card takes its place.
    void OpenExperienceMenu(int32_t objective, int32_t loot, int32_t bonus, MenuCallback closed);
    // The talk box and the prompt strip are made with the tactics bar (see GetTacticsBar);
    // null before and without it.
    TalkUI* GetTalkUI() const { return m_talk.get(); }
    ButtonsUI* GetButtonsUI() const { return m_buttons.get(); }
    // The talk box reveals text: the speaker's mouth moves; false without one.
    bool IsTalkSpeaking() const;
    ActionsUI* GetActionsUI() const { return m_actionsBar; }
    bool AreObjectivesCollapsed() const { return m_objectivesCollapsed; }
    // The prompt strip's lines, layout mode and anchor (mode 4), and whether the list
    // changed since the strip last took it.
    const std::vector<PromptLine>& GetPromptLines() const { return m_promptLines; }
    uint8_t GetPromptMode() const { return m_promptMode; }
    const fpVector2& GetPromptAnchor() const { return m_promptAnchor; }
    bool GetPromptFade() const { return m_promptFade; }
    bool TakePromptsChanged();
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
    const BannerQueue& GetBanners() const { return *m_banners; }
    MenuComponents* GetComponents() const { return m_components; }
    // The components the interface's widgets and menus are made with (the engine's
    // services plus the mission); null without engine components.
    GameUIComponents* GetGameComponents() const { return m_gameComponents.get(); }
    WorldState& GetWorld() const { return m_world; }
    // One entry per input action, in the order first handed.
    const std::vector<IndicatorEntry>& GetIndicatorEntries() const { return m_indicatorEntries; }
    bool GetEndTurnHighlight() const { return m_endTurnHighlight; }
    // Made with the first frame call or card once the popup art is there; null before
    // and without it (headless runs), and a card asked for then does not open.
    const InfoCardMenu* GetInfoCardMenu() const { return m_infoCardMenu.get(); }

    // Whether the game menus hold the buy menu's layout; a headless run asks with a text card.
    bool HasBuyMenuArt() const;
    // The slot's menu when it is open (in its slot and not closed).
    ModalMenu* OpenMenuIn(MenuSlot slot) const;
    // Updates the slot's menu and drops it once closed; true when the slot was dropped.
    bool UpdateSlot(MenuSlot slot, float seconds);
    bool IsAnyOpen(std::initializer_list<MenuSlot> slots) const;
    void UpdateMoneyCounter(float seconds);
    void UpdateUiAlpha(float seconds);
    void RenderFloatingTexts(RenderContext& context) const;
    void RenderModalMenu(RenderContext& context, TextureHandler* textures, Font* font) const;
    // The pause menu's sub-screen, drawn before the modal menu of the slot given (see
    // PauseMenu::RenderSubScreen).
    void RenderPauseSubScreen(RenderContext& context, MenuSlot drawn) const;
    // A menu opened from the pause menu has closed: the pause menu comes back.
    void ResumePauseMenu();
    bool IsLoadingEncounter() const;
    // The encounter's name in the current language; empty without one.
    static std::string EncounterTitle(const EncounterDefinition* encounter);
    // Makes the widgets that hear program-wide events, on the main thread; see Init.
    void BuildMainThreadWidgets();
    void UpdateTacticsBar(const FrameTime& frame);
    // The prompt strip's lines go (the space map opened or closed).
    void ClearPrompts();
    // Makes the popup layer once there is a screen for it; null before.
    PopupMenu* PopupLayer();
    bool IsPopupShowing() const;
    // Makes the info card menu once the popup art is there (main thread); null before.
    InfoCardMenu* InfoCards();
    void UpdateMissionHud(float seconds);
    // The briefing's screens are in the menu art (and there is a screen to show them).
    bool HasBriefingArt() const;
    // The game menus' sprite set has the sprite (and there is a screen to show it).
    bool HasGameMenuSprite(const char* sprite) const;
    void BuildPanels();
    void UpdatePanels(const FrameTime& frame);
    bool HandlePanelInput(UserInput& input);
    void RenderPanels(RenderContext& context);
    // The prompt strip and the talk box, made with the tactics bar.
    void BuildTalkAndPrompts();
    // One line for the strip (alignment 3): with a hold above 0 it replaces the default hold.
    void SetSinglePrompt(std::string_view action, const std::string& label, const fpVector2& position, bool fade,
                         float hold, int mode);
    void RenderMissionHud(RenderContext& context, TextureHandler* textures, Font* font) const;

    MenuComponents* m_components;
    // Made from m_components; the simulator joins in Init.
    std::unique_ptr<GameUIComponents> m_gameComponents;
    // See GetTacticsBar.
    std::unique_ptr<TacticsUI> m_tacticsBar;
    std::unique_ptr<AlarmUI> m_alarmPanel;
    std::unique_ptr<StatusUI> m_statusPanel;
    WorldState& m_world;
    SpaceGame* m_spaceGame = nullptr;
    Simulator* m_simulator = nullptr;
    std::shared_ptr<PopupMenu> m_popupMenu; // see PopupLayer
    std::shared_ptr<DifficultyMenu> m_difficultyMenu;
    std::string m_turnFaction;
    bool m_refreshRequested = false;
    SelectActorCallback m_selectActor;
    std::unique_ptr<BannerQueue> m_banners;
    // Unknown banner names already logged.
    std::set<std::string, std::less<>> m_unknownBanners;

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

    // The modal menus' slots; menus replaced in their slot wait in retired until the end
    // of the update, since a replaced menu's own callback may be running.
    std::array<std::shared_ptr<ModalMenu>, static_cast<size_t>(MenuSlot::Count)> m_slots;
    std::vector<std::shared_ptr<ModalMenu>> m_retired;
    // The objective rows and the status bar's fade.
    ObjectiveRows m_objectiveRows;
    // The talk box with the callbacks it reports through, and the prompt strip.
    std::shared_ptr<TalkUI> m_talk;
    TalkAnswerCallback m_talkAnswer;
    TalkCloseCallback m_talkClose;
    std::shared_ptr<ButtonsUI> m_buttons;
    float m_statusBarAlpha = 0.0f;
    bool m_statusBarRequested = false;

    // Tutorial guidance and the info card.
    std::vector<IndicatorEntry> m_indicatorEntries;
    bool m_endTurnHighlight = false;
    std::shared_ptr<InfoCardMenu> m_infoCardMenu; // see InfoCards

    // The action bar while one exists (see AttachActionsUI).
    ActionsUI* m_actionsBar = nullptr;
    bool m_objectivesCollapsed = false;

    std::vector<FloatingText> m_floatingTexts;
    // The money shown, the money it counts towards and the rate in money per second;
    // the counter's time is negative until the first value was shown.
    int32_t m_displayedMoney = 0;
    int32_t m_moneyTarget = 0;
    float m_moneyRate = 0.0f;
    float m_moneyCounterTime = -1.0f;
    float m_uiAlpha = 0.0f;
    bool m_blurBegun = false;
    bool m_popupBlur = false;
    float m_popupBlurTime = 0.0f;
    std::vector<ConnectionTagPtr> m_connections;

    // The mini map: its images, and its fade and big-map rules each frame.
    std::array<IRenderTarget*, kMiniMapTargetCount> m_miniMapTargets{};
    void ApplyMiniMapRules();

    // See GetSpaceMenu.
    std::shared_ptr<SpaceMenu> m_spaceMenu;
    // See SetOptionsOpener.
    std::function<void()> m_optionsOpener;
};

} // namespace zov
