/*
 * Carries a language pick through timed stages, with its progress in one static record that the
 * options menus share. The pick opens a popup and starts a timer; when that runs out, the load is
 * requested at once or, if the font set differs, from an update of the loading screen. A reset
 * reads the defaults on a worker where it can and applies them through the main queue. Saving
 * writes settings and bindings first, then asks for one storage commit whose notice may come
 * later.
 */
#include "OptionsMenu.h"

#include "BasicPopup.h"
#include "FileHandler.h"
#include "IInputHandler.h"
#include "ISoundPlayer.h"
#include "InputContext.h"
#include "LoadingScreen.h"
#include "LocalizationHandler.h"
#include "MenuComponents.h"
#include "MenuDefinition.h"
#include "Notifications.h"
#include "PopupQueue.h"
#include "SettingsHandler.h"
#include "SystemComponents.h"
#include "SystemEvents.h"
#include "ThreadInfo.h"
#include "WorkQueues.h"

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The options screen's work with the settings beyond its rows: the reset to defaults,
// the language switch and the saving when the screen goes.

namespace zov {

namespace {

// The settings a reset puts back, in this order. Fullscreen, the safe area and the
// language are the player's screen and stay.
constexpr std::array<const char*, 12> kResetKeys = {
    "Game.Subtitles",    "Screen.VSync",    "Screen.DynamicBackdrop", "Game.AimSensitivity",
    "Game.ConfirmGuard", "Game.ShowDamage", "Game.SkipMovement",      "Game.Minimap",
    "Game.DirectAim",    "Game.Rumble",     "Game.SkipIntroCutscene", "Visualizer.EnableAO"};

// The language switch, shared by every options menu: one at a time.
struct LanguageSwitch
{
    // Empty while no language is waiting, which keeps UpdateLanguageTimer from acting.
    std::string pending;
    float timer = 0.0f;
    // Set when the load has to wait for the loading screen; UpdateLoadingScreen clears it as it
    // makes the request.
    bool loadPending = false;
    // Turns away further picks in OnLanguageSelected until ClearLanguageSwitch runs.
    bool changing = false;
    // Set when the current switch ends, even in failure, and cleared by the first TakeRowRefresh
    // after that.
    bool refreshRows = false;
    // Counts switches, so a late completion of an abandoned one leaves a newer alone.
    uint32_t generation = 0;
    // The menu that started the running switch.
    const OptionsMenu* owner = nullptr;
};

LanguageSwitch& Switch()
{
    // Built on the first call and kept for the program's life, so a completion that outlives its
    // menu still finds it.
    static LanguageSwitch state;
    return state;
}

// The saved-settings notice of a storage commit that ends later.
struct CommitNotice
{
    bool listenerConnected = false;
    int layer = 0;
    // 0 while no commit is awaited; Save puts only numbers above 1 here.
    uint32_t pending = 0;
};

CommitNotice& Notice()
{
    static CommitNotice notice;
    return notice;
}

// Copies the setting's declared default into its value; an unknown key changes nothing. The two
// volumes go this way, ahead of the list that is read on the worker.
void StoreDefault(const char* key)
{
    SettingsHandler* settings = SettingsHandler::TryGet();
    if (settings == nullptr) {
        return;
    }
    if (const SettingsHandler::Setting* setting = settings->FindSetting(key)) {
        settings->SetValue(key, setting->m_default.GetValue());
    }
}

// Ends the running switch's waiting; a switch that reached the localization handler
// still lands, and its completion then finds nothing to clear.
void ClearLanguageSwitch(LanguageSwitch& state)
{
    state.changing = false;
    state.loadPending = false;
    state.timer = 0.0f;
    state.pending.clear();
    state.owner = nullptr;
}

// The program-wide half of a finished switch: the chosen language is kept, and the
// waiting ends unless a newer switch has begun since.
void FinishLanguageSwitch(uint32_t generation, bool ok)
{
    LanguageSwitch& state = Switch();
    // Comes before the generation check: a load that lands after its switch was abandoned still
    // has to reach the saved setting.
    if (ok) {
        SettingsHandler* settings = SettingsHandler::TryGet();
        const LocalizationHandler* localization = LocalizationHandler::TryGet();
        if (settings != nullptr && localization != nullptr) {
            // Takes the language from the handler and not from state.pending, which may be empty
            // or name a newer pick by now.
            settings->SetValue("Language.Custom", localization->GetCurrentLanguage());
        }
    }
    // Example: a pick raises the generation from 0 to 1 and abandoning it makes 2; the late
    // completion still carries 1 and returns here.
    if (generation != state.generation) {
        return;
    }
    state.refreshRows = true;
    ClearLanguageSwitch(state);
}

// A pending storage commit ended: the notice shows for the last one asked for only.
void OnCommitEnded(uint32_t commit, bool ok)
{
    CommitNotice& notice = Notice();
    if (commit == notice.pending && ok) {
        ShowTextNotification(LocalizationHandler::GetTextOrKey("notification_settings_saved"), notice.layer);
        notice.pending = 0;
    }
}

} // namespace

void OptionsMenu::AbandonLanguageSwitch()
{
    LanguageSwitch& state = Switch();
    // Another options menu going away must not end a switch it did not start.
    if (state.owner != this) {
        return;
    }
    // Closed before its switch went through: nobody is left to end the waiting.
    if (m_languagePopup) {
        m_languagePopup->Close();
        RemovePopup(m_languagePopup);
        m_languagePopup.reset();
    }
    ClearLanguageSwitch(state);
    // A load already under way carries the old number, so its completion can no longer clear the
    // state or ask for a row refresh.
    ++state.generation;
}

bool OptionsMenu::UpdateLoadingScreen(const FrameTime& frameTime)
{
    if (!IsLoadingShown()) {
        return false;
    }
    LanguageSwitch& state = Switch();
    // Requested from here so that the load starts with the loading screen already up. The flag
    // goes first, so later updates do not request it again.
    if (state.loadPending && state.owner == this) {
        state.loadPending = false;
        RequestLanguageSwitch();
    }
    m_loadingScreen->Update(frameTime);
    return true;
}

bool OptionsMenu::TakeRowRefresh()
{
    LanguageSwitch& state = Switch();
    const bool refresh = state.refreshRows;
    state.refreshRows = false;
    return refresh;
}

bool OptionsMenu::IsLanguageChanging()
{
    return Switch().changing;
}

void OptionsMenu::ShowResetPopup()
{
    std::shared_ptr<BasicPopup> popup =
        ShowYesNoPopup(LocalizationHandler::GetTextOrKey("menu_options_reset_title"),
                       LocalizationHandler::GetTextOrKey("menu_options_reset_text"), 0, -1.0f);
    // The handler captures this, so its connection is kept among the menu's own.
    m_ownConnections.push_back(popup->closedEvent.Connect([this](int button) { OnResetAnswered(button); }));
}

void OptionsMenu::OnResetAnswered(int button)
{
    // Only answer 1 resets; with any other number the settings stay as they are.
    if (button != 1) {
        return;
    }
    // Stays set until ResetToDefaults ends, which on the worker path is a later run of the main
    // queue.
    m_resetting = true;
    StoreDefault(kSoundVolumeKey);
    StoreDefault(kMusicVolumeKey);

    // The worker only reads the declared defaults; setting them fires listeners that
    // need the main thread (the swap interval needs the GL context), and the page is
    // rebuilt where it is drawn.
    auto readDefaults = [] {
        std::vector<std::pair<std::string, Variant::Value>> defaults;
        if (const SettingsHandler* settings = SettingsHandler::TryGet()) {
            for (const char* key : kResetKeys) {
                if (const SettingsHandler::Setting* setting = settings->FindSetting(key)) {
                    Variant::Value value = setting->m_default.GetValue();
                    // A text default is only a pointer, so it is copied into a string that the
                    // list owns while it crosses threads. A null pointer becomes an empty string,
                    // since std::string cannot be built from null.
                    if (const char* const* text = std::get_if<const char*>(&value)) {
                        value = std::string(*text != nullptr ? *text : "");
                    }
                    defaults.emplace_back(key, std::move(value));
                }
            }
        }
        return defaults;
    };
    ThreadedWorkQueue* worker = GetThreadedWorkQueue();
    IWorkQueue* mainQueue = GetPumpedWorkQueue();
    // If the worker or the main queue is missing, reading and applying both happen inside this
    // call.
    if (!IsMainThread() || worker == nullptr || mainQueue == nullptr) {
        ResetToDefaults(readDefaults());
        return;
    }
    // The queued work holds the menu weakly: if it is gone by the time the main queue runs, the
    // lock fails and the defaults that were read are dropped.
    std::weak_ptr<OptionsMenu*> life = m_life;
    worker->Push([life, mainQueue, readDefaults] {
        auto defaults = readDefaults();
        mainQueue->Push([life, defaults = std::move(defaults)] {
            if (const std::shared_ptr<OptionsMenu*> menu = life.lock()) {
                (*menu)->ResetToDefaults(defaults);
            }
        });
    });
}

void OptionsMenu::ResetToDefaults(const std::vector<std::pair<std::string, Variant::Value>>& defaults)
{
    if (SettingsHandler* settings = SettingsHandler::TryGet()) {
        for (const auto& [key, value] : defaults) {
            settings->SetValue(key, value);
        }
    }
    // The category is selected twice, first with the panel flag flipped and then with the flag
    // from before. If it was true, the calls pass false, then true. The copy is needed because the
    // last call must use the old value.
    const bool inPanel = m_inPanel;
    SelectCategory(m_currentCategory, !inPanel, false);
    SelectCategory(m_currentCategory, inPanel, false);
    // Bindings live in the "controls" input context and not among the settings, so they need a
    // reset of their own.
    if (GetDefaultMenuDefinition().m_inputOptions && GetComponents() != nullptr &&
        GetComponents()->m_inputHandler != nullptr) {
        if (const std::shared_ptr<InputContext> controls = GetComponents()->m_inputHandler->FindContext("controls")) {
            controls->ResetToDefaults();
            NotifyBindingsChanged();
        }
    }
    m_resetting = false;
}

void OptionsMenu::NotifyBindingsChanged()
{
    // Save writes the "controls" context only when this is set.
    m_bindingsChanged = true;
    if (SystemEvents* events = SystemEvents::TryGet()) {
        events->BindingsChanged.Emit();
    }
}

void OptionsMenu::OnLanguageSelected(bool on, const std::string& language)
{
    LanguageSwitch& state = Switch();
    // Ignores a row that switches off, and every pick made while a switch is still running.
    if (!on || state.changing) {
        return;
    }
    state.changing = true;
    state.pending = language;
    state.owner = this;
    // Raised before the request is made, because RequestLanguageSwitch captures this number for
    // its completion.
    ++state.generation;
    m_languagePopup = ShowNoButtonPopup(LocalizationHandler::GetTextOrKey("menu_options_changing_language"),
                                        LocalizationHandler::GetTextOrKey("menu_options_pleasewait"), -1.0f);
    m_languagePopup->holdTime = kLanguagePopupHold;
    // PopupMenu drops a closed popup with this flag at once, whatever hold time it has left.
    m_languagePopup->removeInstantly = true;
    state.timer = kLanguageDelay;
}

void OptionsMenu::UpdateLanguageTimer(float seconds)
{
    LanguageSwitch& state = Switch();
    // Only the starting menu counts down, so several menus cannot shorten the delay. Once the
    // timer has reached zero, later calls stop here and the steps below run once per pick.
    if (state.owner != this || state.timer <= 0.0f || state.pending.empty()) {
        return;
    }
    state.timer -= seconds;
    if (state.timer > 0.0f) {
        return;
    }
    if (m_languagePopup) {
        m_languagePopup->Close();
        m_languagePopup.reset();
    }
    const LocalizationHandler* localization = LocalizationHandler::TryGet();
    const std::string current = localization != nullptr ? localization->GetCurrentLanguage() : std::string();
    // An unknown current language counts as a change of fonts and takes the loading screen path.
    // With a known language that shares its font set with the pending one, this is false and the
    // load is requested right away.
    state.loadPending = current.empty() || LocalizationHandler::FontSetDiffers(state.pending, current);
    if (!state.loadPending) {
        RequestLanguageSwitch();
        return;
    }
    // Made on first need and used again for later switches. Its components are kept in a member so
    // that they last beyond this call.
    if (!m_loadingScreen) {
        MenuComponents* components = GetComponents();
        std::shared_ptr<ISoundPlayer> sound = components->m_soundPlayer.lock();
        m_loadingComponents = std::make_unique<SystemComponents>(components->m_fontSet, nullptr,
                                                                 components->m_inputHandler, sound.get(), nullptr,
                                                                 nullptr, components->m_assetHandler, components);
        m_loadingScreen = std::make_shared<LoadingScreen>(*m_loadingComponents);
        m_loadingScreen->Start();
    } else {
        m_loadingScreen->SetText(std::string());
    }
}

void OptionsMenu::RequestLanguageSwitch()
{
    LanguageSwitch& state = Switch();
    LocalizationHandler* localization = LocalizationHandler::TryGet();
    PumpedWorkQueue* mainQueue = GetPumpedWorkQueue();
    const uint32_t generation = state.generation;
    std::weak_ptr<OptionsMenu*> life = m_life;
    // While the menu lives and the switch is still the current one, the menu finishes it and hides
    // its loading screen. Otherwise only the program-wide half runs, which needs no menu.
    auto completion = [life, generation](bool ok) {
        const std::shared_ptr<OptionsMenu*> menu = life.lock();
        if (menu && Switch().generation == generation) {
            (*menu)->OnLanguageLoaded(ok);
        } else {
            FinishLanguageSwitch(generation, ok);
        }
    };
    // Reports failure within this call, so the waiting ends and another language can be picked.
    if (localization == nullptr || mainQueue == nullptr) {
        completion(false);
        return;
    }
    localization->LoadLanguageAsync(state.pending, completion, *mainQueue);
}

void OptionsMenu::OnLanguageLoaded(bool ok)
{
    // The completion has already matched the generation, so the current number passes the check
    // inside. The loading screen may not exist, as a switch within one font set never makes it.
    FinishLanguageSwitch(Switch().generation, ok);
    if (m_loadingScreen) {
        m_loadingScreen->Hide();
    }
}

void OptionsMenu::Save()
{
    bool wrote = false;
    if (SettingsHandler* settings = SettingsHandler::TryGet(); settings != nullptr && settings->IsDirty()) {
        wrote = settings->SaveIfDirty(false);
    }
    if (m_bindingsChanged && GetComponents() != nullptr && GetComponents()->m_inputHandler != nullptr) {
        if (const std::shared_ptr<InputContext> controls = GetComponents()->m_inputHandler->FindContext("controls")) {
            // The call stands to the left of the || on purpose: on the right it would be skipped
            // whenever the settings had already been written.
            wrote = controls->Save(false) || wrote;
        }
    }
    if (!wrote) {
        return;
    }
    const uint32_t commit = FileHandler::CommitStorage();
    // On 1 the notice shows at once, a higher number is awaited through the commit event, and 0
    // shows nothing.
    if (commit == 1) {
        ShowTextNotification(LocalizationHandler::GetTextOrKey("notification_settings_saved"), GetLayer());
    } else if (commit > 1) {
        CommitNotice& notice = Notice();
        if (!notice.listenerConnected) {
            // For the program's life: commits may end after every menu is gone.
            FileHandler::GetCommitFinishedEvent().ConnectPermanent(
                [](uint32_t number, bool ok) { OnCommitEnded(number, ok); });
            notice.listenerConnected = true;
            notice.layer = GetLayer();
        }
        // A newer save replaces the number: after commits 5 and 6, the end of 5 no longer matches
        // and only 6 can show the notice.
        notice.pending = commit;
    }
}

void OptionsMenu::OnCommitFinished(uint32_t commit, bool ok)
{
    // Follows the same rule as the permanent listener. A shown notice sets the awaited number to
    // 0, so a second report of that commit shows nothing.
    OnCommitEnded(commit, ok);
}

} // namespace zov
