/*
 * Lists the settings keys on a page and edits the chosen one. The selector's callback sets the
 * current index and refreshes the labels and the value button, which is why Prev, Next and the
 * initial choice go through the selector instead of writing the index. Edits and resets change the
 * settings store at once and then show what it holds; saving waits for the close button.
 */
#include "SettingsDebugMenu.h"

#include "Anchor.h"
#include "Font.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"
#include "SettingsHandler.h"
#include "SystemComponents.h"
#include "TextInputPage.h"

#include <algorithm>
#include <variant>

namespace zov {

namespace {

constexpr uint32_t kSettingsPageBackground = 0u | 0u << 8 | 0u << 16 | 200u << 24;

SettingsHandler& SettingsStore()
{
    return *SettingsHandler::GetInstance();
}

} // namespace

bool SettingsDebugMenu::StoreTypedValue(const std::string& key, const std::string& text)
{
    SettingsHandler& settings = SettingsStore();
    const SettingsHandler::Setting* setting = settings.FindSetting(key);
    if (setting == nullptr) {
        return false;
    }
    // The default's alternative is the declared type: a text that does not
    // parse as it must not turn a number or a flag into a text setting.
    Variant typed = setting->m_default;
    // Flags are stored as numbers; "true" and "false" read as 1 and 0.
    const bool isNumber = std::holds_alternative<int32_t>(typed.GetValue());
    // The two words are translated only for settings whose default is a number; a text setting
    // keeps "true" as typed.
    const std::string parsed = isNumber && text == "true"    ? std::string(1, '1')
                               : isNumber && text == "false" ? std::string(1, '0')
                                                             : text;
    // Parsing works on the local copy, so a text that fails leaves the stored value as it was.
    if (!typed.SetFromString(parsed)) {
        return false;
    }
    settings.SetValue(key, typed.GetValue());
    return true;
}

SettingsDebugMenu::SettingsDebugMenu(SystemComponents& components, int32_t initial)
    : DebugMenu(components), m_alive(std::make_shared<bool>(true))
{
    const fpRect& visible = GetScreenLayout(static_cast<unsigned>(GetLastScreenIndex())).visibleRect;
    // The selector takes the left 1/2.75 of the width and the rest is split into sixths of the
    // height. A visible area of 1110 by 660 gives W 1100, S 400, W2 700, H 600 and R 100: Prev and
    // Next fill the first 100 units, the key name the second, the value and "R" the third, and the
    // description the lower 300.
    const float W = visible.w - 10.0f;
    const float H = visible.h - 60.0f;
    const float X = visible.x + 5.0f;
    const float Y = visible.y + 55.0f;
    const float S = W / 2.75f;
    const float X2 = X + S;
    const float W2 = W - S;
    const float R = H / 6.0f;

    // The keys are read once; the selector rows and m_current are indices into this copy, so its
    // order must not change later.
    m_keys = SettingsStore().GetKeys();
    m_current = 0;

    AddLabel(fpRect(X, Y, W, H), std::string(), 0, true);
    m_closeButton = AddButton(fpRect(X + 1.0f, Y + 1.0f, 18.0f, 18.0f), "X", [this] {
        // Saving comes before the event, because a listener may remove this page.
        SettingsStore().SaveIfDirty(false);
        Closed.Emit();
    });
    const float rowHeight =
        components.m_debugFont != nullptr ? static_cast<float>(components.m_debugFont->GetLineHeight()) : 16.0f;
    m_selector = AddSelector(
        fpRect(X, Y + 20.0f, S, H - 20.0f), m_keys,
        [this](int32_t row, const std::string&) {
            m_current = row;
            Refresh();
        },
        nullptr, rowHeight);
    AddLabel(fpRect(X + 20.0f, Y, W / 3.0f, 20.0f), "Settings", static_cast<int32_t>(Anchor::West), false);
    m_keyLabel = AddLabel(fpRect(X2, Y + R, W2, R), std::string(), 0, false);
    m_descriptionLabel = AddLabel(fpRect(X2, Y + H / 2.0f, W2, H / 2.0f), std::string(), 0, false);
    m_valueButton = AddButton(fpRect(X2 + 1.0f, Y + 2.0f * R + 1.0f, W2 - R - 2.0f, R - 2.0f), std::string(),
                              [this] { EditValue(); });
    m_resetButton =
        AddButton(fpRect(X2 + W2 - R + 1.0f, Y + 2.0f * R + 1.0f, R - 2.0f, R - 2.0f), "R", [this] { ResetValue(); });
    m_prevButton = AddButton(fpRect(X2 + 1.0f, Y + 1.0f, W2 / 2.0f - 2.0f, R - 2.0f), "Prev", [this] { Step(-1); });
    m_nextButton =
        AddButton(fpRect(X2 + W2 / 2.0f + 1.0f, Y + 1.0f, W2 / 2.0f - 2.0f, R - 2.0f), "Next", [this] { Step(1); });
    SetBackground(kSettingsPageBackground, visible);

    // Done last, since Refresh looks up the labels and the value button by ids assigned above.
    // With 10 keys, an initial index of 99 selects 9 and -5 selects 0; without keys nothing is
    // selected.
    if (!m_keys.empty()) {
        GetItem<SelectorMenuItem>(m_selector)
            ->Select(std::min(std::max(initial, 0), static_cast<int32_t>(m_keys.size()) - 1));
    }
}

SettingsDebugMenu::~SettingsDebugMenu()
{
    *m_alive = false;
}

void SettingsDebugMenu::Refresh()
{
    if (m_keys.empty()) {
        return;
    }
    const std::string& key = m_keys[static_cast<std::size_t>(m_current)];
    const SettingsHandler::Setting* setting = SettingsStore().FindSetting(key);
    auto* value = GetItem<ButtonMenuItem>(m_valueButton);
    value->text = setting != nullptr ? setting->m_current.ToString() : std::string();
    // The value can be edited only for a setting that exists and is public; others are shown with
    // the button disabled.
    value->enabled = setting != nullptr && setting->m_visibility == SettingsPublic;
    GetItem<LabelMenuItem>(m_keyLabel)->text = key;
    GetItem<LabelMenuItem>(m_descriptionLabel)->text = setting != nullptr ? setting->m_description : std::string();
}

void SettingsDebugMenu::Step(int32_t delta)
{
    const auto count = static_cast<int32_t>(m_keys.size());
    if (count == 0) {
        return;
    }
    // Adding count keeps the sum from going negative, as % keeps the sign in C++: with 5 keys,
    // Prev on index 0 gives (0 - 1 + 5) % 5 = 4.
    GetItem<SelectorMenuItem>(m_selector)->Select((m_current + delta + count) % count);
}

void SettingsDebugMenu::EditValue()
{
    if (m_keys.empty()) {
        return;
    }
    const std::string key = m_keys[static_cast<std::size_t>(m_current)];
    const SettingsHandler::Setting* setting = SettingsStore().FindSetting(key);
    const std::string current = setting != nullptr ? setting->m_current.ToString() : std::string();
    // The page may answer after this menu is gone: the key is captured by value.
    ShowTextInputDialog("Set value", current, [this, alive = m_alive, key](bool confirmed, const std::string& text) {
        if (!confirmed) {
            return;
        }
        // A confirmed text is stored even when the menu is gone, as StoreTypedValue is static and
        // uses the store alone. Refresh touches the menu's items and so needs the alive flag, of
        // which the callback shares ownership. A text that does not parse is dropped, and Refresh
        // shows the old value.
        StoreTypedValue(key, text);
        if (*alive) {
            Refresh();
        }
    });
}

void SettingsDebugMenu::ResetValue()
{
    if (m_keys.empty()) {
        return;
    }
    const std::string& key = m_keys[static_cast<std::size_t>(m_current)];
    if (const SettingsHandler::Setting* setting = SettingsStore().FindSetting(key)) {
        // The default itself, not its text: the value keeps the declared type.
        const Variant defaultValue = setting->m_default;
        SettingsStore().SetValue(key, defaultValue.GetValue());
    }
    Refresh();
}

} // namespace zov
