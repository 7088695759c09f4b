#pragma once

#include "ConnectionTag.h"
#include "StateSurface.h"
#include "System.h"
#include "Texture.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace zov {

class DynamicBackdrop;
class HandledRigidCharacterFactory;
class LoadingScreen;
class Menu;
class MenuComponents;
class PopupMenu;
class SystemComponents;

// The one-shot "Menus.TriggerMenu" values another state leaves for the front end: a
// save that could not be read, or one of a newer version. Each opens the profile
// menu with its popup.
inline constexpr const char* kProfileBroken = "profiles_menu_profile_broken";
inline constexpr const char* kProfileNewer = "profiles_menu_profile_newer";

// State Menus: the front end. It prepares itself behind the loading screen (the
// definitions of group 2, the save slots' headers and the title logo load on the
// worker), then opens its first menu, chosen by "Menus.TriggerMenu", over the menu
// backdrop and the title logo. One menu shows at a time: opening another closes the
// current one and swaps it in once its outro has ended; a further opening meanwhile
// is dropped. Popups of the global queue show over everything and take all input.
//
// It leaves by state-change messages: {1, 5} continues the current slot in Ingame, a
// new campaign sets "Cutscene.Name" and "Cutscene.SystemState" and goes through
// {1, 3} (Intro), and {4, 0} quits; input is swallowed from then on.
//
// The preparation job holds a pointer to the state: the destructor waits for it, and
// its completion (posted to the main thread) runs only while the state is alive.
// Everything else is main thread.
class Menus : public StateSurface
{
public:
    Menus(const System::MessageHandler& handler, SystemComponents& components);
    ~Menus() override;

    bool HandleInput(UserInput& input) override;
    void Update(const FrameTime& time) override;
    void Render(RenderContext& context) override;

    // Does nothing while another menu is pending: the first request wins. mode 1 swaps
    // once the current menu has closed; other modes open at once with a 0.2 s fade-in.
    void OpenMenu(std::shared_ptr<Menu> menu, int mode);

    // The openers: each builds its menu, wires it to the next one and opens it.
    void ShowMainMenu();
    void ShowProfileMenu();
    void ShowExtrasMenu();
    void ShowOptionsMenu();
    void ShowContactMenu();
    // At the end of a campaign also plays the credits music once.
    void ShowCreditsMenu();
    void ShowCutsceneMenu();
    void ShowDifficultyMenu();
    // For the current save slot.
    void ShowRankingMenu();

    // The flow.
    void Quit();
    void OnProfileChosen();
    void OnDifficultyChosen(const std::string& name);
    void StartNewGame(const std::string& name);
    // Plays the cutscene in Intro, which comes back to the cutscene menu.
    void OnCutsceneChosen(const std::string& name);
    // The end of a campaign ("Menus.EndGame") goes on to the ranking, else back to the extras.
    void OnCreditsClosed();
    // Takes "Menus.EndGame": at the end of a campaign the new-game-plus popup comes
    // before the main menu.
    void OnRankingClosed();

    // Until the preparation has come back to the main thread, input is refused.
    bool IsActive() const { return m_active; }
    bool IsPreparing() const;
    const std::shared_ptr<Menu>& GetCurrentMenu() const { return m_current; }
    const std::shared_ptr<Menu>& GetPendingMenu() const { return m_pending; }
    PopupMenu* GetPopupMenu() const { return m_popupMenu.get(); }
    LoadingScreen* GetLoadingScreen() const { return m_loadingScreen.get(); }
    DynamicBackdrop* GetBackdrop() const { return m_backdrop.get(); }
    const Texture& GetLogo() const { return m_logo; }
    const Texture& GetBottomBackground() const { return m_bottomBackground; }
    const Texture& GetBottomSecondaryBackground() const { return m_bottomSecondaryBackground; }
    // The backdrop the preparation chose: the current slot's territory's, or the default.
    const std::string& GetBackdropName() const { return m_backdropName; }
    // 0 logo shown .. 1 hidden.
    float GetLogoFade() const { return m_logoFade; }
    float GetTransitionTime() const { return m_transitionTime; }
    // The flag a front-end menu sets on each update in which the logo must fade out.
    bool* GetHideLogoFlag() { return &m_hideLogo; }
    // Where the logo's centre is drawn in rect.
    static fpVector2 GetLogoCentre(const fpRect& rect);

private:
    // What the worker and the main thread share about the preparation job.
    struct Preparation
    {
        std::mutex mutex;
        std::condition_variable finished;
        bool running = false; // guarded by mutex
        bool alive = true;    // main thread only
    };

    void PrepareInBackground();
    void OnEnter();
    void UpdateLogo();
    void UpdateMenuMusic(float dt);
    void Send(int32_t type, int32_t value);
    // An OK popup of the two texts, also written to the log.
    void ShowNotice(const char* titleKey, const char* textKey);
    void WaitForPreparation();

    System::MessageHandler m_sendMessage;
    SystemComponents& m_components;
    // The engine's widget services with the menu sounds; every front-end menu and the
    // popup menu use it, so it outlives them.
    std::unique_ptr<MenuComponents> m_menuComponents;
    std::shared_ptr<Preparation> m_preparation = std::make_shared<Preparation>();
    bool m_hideLogo = false;
    float m_logoFade = 0.0f;
    std::vector<ConnectionTagPtr> m_connections;
    std::shared_ptr<Menu> m_current;
    std::shared_ptr<Menu> m_pending;
    float m_transitionTime = 0.0f;
    int m_transitionMode = 0;
    int m_openMode = 1;
    std::shared_ptr<LoadingScreen> m_loadingScreen;
    bool m_active = false;
    bool m_fadeAllScreens = true;
    int m_fadeScreen = 0;
    std::shared_ptr<PopupMenu> m_popupMenu;
    // Makes the backdrop's bodies; declared first, so it outlives the backdrop.
    std::unique_ptr<HandledRigidCharacterFactory> m_characterFactory;
    std::unique_ptr<DynamicBackdrop> m_backdrop;
    Texture m_logo;
    // "BackgroundBottom", centred on the current menu, and "BackgroundBottomSecondary",
    // stretched over the bottom screen; empty unless the menu data names them.
    Texture m_bottomBackground;
    Texture m_bottomSecondaryBackground;
    int m_backdropScreen = 0;
    bool m_blurCurrent = false;
    bool m_blurNext = false;
    bool m_inputBlocked = false;
    // After the end-of-campaign credits music: seconds until the menu music starts again.
    float m_menuMusicDelay = 0.0f;
    // Written by the preparation job, read by OnEnter after it.
    std::string m_backdropName;
};

} // namespace zov
