/*
 * Puts tutorial guidance on screen by handing texts, input actions and highlights to the user
 * interface, and by queuing popup steps over actors. For indicators, a caller names a tutorial,
 * its definition is looked up, and the indicators fitting the current input device become prompt
 * lines or an indicator entry. CanShowTutorial gates all of these, and MarkTutorialShown compares
 * with the tutorial and device remembered last, which tells the interface whether the content is
 * new. Popups take another path: TryShowActorPopup queues a sequence step and then records the
 * name as shown. SetInputDeviceType has to be called before the Show methods, or they work with
 * the default device.
 */
#include "TutorialSimulator.h"

#include "Action.h"
#include "ActionDefinition.h"
#include "Actor.h"
#include "GameContext.h"
#include "IUserInterface.h"
#include "InputDeviceType.h"
#include "LocalizationHandler.h"
#include "LogHandler.h"
#include "ModifierDefinition.h"
#include "Persistent.h"
#include "PhysicsObject.h"
#include "SequenceKinds.h"
#include "SequenceQueue.h"
#include "SequenceSimulator.h"
#include "Simulator.h"
#include "TutorialDefinition.h"
#include "TutorialPopupDefinition.h"
#include "WorldState.h"
#include "mapped_const_string_ref.h"

#include <sstream>

namespace zov {
namespace {

constexpr const char* kHighlightName = "button_tutorial_highlight";
// The three filters are handed to FindIndicators to pick the indicators meant for one situation.
// ShowIndicator refuses any indicator that carries a filter.
constexpr const char* kFilterAtTarget = "at_target";
constexpr const char* kFilterAim = "aim_gizmo";
constexpr const char* kFilterAimAtTarget = "aim_gizmo_at_target";
// The square around the aim point in which an enemy counts as aimed at (world units).
constexpr float kAimTargetSize = 30.0f;
constexpr int32_t kPromptKind = 3;

// An indicator without a text id gives an empty string, so no lookup is made for an empty key.
std::string IndicatorText(const TutorialIndicatorInfo& indicator)
{
    return indicator.m_text.empty() ? std::string() : LocalizationHandler::GetTextOrKey(indicator.m_text.c_str());
}

PromptLine MakeLine(const std::string& text, const std::string& action, const fpVector2& position)
{
    PromptLine line;
    line.Set(text, action, kPromptKind, 1.0f);
    line.position = position;
    return line;
}

PromptLine MakeKeyLine(const char* key, const char* actions)
{
    return MakeLine(LocalizationHandler::GetTextOrKey(key), actions, fpVector2{0.0f, 0.0f});
}

// The actor's action of that definition name, when usable.
const Action* FindUsableAction(const Actor& actor, std::string_view name)
{
    // The first action with this name decides: when it is unusable or suppressed the result is
    // null, and a second action of the same name is not tried. Empty handles are skipped. The
    // comparison is by characters, not by pointer. The returned pointer is borrowed from the
    // actor's handle and must not be kept.
    for (const ActionHandle& action : actor.m_actions) {
        if (action && action->GetDefinition().GetName().c_str() == name) {
            return action->m_usable && !action->m_suppressed ? action.get() : nullptr;
        }
    }
    return nullptr;
}

} // namespace

// All three device fields start with the same default, so a device change is noticed only once
// another type is set. The remembered tutorial name starts empty, which makes the first named
// tutorial count as changed.
TutorialSimulator::TutorialSimulator(Simulator& simulator, WorldState& world)
    : m_lastFlavor(GetDefaultInputDeviceType())
    , m_endTurnFlavor(GetDefaultInputDeviceType())
    , m_simulator(simulator)
    , m_world(world)
    , m_inputDeviceType(GetDefaultInputDeviceType())
{
}

void TutorialSimulator::Update(const FrameTime& /*time*/) {}

void TutorialSimulator::ResetTutorialPopupsIfRequested()
{
    GameContext* context = m_world.GetContext();
    if (context == nullptr || !context->GetCampaign().IsTutorialResetRequested()) {
        return;
    }
    Persistent& campaign = context->GetCampaign();
    campaign.SetCampaignComplete(false);
    campaign.GetShownPopupNames().clear();
    // Honoured once: otherwise every new world would show the popups from the start again.
    campaign.SetTutorialResetRequested(false);
}

Actor* TutorialSimulator::GetLiveCurrentActor() const
{
    Actor* actor = m_world.GetCurrentActor();
    return actor != nullptr && actor->m_hitPoints > 0 ? actor : nullptr;
}

bool TutorialSimulator::IsPlayerActor(const Actor& actor) const
{
    return m_world.GetPlayerFaction() == actor.m_faction.c_str();
}

bool TutorialSimulator::CanShowTutorial() const
{
    // Scripted steps come first: guidance waits until the queue has nothing unfinished, in any
    // game state.
    if (HasUnfinishedSequence(m_world.m_sequenceQueue)) {
        return false;
    }
    const GameContext* context = m_world.GetContext();
    // While roaming, the faction whose turn it is does not matter. In other states, or without a
    // context, guidance appears only in the player faction's turn.
    if (context != nullptr && context->GetState() == GameState::Roaming) {
        return true;
    }
    return m_world.GetCurrentFaction() == m_world.GetPlayerFaction();
}

// Tells whether the tutorial or its device differs from the last one shown, and remembers the new
// pair. The same tutorial twice on one device gives true, then false. Only one pair is kept, so
// showing tutorials A, B and A in turn gives true each time.
bool TutorialSimulator::MarkTutorialShown(const TutorialIndicatorInfo& indicator, const TutorialDefinition& definition)
{
    const std::string_view name = definition.GetName().c_str();
    // Must be worked out before the two fields are overwritten below, or it would be false every
    // time.
    const bool changed = indicator.m_inputFlavour != m_lastFlavor || name != m_lastTutorial;
    m_lastTutorial = name;
    m_lastFlavor = indicator.m_inputFlavour;
    return changed;
}

// False means the ability cannot be used now: no name, no living current actor, or no usable
// action. Callers then drop the indicator that asked for the highlight.
bool TutorialSimulator::HighlightAbility(std::string_view name)
{
    const Actor* actor = GetLiveCurrentActor();
    if (name.empty() || actor == nullptr || FindUsableAction(*actor, name) == nullptr) {
        return false;
    }
    // The sound depends on the interface's answer, not on this method's result, so a call may
    // return true and stay silent.
    if (m_simulator.GetUserInterface().HighlightActionButton(name, kHighlightName)) {
        m_world.PlaySound(InternString("show_tutorial_highlight"), 1.0f, 1.0f);
    }
    return true;
}

bool TutorialSimulator::TryShowActorPopup(Actor& actor, std::string_view popupName)
{
    GameContext* context = m_world.GetContext();
    // The pending check looks at no particular actor, so an effect waiting for one actor also
    // holds back the popups of the others.
    if (PendingSequence<SequenceActorEffect>(m_world.m_sequenceQueue) != nullptr || !IsPlayerActor(actor) ||
        context == nullptr || !context->ShouldShowTutorialPopup(popupName)) {
        return false;
    }
    // The name comes from data: an unknown popup shows nothing.
    const TutorialPopupDefinition* popup = TutorialPopupDefinition::GetTable().Find(popupName);
    if (popup == nullptr) {
        return false;
    }
    SequenceActorEffect* step = m_simulator.GetSequenceSimulator().PushActorEffect(actor, std::string());
    if (step == nullptr) {
        return false;
    }
    // The step is already queued when its fields are set, so they must all be filled in here,
    // before the queue gets to run it.
    step->m_worldText = "modifier_positive";
    step->m_text = LocalizationHandler::GetTextOrKey(popup->m_headerId);
    step->m_tutorialPopup = popupName;
    // Marked only after the step is queued. A popup refused by any check above stays unmarked and
    // can be tried again later.
    context->MarkTutorialPopupShown(popupName);
    return true;
}

void TutorialSimulator::TryShowModifierPopups(Actor& actor)
{
    // Copies the names first: queuing a step must not walk a list it may change.
    std::vector<std::string> popups;
    for (const auto& [kind, modifiers] : actor.m_modifiers) {
        for (const Actor::Modifier& modifier : modifiers) {
            const mapped_const_string_ref& popup = modifier.definition->GetActivateTutorial();
            // A modifier without a popup may have an empty reference or a reference to an empty
            // string; both are skipped.
            if (!popup.empty() && popup.c_str()[0] != '\0') {
                popups.emplace_back(popup.c_str());
            }
        }
    }
    // Once one popup is queued, its step is pending and TryShowActorPopup refuses the rest. Those
    // are not marked as shown, so a later call can still bring them up.
    for (const std::string& popup : popups) {
        TryShowActorPopup(actor, popup);
    }
}

void TutorialSimulator::ShowControlPrompts()
{
    const Actor* actor = GetLiveCurrentActor();
    // A touchscreen gets no control prompts, and neither does an actor outside the player's
    // faction. Prompts already handed over are not cleared here.
    if (m_inputDeviceType == InputDeviceTouchscreen || actor == nullptr || !IsPlayerActor(*actor) ||
        HasUnfinishedSequence(m_world.m_sequenceQueue)) {
        return;
    }
    IUserInterface& ui = m_simulator.GetUserInterface();
    if (actor->m_aim.m_aiming) {
        // Texts are looked up again on each call. One line can name several input actions,
        // separated by " / ".
        m_aimPrompts = {MakeKeyLine("button_aim_gun", "move_up / move_left / move_down / move_right"),
                        MakeKeyLine("button_fire", "activate"), MakeKeyLine("button_cancel", "cancel")};
        // The last argument is false because these basic prompts are never reported as new, unlike
        // the tutorial lines, which pass on the result of MarkTutorialShown.
        ui.SetButtonPrompts(m_aimPrompts, 2, false);
        return;
    }
    m_movePrompts = {MakeKeyLine("button_move_camera", "camera_up / camera_left / camera_down / camera_right"),
                     MakeKeyLine("button_move_cursor", "move_up / move_left / move_down / move_right"),
                     MakeKeyLine("button_confirm_move", "activate"), MakeKeyLine("button_aim_gun", "next_action"),
                     MakeKeyLine("action_guard", "end_turn")};
    ui.SetButtonPrompts(m_movePrompts, 2, false);
}

void TutorialSimulator::ShowIndicator(std::string_view tutorialName)
{
    const TutorialDefinition* definition = TutorialDefinition::GetTable().Find(tutorialName);
    if (definition == nullptr) {
        return;
    }
    const TutorialIndicatorInfo* indicator = definition->GetFirstIndicator(m_inputDeviceType);
    // An indicator with a filter needs a target or an aim, which is not checked here;
    // ShowTargetIndicators and ShowAimIndicators choose those.
    if (indicator == nullptr || !CanShowTutorial() || !indicator->m_filter.empty()) {
        return;
    }
    const bool changed = MarkTutorialShown(*indicator, *definition);
    // An indicator that points at an ability is pointless while the ability cannot be used, so no
    // entry is set then.
    if (!indicator->m_highlightAbility.empty() && !HighlightAbility(indicator->m_highlightAbility)) {
        return;
    }
    m_simulator.GetUserInterface().SetIndicatorEntry(indicator->m_action, IndicatorText(*indicator), changed, 0,
                                                     indicator->m_life);
}

void TutorialSimulator::SubmitLines(const std::vector<PromptLine>& lines, bool anyPlaced, bool allPlaced,
                                    const fpVector2& at, bool changed)
{
    IUserInterface& ui = m_simulator.GetUserInterface();
    if (!anyPlaced) {
        ui.SetButtonPrompts(lines, 0, changed);
    } else if (allPlaced) {
        ui.SetButtonPrompts(lines, 3, changed);
    } else {
        ui.SetButtonPromptsAt(lines, at, changed);
    }
}

// With checkHighlight, an indicator gets no line when its ability cannot be highlighted. Without
// it, abilities are neither checked nor highlighted.
void TutorialSimulator::ShowIndicatorList(const TutorialDefinition& definition,
                                          const std::vector<TutorialIndicatorInfo>& indicators,
                                          const fpVector2& anchor, bool checkHighlight)
{
    // The empty test must come first, because front() below needs at least one indicator.
    if (indicators.empty() || !CanShowTutorial()) {
        return;
    }
    const bool changed = MarkTutorialShown(indicators.front(), definition);
    std::vector<PromptLine> lines;
    fpVector2 offset{0.0f, 0.0f};
    bool anyPlaced = false;
    bool allPlaced = true;
    // The offset carries over to later indicators that have none of their own. With anchor (100,
    // 50), a first indicator on target with offset (0, -20) and a second one not on target, both
    // lines land at (100, 30); some but not all are placed, so SubmitLines positions the whole
    // group at (100, 30).
    for (const TutorialIndicatorInfo& indicator : indicators) {
        if (indicator.m_textOnTarget) {
            offset = indicator.m_offset;
            anyPlaced = true;
        } else {
            allPlaced = false;
        }
        if (checkHighlight && !indicator.m_highlightAbility.empty() && !HighlightAbility(indicator.m_highlightAbility)) {
            continue;
        }
        lines.push_back(MakeLine(IndicatorText(indicator), indicator.m_action, anchor + offset));
    }
    // When every line was dropped the interface is not called at all, rather than being handed an
    // empty list.
    if (!lines.empty()) {
        SubmitLines(lines, anyPlaced, allPlaced, anchor + offset, changed);
    }
}

void TutorialSimulator::ShowIndicatorsAt(std::string_view tutorialName, const fpVector2& anchor)
{
    const TutorialDefinition* definition = TutorialDefinition::GetTable().Find(tutorialName);
    if (definition != nullptr) {
        ShowIndicatorList(*definition, definition->FindIndicators("", m_inputDeviceType), anchor, true);
    }
}

void TutorialSimulator::ShowTargetIndicators(std::string_view tutorialName, const fpVector2& anchor)
{
    const TutorialDefinition* definition = TutorialDefinition::GetTable().Find(tutorialName);
    if (definition == nullptr) {
        return;
    }
    std::vector<TutorialIndicatorInfo> indicators;
    if (m_world.m_tacticsCamera.m_cursor.m_atTarget) {
        indicators = definition->FindIndicators(kFilterAtTarget, m_inputDeviceType);
    }
    // Reached when the cursor is not on a target, but also when the tutorial has no at-target
    // indicators for this device.
    if (indicators.empty()) {
        indicators = definition->FindIndicators("", m_inputDeviceType);
    }
    ShowIndicatorList(*definition, indicators, anchor, false);
}

bool TutorialSimulator::AimsAtEnemy(const Actor& actor) const
{
    // The square is centred on the aim point: aiming at (100, 200) covers x from 85 to 115 and y
    // from 185 to 215.
    const fpVector2 half{kAimTargetSize * 0.5f, kAimTargetSize * 0.5f};
    const fpRect square{actor.m_aim.m_aimPoint.x - half.x, actor.m_aim.m_aimPoint.y - half.y, kAimTargetSize,
                        kAimTargetSize};
    // A list of this call's own: the physics scratch may be in use further up.
    std::vector<PhysicsObject*> found;
    m_world.m_physicsWorld.GetObjects(square, 0xFFFFFFFF, found);
    for (const PhysicsObject* object : found) {
        const Entity* owner = object != nullptr ? object->m_owner : nullptr;
        if (owner == nullptr || !owner->IsActor()) {
            continue;
        }
        const auto& other = static_cast<const Actor&>(*owner);
        // Excludes the shooter, the dead, actors not yet activated and the shooter's own faction.
        // Every other faction counts as an enemy here.
        if (&other != &actor && other.m_hitPoints > 0 && other.m_activated && other.m_faction != actor.m_faction) {
            return true;
        }
    }
    return false;
}

void TutorialSimulator::ShowAimIndicators(std::string_view tutorialName)
{
    const TutorialDefinition* definition = TutorialDefinition::GetTable().Find(tutorialName);
    if (definition == nullptr || !m_world.m_tacticsCamera.m_aimHandleShown) {
        return;
    }
    const Actor* actor = GetLiveCurrentActor();
    // False without a living actor and also once a shot is being attempted. Everything below that
    // reads the actor relies on this flag.
    const bool ready = actor != nullptr && !actor->m_aim.m_fireAttempt;
    std::vector<TutorialIndicatorInfo> indicators;
    if (ready && AimsAtEnemy(*actor)) {
        indicators = definition->FindIndicators(kFilterAimAtTarget, m_inputDeviceType);
    }
    // Covers both an aim with no enemy under it and a tutorial that has no separate text for
    // aiming at one.
    if (indicators.empty()) {
        indicators = definition->FindIndicators(kFilterAim, m_inputDeviceType);
    }
    if (indicators.empty() || !CanShowTutorial() || !ready) {
        return;
    }
    const bool changed = MarkTutorialShown(indicators.front(), *definition);
    std::vector<PromptLine> lines;
    fpVector2 offset{0.0f, 0.0f};
    for (const TutorialIndicatorInfo& indicator : indicators) {
        // Only indicators placed on the target are shown while aiming; the others are left out,
        // whereas ShowIndicatorList would still give them a line.
        if (indicator.m_textOnTarget) {
            offset = indicator.m_offset;
            lines.push_back(MakeLine(IndicatorText(indicator), indicator.m_action, actor->m_aim.m_aimPoint + offset));
        }
    }
    if (lines.empty()) {
        return;
    }
    IUserInterface& ui = m_simulator.GetUserInterface();
    ui.SetButtonPromptsAt(lines, actor->m_aim.m_aimPoint + offset, changed);
    ui.SetButtonPrompts(lines, 3, changed);
}

void TutorialSimulator::UpdateEndTurnHint()
{
    const Actor* actor = GetLiveCurrentActor();
    // The hint applies when ending the turn is what remains to do: "run" is suppressed, "walk"
    // cannot be used and "guard" can. It also needs the player's turn and no unfinished sequence.
    // The null test stands before the action lookups because they dereference the actor.
    const bool applies = m_world.m_suppressedActions.contains("run") && actor != nullptr &&
                         FindUsableAction(*actor, "guard") != nullptr && FindUsableAction(*actor, "walk") == nullptr &&
                         !HasUnfinishedSequence(m_world.m_sequenceQueue) &&
                         m_world.GetCurrentFaction() == m_world.GetPlayerFaction();
    IUserInterface& ui = m_simulator.GetUserInterface();
    if (applies) {
        const bool same = m_inputDeviceType == m_endTurnFlavor;
        m_endTurnFlavor = m_inputDeviceType;
        if (IsPointerDeviceType(static_cast<InputDeviceType>(m_inputDeviceType))) {
            ui.SetIndicatorEntry("", LocalizationHandler::GetTextOrKey("indicator_end_turn_press"), same, 0, 0.0f);
            // The end-turn highlight stays off while the actor aims or performs an action; the
            // text entry above is set all the same.
            if (!actor->m_aim.m_aiming && actor->m_actionState != Actor::kActionPerforming) {
                ui.SetEndTurnHighlight(true);
                m_endTurnHighlight = true;
                // Leaves early so that the switch-off below does not undo the highlight just set.
                return;
            }
        } else {
            ui.SetIndicatorEntry("end_turn", LocalizationHandler::GetTextOrKey("indicator_end_turn"), same, 0, 0.0f);
        }
    }
    // Reached on every path that does not want the highlight: the hint no longer applies, the
    // device is no pointer, or the actor is busy. The flag limits the call to the update after the
    // highlight was on.
    if (m_endTurnHighlight) {
        ui.SetEndTurnHighlight(false);
    }
    m_endTurnHighlight = false;
}

} // namespace zov
