#pragma once

#include "ConnectionTag.h"
#include "Menu.h"
#include "Variant.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zov {

class BasicPopup;
class CompoundButton;
class IndicatorBar;
class Label;
class LoadingScreen;
class KeyRebinder;
class OptionsMenuItem;
class Panel;
class PageIndicators;
class ScrollArea;
class SystemComponents;
struct MenuDefinitionValues;

// The options screen ("menu_options" of "Menus/game_menus"): a column of category
// buttons on the left, the current category's rows on the right (one scrolling page
// per category), a description of the hovered or focused entry, the build's version
// and a bar with back and reset to defaults.
//
// Every change of a row goes to the settings store at once (its listeners apply it);
// the settings file and the key bindings are written when the menu is destroyed.
// Focus is either on the category column or inside the current page.
//
// Threads: all on the main thread. A reset reads the declared defaults on the worker
// and hands them back to the main thread, which sets them (their listeners may need
// the GL context) and rebuilds the page; input is swallowed meanwhile. Completions
// of a language switch or a reset that arrive after the menu is gone do not reach it.
// The language switch is program-wide: one at a time across all options menus; a
// menu destroyed during its own switch ends that switch's waiting state.
class OptionsMenu : public Menu
{
public:
    static constexpr const char* kSpriteSet = "Menus/game_menus";
    static constexpr const char* kSpriteName = "menu_options";
    // Seconds the "changing language" popup shows before the switch is asked for.
    static constexpr float kLanguageDelay = 1.5f;
    static constexpr float kLanguagePopupHold = 0.58f;
    // Declared by the engine in code; a reset puts them back at once.
    static constexpr const char* kMusicVolumeKey = "MusicVolume";
    static constexpr const char* kSoundVolumeKey = "SoundVolume";

    struct OptionsCategory
    {
        std::vector<std::shared_ptr<OptionsMenuItem>> rows;
        std::shared_ptr<ScrollArea> scrollArea;
        std::shared_ptr<CompoundButton> button;
        std::shared_ptr<OptionsMenuItem> lastFocusedRow;
        std::function<void()> onEnter;
        std::string descriptionKey;
    };

    explicit OptionsMenu(MenuComponents* components);
    // Saves (see the class comment).
    ~OptionsMenu() override;

    bool HandleInput(UserInput& input) override;
    void Update(const FrameTime& frameTime) override;
    void Render(RenderContext& context) override;

    // The build's release text shown in the version label (or as the game page's last
    // row); set once at start-up by the game, which knows its version.
    static void SetVersionText(std::string text);

    void AddCategory(const std::string& labelKey, const std::string& descriptionKey,
                     std::vector<std::shared_ptr<OptionsMenuItem>> rows, bool scrollLock,
                     std::function<void()> onEnter);
    void SelectCategory(int index, bool enterPage, bool focusRow);
    void ShowResetPopup();
    // 1 ("yes") resets; anything else does nothing.
    void OnResetAnswered(int button);
    // The setter of a language row.
    void OnLanguageSelected(bool on, const std::string& language);
    void OnLanguageLoaded(bool ok);
    void OnCommitFinished(uint32_t commit, bool ok);

    // Marks the bindings changed and tells every input glyph to rebuild.
    void NotifyBindingsChanged();
    // The binding rows' request: operation 0 or 1 captures the next input for
    // the first or second slot of the action, 2 or 3 clears that slot.
    void BeginRebind(int32_t operation, const std::string& action, const std::string& input,
                     const std::string& otherInput);
    // The listener of the input handler's raw buttons while the controls page exists.
    void OnRawButton(int32_t button);
    void ApplyRebind();
    // Null without a controls page.
    const KeyRebinder* GetRebinder() const { return m_rebinder.get(); }

    const std::vector<OptionsCategory>& GetCategories() const { return m_categories; }
    int GetCurrentCategory() const { return m_currentCategory; }
    bool IsInPanel() const { return m_inPanel; }
    bool IsResetting() const { return m_resetting; }
    bool HaveBindingsChanged() const { return m_bindingsChanged; }
    Label* GetDescriptionLabel() const { return m_descriptionLabel; }
    IndicatorBar* GetIndicatorBar() const { return m_indicatorBar; }
    const std::shared_ptr<LoadingScreen>& GetLoadingScreen() const { return m_loadingScreen; }
    // A language switch is on its way, in this menu or another.
    static bool IsLanguageChanging();

private:
    // The key-binding rows of the input category for the switches, each asking
    // BeginRebind for its slots.
    std::vector<std::shared_ptr<OptionsMenuItem>> MakeInputRows(const MenuDefinitionValues& menus);
    void AddGameCategory(const MenuDefinitionValues& menus);
    void AddVideoCategory(const MenuDefinitionValues& menus);
    void AddSoundCategory();
    void AddLanguageCategory();
    void AddInputCategory(const MenuDefinitionValues& menus);
    MenuItem& CategoryParent() const;
    MenuItem& PageParent() const;
    void RefreshRows(const OptionsCategory& category) const;
    void PlayMenuSound(const std::string& sound) const;
    bool IsLoadingShown() const;
    void UpdateDescription();
    // While the loading screen shows it alone is updated (true), and a switch that
    // waited for it is asked for.
    bool UpdateLoadingScreen(const FrameTime& frameTime);
    void UpdateLanguageTimer(float seconds);
    void RequestLanguageSwitch();
    // A switch ended since the rows were last refreshed.
    bool TakeRowRefresh();
    // The menu goes while its own switch waits: the waiting ends with it.
    void AbandonLanguageSwitch();
    // Sets the given defaults, rebuilds the page and reloads the default bindings.
    void ResetToDefaults(const std::vector<std::pair<std::string, Variant::Value>>& defaults);
    void Save();

    EventConnections m_ownConnections;
    int m_currentCategory = -1;
    bool m_inPanel = false;
    bool m_bindingsChanged = false;
    bool m_resetting = false;
    int m_hoveredCategory = -1;
    int m_hoveredRow = -1;
    IndicatorBar* m_indicatorBar = nullptr;
    Panel* m_categoriesPanel = nullptr;
    Panel* m_optionsPanel = nullptr;
    Label* m_descriptionLabel = nullptr;
    Label* m_versionLabel = nullptr;
    PageIndicators* m_pageIndicators = nullptr;
    std::vector<OptionsCategory> m_categories;
    std::shared_ptr<BasicPopup> m_languagePopup;
    std::unique_ptr<SystemComponents> m_loadingComponents;
    std::shared_ptr<LoadingScreen> m_loadingScreen;
    int m_deviceType = 1;
    // The controls page's rebinding: made with that page, listening for raw buttons.
    std::unique_ptr<KeyRebinder> m_rebinder;
    // Jobs and completions hold it weakly: they reach the menu only while it lives.
    std::shared_ptr<OptionsMenu*> m_life;
};

} // namespace zov
