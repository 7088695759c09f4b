/*
 * Builds the buttons for the current actor's actions and keeps them in step by polling. Update
 * works in a fixed order: it settles visibility and blocking, takes refresh requests, drops the
 * buttons if a rebuild is pending, then, while visible, runs SyncEntry per non-base action and
 * lays the buttons out again if their set changed. A refresh or a new actor just raises flags, so
 * a hidden bar stays empty until it is shown. The entry list and the selected index into it tie
 * selection, layout and drawing together.
 */
#include "ActionsUI.h"

#include "ActionDefinition.h"
#include "ActionIcon.h"
#include "Actor.h"
#include "ActorActionSimulator.h"
#include "ActorSimulator.h"
#include "AssetHandler.h"
#include "BracketIndicator.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "GameUIComponents.h"
#include "HudArt.h"
#include "InputDeviceType.h"
#include "IndicatorBar.h"
#include "MenuDefinition.h"
#include "MenuItemDesc.h"
#include "ParticleManager.h"
#include "Simulator.h"
#include "Sprite.h"
#include "SpriteManager.h"
#include "TalkUI.h"
#include "UserInterface.h"
#include "WorldState.h"

#include <algorithm>
#include <cstring>

namespace zov {

namespace {

constexpr const char* kActionsUIEffects = "Effects/ui.pe";
constexpr const char* kActionsUIButtonSprite = "action_wrapper";
constexpr const char* kActionsUIBracket = "bracketindicator_default";
constexpr const char* kActionsUIMelee = "melee";
constexpr const char* kActionsUIAttack = "attack";
constexpr const char* kActionsUICooldownSound = "ability_cooldown_complete";
constexpr const char* kActionsUICooldownEffect = "button_cooldown_complete";
// The AI state while an order runs, and the order kind of a melee order.
constexpr int32_t kActionsUIAIExecuting = 2;

bool ActionsUIDefinitionIs(const Action& action, std::string_view name)
{
    return std::string_view(action.GetDefinition().GetName().c_str()) == name;
}

} // namespace

bool ActionsUI::s_toggleButtons = false;

ActionsUI::ActionsUI(MenuComponents* components, MenuItem* parent, const MenuItemDesc& desc, SpriteRef sprite)
    : MenuItem(components, parent, desc, std::move(sprite), 0)
    , m_game(GameUIComponents::Of(components))
{
    if (m_game != nullptr && m_game->m_world != nullptr && m_game->m_world->GetContext() != nullptr) {
        m_connections.push_back(m_game->m_world->GetContext()->StateChanged.Connect(this, &ActionsUI::OnGameStateChanged));
    }
    if (components != nullptr && components->m_assetHandler != nullptr) {
        // One particle manager serves the effects of the whole bar: MakeButton passes its raw
        // pointer to the icons, null when there is no asset handler.
        m_uiEffects = std::make_shared<ParticleManager>(*components->m_assetHandler, kActionsUIEffects);
    }
    m_bracket = FindChild<BracketIndicator>(kActionsUIBracket);
    const MenuDefinition& menus = GetDefaultMenuDefinition();
    if (m_bracket != nullptr && menus.m_removeBracketIndicator) {
        // The pointer is cleared with the removal, since the tree may have held the last
        // reference; later code reads null as no bracket.
        m_bracket->RemoveFromParent();
        m_bracket = nullptr;
    }
    if (menus.m_toggleActionsButtons) {
        s_toggleButtons = true;
    }
    if (m_game != nullptr && m_game->m_userInterface != nullptr) {
        // The interface is given the bar's own pointer, so the destructor has to detach it again.
        m_game->m_userInterface->AttachActionsUI(this);
    }
}

ActionsUI::~ActionsUI()
{
    m_connections.clear();
    if (m_game != nullptr && m_game->m_userInterface != nullptr) {
        m_game->m_userInterface->DetachActionsUI(this);
    }
}

WorldState* ActionsUI::World() const
{
    return m_game != nullptr ? m_game->m_world : nullptr;
}

UserInterface* ActionsUI::Interface() const
{
    return m_game != nullptr ? m_game->m_userInterface : nullptr;
}

ActorActionSimulator* ActionsUI::Actions() const
{
    return m_game != nullptr && m_game->m_simulator != nullptr ? &m_game->m_simulator->GetActorSimulator().GetActions()
                                                               : nullptr;
}

Actor* ActionsUI::CurrentActor() const
{
    WorldState* world = World();
    Actor* actor = world != nullptr ? world->GetCurrentActor() : nullptr;
    return actor != nullptr && actor->GetRemovalState() == 0 ? actor : nullptr;
}

bool ActionsUI::IsPlayersTurn() const
{
    const WorldState* world = World();
    return world != nullptr && world->GetCurrentFaction() == world->GetPlayerFaction();
}

bool ActionsUI::IsTactics() const
{
    const WorldState* world = World();
    return world != nullptr && world->GetContext() != nullptr && world->GetContext()->GetState() == GameState::Tactics;
}

void ActionsUI::SetLayout(const fpRect& area, float scale)
{
    m_layoutArea = area;
    m_scale = scale;
    LayoutEntries();
}

void ActionsUI::Refresh(bool force)
{
    // These are flags for the next Update. A weaker request does not take back a reset:
    // Refresh(true) followed by Refresh(false) still resets the selection.
    m_rebuildPending = true;
    m_resetSelectionPending = force || m_resetSelectionPending;
}

bool ActionsUI::PlayEntryEffect(std::string_view action, const char* effect, bool allowRepeat)
{
    // False means either that no button has this name at the moment or that the icon refused the
    // effect.
    for (const ActionEntry& entry : m_entries) {
        if (std::string_view(entry.action->GetDefinition().GetName().c_str()) == action) {
            return entry.icon->PlayEffect(effect, allowRepeat);
        }
    }
    return false;
}

void ActionsUI::SetEndTurnHighlighted(bool highlighted)
{
    // This number indexes the indicator bar's entries, not m_entries; a negative one stands for no
    // entry.
    if (m_indicatorBar != nullptr && m_endTurnEntry >= 0) {
        m_indicatorBar->SetEntryHighlighted(static_cast<size_t>(m_endTurnEntry), highlighted);
    }
}

bool ActionsUI::SelectByName(std::string_view action)
{
    // Searches the shown buttons, not the actor's list, so an action whose button is left out,
    // such as "melee" without a contact, cannot be picked by name.
    for (const ActionEntry& entry : m_entries) {
        if (std::string_view(entry.action->GetDefinition().GetName().c_str()) == action) {
            return SelectEntry(entry);
        }
    }
    return false;
}

fpRect ActionsUI::GetEntriesBounds() const
{
    if (m_entries.empty()) {
        return fpRect();
    }
    // Starts as an empty rectangle at the first button's corner and grows: buttons at (100, 50)
    // and (140, 50), both 40 by 40, give (100, 50, 80, 40).
    float left = m_entries.front().icon->GetAbsoluteRect().x;
    float top = m_entries.front().icon->GetAbsoluteRect().y;
    float right = left;
    float bottom = top;
    for (const ActionEntry& entry : m_entries) {
        const fpRect& r = entry.icon->GetAbsoluteRect();
        left = std::min(left, r.x);
        top = std::min(top, r.y);
        right = std::max(right, r.x + r.w);
        bottom = std::max(bottom, r.y + r.h);
    }
    return fpRect(left, top, right - left, bottom - top);
}

bool ActionsUI::HasUsableGuard(const Actor& actor)
{
    // Reads the actor's own list, so the answer does not depend on the bar having its buttons
    // built.
    for (const ActionHandle& action : actor.m_actions) {
        if (ActionsUIDefinitionIs(*action, ActorActionSimulator::kGuardActionName)) {
            return action->m_usable && !action->m_suppressed;
        }
    }
    return false;
}

void ActionsUI::Update(const FrameTime& frameTime)
{
    Actor* actor = CurrentActor();
    // Kept before m_barHidden is overwritten, because a bar that has just come into view is laid
    // out even if no entry changed.
    const bool wasVisible = !m_barHidden;
    const bool tactics = IsTactics();
    const bool playersTurn = IsPlayersTurn();
    UserInterface* ui = Interface();

    if (actor == nullptr || ui == nullptr) {
        m_barHidden = true;
    } else {
        m_barHidden = tactics && playersTurn ? ui->IsPausing() : true;
    }
    // 0 stands for no actor, so losing the actor counts as a change too and its buttons go.
    const uint32_t actorId = actor != nullptr ? actor->m_id : 0;
    if (actorId != m_actorId) {
        m_rebuildPending = true;
        m_resetSelectionPending = true;
        m_actorId = actorId;
    }
    // The mission asks through the interface; the bar takes the request here.
    bool forced = false;
    if (ui != nullptr && ui->TakeActionBarRefresh(forced)) {
        Refresh(forced);
    }
    // Blocked is the default. It can be lifted for an actor that is not performing, has no path
    // left and is not busy, on the player's turn or outside tactics, and then depends on the
    // sequence queue. World() needs no null test there because the actor came from it.
    m_blocked = true;
    if (actor != nullptr && (playersTurn || !tactics) && actor->m_actionState != Actor::kActionPerforming &&
        actor->m_path.IsEmpty() && !actor->m_busy) {
        m_blocked = World()->GetSequenceQueue().HasUnhandled();
    }
    // SyncEntry makes the buttons again further down if the bar is visible. Without a reset the
    // selected index survives, and MakeButton marks the button that lands on it.
    if (m_rebuildPending) {
        ClearEntries();
        m_rebuildPending = false;
        if (m_resetSelectionPending) {
            ResetSelection();
            m_resetSelectionPending = false;
        }
    }
    if (m_indicatorBar != nullptr) {
        m_indicatorBar->SetHidden(!tactics || (ui != nullptr && ui->IsTalkShowing()));
        // Needs m_blocked and m_barHidden from above. The entries are still those of the previous
        // update, or none after a rebuild, because syncing comes later.
        UpdateCancelEntry(actor);
    }

    if (!m_barHidden) {
        // Stays true until an action that is not suppressed turns up, so an actor with nothing but
        // base actions also counts as all suppressed.
        m_allSuppressed = true;
        bool changed = false;
        // A copy: a sync may not change the actor's list, but the list is the mission's.
        const std::vector<ActionHandle> actions = actor->m_actions;
        for (const ActionHandle& action : actions) {
            const ActionDefinition& definition = action->GetDefinition();
            if (definition.m_isBaseAction) {
                continue;
            }
            m_allSuppressed = m_allSuppressed && action->m_suppressed;
            const bool disabled = !action->m_usable || action->m_suppressed;
            // SyncEntry stands left of the ||, so it runs for each action; the other way round,
            // the first change would short-circuit the later calls.
            changed = SyncEntry(*actor, action, definition.m_readIndex, disabled) || changed;
        }
        // Cleared after the loop, since MakeButton reads this list to announce finished cooldowns;
        // anything left in it would be announced again after the next rebuild.
        actor->m_cooldownsJustCompleted.clear();
        if (changed || !wasVisible) {
            LayoutEntries();
        }
        // The selection is dropped when everything is suppressed, when the index lies past the
        // entries, or when the actor's current action has a different definition from the selected
        // entry. An index of -1 passes the range test.
        if (m_allSuppressed || m_selectedIndex >= static_cast<int32_t>(m_entries.size())) {
            ResetSelection();
        } else if (HasValidSelection() && actor->m_currentAction != nullptr &&
                   &actor->m_currentAction->GetDefinition() !=
                       &m_entries[static_cast<size_t>(m_selectedIndex)].action->GetDefinition()) {
            ResetSelection();
        }
        UpdateDescription(HasValidSelection(), frameTime.m_step);
        if (m_indicatorBar != nullptr) {
            UpdateEndTurnEntry(*actor);
        }
        if (m_bracket != nullptr) {
            m_bracket->SetHidden(m_bracketOverlaps || m_inputDevice == InputDeviceTouchscreen);
            m_bracket->SetDimmed(m_allSuppressed);
        }
    } else {
        UpdateDescription(false, frameTime.m_step);
        if (m_bracket != nullptr) {
            m_bracket->SetHidden(true);
        }
    }

    if (Sprite* own = GetSprite()) {
        // Buttons take the colour of the bar's own sprite, so tinting the bar carries over to
        // them; those that already match are not marked dirty.
        for (const ActionEntry& entry : m_entries) {
            Sprite* sprite = entry.icon->GetSprite();
            if (sprite != nullptr && !(sprite->color == own->color)) {
                sprite->color = own->color;
                sprite->dirty = true;
            }
        }
    }
    MenuItem::Update(frameTime);
}

void ActionsUI::UpdateCancelEntry(Actor* actor)
{
    if (m_cancelEntry < 0) {
        return;
    }
    // Cancel is offered in two cases: CanCancel agrees, or the actor's state is kActionNone while
    // its current action is unusable and matches the selected entry. In both, m_hideCancelButton
    // still disables it. The caller must have checked m_indicatorBar.
    bool disabled = true;
    if (!m_blocked && !m_barHidden && actor != nullptr) {
        const ActionHandle& current = actor->m_currentAction;
        if (CanCancel(*actor)) {
            disabled = current != nullptr && current->GetDefinition().m_hideCancelButton;
        } else if (HasValidSelection() && actor->m_actionState == Actor::kActionNone && current != nullptr &&
                   !current->m_usable &&
                   &current->GetDefinition() ==
                       &m_entries[static_cast<size_t>(m_selectedIndex)].action->GetDefinition()) {
            disabled = current->GetDefinition().m_hideCancelButton;
        }
    }
    m_indicatorBar->SetEntryDisabled(static_cast<size_t>(m_cancelEntry), disabled);
}

bool ActionsUI::CanCancel(const Actor& actor) const
{
    // A selected action other than the game state's default one, not yet performing.
    const ActionHandle& current = actor.m_currentAction;
    if (current == nullptr || actor.m_actionState != Actor::kActionSelected) {
        return false;
    }
    // The default depends on the game state, so a selected "walk" gives false in tactics and true
    // outside it.
    const char* fallback = IsTactics() ? "walk" : "roam";
    return !ActionsUIDefinitionIs(*current, fallback);
}

bool ActionsUI::IsMeleeShown(const Actor& actor)
{
    return !actor.m_meleeContacts.empty() ||
           (actor.m_aiState == kActionsUIAIExecuting && actor.m_aiOrder.kind == kAIOrderMelee);
}

// Returns true when a button was added or removed, which tells Update to lay out again; a new
// counter or disabled state moves nothing and gives false.
bool ActionsUI::SyncEntry(Actor& actor, const ActionHandle& action, int32_t order, bool disabled)
{
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                    [&](const ActionEntry& entry) { return entry.action->m_id == action->m_id; });
    const ActionDefinition& definition = action->GetDefinition();
    bool shown = true;
    if (ActionsUIDefinitionIs(*action, kActionsUIMelee)) {
        shown = IsMeleeShown(actor);
    } else if (ActionsUIDefinitionIs(*action, kActionsUIAttack)) {
        shown = !IsMeleeShown(actor);
    }
    if (!shown) {
        if (found == m_entries.end()) {
            return false;
        }
        RemoveEntry(static_cast<size_t>(found - m_entries.begin()));
        return true;
    }

    bool changed = false;
    // If nothing was found this equals the list's size and is replaced after MakeButton. An index
    // is used from here on because push_back can invalidate the iterator.
    size_t index = static_cast<size_t>(found - m_entries.begin());
    if (found == m_entries.end()) {
        ActionIcon* icon = MakeButton(actor, action, order, disabled);
        if (icon == nullptr) {
            return false;
        }
        index = m_entries.size() - 1;
        changed = true;
    }

    ActionIcon& icon = *m_entries[index].icon;
    icon.SetDisabled(disabled);
    bool usedUp = false;
    // A limit of 0 means unlimited: SetUses is not called and the counter stays hidden.
    if (definition.m_usesPerMission != 0) {
        // An action missing from the map has not been used. With a limit of 2, no record leaves 2,
        // and 3 recorded uses give max(0, 2 - 3) = 0.
        const auto uses = actor.m_uses.find(action->m_id);
        // Uses beyond the limit (a limit lowered by data) still read as none left.
        const int32_t left = std::max(0, definition.m_usesPerMission - (uses != actor.m_uses.end() ? uses->second : 0));
        icon.SetUses(left);
        usedUp = left == 0;
    }
    // A used-up action shows no cooldown, and neither does the actor's current action while the
    // actor is committed.
    const bool noCooldown =
        usedUp || (actor.m_committed && actor.m_currentAction != nullptr && actor.m_currentAction->m_id == action->m_id);
    int32_t cooldown = 0;
    if (!noCooldown) {
        const auto counter = actor.m_cooldowns.find(action->m_id);
        cooldown = counter != actor.m_cooldowns.end() ? counter->second : 0;
    }
    // Cooldown before selection: a new positive cooldown blurs the button, and SetSelected then
    // restores the look at the selected index.
    icon.SetCooldown(cooldown);
    icon.SetSelected(static_cast<int32_t>(index) == m_selectedIndex);
    return changed;
}

ActionIcon* ActionsUI::MakeButton(Actor& actor, const ActionHandle& action, int32_t order, bool disabled)
{
    AssetHandler* assets = GetComponents() != nullptr ? GetComponents()->m_assetHandler : nullptr;
    const std::shared_ptr<SpriteManager> set = assets != nullptr ? assets->GetSpriteSet(kHudSpriteSet) : nullptr;
    SpriteRef sprite = set != nullptr ? SpriteRef(set->CreateSprite(kActionsUIButtonSprite)) : SpriteRef();
    if (!sprite) {
        return nullptr;
    }
    // Built without a parent; AddChild below hands it to the bar's tree, which keeps the entry's
    // raw pointer valid after this shared pointer ends.
    auto icon = std::make_shared<ActionIcon>(GetComponents(), nullptr, MenuItemDesc::Empty(), std::move(sprite),
                                             m_uiEffects.get());
    icon->SetAction(action);
    ActionEntry entry{action, icon.get(), order};
    // Captures a copy of the entry, so the callback keeps the action alive and is unaffected by
    // sorting or erasing in m_entries.
    icon->SetSelectCallback([this, entry] { SelectEntry(entry); });
    icon->SetDisabled(disabled);
    const ActionDefinition& definition = action->GetDefinition();
    const auto& completed = actor.m_cooldownsJustCompleted;
    // Announces a cooldown that has just run out, provided uses are left and the defined cooldown
    // is above 1: 3 is announced, 1 is not.
    if (std::find(completed.begin(), completed.end(), action->m_id) != completed.end() && !action->IsUsedUp(actor) &&
        definition.m_cooldown > 1) {
        World()->PlaySound(InternString(kActionsUICooldownSound), 1.0f, 1.0f);
        icon->PlayEffect(kActionsUICooldownEffect, true);
    }
    // The size before push_back is the index the new entry will get.
    if (m_selectedIndex == static_cast<int32_t>(m_entries.size())) {
        icon->SetSelected(true);
    }
    icon->MenuItem::Update(FrameTime{});
    AddChild(icon);
    m_entries.push_back(entry);
    return icon.get();
}

void ActionsUI::RemoveEntry(size_t index)
{
    // The icon may be destroyed by this, so the entry's pointer must not be used afterwards.
    // Erasing moves later entries down one index.
    m_entries[index].icon->RemoveFromParent();
    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(index));
}

void ActionsUI::ClearEntries()
{
    while (!m_entries.empty()) {
        // Taken from the back, so erasing shifts no other entry.
        RemoveEntry(m_entries.size() - 1);
    }
}

void ActionsUI::LayoutEntries()
{
    std::sort(m_entries.begin(), m_entries.end(), [](const ActionEntry& a, const ActionEntry& b) {
        if (a.order != b.order) {
            return a.order < b.order;
        }
        // Names break ties, because std::sort is not stable and buttons with the same read index
        // could otherwise swap places between layouts.
        return std::strcmp(a.action->GetDefinition().GetName().c_str(), b.action->GetDefinition().GetName().c_str()) < 0;
    });
    const bool vertical = GetDefaultMenuDefinition().m_actionsUIVertical;
    const fpRect& bar = GetLocalRect();
    const size_t n = m_entries.size();
    float lastHeight = 0.0f;
    for (size_t i = 0; i < n; ++i) {
        ActionIcon& icon = *m_entries[i].icon;
        // Scaled first, because the width and height below are read from the result.
        icon.SetScale(m_scale);
        const float w = icon.GetLocalRect().w;
        const float h = icon.GetLocalRect().h;
        fpVector2 position;
        if (vertical) {
            position = fpVector2(0.0f, static_cast<float>(i) * h);
        } else {
            // Packed against the right and bottom edges: a bar 400 wide with three buttons of 50
            // puts them at x 250, 300 and 350.
            position = fpVector2(bar.w - w * static_cast<float>(n - i), bar.h - h);
            lastHeight = h;
        }
        icon.Surface<MenuItem>::SetPosition(fpRect(position.x, position.y, w, h));
        if (Sprite* sprite = icon.GetSprite()) {
            // The buttons appear at once: an opening animation is skipped.
            sprite->frame = sprite->endFrame;
            sprite->dirty = true;
            sprite->Stop();
        }
    }
    m_descriptionOffset = 0.0f;
    if (!vertical && m_scale != 0.0f && lastHeight > 0.0f) {
        // Unscaled height minus scaled height: 60 at scale 1.5 gives 40 - 60 = -20, and scale 1
        // gives 0. The test above avoids a division by zero and leaves 0 for a column or an empty
        // bar.
        m_descriptionOffset = lastHeight / m_scale - lastHeight;
    }
    if (m_bracket != nullptr) {
        if (m_entries.empty()) {
            // There is no button to stand beside, so the flag makes Update hide the bracket.
            m_bracketOverlaps = true;
        } else {
            const fpRect& first = m_entries.front().icon->GetLocalRect();
            m_bracket->Place(fpVector2(first.x, first.y + first.h * 0.5f), m_scale);
            // Read after Place, which moves the bracket. One that starts at x 280 overlaps an area
            // ending at 300 and is hidden.
            m_bracketOverlaps = m_bracket->GetIndicatorBounds().x < m_layoutArea.x + m_layoutArea.w;
        }
    }
}

void ActionsUI::Render(RenderContext& context)
{
    if (!IsTactics()) {
        return;
    }
    MenuItem::Render(context);
    // Separate loops, because a single one would draw a button's counters before its neighbour's
    // picture, which could then cover them.
    for (const ActionEntry& entry : m_entries) {
        entry.icon->RenderPicture(context);
    }
    for (const ActionEntry& entry : m_entries) {
        entry.icon->RenderCounters(context);
    }
    for (const ActionEntry& entry : m_entries) {
        entry.icon->RenderEffects(context);
    }
}

} // namespace zov
