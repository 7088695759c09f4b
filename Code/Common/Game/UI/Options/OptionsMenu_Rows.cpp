/*
 * Fills the game, video, sound and language pages with rows bound to settings. Each row gets a
 * getter that reads the current value and a setter that stores a new one, so the rows hold no
 * settings logic and RefreshRows can bring them up to date at any time. The flags in the menu
 * definition decide which rows exist, and the finished list goes to AddCategory, which shows the
 * rows in the order they were pushed.
 */
#include "OptionsMenu.h"

#include "Label.h"
#include "LanguageDefinition.h"
#include "LocalizationHandler.h"
#include "MenuDefinition.h"
#include "OptionsLabel.h"
#include "OptionsSlider.h"
#include "OptionsToggle.h"
#include "PopupQueue.h"
#include "SettingsHandler.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace zov {

namespace {

// The music slider's full position stores this volume.
constexpr float kMusicScale = 1.25f;
// The largest safe-area margin the slider reaches, at its left end.
constexpr float kSafeAreaMax = 0.2f;

// A static inside a function is built on first use, so the text can be set at start-up without
// depending on the order in which globals are initialized.
std::string& ReleaseText()
{
    static std::string text;
    return text;
}

// Without a settings handler the new value is dropped silently.
void StoreSetting(const char* key, const Variant::Value& value)
{
    if (SettingsHandler* settings = SettingsHandler::TryGet()) {
        settings->SetValue(key, value);
    }
}

// Toggles store 0 or 1.
void StoreSettingBool(const char* key, bool on)
{
    // The cast makes the stored value an integer rather than a bool.
    StoreSetting(key, static_cast<int32_t>(on ? 1 : 0));
}

// The description key is the label key plus "_desc", so "menu_options_minimap" needs a text
// "menu_options_minimap_desc" as well. The lambdas keep the key as a bare pointer, so it must
// outlive the row; the callers pass string literals.
std::shared_ptr<OptionsMenuItem> MakeSettingToggle(MenuComponents* components, const std::string& label,
                                                   const char* key)
{
    return std::make_shared<OptionsToggle>(
        components, label, label + "_desc", [key] { return SettingsHandler::ReadBool(key); },
        [key](bool on) { StoreSettingBool(key, on); });
}

// A toggle that, once switched on, explains itself with an OK popup; nothing is undone.
std::shared_ptr<OptionsMenuItem> MakeExplainedToggle(MenuComponents* components, const std::string& label,
                                                     const char* key, const char* title, const char* text)
{
    return std::make_shared<OptionsToggle>(
        components, label, label + "_desc", [key] { return SettingsHandler::ReadBool(key); },
        [key, title, text](bool on) {
            // The value is stored before the popup opens, so the setting already applies while the
            // text shows. Switching off stores 0 and opens nothing.
            StoreSettingBool(key, on);
            if (on) {
                ShowOkPopup(LocalizationHandler::GetTextOrKey(title), LocalizationHandler::GetTextOrKey(text),
                            -1.0f);
            }
        });
}

// The two callbacks must be inverses of each other; otherwise the slider moves by itself when the
// row is refreshed after a change.
std::shared_ptr<OptionsMenuItem> MakeSettingSlider(MenuComponents* components, const std::string& label,
                                                   std::function<float()> shown, std::function<void(float)> store)
{
    return std::make_shared<OptionsSlider>(components, label, label + "_desc", std::move(shown), std::move(store));
}

} // namespace

void OptionsMenu::SetVersionText(std::string text)
{
    ReleaseText() = std::move(text);
}

// Called from the constructor after the version label has been looked up. Rows without a flag are
// present in every configuration, so this page is not empty.
void OptionsMenu::AddGameCategory(const MenuDefinitionValues& menus)
{
    MenuComponents* components = GetComponents();
    std::vector<std::shared_ptr<OptionsMenuItem>> rows;
    if (menus.m_confirmGuardOption) {
        rows.push_back(MakeSettingToggle(components, "menu_options_confirm_guard", "Game.ConfirmGuard"));
    }
    rows.push_back(MakeSettingToggle(components, "menu_options_show_damage", "Game.ShowDamage"));
    rows.push_back(MakeExplainedToggle(components, "menu_options_skip_movement", "Game.SkipMovement",
                                       "menu_options_skip_movement_confirm_title",
                                       "menu_options_skip_movement_confirm_text"));
    if (menus.m_miniMapDisplayOption) {
        rows.push_back(MakeSettingToggle(components, "menu_options_minimap", "Game.Minimap"));
    }
    if (menus.m_skipIntroOption) {
        rows.push_back(MakeSettingToggle(components, "menu_options_skip_intro", "Game.SkipIntroCutscene"));
    }
    if (menus.m_rumbleToggleOption) {
        rows.push_back(MakeSettingToggle(components, "menu_options_rumble", "Game.Rumble"));
    }
    if (menus.m_directAimOption) {
        rows.push_back(MakeExplainedToggle(components, "menu_options_direct_aim", "Game.DirectAim",
                                           "menu_options_direct_aim_confirm_title",
                                           "menu_options_direct_confirm_text"));
    }
    if (menus.m_aimSensitivityOption) {
        rows.push_back(MakeSettingSlider(
            components, "menu_options_aim_sensitivity",
            [] { return SettingsHandler::ReadFloat("Game.AimSensitivity"); },
            [](float value) { StoreSetting("Game.AimSensitivity", value); }));
    }
    // The text is read once while the menu is built, so SetVersionText must run before that; a
    // later call shows only in the next menu.
    if (m_versionLabel != nullptr) {
        m_versionLabel->SetLiteralText(ReleaseText());
    } else {
        rows.push_back(std::make_shared<OptionsLabel>(components, "", "", ReleaseText(), "body_xsmall"));
    }
    AddCategory("menu_options_category_game", "menu_options_category_game_desc", std::move(rows), false, nullptr);
}

// The true passed for scrollLock turns pointer scrolling off on this page, as it does on the sound
// page.
void OptionsMenu::AddVideoCategory(const MenuDefinitionValues& menus)
{
    MenuComponents* components = GetComponents();
    std::vector<std::shared_ptr<OptionsMenuItem>> rows;
    if (menus.m_advancedVideoOptions) {
        rows.push_back(MakeSettingToggle(components, "menu_options_fullscreen", "Screen.Fullscreen"));
        // The swap interval may also be adaptive (-1); only 1 shows as on.
        rows.push_back(std::make_shared<OptionsToggle>(
            components, "menu_options_vsync", "menu_options_vsync_desc",
            [] {
                const SettingsHandler* settings = SettingsHandler::TryGet();
                // An adaptive -1 therefore shows as off. The setter writes only 0 or 1, so once
                // the row is used the adaptive value is gone until something else stores it.
                return settings != nullptr && settings->GetInt("Screen.VSync") == 1;
            },
            [](bool on) { StoreSettingBool("Screen.VSync", on); }));
        rows.push_back(MakeSettingToggle(components, "menu_options_dynamic_backdrop", "Screen.DynamicBackdrop"));
        rows.push_back(MakeSettingToggle(components, "menu_options_enable_ao", "Visualizer.EnableAO"));
        rows.push_back(MakeSettingSlider(
            components, "menu_options_safe_area_resize",
            [] {
                // The slider runs opposite to the stored margin: 0 shows as 1, 0.05 as 0.75 and
                // 0.2 as 0. A larger stored margin such as 0.3 is capped first and also shows as
                // 0, instead of going negative. The setter reverses this: 0.75 gives 0.25 * 0.2 =
                // 0.05.
                return 1.0f - std::min(SettingsHandler::ReadFloat("Screen.SafeAreaScale"), kSafeAreaMax) / kSafeAreaMax;
            },
            [](float shown) { StoreSetting("Screen.SafeAreaScale", (1.0f - shown) * kSafeAreaMax); }));
    }
    AddCategory("menu_options_category_video", "menu_options_category_video_desc", std::move(rows), true, nullptr);
}

void OptionsMenu::AddSoundCategory()
{
    MenuComponents* components = GetComponents();
    std::vector<std::shared_ptr<OptionsMenuItem>> rows;
    rows.push_back(MakeSettingSlider(
        components, "menu_options_sound_music",
        [] { return SettingsHandler::ReadFloat(kMusicVolumeKey) * kMusicScale; },
        [](float shown) { StoreSetting(kMusicVolumeKey, shown / kMusicScale); }));
    rows.push_back(MakeSettingSlider(
        components, "menu_options_sound_sound", [] { return SettingsHandler::ReadFloat(kSoundVolumeKey); },
        [](float shown) { StoreSetting(kSoundVolumeKey, shown); }));
    rows.push_back(MakeSettingToggle(components, "menu_options_sound_subtitles", "Game.Subtitles"));
    AddCategory("menu_options_category_sound", "menu_options_category_sound_desc", std::move(rows), true, nullptr);
}

void OptionsMenu::AddLanguageCategory()
{
    const auto& languages = LanguageDefinition::GetTable();
    // With fewer than two languages there is nothing to choose, so the category is left out and
    // the input category moves up one place.
    if (languages.GetCount() < 2) {
        return;
    }
    std::vector<std::shared_ptr<OptionsMenuItem>> rows;
    for (size_t i = 0; i < languages.GetCount(); ++i) {
        const LanguageDefinition& language = languages.GetAt(i);
        // Copied into a string of its own because both lambdas keep it after the loop has ended.
        const std::string file = language.GetFile();
        auto row = std::make_shared<OptionsToggle>(
            GetComponents(), language.GetLocalizedNameId().c_str(), language.GetLocalizedDescriptionId().c_str(),
            [file] {
                // Only the row of the current language reads as on. After a switch, Update
                // refreshes the rows and the mark moves to the new one.
                const LocalizationHandler* localization = LocalizationHandler::TryGet();
                return localization != nullptr && localization->GetCurrentLanguage() == file;
            },
            [this, file](bool on) { OnLanguageSelected(on, file); });
        // Pressing the row that is already on must not switch it off, since that would leave no
        // language selected.
        row->m_canUntoggle = false;
        rows.push_back(std::move(row));
    }
    AddCategory("menu_options_category_language", "menu_options_category_language_desc", std::move(rows), false,
                nullptr);
}

} // namespace zov
