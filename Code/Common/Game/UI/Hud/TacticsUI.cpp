/*
 * Joins the tactical HUD's widgets: it finds them in the panel's art, scales them to the screen,
 * shares out input between them and decides each frame which are visible. The constructor looks
 * the widgets up, then lays them out through UpdateScale, which runs again when the screen size
 * changes. Input goes to the mini map key first, then the panel's children, then either the HUD's
 * click shield or the map, and last the turn banner. Update copies the panel's colour and
 * refreshes texts, while Render sets most visibility from the game state just before drawing. The
 * banner and the mini map menu are owned here and are updated and drawn by explicit calls.
 */
#include "TacticsUI.h"

#include "Action.h"
#include "ActionDefinition.h"
#include "ActionsUI.h"
#include "Actor.h"
#include "AssetHandler.h"
#include "Button.h"
#include "CrewMember.h"
#include "CrewUI.h"
#include "EncounterDefinition.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "GameUIComponents.h"
#include "HudArt.h"
#include "IndicatorBar.h"
#include "Label.h"
#include "MenuActions.h"
#include "MenuDefinition.h"
#include "MenuItemDesc.h"
#include "MenuPointerGuard.h"
#include "MiniMapMenu.h"
#include "MiniMapRenderer.h"
#include "PersonaDefinition.h"
#include "PointerState.h"
#include "RenderContext.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"
#include "SpriteManager.h"
#include "SystemEvents.h"
#include "TurnUI.h"
#include "UserInput.h"
#include "UserInterface.h"
#include "WorldState.h"

#include <algorithm>
#include <string_view>

namespace zov {

namespace {

constexpr const char* kTacticsUISprite = "ui_tactics_status";
constexpr const char* kTacticsUITurnSprite = "ui_turn";
// Serves twice: as the action of the prompt's bar entry and as the definition name looked for
// among the actor's actions, so both uses have to stay in step.
constexpr std::string_view kTacticsUIActivateAction = "activate";
constexpr const char* kTacticsUIPauseAction = "menu_pause";
// The scale counts the room beside the actions bar against this half-width.
constexpr float kTacticsUIScaleWidth = 600.0f;

fpRect TacticsUIGrow(const fpRect& r, float margin)
{
    // The size grows by twice the margin because each side moves out by one: (10, 10, 20, 20) with
    // margin 5 becomes (5, 5, 30, 30).
    return fpRect(r.x - margin, r.y - margin, r.w + 2.0f * margin, r.h + 2.0f * margin);
}

bool TacticsUIHolds(const fpRect& r, const fpVector2& p)
{
    // Edges count as inside, but a rect without width or height holds no point, not even its own
    // corner.
    return r.w > 0.0f && r.h > 0.0f && p.x >= r.x && p.x <= r.x + r.w && p.y >= r.y && p.y <= r.y + r.h;
}

TurnUI* TacticsUIMakeBanner(MenuComponents* components, MenuItem* parent, std::shared_ptr<TurnUI>& out)
{
    const std::shared_ptr<SpriteManager> set = components->m_assetHandler->GetSpriteSet(kHudSpriteSet);
    SpritePtr sprite = set != nullptr ? set->CreateSprite(kTacticsUITurnSprite) : SpritePtr();
    MenuItemDesc desc;
    desc.name = kTacticsUITurnSprite;
    // The banner is made even when the sprite set or the sprite is missing, with an empty
    // reference instead. That is why the rest of the class uses m_turnBanner without a null test.
    // The shared pointer in out owns it; the returned raw pointer is only for the caller's
    // immediate use.
    out = std::make_shared<TurnUI>(components, parent, desc, sprite ? SpriteRef(std::move(sprite)) : SpriteRef());
    return out.get();
}

void TacticsUITakeColour(MenuItem* item, const Sprite* from)
{
    if (item != nullptr && from != nullptr && item->GetSprite() != nullptr) {
        // The whole colour is copied, alpha included, so the item fades together with the panel.
        item->GetSprite()->color = from->color;
    }
}

} // namespace

TacticsUI::TacticsUI(GameUIComponents* components)
    : Menu(components, kHudSpriteSet, kTacticsUISprite), m_game(components), m_world(components->m_world)
{
    TurnUI* banner = TacticsUIMakeBanner(components, this, m_turnBanner);
    const fpRect screen = GetMenuScreenRect(GetScreenLayout(0));
    const fpRect& size = banner->GetAbsoluteRect();
    // The banner keeps its own size and starts at the screen's top left corner. PlaceTurnBanner
    // moves it later only if the art has a turn panel; otherwise it stays here.
    banner->SetPosition(fpRect(screen.x, screen.y, size.w, size.h));

    m_actionBarItem = FindChild("actionsui_actionsarea").get();
    m_crewStrip = FindChild<CrewUI>("crewui_crewarea");
    m_statusBar = FindChild("statusbar_top").get();
    // The status bar has to be found before this call, which may move it clear of the mini map
    // button.
    BuildMiniMap();
    BuildBottomBar();
    m_crewNameLabel = FindChild<Label>("label_crew_name");
    SetUpActionsBar();
    m_descriptionPanel = FindChild("panel_action_desc").get();
    m_turnPanel = FindChild("panel_turnui_default").get();
    // Runs after the actions bar and the description panel are known, since it hands both to the
    // action bar.
    AttachActionBar();
    if (SystemEvents* events = SystemEvents::TryGet()) {
        m_tags.push_back(events->ScreenSizeChanged.Connect(this, &TacticsUI::UpdateScale));
    }
    // Comes last because it measures and lays out the widgets found above. It is also the only
    // layout pass when there is no SystemEvents to report a size change.
    UpdateScale();
}

TacticsUI::~TacticsUI() = default;

void TacticsUI::BuildBottomBar()
{
    m_bottomBar = FindChild<IndicatorBar>("indicatorbar_bot");
    if (m_bottomBar == nullptr) {
        return;
    }
    const MenuDefinition& menus = GetDefaultMenuDefinition();
    std::vector<IndicatorBarEntry> entries;
    // The index of the activate entry depends on the pause button: 1 when that is present, 0 when
    // the entry stands alone. Later code addresses the entry only through this member.
    m_activateEntry = 0;
    if (menus.m_showSmallIndicatorButtons) {
        IndicatorBarEntry pause(kTacticsUIPauseAction, "", [this] {
            // The callback is tested when the button is pressed, not when the bar is built, so it
            // may be set after construction.
            if (m_requestPause) {
                m_requestPause();
            }
        }, 0);
        pause.kind = IndicatorBarEntry::Pause;
        entries.push_back(std::move(pause));
        m_activateEntry = 1;
    }
    // A placeholder without action or label that reserves the slot; UpdateBottomBar replaces it
    // once there is a hint. It is hidden after SetEntries because the index refers to the new
    // entries.
    entries.emplace_back("", "", [this] { ActivateCurrent(); }, 0);
    m_bottomBar->SetEntries(std::move(entries));
    m_bottomBar->SetEntryHidden(m_activateEntry, true);
}

void TacticsUI::SetUpActionsBar()
{
    m_actionsBar = FindChild<IndicatorBar>("indicatorbar_actions");
    if (m_actionsBar == nullptr) {
        return;
    }
    const MenuDefinition& menus = GetDefaultMenuDefinition();
    m_actionsBar->SetLabelPadding(0.0f);
    // Done during construction ahead of UpdateScale, which measures this bar.
    m_actionsBar->SetGlyphButtonWidth(
        static_cast<float>(IsSmallScreen() ? menus.m_tacticsBarButtonSizeSmallScreen : menus.m_tacticsBarButtonSize));
    if (menus.m_tacticsBarWidthOverride) {
        fpRect rect = m_actionsBar->GetAbsoluteRect();
        rect.x += (rect.w - menus.m_tacticsBarWidthOverrideValue) / 2.0f;
        m_actionsBar->SetPosition(rect);
    }
}

void TacticsUI::UpdateScale()
{
    const MenuDefinition& menus = GetDefaultMenuDefinition();
    const float screenWidth = GetMenuScreenRect(GetScreenLayout(static_cast<unsigned>(m_layer))).w;
    const float barWidth = m_actionsBar != nullptr ? m_actionsBar->GetAbsoluteRect().w : 0.0f;
    const bool overlaid = AreScreensOverlaid();
    const float low = overlaid ? menus.m_tacticsScaleMinOverlaid : menus.m_tacticsScaleMin;
    const float high = overlaid ? menus.m_tacticsScaleMaxOverlaid : menus.m_tacticsScaleMax;
    // The scale is the room on one side of the centred bar, in units of 600. A screen of 1920 with
    // a bar of 720 leaves 600 per side and gives 1.0; without a bar the same screen gives 1.6
    // before clamping. The inner max keeps the upper bound from falling below the lower one, for
    // which std::clamp is undefined.
    m_scale = std::clamp((screenWidth - barWidth) * 0.5f / kTacticsUIScaleWidth, low, std::max(low, high));
    UpdateScreenRect();
    // The bar's rect is read again after UpdateScreenRect, so the action bar and the crew strip
    // are laid out from the rects that call leaves behind.
    const fpRect area = m_actionsBar != nullptr ? m_actionsBar->GetAbsoluteRect() : fpRect();
    LayOutActionBar(area);
    if (m_crewStrip != nullptr) {
        m_crewStrip->SetLayout(area, m_scale);
    }
}

bool TacticsUI::IsInterfacePaused() const
{
    return m_game->m_userInterface != nullptr && m_game->m_userInterface->IsPausing();
}

bool TacticsUI::IsCoveringMenuOpen() const
{
    return m_game->m_userInterface != nullptr && m_game->m_userInterface->HidesWorld();
}

bool TacticsUI::IsSpaceMapOpen() const
{
    const GameContext* context = m_world != nullptr ? m_world->GetContext() : nullptr;
    return context != nullptr && context->IsSpaceMapOpen();
}

int32_t TacticsUI::GameStateNumber() const
{
    const GameContext* context = m_world != nullptr ? m_world->GetContext() : nullptr;
    // -1 stands for having no world or no context, so callers compare numbers without null tests
    // of their own.
    return context != nullptr ? static_cast<int32_t>(context->GetState()) : -1;
}

bool TacticsUI::IsPointerOverHud(const fpVector2& position) const
{
    // The action bar and the crew strip are tested with a margin around them, so near misses count
    // as the HUD. The two indicator bars are tested by their exact button bounds and only while
    // visible.
    if (TacticsUIHolds(TacticsUIGrow(GetActionBarBounds(), kActionBarHitMargin), position)) {
        return true;
    }
    if (m_crewStrip != nullptr &&
        TacticsUIHolds(TacticsUIGrow(m_crewStrip->GetIconsBounds(), kCrewStripHitMargin), position)) {
        return true;
    }
    for (const IndicatorBar* bar : {m_bottomBar, m_actionsBar}) {
        if (bar != nullptr && !bar->IsHidden() && TacticsUIHolds(bar->GetButtonsBounds(), position)) {
            return true;
        }
    }
    return IsMiniMapButtonHit(position);
}

bool TacticsUI::HandleInput(UserInput& input)
{
    // The open space map gets the input untouched; not even the mini map key is looked at.
    if (IsSpaceMapOpen()) {
        return false;
    }
    const MenuPointerGuard guard(input, *this);
    // Comes before the hidden test so that the mini map key works while the panel itself is
    // hidden.
    const bool toggled = HandleMiniMapToggle(input);
    if (IsHidden()) {
        if (toggled) {
            return true;
        }
        // With the panel hidden, only a map on the secondary screen still takes input, as it does
        // not depend on this panel being visible.
        return m_miniMapMenu && m_miniMapMenu->IsOnSecondaryScreen() ? m_miniMapMenu->HandleInput(input) : false;
    }
    // A toggle ends the children's turn: the short circuit skips them, so the same key press
    // cannot trigger something else.
    bool result = toggled || MenuItem::HandleInput(input);
    PointerState& pointer = input.GetPointerState();
    const bool pointerActive = pointer.IsActive();
    // An active pointer is tested even when a child has already handled the input, a tap only when
    // none has. Over the HUD the clicks are consumed without changing the result, and the mini map
    // is not offered the input.
    if ((pointerActive || (!result && pointer.IsTap())) && IsPointerOverHud(pointer.GetPosition())) {
        // A click near the buttons that hit none still must not reach the world.
        pointer.ConsumeClicks();
    } else {
        result = OfferMiniMapInput(input, result);
    }
    // The banner's call stands on the left so that it runs even when the input was already
    // handled; the other way round the short circuit would skip it.
    result = m_turnBanner->HandleInput(input) || result;
    // In tactics the open big map holds the input: the mission must not act on it.
    const bool bigMapOpen = m_miniMapMenu && !m_miniMapMenu->IsHidden() && !m_miniMapMenu->IsSmallMapShown();
    return result || (bigMapOpen && GameStateNumber() == static_cast<int32_t>(GameState::Tactics));
}

void TacticsUI::Update(const FrameTime& frameTime)
{
    // The colours are copied anew each step so that these widgets follow a fade of the panel.
    const Sprite* own = GetSprite();
    TacticsUITakeColour(m_actionBarItem, own);
    TacticsUITakeColour(m_actionsBar, own);
    TacticsUITakeColour(m_crewStrip, own);
    if (GetDefaultMenuDefinition().m_showSmallIndicatorButtons) {
        const bool elsewhere = GetPointerScreenIndex() != m_layer;
        if (m_actionsBar != nullptr) {
            // At most the first two entries are affected, and fewer when the bar has fewer, which
            // keeps the index in range. They are hidden while the pointer is on another screen.
            for (size_t i = 0; i < std::min<size_t>(2, m_actionsBar->GetEntries().size()); ++i) {
                m_actionsBar->SetEntryHidden(i, elsewhere);
            }
        }
        if (m_bottomBar != nullptr && !m_bottomBar->GetEntries().empty()) {
            // With the small buttons enabled, entry 0 is the pause button made in BuildBottomBar,
            // so the activate entry is not touched here.
            m_bottomBar->SetEntryHidden(0, elsewhere);
        }
    }
    if (m_miniMapButton != nullptr && m_miniMapMenu) {
        m_miniMapButton->SetHidden(m_miniMapMenu->IsOnSecondaryScreen());
        // The button looks pressed only while the big map is open; the small map counts as off.
        m_miniMapButton->m_toggled = !m_miniMapMenu->IsHidden() && !m_miniMapMenu->IsSmallMapShown();
    }
    Menu::Update(frameTime);
    // The banner is placed after the base update, so it uses the panel's rect and the crew strip's
    // extra height as they stand after that update.
    PlaceTurnBanner();
    TacticsUITakeColour(m_turnBanner.get(), own);
    m_turnBanner->Update(frameTime);
    UpdateBottomBar();
    UpdateCrewName(frameTime.m_step);
    if (m_miniMapMenu) {
        m_miniMapMenu->Update(frameTime);
    }
}

void TacticsUI::PlaceTurnBanner()
{
    if (m_turnPanel == nullptr) {
        return;
    }
    const fpRect& panel = m_turnPanel->GetAbsoluteRect();
    const fpRect& banner = m_turnBanner->GetAbsoluteRect();
    const float below = m_crewStrip != nullptr ? m_crewStrip->GetExtraHeight() : 0.0f;
    // The crew strip pushes the banner down by its extra height: a panel at y 40 and an extra 24
    // put it at 64. The banner keeps its size.
    m_turnBanner->SetPosition(fpRect(panel.x, panel.y + below, banner.w, banner.h));
}

void TacticsUI::UpdateBottomBar()
{
    // Outside Roaming the entry is left as it was, since Render hides the whole bar then.
    if (m_bottomBar == nullptr || m_world == nullptr || GameStateNumber() != static_cast<int32_t>(GameState::Roaming)) {
        return;
    }
    const std::string& hint = m_world->m_interactionHint;
    // The entry is rebuilt only when the hint changes. An empty hint is remembered too, so the
    // same text coming back later counts as a change and is written again.
    if (hint != m_promptCopy) {
        m_promptCopy = hint;
        if (!hint.empty()) {
            IndicatorBarEntry entry(std::string(kTacticsUIActivateAction), "", [this] { ActivateCurrent(); }, 0);
            entry.labelText = hint;
            m_bottomBar->ReplaceEntry(m_activateEntry, entry);
        }
    }
    // The entry shows only when the menu definition asks for it and there is a hint, so the
    // placeholder is never seen.
    m_bottomBar->SetEntryHidden(m_activateEntry,
                                !(GetDefaultMenuDefinition().m_alwaysShowIndicatorBarInteraction && !hint.empty()));
}

void TacticsUI::UpdateCrewName(float dt)
{
    if (GetDefaultMenuDefinition().m_hideNameLabel) {
        // The time runs down even when the art has no name label, because the label is tested only
        // afterwards.
        if (m_crewNameTime > 0.0f) {
            m_crewNameTime -= dt;
        }
    } else {
        m_crewNameTime = 100.0f - dt; // never runs out
    }
    if (m_crewNameLabel == nullptr) {
        return;
    }
    if (m_crewNameTime <= 0.0f || m_world == nullptr) {
        m_crewNameLabel->SetHidden(true);
        return;
    }
    if (Sprite* sprite = m_crewNameLabel->GetSprite()) {
        // The last second is the fade: with 0.4 s left the alpha is 0.4, and above 1 s it stays at
        // 1.
        sprite->color.a = std::min(m_crewNameTime, 1.0f);
    }
    // The name belongs to the player's own turn in tactics and gives way to a pausing menu.
    const bool shown = GameStateNumber() == static_cast<int32_t>(GameState::Tactics) &&
                       m_world->GetCurrentFaction() == m_world->GetPlayerFaction() && !IsInterfacePaused();
    m_crewNameLabel->SetHidden(!shown);
    if (!shown) {
        return;
    }
    const Actor* actor = m_world->GetCurrentActor();
    const CrewMember* crew =
        actor != nullptr && actor->GetRemovalState() == 0 && m_world->GetContext() != nullptr
            ? m_world->GetCrewMember(*actor)
            : nullptr;
    // Without a crew member or persona the label keeps the text it had.
    if (crew != nullptr && crew->GetPersona() != nullptr) {
        m_crewNameLabel->SetText(crew->GetPersona()->m_localizedNameId.c_str());
    }
}

void TacticsUI::ActivateCurrent()
{
    if (m_world == nullptr || GameStateNumber() != static_cast<int32_t>(GameState::Roaming)) {
        return;
    }
    Actor* actor = m_world->GetCurrentActor();
    // Only the captain can use the prompt, so a click while another actor is current does nothing.
    if (actor == nullptr || actor->GetRemovalState() != 0 || actor->m_id != m_world->GetRosterRecord().m_captainId) {
        return;
    }
    ActionHandle activate;
    // The first action of that name is taken. If there is none the handle stays empty and is still
    // passed on, so the receiver of m_selectAction has to accept an empty one.
    for (const ActionHandle& action : actor->m_actions) {
        if (action && std::string_view(action->GetDefinition().GetName().c_str()) == kTacticsUIActivateAction) {
            activate = action;
            break;
        }
    }
    if (m_selectAction) {
        m_selectAction(actor->m_id, activate);
    }
}

void TacticsUI::SetTurn(std::string_view faction)
{
    m_turnBanner->SetTurn(faction);
}

void TacticsUI::Render(RenderContext& context)
{
    // The map moves to the other screen only when the definition asks for it and the screens are
    // really separate; otherwise it is drawn on the panel's own layer.
    const bool secondScreenMap =
        GetDefaultMenuDefinition().m_miniMapHideWhenScreensOverlaid && !AreScreensOverlaid();
    if (context.screenIndex != m_layer) {
        if (m_miniMapMenu && secondScreenMap) {
            m_miniMapMenu->Render(context);
        }
        // Without a turn panel to sit in, the banner is drawn on the other screens instead of this
        // layer; the matching test further down keeps it from being drawn on both.
        if (m_turnPanel == nullptr) {
            m_turnBanner->Render(context);
        }
        return;
    }
    // Drawn first so that the panel's widgets lie on top of the map. It goes on drawing under a
    // pausing menu, unlike the widgets hidden below, and stops only for a menu that covers the
    // world or for the space map.
    if (m_miniMapMenu && !IsCoveringMenuOpen() && !IsSpaceMapOpen() && !secondScreenMap) {
        m_miniMapMenu->Render(context);
    }
    const bool hiddenAll = IsInterfacePaused() || IsCoveringMenuOpen() || IsSpaceMapOpen();
    if (m_actionBarItem != nullptr) {
        m_actionBarItem->SetHidden(hiddenAll);
    }
    if (m_mapArea != nullptr) {
        m_mapArea->SetHidden(hiddenAll);
    }
    if (m_miniMapButton != nullptr) {
        // The secondary screen test from Update is repeated here, as this later call would
        // otherwise bring the button back.
        m_miniMapButton->SetHidden(hiddenAll || (m_miniMapMenu && m_miniMapMenu->IsOnSecondaryScreen()));
    }
    if (hiddenAll) {
        // These two are only ever hidden here, not shown again, so leaving the hidden state does
        // not by itself bring them back.
        for (MenuItem* item : {m_descriptionPanel, static_cast<MenuItem*>(m_actionsBar)}) {
            if (item != nullptr) {
                item->SetHidden(true);
            }
        }
    }
    // Has to come before the base render so that the frame lies behind the panel's children.
    RenderActionBarFrame(context);
    if (m_crewStrip != nullptr) {
        m_crewStrip->SetHidden(hiddenAll);
    }
    const bool roaming = GameStateNumber() == static_cast<int32_t>(GameState::Roaming);
    if (m_statusBar != nullptr) {
        const EncounterDefinition* encounter =
            m_world != nullptr ? m_world->GetEncounterRecord().m_encounter.get() : nullptr;
        // No encounter, or one of the bar type, counts as being between missions; only then, and
        // while roaming, is the status bar shown.
        const bool between = encounter == nullptr || encounter->m_missionType == EncounterDefinition::kMissionTypeBar;
        m_statusBar->SetHidden(!(!hiddenAll && roaming && between));
    }
    if (m_bottomBar != nullptr) {
        m_bottomBar->SetHidden(hiddenAll || !roaming);
    }
    if (m_turnPanel != nullptr) {
        m_turnBanner->Render(context);
    }
    Menu::Render(context);
}

// The action bar's side: the widget the art names, when it is the "actionsui" kind.

void TacticsUI::AttachActionBar()
{
    // A dynamic_cast of a null pointer gives null, so a missing widget and one of another kind
    // both leave the action bar unset, and the helpers below then do nothing.
    m_actionBar = dynamic_cast<ActionsUI*>(m_actionBarItem);
    if (m_actionBar != nullptr) {
        m_actionBar->SetIndicatorBar(m_actionsBar, m_descriptionPanel);
    }
}

void TacticsUI::LayOutActionBar(const fpRect& area)
{
    if (m_actionBar != nullptr) {
        m_actionBar->SetLayout(area, m_scale);
    }
}

fpRect TacticsUI::GetActionBarBounds() const
{
    return m_actionBar != nullptr ? m_actionBar->GetEntriesBounds() : fpRect();
}

void TacticsUI::RenderActionBarFrame(RenderContext& context)
{
    if (m_actionBar != nullptr) {
        m_actionBar->RenderDescriptionFrame(context);
    }
}

// The mini map's side: its menu, the map area and the button that toggles it.

void TacticsUI::BuildMiniMap()
{
    const MenuDefinition& menus = GetDefaultMenuDefinition();
    m_mapArea = FindChild<MiniMapRenderer>("mapui_maparea");
    const bool wanted = menus.m_miniMapDisplayOption || (m_mapArea == nullptr && menus.m_miniMapToggleInput);
    if (wanted && MiniMapMenu::IsLayoutAvailable(m_game)) {
        m_miniMapMenu = std::make_unique<MiniMapMenu>(m_game);
    }
    const std::shared_ptr<MenuItem> button = FindChild("button_minimap");
    m_miniMapButton = dynamic_cast<Button*>(button.get());
    if (m_miniMapButton == nullptr || m_statusBar == nullptr || !m_miniMapMenu || !menus.m_showSmallIndicatorButtons) {
        // Without all of them the button has nothing to do: hidden and forgotten.
        if (button) {
            button->SetHidden(true);
        }
        m_miniMapButton = nullptr;
        return;
    }
    // The callback needs no null test of its own: it is set only after the check above has found
    // the map menu.
    m_miniMapButton->m_clickCallback = [this] { m_miniMapMenu->Toggle(); };
    const fpRect& own = m_miniMapButton->GetAbsoluteRect();
    fpRect status = m_statusBar->GetAbsoluteRect();
    const bool overlaps = own.x < status.x + status.w && status.x < own.x + own.w && own.y < status.y + status.h &&
                          status.y < own.y + own.h;
    // A status bar that overlaps the button is moved to one unit right of it: a button at x 10 and
    // 40 wide puts it at 51. Rects that merely touch do not overlap, as the comparisons are
    // strict.
    if (overlaps && status.x < own.x + own.w + 1.0f) {
        status.x = own.x + own.w + 1.0f;
        m_statusBar->SetPosition(status);
    }
}

bool TacticsUI::HandleMiniMapToggle(UserInput& input)
{
    if (!m_miniMapMenu) {
        return false;
    }
    bool toggled = false;
    // A map on the secondary screen has no small and big state to switch here, so the key is left
    // alone.
    if (!m_miniMapMenu->IsOnSecondaryScreen() && input.WasPressed("minimap")) {
        m_miniMapMenu->Toggle();
        toggled = true;
    }
    return toggled;
}

bool TacticsUI::OfferMiniMapInput(UserInput& input, bool consumed)
{
    // Input already handled keeps its result, and a missing or hidden map never claims any.
    if (!m_miniMapMenu || m_miniMapMenu->IsHidden() || consumed) {
        return consumed;
    }
    PointerState& pointer = input.GetPointerState();
    // Read before the map handles the input, so the test below knows whether the pointer was in
    // use when the input arrived.
    const bool withPointer = pointer.IsActive() || pointer.IsTap();
    if (m_miniMapMenu->HandleInput(input)) {
        return true;
    }
    if (withPointer && !m_miniMapMenu->IsSmallMapShown() && pointer.IsTap()) {
        // A tap beside the open big map closes it and goes no further.
        pointer.ClearButtons();
        m_miniMapMenu->ShowSmall();
        return true;
    }
    return false;
}

bool TacticsUI::IsMiniMapButtonHit(const fpVector2& position) const
{
    // The hit area is larger than the button by the margin, but a hidden button catches nothing.
    return m_miniMapButton != nullptr && !m_miniMapButton->IsHidden() &&
           TacticsUIHolds(TacticsUIGrow(m_miniMapButton->GetAbsoluteRect(), kMiniMapButtonHitMargin), position);
}

} // namespace zov
