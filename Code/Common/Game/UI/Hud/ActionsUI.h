#pragma once

#include "Action.h"
#include "ConnectionTag.h"
#include "MenuItem.h"
#include "fpRect.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zov {

class Actor;
class ActorActionSimulator;
class ActionIcon;
class BracketIndicator;
class Frame;
class GameUIComponents;
class IndicatorBar;
class Label;
class ParticleManager;
class UserInput;
class UserInterface;
class WorldState;
struct FrameTime;
struct RenderContext;

// The action bar of the tactics HUD (widget kind "actionsui"): one button per shown action
// of the current actor, a selection bracket beside the buttons, the description panel of
// the selected action and three entries of the tactics bar's indicator bar (end turn or
// the selection's verb, pause, cancel).
//
// The bar never changes the mission itself: a pick, a press of the selected action and a
// cancel go to the user interface's three callbacks, and the bar then follows the actor's
// current action. The entries are rebuilt from the actor's action list, not kept in sync
// by events: every visible update adds, updates or removes one entry per action, and a
// change of actor, of game state or a forced refresh throws all buttons away first.
// Buttons stand in the order in which their action definitions were read.
//
// Invariants: the selected index is -1 or names an entry; each entry's button is a child
// of the bar (its widget tree owns it) and the entry keeps its action alive.
//
// Made by the widget factory with the game's components (GameUIComponents); without them
// it shows nothing and takes no input. Main thread only.
class ActionsUI : public MenuItem
{
public:
    struct ActionEntry
    {
        ActionHandle action;
        ActionIcon* icon = nullptr; // owned by the bar's widget tree
        int32_t order = 0;          // the definition's read index
    };

    // End-turn entry modes.
    static constexpr int32_t kEndTurnGuard = 0;
    static constexpr int32_t kEndTurnConfirmMove = 1;
    static constexpr int32_t kEndTurnVerb = 2;

    ActionsUI(MenuComponents* components, MenuItem* parent, const MenuItemDesc& desc, SpriteRef sprite);
    ~ActionsUI() override;

    bool HandleInput(UserInput& input) override;
    void Update(const FrameTime& frameTime) override;
    void Render(RenderContext& context) override;

    // Called once by the tactics bar: the indicator bar that gets the three entries and
    // the description panel (either may be null).
    void SetIndicatorBar(IndicatorBar* bar, MenuItem* descriptionPanel);
    // The absolute rectangle of the tactics bar's indicator bar and the button scale;
    // lays the buttons out again.
    void SetLayout(const fpRect& area, float scale);

    // The facade's calls, forwarded by the user interface.
    void Refresh(bool force);
    bool PlayEntryEffect(std::string_view action, const char* effect, bool allowRepeat);
    void SetEndTurnHighlighted(bool highlighted);
    bool SelectByName(std::string_view action);

    // For the tactics bar: the union of the buttons' absolute rectangles (zero without
    // buttons), the extra height the scale gives one button, and the description's
    // background frame.
    fpRect GetEntriesBounds() const;
    float GetDescriptionOffset() const { return m_descriptionOffset; }
    void RenderDescriptionFrame(RenderContext& context);

    // The actor's first "guard" action decides: usable and not suppressed.
    static bool HasUsableGuard(const Actor& actor);

    const std::vector<ActionEntry>& GetEntries() const { return m_entries; }
    int32_t GetSelectedIndex() const { return m_selectedIndex; }
    bool IsBarHidden() const { return m_barHidden; }
    bool IsAllSuppressed() const { return m_allSuppressed; }
    int32_t GetEndTurnMode() const { return m_endTurnMode; }
    BracketIndicator* GetBracket() const { return m_bracket; }
    int32_t GetEndTurnEntryIndex() const { return m_endTurnEntry; }
    int32_t GetCancelEntryIndex() const { return m_cancelEntry; }
    int32_t GetPauseEntryIndex() const { return m_pauseEntry; }

private:
    // Update's pieces.
    void UpdateCancelEntry(Actor* actor);
    bool SyncEntry(Actor& actor, const ActionHandle& action, int32_t order, bool disabled);
    ActionIcon* MakeButton(Actor& actor, const ActionHandle& action, int32_t order, bool disabled);
    // "melee" shows while an enemy stands next to the actor (or its AI runs a melee
    // order); "attack" shows otherwise.
    static bool IsMeleeShown(const Actor& actor);
    // A selected action other than the game state's default one, not yet performing.
    bool CanCancel(const Actor& actor) const;
    void RemoveEntry(size_t index);
    void ClearEntries();
    void LayoutEntries();

    // Selection.
    void ResetSelection();
    bool SelectEntry(const ActionEntry& entry);
    void HighlightEntry(uint32_t actionId);
    void CycleSelection(int32_t step);
    void ActivateSelection();
    void CancelSelection();
    bool HasValidSelection() const;

    // The end-turn entry of the indicator bar and its callbacks.
    void UpdateEndTurnEntry(Actor& actor);
    void OnEndTurnPressed();
    void OnEndTurnActionPressed();
    void OnEndTurnActionReleased();
    void OnPausePressed();
    void OnGameStateChanged();

    // The description panel.
    void FindDescriptionPanel(MenuItem* panel);
    void UpdateDescription(bool show, float dt);
    std::string ComposeDescription(const Actor& actor, const ActionEntry& entry) const;
    void ShowDamageDetails(Actor* actor, const char* damageName);
    void ShowChargeDetails(Actor* actor);

    // The mission's pieces; null without the game's components.
    WorldState* World() const;
    UserInterface* Interface() const;
    // The mission's action rules, which take the bar's commands; null without a mission.
    ActorActionSimulator* Actions() const;
    // The actor at the turn index of the current faction, when present and not being
    // removed.
    Actor* CurrentActor() const;
    bool IsPlayersTurn() const;
    bool IsTactics() const;
    uint32_t SelectedActorId() const;
    // The select callback, tested first: an empty callback is skipped.
    void CallSelect(uint32_t actorId, const ActionHandle& action) const;

    // Set once any bar is built while the platform toggles its buttons; never cleared.
    static bool s_toggleButtons;

    GameUIComponents* m_game = nullptr;
    std::vector<ConnectionTagPtr> m_connections;
    std::shared_ptr<ParticleManager> m_uiEffects;
    float m_scale = 1.0f;
    fpRect m_layoutArea;
    bool m_blocked = false;
    bool m_allSuppressed = false;
    bool m_rebuildPending = true;
    bool m_resetSelectionPending = true;
    bool m_chargeDamageCounter = false;
    bool m_chargeHealCounter = false;
    bool m_barHidden = true;
    bool m_bracketOverlaps = false;
    int32_t m_selectedIndex = -1;
    int32_t m_describedIndex = 0;
    int32_t m_endTurnMode = kEndTurnVerb;
    uint32_t m_actorId = 0;
    int32_t m_inputDevice = 0; // of the last input the bar was offered
    std::vector<ActionEntry> m_entries;
    float m_detailsOffset = 0.0f;
    float m_descriptionOffset = 0.0f;
    float m_frameTop = 0.0f;
    float m_frameHeight = 0.0f;
    float m_slideTime = 0.0f;
    BracketIndicator* m_bracket = nullptr;

    MenuItem* m_descPanel = nullptr;
    Label* m_descHeader = nullptr;
    Label* m_descText = nullptr;
    MenuItem* m_detailsPanel = nullptr;
    Label* m_detailsNames = nullptr;
    Label* m_detailsValues = nullptr;
    MenuItem* m_detailsDivider = nullptr;
    MenuItem* m_totalPanel = nullptr;
    Label* m_totalName = nullptr;
    Label* m_totalValue = nullptr;

    IndicatorBar* m_indicatorBar = nullptr;
    std::shared_ptr<Frame> m_descFrame;
    int32_t m_cancelEntry = -1;
    int32_t m_pauseEntry = -1;
    int32_t m_endTurnEntry = 0;
};

} // namespace zov
