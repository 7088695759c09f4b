/*
 * Runs the front end: a loading screen stands while a worker job loads textures and picks a
 * backdrop, then one menu at a time opens over the backdrop and logo. The constructor queues the
 * job, whose end posts OnEnter to the main thread. From then on the Show methods build menus with
 * callbacks into this state and hand them to OpenMenu, and Update swaps them once the old one has
 * closed. Choices end in a message that changes the state or quits, with settings carrying details
 * to the next state. Until OnEnter runs, the prepared fields belong to the worker.
 */
#include "Menus.h"

#include "AssetHandler.h"
#include "Assert.h"
#include "BlendMode.h"
#include "BlurScreen.h"
#include "BundleDefinition.h"
#include "ContactMenu.h"
#include "CreditsMenu.h"
#include "CutsceneMenu.h"
#include "Color4.h"
#include "Constants.h"
#include "DifficultyDefinition.h"
#include "DifficultyMenu.h"
#include "DynamicBackdrop.h"
#include "ExtrasMenu.h"
#include "FrameTime.h"
#include "FrontEndLayout.h"
#include "GameVersion.h"
#include "HandledRigidCharacterFactory.h"
#include "IMusicPlayer.h"
#include "IPrimitiveBatch.h"
#include "ITextureBatch.h"
#include "LateDefinitionLoads.h"
#include "LoadingScreen.h"
#include "LocalizationHandler.h"
#include "LogHandler.h"
#include "MainMenu.h"
#include "OptionsMenu.h"
#include "Matrix4.h"
#include "MenuComponents.h"
#include "MenuDefinition.h"
#include "MenuSounds.h"
#include "PopupMenu.h"
#include "PopupQueue.h"
#include "ProfileMenu.h"
#include "RankingMenu.h"
#include "RenderContext.h"
#include "SaveSlots.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"
#include "SettingsHandler.h"
#include "SystemComponents.h"
#include "TerritoryDefinition.h"
#include "WorkQueues.h"

#include <algorithm>
#include <sstream>

namespace zov {
namespace {

constexpr const char* kTriggerMenuKey = "Menus.TriggerMenu";
constexpr const char* kEndGameKey = "Menus.EndGame";
// The trigger a replayed cutscene leaves, to come back to the cutscene menu.
constexpr const char* kCutsceneMenuTrigger = "cutscene_menu";
// After the credits music ends, the menu music waits this long.
constexpr float kMenuMusicDelay = 3.0f;
// The fade-in after the loading screen, seconds.
constexpr float kTransitionTime = 0.2f;
// The logo fades out or in over half a second.
constexpr float kLogoFadeSpeed = 2.0f;
// The particles the backdrop bodies' emitters use.
constexpr const char* kBackdropParticleFile = "Effects/ingame.pe";

// The main-menu track, when group 2 has loaded; empty otherwise.
std::string MenuMusicName()
{
    const Constants* constants = Constants::GetTable().Find("default");
    return constants != nullptr ? std::string(constants->m_musicMainMenu.c_str()) : std::string();
}

// Callers start nothing when the name is empty.
std::string CreditsMusicName()
{
    const Constants* constants = Constants::GetTable().Find("default");
    return constants != nullptr ? std::string(constants->m_musicCredits.c_str()) : std::string();
}

// Group 2 holds the menus' switches; its failure is reported where it happens.
bool MenuDefinitionsFailed()
{
    return LateDefinitionLoads::GetGame().GetStatus(2) == LateDefinitionLoads::Status::Failed;
}

// Reads the flag without taking it, because OnEnter, the credits music and the step from credits
// to ranking each ask for it. OnRankingClosed takes it and so ends the sequence.
bool IsEndGame()
{
    const SettingsHandler* settings = SettingsHandler::GetInstance();
    return settings != nullptr && settings->HasKey(kEndGameKey) && settings->GetBool(kEndGameKey);
}

// A pass of its own, flushed at once. Quads of the texture batch must be flushed before a fill
// that is to lie over them, as Render does before the fade.
void FillScreen(RenderContext& context, const fpRect& rect, uint32_t color, BlendMode mode)
{
    IPrimitiveBatch& primitives = *context.primitives;
    primitives.Begin(mode, nullptr, Matrix4::Identity());
    primitives.AddFilledRect(rect, color);
    primitives.Flush();
}

} // namespace

Menus::Menus(const System::MessageHandler& handler, SystemComponents& components)
    : m_sendMessage(handler)
    , m_components(components)
    , m_menuComponents(MakeGameMenuComponents(*components.m_menuComponents))
    , m_fadeScreen(GetBottomScreenIndex())
{
    m_loadingScreen = std::make_shared<LoadingScreen>(components);
    m_loadingScreen->Start();
    // The worker runs its jobs in order: group 2 (once per run), then the preparation.
    RequestDefinitionGroup(2);
    ThreadedWorkQueue* worker = GetThreadedWorkQueue();
    if (!ASSERT_PROGRAMMER(worker != nullptr, "The front end needs the work queues")) {
        return;
    }
    {
        // Set before the push, so a state destroyed before the job has begun still waits for it.
        std::lock_guard<std::mutex> lock(m_preparation->mutex);
        m_preparation->running = true;
    }
    SetYieldBySleeping(true);
    // The destructor waits for this job, so it may use this.
    worker->Push([this] { PrepareInBackground(); });
}

Menus::~Menus()
{
    // The job queues OnEnter even for a state that is going away. The pump may reach it after the
    // destruction; it then finds this flag false in the shared Preparation and leaves the state
    // pointer alone.
    m_preparation->alive = false;
    // Quitting while the worker prepares: the job still writes into this state.
    WaitForPreparation();
    if (IMusicPlayer* music = m_components.m_firstMusicPlayer) {
        music->Stop(0.5f);
    }
    // The menus' callbacks point back here.
    m_current.reset();
    m_pending.reset();
    m_popupMenu.reset();
    DeleteDynamicBackdrop(m_backdrop);
    m_characterFactory.reset();
    m_connections.clear();
}

void Menus::WaitForPreparation()
{
    std::unique_lock<std::mutex> lock(m_preparation->mutex);
    // The predicate also covers a job that ended before the wait began, whose notification would
    // otherwise be missed.
    m_preparation->finished.wait(lock, [this] { return !m_preparation->running; });
}

bool Menus::IsPreparing() const
{
    std::lock_guard<std::mutex> lock(m_preparation->mutex);
    return m_preparation->running;
}

// Worker thread. Fills the textures, the backdrop name and the backdrop screen, which Update and
// Render leave alone while the loading screen is up. The early return and a throwing step also run
// Finish, so running is cleared and the destructor cannot wait forever.
void Menus::PrepareInBackground()
{
    // A copy of the shared pointer: once running is false the destructor may finish, and the mutex
    // and the condition variable must still exist for the unlock and the notify.
    std::shared_ptr<Preparation> preparation = m_preparation;
    // Also when a step throws (the worker reports that): the state waits for the end
    // of this job, and the main thread enters only while the state is alive.
    struct Finish
    {
        Menus& state;
        std::shared_ptr<Preparation> preparation;
        ~Finish()
        {
            // Queued before running is cleared, while the state still exists. The lambda holds its
            // own reference to Preparation but only a plain pointer to the state, so it must check
            // alive before using that pointer.
            if (PumpedWorkQueue* mainThread = GetPumpedWorkQueue()) {
                Menus* target = &state;
                mainThread->Push([preparation = preparation, target] {
                    if (preparation->alive) {
                        target->OnEnter();
                    }
                });
            }
            {
                std::lock_guard<std::mutex> lock(preparation->mutex);
                preparation->running = false;
            }
            preparation->finished.notify_all();
        }
    } finish{*this, preparation};

    // A failed group 2 is reported already and ends the program. Its switches are not
    // there, and a throw here would stop the worker before the report is shown.
    if (MenuDefinitionsFailed()) {
        return;
    }
    const MenuDefinition& menu = GetDefaultMenuDefinition();
    if (m_components.m_assetHandler != nullptr) {
        // Missing images stay empty and are not drawn.
        AssetHandler& assets = *m_components.m_assetHandler;
        if (!menu.m_backgroundBottom.empty()) {
            m_bottomBackground = assets.GetTexture(const_string_range(std::string_view(menu.m_backgroundBottom.c_str())));
        }
        if (!menu.m_backgroundBottomSecondary.empty()) {
            m_bottomSecondaryBackground =
                assets.GetTexture(const_string_range(std::string_view(menu.m_backgroundBottomSecondary.c_str())));
        }
    }
    // The fallback, kept when the current slot gives no campaign with a valid territory.
    m_backdropName = menu.m_defaultBackdrop.c_str();
    if (SaveSlots* slots = m_components.m_saveSlots) {
        slots->Scan();
        // A campaign in the current slot shows the backdrop of the territory it reached. A
        // slot that could not be read has no territory to show: its header is a blank one.
        const SaveSlotInfo slot = slots->GetCurrentSlot();
        const PersistentHeader& header = slot.GetHeader();
        const bool campaign = slot.IsIntact() && !header.IsNewCampaign();
        const int32_t territory = header.GetFurthestTerritory();
        const DefinitionTable<TerritoryDefinition>& territories = TerritoryDefinition::GetTable();
        // With five territories, a furthest territory of 3 picks the entry at index 3; 5 or -1
        // fails the range check and keeps the default backdrop.
        if (campaign && territory >= 0 && static_cast<size_t>(territory) < territories.GetCount()) {
            m_backdropName = territories.GetAt(static_cast<size_t>(territory)).m_backdrop.c_str();
        }
    }
    m_backdropScreen = menu.m_backdropScreenIndex;
}

// Main thread, queued by the end of the job. Picks the first menu from the end-game flag or the
// trigger, starts the music and lets the loading screen close. After a failed group 2 it returns
// early, so the loading screen stays up and m_active is not set.
void Menus::OnEnter()
{
    SetYieldBySleeping(false);
    // The program is ending with the load's report: no menu is built without its switches.
    if (MenuDefinitionsFailed()) {
        return;
    }
    m_popupMenu = std::make_shared<PopupMenu>(m_menuComponents.get());
    UpdateLogo();
    // The backdrop's tables are in group 2; a failed load leaves the menus without one.
    if (m_components.m_assetHandler != nullptr && IsDefinitionGroupLoaded(2)) {
        // The backdrop takes the menus' own character factory, apart from the game's.
        m_characterFactory =
            std::make_unique<HandledRigidCharacterFactory>(*m_components.m_assetHandler, kBackdropParticleFile);
        // The backdrop gets a plain pointer to the factory, so the factory must outlive it; the
        // destructor deletes the backdrop first.
        m_backdrop = std::make_unique<DynamicBackdrop>(*m_components.m_assetHandler, m_characterFactory.get(), false);
        m_backdrop->SetBackdrop(m_backdropName.c_str());
    }

    SettingsHandler* settings = SettingsHandler::GetInstance();
    if (IsEndGame()) {
        // Credits, ranking, the new-game-plus offer, then the main menu; the ranking takes the flag.
        m_logoFade = 1.0f;
        ShowCreditsMenu();
    } else {
        // Taken, so the trigger opens its menu once and does not steer the next visit.
        const std::string trigger =
            settings != nullptr && settings->HasKey(kTriggerMenuKey) ? settings->TakeString(kTriggerMenuKey) : "";
        if (trigger.empty()) {
            ShowMainMenu();
        } else if (trigger == kProfileBroken) {
            ShowProfileMenu();
            ShowNotice("popup_info_profile_corrupt_title", "popup_info_profile_corrupt_text");
        } else if (trigger == kProfileNewer) {
            ShowProfileMenu();
            ShowNotice("popup_load_game_error_newer_title", "popup_load_game_error_newer_text");
        } else if (trigger == kCutsceneMenuTrigger) {
            ShowCutsceneMenu();
        }
        // Any other value opens no menu: backdrop and logo only.
    }
    // ShowCreditsMenu sets the delay when it starts the credits track. A delay above zero leaves
    // the start of the menu track to UpdateMenuMusic.
    const std::string music = MenuMusicName();
    if (IMusicPlayer* player = m_components.m_firstMusicPlayer;
        player != nullptr && !music.empty() && m_menuMusicDelay <= 0.0f) {
        player->Load(music);
        player->Start(1, 0.0f);
    }
    // The screen only begins to close here; Update keeps it until its fade has run out.
    if (m_loadingScreen) {
        m_loadingScreen->Hide();
    }
    m_active = true;
    // Another language can need another logo image. The connection captures this, and the
    // destructor drops it with the others.
    if (LocalizationHandler* localization = LocalizationHandler::TryGet()) {
        m_connections.push_back(localization->LanguageChanged.Connect([this] { UpdateLogo(); }));
    }
}

void Menus::UpdateLogo()
{
    if (m_components.m_assetHandler == nullptr) {
        return;
    }
    const LocalizationHandler* localization = LocalizationHandler::TryGet();
    const std::string language = localization != nullptr ? localization->GetCurrentLanguage() : std::string();
    const char* name = "Textures/title_logo";
    // Japanese must match exactly, Chinese only by its first two letters, so "zh" and a longer
    // code such as "zh-TW" both get the Chinese logo. A code shorter than two letters is no error
    // for compare and keeps the default title.
    if (language == "ja") {
        name = "Textures/title_logo_ja";
    } else if (language.compare(0, 2, "zh") == 0) {
        name = "Textures/title_logo_zh";
    }
    m_logo = m_components.m_assetHandler->GetTexture(const_string_range(std::string_view(name)));
}

fpVector2 Menus::GetLogoCentre(const fpRect& rect)
{
    return fpVector2(rect.x + GetLogoCentreX(rect), rect.y + rect.h / 2.0f);
}

// Used for slots that cannot be played; the text goes to the log as well as to the popup.
void Menus::ShowNotice(const char* titleKey, const char* textKey)
{
    const std::string title = LocalizationHandler::GetTextOrKey(titleKey);
    const std::string text = LocalizationHandler::GetTextOrKey(textKey);
    std::ostringstream message;
    message << "Menus notice: " << title << ": " << text;
    LogMessage(0, LogHandler::LevelType(1), message, __FILE__, __LINE__, "", "Menus");
    ShowOkPopup(title, text, -1.0f);
}

// At most one menu is current and one pending. With a menu open, the new one waits in m_pending,
// the old one is told to close and Update makes the swap in mode 1; a further request in that time
// is dropped. With none open the new menu takes over at once, and a mode other than 1 also starts
// a fade of kTransitionTime.
void Menus::OpenMenu(std::shared_ptr<Menu> menu, int mode)
{
    if (m_pending) {
        return;
    }
    if (m_current) {
        m_pending = std::move(menu);
        m_transitionTime = 0.0f;
        m_transitionMode = mode;
        // Called last: a close callback that asks for yet another menu finds m_pending taken and
        // is turned away.
        m_current->Close();
        return;
    }
    m_current = std::move(menu);
    // The Show methods set m_blurNext before they call OpenMenu, because it is copied here at once
    // when no menu was open.
    m_blurCurrent = m_blurNext;
    if (mode != 1) {
        m_transitionTime = kTransitionTime;
        m_transitionMode = mode;
    }
}

// The callbacks here and in the other Show methods hold this as a plain pointer, so no menu may
// outlive the state; the destructor drops the current and the pending one itself.
void Menus::ShowMainMenu()
{
    auto menu = std::make_shared<MainMenu>(m_menuComponents.get());
    menu->m_onStart = [this] { ShowProfileMenu(); };
    menu->m_onOptions = [this] { ShowOptionsMenu(); };
    menu->m_onExtras = [this] { ShowExtrasMenu(); };
    menu->m_onExit = [this] { Quit(); };
    // Comes after the callbacks, when it is settled which entries have one.
    menu->DisableUnwired();
    m_blurNext = false;
    OpenMenu(menu, m_openMode);
}

void Menus::ShowOptionsMenu()
{
    auto menu = std::make_shared<OptionsMenu>(m_menuComponents.get());
    // Closing saves (the menu's destructor) once the main menu has replaced it.
    menu->SetOnClose([this] { ShowMainMenu(); });
    m_blurNext = true;
    OpenMenu(menu, m_openMode);
}

// A choice ends in OnProfileChosen, which may leave this menu open behind a popup.
void Menus::ShowProfileMenu()
{
    auto menu = std::make_shared<ProfileMenu>(m_menuComponents.get(), &m_components);
    menu->m_onSelect = [this] { OnProfileChosen(); };
    menu->m_onBack = [this] { ShowMainMenu(); };
    m_blurNext = false;
    OpenMenu(menu, m_openMode);
}

void Menus::ShowExtrasMenu()
{
    auto menu = std::make_shared<ExtrasMenu>(m_menuComponents.get());
    menu->m_onBack = [this] { ShowMainMenu(); };
    menu->m_onCutscenes = [this] { ShowCutsceneMenu(); };
    menu->m_onContact = [this] { ShowContactMenu(); };
    menu->m_onCredits = [this] { ShowCreditsMenu(); };
    menu->DisableUnwired();
    m_blurNext = false;
    OpenMenu(menu, m_openMode);
}

void Menus::ShowContactMenu()
{
    auto menu = std::make_shared<ContactMenu>(m_menuComponents.get());
    menu->m_onBack = [this] { ShowExtrasMenu(); };
    m_blurNext = true;
    OpenMenu(menu, m_openMode);
}

// Serves both the extras menu and the end of a game. The menu gets a pointer to m_hideLogo, a
// member of this state, through which it can ask for the logo to fade out.
void Menus::ShowCreditsMenu()
{
    auto menu = std::make_shared<CreditsMenu>(m_menuComponents.get(), &m_hideLogo);
    menu->SetOnClose([this] { OnCreditsClosed(); });
    m_blurNext = false;
    OpenMenu(menu, m_openMode);
    const std::string music = CreditsMusicName();
    // Only at the end of a game does the credits track replace what is playing. The delay then
    // holds back the menu track until the player has been silent long enough.
    if (IMusicPlayer* player = m_components.m_firstMusicPlayer; player != nullptr && IsEndGame() && !music.empty()) {
        m_menuMusicDelay = kMenuMusicDelay;
        player->Load(music);
        player->Start(0, 0.0f);
    }
}

void Menus::ShowCutsceneMenu()
{
    auto menu = std::make_shared<CutsceneMenu>(m_menuComponents.get(), &m_components);
    menu->m_onSelect = [this](const std::string& name) { OnCutsceneChosen(name); };
    menu->m_onBack = [this] { ShowExtrasMenu(); };
    m_blurNext = false;
    OpenMenu(menu, m_openMode);
}

void Menus::ShowRankingMenu()
{
    // Without save slots the ranking gets a blank header.
    PersistentHeader header;
    if (SaveSlots* slots = m_components.m_saveSlots) {
        header = slots->GetCurrentSlot().GetHeader();
    }
    auto menu = std::make_shared<RankingMenu>(m_menuComponents.get(), &m_hideLogo, header);
    menu->SetOnClose([this] { OnRankingClosed(); });
    m_blurNext = true;
    OpenMenu(menu, m_openMode);
}

void Menus::OnCutsceneChosen(const std::string& name)
{
    if (SettingsHandler* settings = SettingsHandler::GetInstance()) {
        // Intro takes the name in its constructor and the target state when the cutscene ends, so
        // both are set before the message goes out. The trigger waits for the menus that follow,
        // where OnEnter opens the cutscene menu again.
        settings->SetValue("Cutscene.Name", name);
        settings->SetValue("Cutscene.SystemState", int32_t{System::kStateMenus});
        settings->SetValue(kTriggerMenuKey, std::string(kCutsceneMenuTrigger));
    }
    // HandleInput swallows input from here on, so a second press cannot choose again before the
    // state changes.
    m_inputBlocked = true;
    Send(System::kMessageChangeState, System::kStateIntro);
}

// At the end of a game the credits lead on to the ranking, otherwise back to the extras menu.
void Menus::OnCreditsClosed()
{
    if (IsEndGame()) {
        ShowRankingMenu();
    } else {
        ShowExtrasMenu();
    }
}

void Menus::OnRankingClosed()
{
    SettingsHandler* settings = SettingsHandler::GetInstance();
    // Taking the flag ends the sequence: credits opened later return to the extras menu.
    const bool endGame = settings != nullptr && settings->HasKey(kEndGameKey) && settings->TakeBool(kEndGameKey);
    if (!endGame) {
        ShowMainMenu();
        return;
    }
    std::shared_ptr<BasicPopup> popup =
        ShowOkPopup(LocalizationHandler::GetTextOrKey("popup_new_game_plus_menu_title"),
                    LocalizationHandler::GetTextOrKey("popup_new_game_plus_menu_text"), -1.0f);
    // The main menu waits for the popup to close; the ranking stays in m_current until then.
    m_connections.push_back(popup->closedEvent.Connect([this](int) { ShowMainMenu(); }));
}

// Reached from OnProfileChosen for an empty slot; going back leads to the profile menu again.
void Menus::ShowDifficultyMenu()
{
    const Constants* constants = Constants::GetTable().Find("default");
    const std::string current = constants != nullptr ? constants->m_defaultDifficulty.c_str() : "";
    auto menu = std::make_shared<DifficultyMenu>(m_menuComponents.get(), true, current, 0);
    menu->m_onSelect = [this](const std::string& name) { OnDifficultyChosen(name); };
    menu->m_onBack = [this] { ShowProfileMenu(); };
    m_blurNext = true;
    OpenMenu(menu, m_openMode);
}

void Menus::Quit()
{
    Send(System::kMessageQuit, 0);
}

// Checks the current slot in a fixed order: newer version, damage, bundle introductions, then the
// start. A failed check shows a popup and returns without opening another menu. An empty slot goes
// on to the difficulty menu, a used one straight to play.
void Menus::OnProfileChosen()
{
    SaveSlots* slots = m_components.m_saveSlots;
    if (slots == nullptr) {
        return;
    }
    // A local copy: changes made through header reach the save slots only with SetCurrentHeader.
    SaveSlotInfo slot = slots->GetCurrentSlot();
    PersistentHeader& header = slot.GetHeader();
    // An unreadable slot has a blank header and would look like a new campaign too, so being
    // intact is part of being empty.
    const bool empty = header.IsNewCampaign() && slot.IsIntact();
    // A newer file also counts as not intact: it gets its own popup.
    if (slot.IsFromNewerVersion() || (!empty && IsNewerThanRunningGame(header.GetVersionStamp()))) {
        ShowNotice("popup_load_game_error_newer_title", "popup_load_game_error_newer_text");
        return;
    }
    if (!slot.IsIntact()) {
        ShowNotice("popup_info_profile_corrupt_title", "popup_info_profile_corrupt_text");
        return;
    }
    // Each bundle's introduction once per profile, one at a time; the check runs again
    // when a popup closes, until none is left.
    const auto& bundles = BundleDefinition::GetTable();
    for (size_t i = 0; i < bundles.GetCount(); ++i) {
        const BundleDefinition& bundle = bundles.GetAt(i);
        // A bundle that lacks either text has no introduction and is passed over without being
        // noted.
        if (bundle.m_introPopupTitle.empty() || bundle.m_introPopupText.empty() ||
            header.GetBundleNames().count(bundle.GetName()) != 0) {
            continue;
        }
        // Noted before the popup opens, so the call made on closing skips this bundle. With two
        // new bundles the method runs three times: two popups, then the start.
        header.GetBundleNames().insert(bundle.GetName());
        slots->SetCurrentHeader(header);
        std::shared_ptr<BasicPopup> popup = ShowOkPopup(LocalizationHandler::GetTextOrKey(bundle.m_introPopupTitle),
                                                        LocalizationHandler::GetTextOrKey(bundle.m_introPopupText),
                                                        -1.0f);
        m_connections.push_back(popup->closedEvent.Connect([this](int) { OnProfileChosen(); }));
        return;
    }
    if (empty) {
        ShowDifficultyMenu();
        return;
    }
    m_inputBlocked = true;
    Send(System::kMessageChangeState, System::kStateIngame);
}

void Menus::OnDifficultyChosen(const std::string& name)
{
    const DifficultyDefinition* definition = DifficultyDefinition::GetTable().Find(name);
    // A name without a definition is shown as it stands.
    const std::string difficulty =
        definition != nullptr ? LocalizationHandler::GetTextOrKey(definition->m_localizedNameId.c_str()) : name;
    std::shared_ptr<BasicPopup> popup =
        ShowOkPopup(LocalizationHandler::GetTextOrKey("menu_difficulty_start_popup_header") + difficulty,
                    LocalizationHandler::GetTextOrKey("menu_difficulty_start_popup_text"), -1.0f);
    // The name is captured by value because the caller's string may be gone when the popup closes.
    m_connections.push_back(popup->closedEvent.Connect([this, name](int) { StartNewGame(name); }));
}

// Records the difficulty in the current slot's header, then changes to Intro, which plays the
// opening cutscene and hands on to kStateIngame.
void Menus::StartNewGame(const std::string& name)
{
    if (SaveSlots* slots = m_components.m_saveSlots) {
        SaveSlotInfo slot = slots->GetCurrentSlot();
        slot.GetHeader().SetDifficultyName(name);
        slot.GetHeader().NoteDifficultyChosen(DifficultyDefinition::GetTable().FindIndex(name));
        slots->SetCurrentHeader(slot.GetHeader());
    }
    m_inputBlocked = true;
    if (SettingsHandler* settings = SettingsHandler::GetInstance()) {
        const Constants* constants = Constants::GetTable().Find("default");
        const std::string cutscene = constants != nullptr ? constants->m_introCutscene.c_str() : "";
        // A name that finds no cutscene makes Intro leave for kStateIngame at once, so a missing
        // cutscene does not block the start.
        settings->SetValue("Cutscene.Name", cutscene);
        settings->SetValue("Cutscene.SystemState", int32_t{System::kStateIngame});
    }
    Send(System::kMessageChangeState, System::kStateIntro);
    // This runs from the popup's closed event and not from a callback of the menu, so the menu is
    // not destroyed beneath its own code.
    m_current.reset();
}

// Starts the menu track after the credits track. The delay counts down only while the player is
// silent: with steps of 0.5 s the 3 s take six silent updates, and the sixth loads the track. From
// then on the delay is no longer above zero and the method returns early.
void Menus::UpdateMenuMusic(float dt)
{
    IMusicPlayer* player = m_components.m_firstMusicPlayer;
    if (player == nullptr || player->IsPlaying() || m_menuMusicDelay <= 0.0f) {
        return;
    }
    m_menuMusicDelay -= dt;
    const std::string music = MenuMusicName();
    if (m_menuMusicDelay <= 0.0f && !music.empty()) {
        player->Load(music);
        player->Start(1, 0.0f);
    }
}

void Menus::Send(int32_t type, int32_t value)
{
    if (m_sendMessage) {
        m_sendMessage(System::SystemMessage{type, value});
    }
}

// Input goes to the popup first and to the menu only if the popup leaves it. While a menu is
// pending the closing one gets none, so it cannot fire another choice.
bool Menus::HandleInput(UserInput& input)
{
    if (!m_active) {
        return false;
    }
    if (m_inputBlocked) {
        return true;
    }
    if (m_popupMenu && m_popupMenu->HandleInput(input)) {
        return true;
    }
    if (m_current && !m_pending) {
        return m_current->HandleInput(input);
    }
    return false;
}

void Menus::Update(const FrameTime& time)
{
    const float dt = time.m_step;
    // Cleared before the menus update, so a menu that wants the logo gone has to set it again in
    // each update. The fade at the end of this method follows the result.
    m_hideLogo = false;
    if (m_loadingScreen) {
        m_loadingScreen->Update(dt);
        // The loading screen has faded out: it is dropped and the transition time starts the
        // fade-in. Menus, backdrop and music stand still until then.
        if (m_loadingScreen->IsClosing() && m_loadingScreen->GetFadeTime() <= 0.0f) {
            m_transitionTime = kTransitionTime;
            m_loadingScreen.reset();
        }
        return;
    }
    // Mode 1 draws no fade. The pending menu steps in once the old one reports itself closed, and
    // its blur setting takes effect only then, so the closing menu keeps its own.
    if (m_transitionMode == 1) {
        m_transitionTime = 0.0f;
        if (m_pending && (!m_current || m_current->IsClosed())) {
            m_current = std::move(m_pending);
            m_pending.reset();
            m_blurCurrent = m_blurNext;
        }
    } else if (m_transitionTime > 0.0f) {
        m_transitionTime -= dt;
        if (m_transitionTime <= 0.0f) {
            m_transitionTime = 0.0f;
            // From now on a fade covers only m_fadeScreen.
            m_fadeAllScreens = false;
        }
    }
    if (m_backdrop) {
        m_backdrop->Update(time);
    }
    if (m_popupMenu) {
        m_popupMenu->Update(time);
    }
    if (m_current) {
        // Held: the menu may replace itself from its update.
        const std::shared_ptr<Menu> current = m_current;
        current->Update(time);
    }
    UpdateMenuMusic(dt);
    // 0 shows the logo and 1 hides it. A step of 0.1 s moves the value by 0.2, and the clamp holds
    // it at either end.
    m_logoFade = std::clamp(m_logoFade + (m_hideLogo ? kLogoFadeSpeed : -kLogoFadeSpeed) * dt, 0.0f, 1.0f);
}

// Draws one screen for each call. From back to front come the black fill, backdrop and logo on
// m_backdropScreen, then the menu's background and widgets, the popup and last the fade.
void Menus::Render(RenderContext& context)
{
    const fpRect& rect = context.GetScreenLayout().visibleRect;
    const uint32_t black = Color4(0.0f, 0.0f, 0.0f, 1.0f).ToPackedRGBA8();
    // Returns before it reads a field that the worker may still be writing.
    if (m_loadingScreen) {
        FillScreen(context, rect, black, kBlendOpaque);
        m_loadingScreen->Render(context);
        return;
    }
    ITextureBatch& quads = *context.quads;
    // Read once for the whole pass: the two End calls below split on it, so a Begin gets exactly
    // one End.
    const bool popupShowing = m_popupMenu && m_popupMenu->IsShowing();
    BlurScreen* blurScreen = BlurScreen::GetInstance();
    const bool blur = blurScreen != nullptr && (m_blurCurrent || popupShowing) && context.screenIndex == m_backdropScreen;
    if (context.screenIndex == m_backdropScreen) {
        if (blur) {
            blurScreen->Begin(context);
        }
        FillScreen(context, rect, black, kBlendOpaque);
        if (m_backdrop) {
            m_backdrop->Render(context);
        }
        if (m_logo.texture) {
            // Premultiplied: the fade scales all four components.
            const float v = static_cast<float>(std::clamp(255 - static_cast<int>(m_logoFade * 255.0f), 0, 255)) / 255.0f;
            // With m_logoFade at 0.25 the byte value is 255 - 63 = 192, which makes v about 0.75.
            const uint32_t color = Color4(v, v, v, v).ToPackedRGBA8();
            const fpVector2 centre = GetLogoCentre(rect);
            quads.Begin(kBlendAlpha, nullptr, Matrix4::Identity());
            // Half the image size comes off the centre to give the top left corner.
            quads.Draw(m_logo, fpVector2(centre.x - m_logo.rect.w / 2.0f, centre.y - m_logo.rect.h / 2.0f), color);
            quads.Flush();
        }
        if (blur && !popupShowing) {
            // Only the backdrop and the logo behind a menu that wants them soft.
            blurScreen->End(context, false);
        }
    } else if (!m_current) {
        FillScreen(context, rect, black, kBlendOpaque);
    }

    // The widgets only add quads; the pass is ours.
    quads.Begin(kBlendAlpha, nullptr, Matrix4::Identity());
    const bool overlaid = AreScreensOverlaid();
    // Stretched over the whole visible rect, so it is left out when the screens are overlaid,
    // where it would cover the backdrop.
    if (m_bottomSecondaryBackground.texture && context.screenIndex == GetBottomScreenIndex() && !overlaid) {
        quads.AddQuad(m_bottomSecondaryBackground, rect, m_bottomSecondaryBackground.rect, 0xffffffffu, 0.0f);
    }
    if (m_current && m_bottomBackground.texture && context.screenIndex == m_current->GetLayer()) {
        // At its own size, centred on the menu.
        const fpRect menuRect = m_current->GetAbsoluteRect();
        const fpVector2 size(m_bottomBackground.rect.w, m_bottomBackground.rect.h);
        // A menu 400 wide at x 100 puts an image 300 wide at 100 + (400 - 300) / 2 = 150. An image
        // larger than the menu sticks out evenly on both sides.
        quads.Draw(m_bottomBackground, fpVector2(menuRect.x + (menuRect.w - size.x) / 2.0f,
                                                 menuRect.y + (menuRect.h - size.y) / 2.0f));
    }
    if (m_current) {
        m_current->Render(context);
    }
    if (blur && popupShowing) {
        // Backdrop and menu blurred and darkened behind the popup.
        blurScreen->End(context, true);
    }
    if (m_popupMenu) {
        m_popupMenu->Render(context);
    }
    // The widgets and the popup go out before the fade, which uses the other batch and must lie on
    // top.
    quads.Flush();

    if ((m_fadeAllScreens || context.screenIndex == m_fadeScreen) && m_transitionTime != 0.0f) {
        // The black thins out as the time runs down: 0.05 s left of 0.2 s gives an alpha of 0.25.
        const float alpha = std::clamp(m_transitionTime / kTransitionTime, 0.0f, 1.0f);
        FillScreen(context, rect, Color4(0.0f, 0.0f, 0.0f, alpha).ToPackedRGBA8(), kBlendAlpha);
    }
}

} // namespace zov
