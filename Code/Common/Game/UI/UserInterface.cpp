#include "UserInterface.h"

#include "AssetHandler.h"
#include "BannerDefinition.h"
#include "BlendMode.h"
#include "BlurScreen.h"
#include "ButtonsUI.h"
#include "DifficultyDefinition.h"
#include "EncounterSimulator.h"
#include "FontSet.h"
#include "FrameTime.h"
#include "GameUIComponents.h"
#include "GameContext.h"
#include "LogHandler.h"
#include "ITextureBatch.h"
#include "Matrix4.h"
#include "MenuComponents.h"
#include "MenuDefinition.h"
#include "PauseMenu.h"
#include "Persistent.h"
#include "SaveGameEvent.h"
#include "SequenceKinds.h"
#include "SequenceQueue.h"
#include "SpaceGame.h"
#include "SpaceMenu.h"
#include "SpaceStatusUI.h"
#include "CrewUI.h"
#include "TacticsUI.h"
#include "AlarmUI.h"
#include "StatusUI.h"
#include "Simulator.h"
#include "Sprite.h"
#include "PopupQueue.h"
#include "RenderContext.h"
#include "ScreenTable.h"
#include "TacticsCursor.h"
#include "UserInput.h"
#include "WorldState.h"

#include <algorithm>
#include <sstream>
#include <utility>

namespace zov {

namespace {

constexpr int kUserInterfaceLogChannel = 0;
constexpr int kUserInterfaceLogWarning = 3;

} // namespace

UserInterface::UserInterface(MenuComponents* components, WorldState& world)
    : m_components(components)
    , m_gameComponents(components != nullptr ? std::make_unique<GameUIComponents>(*components, &world, nullptr, this)
                                             : nullptr)
    , m_world(world)
    , m_banners(std::make_unique<BannerQueue>(m_gameComponents.get()))
{
    // Without the fade the HUD shows at once; with it, it fades in from 0.
    if (!GetDefaultMenuDefinition().m_fadeUiWhileFrozen) {
        m_uiAlpha = 1.0f;
    }
    if (GameContext* context = world.GetContext()) {
        // The space map replaces the prompts of the mission.
        m_connections.push_back(context->SpaceMapOpened.Connect([this] { ClearPrompts(); }));
        m_connections.push_back(context->SpaceMapClosed.Connect([this] { ClearPrompts(); }));
    }
}

UserInterface::~UserInterface()
{
    // The events may outlive this object.
    m_connections.clear();
}

void UserInterface::SetTurn(std::string_view faction)
{
    m_turnFaction.assign(faction);
    if (m_tacticsBar) {
        m_tacticsBar->SetTurn(faction);
    }
}

void UserInterface::ShowCrewName()
{
    if (m_tacticsBar) {
        m_tacticsBar->ShowCrewName();
    }
}

void UserInterface::ResetTurnDisplay()
{
    m_turnFaction.clear();
    // The ended encounter's objectives leave the HUD with it.
    m_objectiveRows.RemoveAll();
    if (m_statusPanel) {
        m_statusPanel->ClearObjectives();
    }
}

void UserInterface::Refresh()
{
    m_refreshRequested = true;
}

void UserInterface::SetSelectActorCallback(SelectActorCallback callback)
{
    m_selectActor = std::move(callback);
}

void UserInterface::ShowBanner(std::string_view banner, const std::string& header, const std::string& body)
{
    if (BannerDefinition::GetTable().Find(banner) == nullptr) {
        if (m_unknownBanners.emplace(banner).second) {
            std::ostringstream message;
            message << "Unknown banner " << banner;
            LogMessage(kUserInterfaceLogChannel, LogHandler::LevelType(kUserInterfaceLogWarning), message, __FILE__,
                       __LINE__, "", "UserInterface");
        }
        return;
    }
    m_banners->Add(banner, header, body);
}

void UserInterface::HideBanner(std::string_view banner)
{
    m_banners->Remove(banner);
}

void UserInterface::ClearBanners()
{
    m_banners->Clear();
}

bool UserInterface::IsBannerQueued(std::string_view banner) const
{
    return m_banners->Contains(banner);
}

void UserInterface::Update(float seconds)
{
    m_banners->Update(seconds);
}

bool UserInterface::TakeRefreshRequest()
{
    return std::exchange(m_refreshRequested, false);
}

bool UserInterface::SelectActor(uint32_t actorId) const
{
    return m_selectActor ? m_selectActor(actorId) : false;
}

const UserInterface::Banner* UserInterface::GetShownBanner(std::string_view channel) const
{
    return m_banners->GetShown(channel);
}

size_t UserInterface::GetWaitingBannerCount(std::string_view channel) const
{
    return m_banners->GetWaitingCount(channel);
}

void UserInterface::Init(SpaceGame* spaceGame, Simulator* simulator)
{
    // The Game builds on the worker: only what stays on this object is made here. The
    // widgets that listen to program-wide events (language, settings, bindings) are made
    // on the main thread when first needed, so those events never reach a half-built one.
    m_spaceGame = spaceGame;
    m_simulator = simulator;
    if (m_gameComponents) {
        m_gameComponents->m_simulator = simulator;
    }
}

void UserInterface::BuildMainThreadWidgets()
{
    InfoCards();
    if (!m_spaceMenu && m_spaceGame != nullptr && GetScreenCount() > 0 &&
        SpaceMenu::IsLayoutAvailable(m_gameComponents.get())) {
        m_spaceMenu = std::make_shared<SpaceMenu>(m_gameComponents.get(), m_world.GetContext(), m_spaceGame);
        // The overlay over the map belongs to the space game, made with its components.
        MenuComponents* spaceComponents = m_spaceGame->GetMenuComponents();
        if (m_spaceGame->GetStatusUI() == nullptr && m_world.GetContext() != nullptr &&
            SpaceMenu::IsLayoutAvailable(spaceComponents, SpaceStatusUI::kLayoutSprite)) {
            m_spaceGame->SetStatusUI(
                std::make_unique<SpaceStatusUI>(spaceComponents, m_world.GetContext(), &m_spaceGame->GetWorld()));
        }
    }
    if (m_tacticsBar || !m_gameComponents || m_gameComponents->m_assetHandler == nullptr || GetScreenCount() == 0 ||
        MenuDefinition::GetTable().Find("default") == nullptr) {
        return;
    }
    m_tacticsBar = std::make_unique<TacticsUI>(m_gameComponents.get());
    BuildTalkAndPrompts();
    m_tacticsBar->SetHidden(m_uiAlpha == 0.0f);
    if (Sprite* sprite = m_tacticsBar->GetSprite()) {
        sprite->color.a = m_uiAlpha;
        sprite->dirty = true;
    }
    m_tacticsBar->SetSelectActionCallback(m_selectAction);
    m_tacticsBar->SetPauseRequestCallback([this] { RequestPauseMenu(); });
    if (CrewUI* crew = m_tacticsBar->GetCrewStrip()) {
        crew->SetSelectCallback([this](uint32_t actorId) { SelectActor(actorId); });
    }
    if (!m_turnFaction.empty()) {
        m_tacticsBar->SetTurn(m_turnFaction);
    }
    BuildPanels();
}

void UserInterface::UpdateTacticsBar(const FrameTime& frame)
{
    if (!m_tacticsBar) {
        return;
    }
    m_tacticsBar->SetHidden(m_uiAlpha == 0.0f);
    if (Sprite* sprite = m_tacticsBar->GetSprite(); sprite != nullptr && sprite->color.a != m_uiAlpha) {
        sprite->color.a = m_uiAlpha;
        sprite->dirty = true;
    }
    ApplyMiniMapRules();
    m_tacticsBar->Update(frame);
}

PopupMenu* UserInterface::PopupLayer()
{
    if (!m_popupMenu && GetScreenCount() > 0) {
        m_popupMenu = std::make_shared<PopupMenu>(m_gameComponents.get());
    }
    return m_popupMenu.get();
}

bool UserInterface::IsPopupShowing() const
{
    return (m_popupMenu && m_popupMenu->IsShowing()) || AnyPopupQueued();
}

bool UserInterface::IsPausing() const
{
    return GetMenu(MenuSlot::Pause) != nullptr || IsInfoCardOpen() || IsPopupShowing();
}

ModalMenu* UserInterface::OpenMenuIn(MenuSlot slot) const
{
    ModalMenu* menu = GetMenu(slot);
    return menu != nullptr && !menu->IsClosed() ? menu : nullptr;
}

bool UserInterface::IsAnyOpen(std::initializer_list<MenuSlot> slots) const
{
    return std::any_of(slots.begin(), slots.end(), [this](MenuSlot slot) { return OpenMenuIn(slot) != nullptr; });
}

bool UserInterface::HidesWorld() const
{
    using enum MenuSlot;
    return IsAnyOpen({Summary, Loot, Loadout, Inventory, Experience, Buy}) && GetDefaultMenuDefinition().m_loadoutInventoryOpaque;
}

bool UserInterface::IsLoadingEncounter() const
{
    return m_simulator != nullptr && m_simulator->GetEncounterSimulator().IsLoading();
}

bool UserInterface::HandleInput(UserInput& input)
{
    using enum MenuSlot;
    BuildMainThreadWidgets();
    // A held direction of an earlier step must not steer the roaming leader now.
    ClearHeldMoveSnapshot();
    if (PopupMenu* popups = PopupLayer(); popups != nullptr && popups->HandleInput(input)) {
        return true;
    }
    const GameContext* context = m_world.GetContext();
    // While a mission ends only the popup hears the player.
    if (context != nullptr && context->m_missionEnd.m_state != GameContext::MissionEnd::kNone) {
        return true;
    }
    if (IsInfoCardOpen()) {
        m_infoCardMenu->HandleInput(input);
        input.ClearTriggers();
        return true;
    }
    if (m_difficultyMenu) {
        // Closed by its own completion: dropped at the next update, not under its own call.
        m_difficultyMenu->HandleInput(input);
        input.ClearTriggers();
        return true;
    }
    for (MenuSlot slot : {Options, Inventory, Items}) {
        if (ModalMenu* menu = OpenMenuIn(slot)) {
            menu->HandleInput(input);
            input.ClearTriggers();
            return true;
        }
    }
    if (ModalMenu* pause = OpenMenuIn(Pause)) {
        pause->HandleInput(input);
        return true;
    }
    for (MenuSlot slot : {Loot, Loadout, Objectives, Buy}) {
        if (ModalMenu* menu = OpenMenuIn(slot)) {
            menu->HandleInput(input);
            input.ClearTriggers();
            return true;
        }
    }
    for (MenuSlot slot : {Experience, Summary}) {
        if (ModalMenu* menu = OpenMenuIn(slot); menu != nullptr && menu->HandleInput(input)) {
            input.ClearTriggers();
            return true;
        }
    }
    if (m_talk && m_talk->HandleInput(input)) {
        return true;
    }
    // While open, the space map takes all input that reaches it.
    if (m_spaceMenu && m_spaceMenu->HandleInput(input)) {
        return true;
    }
    if (m_buttons && m_buttons->HandleInput(input)) {
        return true;
    }
    // No menu took the input: the roam action steers by the held direction.
    if (context != nullptr && !context->IsSpaceMapOpen()) {
        SnapshotHeldMove(input, context->GetState(), true);
    }
    // The tactics bar offers the input to its children, the action bar among them.
    if (m_tacticsBar && m_tacticsBar->HandleInput(input)) {
        return true;
    }
    if (HandlePanelInput(input)) {
        return true;
    }
    // A key bound to both pause actions (Escape, Start) is left to the late step, so the
    // mission first gets to use it as cancel.
    if (input.PeekPressed("menu_pause") && !input.PeekPressed("cancel_or_pause")) {
        input.WasPressed("menu_pause");
        // Refused silently, and then left to the mission.
        return RequestPauseMenu();
    }
    return false;
}

bool UserInterface::HandleLateInput(UserInput& input)
{
    if (!input.WasPressed("cancel_or_pause")) {
        return false;
    }
    // Consumed even when refused: cancel must not fall through to anything else.
    RequestPauseMenu();
    return true;
}

bool UserInterface::CanTogglePauseMenu() const
{
    if (IsPopupShowing() || m_difficultyMenu != nullptr) {
        return false;
    }
    for (size_t i = 0; i < m_slots.size(); ++i) {
        if (static_cast<MenuSlot>(i) != MenuSlot::Pause && OpenMenuIn(static_cast<MenuSlot>(i)) != nullptr) {
            return false;
        }
    }
    if (PendingSequence<SequenceNewGamePlus>(m_world.GetSequenceQueue()) != nullptr) {
        return false;
    }
    const GameContext* context = m_world.GetContext();
    return context == nullptr || !context->IsSpaceMapOpen();
}

bool UserInterface::RequestPauseMenu()
{
    if (!CanTogglePauseMenu()) {
        return false;
    }
    TogglePauseMenu();
    return true;
}

bool UserInterface::UpdateSlot(MenuSlot slot, float seconds)
{
    std::shared_ptr<ModalMenu>& held = m_slots[static_cast<size_t>(slot)];
    if (!held) {
        return false;
    }
    // Kept alive through its own update: its callback may open a menu into this slot.
    std::shared_ptr<ModalMenu> menu = held;
    menu->Update(seconds);
    if (!menu->IsClosed() || held != menu) {
        return false;
    }
    held.reset();
    return true;
}

void UserInterface::Update(const FrameTime& frame)
{
    using enum MenuSlot;
    BuildMainThreadWidgets();
    const float seconds = frame.m_step;
    const bool paused = IsPausing();
    if (!paused) {
        UpdateMissionHud(seconds);
        UpdatePanels(frame);
    }
    UpdateMoneyCounter(seconds);
    UpdateUiAlpha(seconds);
    UpdateTacticsBar(frame);
    if (PopupMenu* popups = PopupLayer()) {
        popups->Update(frame);
    }
    if (m_infoCardMenu) {
        m_infoCardMenu->Update(frame);
    }
    const bool loading = IsLoadingEncounter();
    if (!IsInfoCardOpen() && !IsPopupShowing()) {
        if (m_difficultyMenu) {
            m_difficultyMenu->Update(frame);
            if (m_difficultyMenu->IsClosed()) {
                m_difficultyMenu.reset();
            }
        }
        if (ModalMenu* inventory = GetMenu(Inventory)) {
            const bool sold = inventory->HasSold();
            const GameContext* context = m_world.GetContext();
            if (UpdateSlot(Inventory, seconds) && sold && context != nullptr &&
                context->GetState() == GameState::Roaming) {
                SaveGameEvent.Emit(SaveGameFrequency{1});
            }
        }
        if (UpdateSlot(Items, seconds)) {
            ResumePauseMenu();
        }
        for (MenuSlot slot : {Pause, Loot, Loadout}) {
            UpdateSlot(slot, seconds);
        }
        // The switch job owns the world: the menus that read it wait, and so does what
        // follows in this update.
        if (loading) {
            m_retired.clear();
            return;
        }
        for (MenuSlot slot : {Objectives, Buy, Summary, Experience}) {
            UpdateSlot(slot, seconds);
        }
        if (m_talk) {
            m_talk->Update(frame);
        }
        if (m_spaceMenu) {
            m_spaceMenu->Update(frame);
        }
    }
    // The space map's tours wait while a conversation shows.
    if (GameContext* context = m_world.GetContext()) {
        context->m_conversationOnScreen = IsTalkShowing();
    }
    if (m_buttons) {
        m_buttons->Update(frame);
    }
    if (UpdateSlot(Options, seconds)) {
        ResumePauseMenu();
    }
    if (!paused) {
        Update(seconds);
    }
    for (FloatingText& text : m_floatingTexts) {
        text.time += seconds;
    }
    std::erase_if(m_floatingTexts, [](const FloatingText& text) { return text.time >= kFloatingTextLife; });
    if (m_popupBlurTime > 0.0f) {
        m_popupBlurTime -= seconds;
        if (m_popupBlurTime <= 0.0f) {
            m_popupBlur = false;
        }
    }
    // Replaced menus go last: one may have been replaced under its own callback.
    m_retired.clear();
}

void UserInterface::PreRender(RenderContext& context)
{
    using enum MenuSlot;
    BlurScreen* blur = BlurScreen::TryGet();
    m_blurBegun = false;
    if (!HidesWorld()) {
        if (IsPausing() || m_difficultyMenu != nullptr ||
            IsAnyOpen({Buy, Loadout, Objectives, Loot, Inventory, Experience, Summary})) {
            m_blurBegun = true;
        }
    }
    // After a popup closed the backdrop stays blurred a moment.
    if (!m_blurBegun && m_popupBlurTime > 0.0f && context.screenIndex == 0) {
        m_blurBegun = true;
    }
    if (m_blurBegun && blur != nullptr) {
        blur->Begin(context);
    }
}

bool UserInterface::ShowsPromptStrip() const
{
    // The prompts give way to a scene that blocks everything, to the buy menu and to a
    // speaking talk box.
    return m_world.GetBlockingRequests().GetCurrent() != 2 && GetMenu(MenuSlot::Buy) == nullptr && !IsTalkSpeaking();
}

void UserInterface::Render(RenderContext& context)
{
    Font* font = nullptr;
    TextureHandler* textures = nullptr;
    if (m_components != nullptr) {
        textures = m_components->m_assetHandler;
        font = m_components->m_fontSet != nullptr ? m_components->m_fontSet->FindFont("debug_small") : nullptr;
    }
    // Drawing needs the batches: a context without them (headless runs) only keeps the
    // blur's bookkeeping.
    const bool draws = context.quads != nullptr && context.primitives != nullptr;
    BlurScreen* blur = draws ? BlurScreen::TryGet() : nullptr;
    // One screen pass for the whole interface, in screen units: the widgets only add
    // quads, and the world's pass before ours leaves its camera transform behind.
    // Pieces that open passes of their own flush what is queued first, so the order
    // below is the order on the screen.
    if (draws) {
        context.quads->Begin(kBlendAlpha, nullptr, Matrix4::Identity());
    }
    if (draws && !HidesWorld()) {
        // The space map, when open, lies under the rest of the interface.
        if (m_spaceMenu) {
            m_spaceMenu->Render(context);
        }
        const GameContext* game = m_world.GetContext();
        if (m_buttons && ShowsPromptStrip()) {
            m_buttons->Render(context);
        }
        if (m_tacticsBar && (game == nullptr || !game->IsSpaceMapOpen()) && GetMenu(MenuSlot::Buy) == nullptr) {
            m_tacticsBar->Render(context);
        }
        RenderPanels(context);
        if (m_talk && GetMissionMenu() == nullptr) {
            m_talk->Render(context);
        }
        RenderMissionHud(context, textures, font);
    }
    const bool popupShowing = IsPopupShowing();
    if (m_blurBegun && !m_popupBlur && !popupShowing && blur != nullptr) {
        blur->End(context, true);
    }
    if (draws) {
        RenderModalMenu(context, textures, font);
        RenderFloatingTexts(context);
    }
    if (m_blurBegun && (m_popupBlur || popupShowing)) {
        m_popupBlur = true;
        if (blur != nullptr) {
            blur->End(context, true);
        }
        if (popupShowing) {
            m_popupBlurTime = kPopupBlurSeconds;
        }
    }
    if (draws && !IsPausing()) {
        m_banners->Render(context);
    }
    if (draws && m_popupMenu) {
        m_popupMenu->Render(context);
    }
    if (draws) {
        context.quads->Flush();
    }
}

void UserInterface::OpenDifficultyMenu(std::function<void()> completion, bool showCancel)
{
    GameContext* context = m_world.GetContext();
    if (m_components == nullptr || m_components->m_assetHandler == nullptr) {
        // No menu art to choose with (headless runs): the campaign keeps its difficulty.
        if (completion) {
            completion();
        }
        return;
    }
    const std::string current = context != nullptr ? context->GetCampaign().GetDifficultyName() : std::string();
    m_difficultyMenu = std::make_shared<DifficultyMenu>(m_gameComponents.get(), showCancel, current, 0);
    // Both answers share the one completion.
    auto done = std::make_shared<std::function<void()>>(std::move(completion));
    if (showCancel) {
        m_difficultyMenu->m_onBack = [this, done] {
            if (!m_difficultyMenu || m_difficultyMenu->IsClosed() || m_difficultyMenu->IsClosing()) {
                return;
            }
            m_difficultyMenu->Close();
            if (*done) {
                (*done)();
            }
        };
    }
    m_difficultyMenu->m_onSelect = [this, done](const std::string& name) {
        // One choice: the menu swallows input while it closes, and a second accept
        // in the same frame finds it closed already.
        if (!m_difficultyMenu || m_difficultyMenu->IsClosed() || m_difficultyMenu->IsClosing()) {
            return;
        }
        m_difficultyMenu->Close();
        // No name is no choice: the campaign keeps its difficulty (an unknown one would
        // also save a lowest difficulty of -1), and nothing follows.
        if (name.empty()) {
            return;
        }
        if (GameContext* owner = m_world.GetContext()) {
            Persistent& campaign = owner->GetCampaign();
            campaign.SetDifficultyName(name);
            campaign.NoteDifficultyChosen(DifficultyDefinition::GetTable().FindIndex(name));
        }
        if (*done) {
            (*done)();
        }
    };
}

} // namespace zov
