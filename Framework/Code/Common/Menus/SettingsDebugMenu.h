#pragma once

#include "DebugMenu.h"
#include "Event.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zov {

// The settings editor on a DebugMenu page: every key of the settings store,
// sorted, in a selector; the chosen key's value, name and description; "Prev"
// and "Next"; the value button opens the text-entry dialog and the "R" button
// resets the key to its default. Values are stored in the key's declared
// type. Needs the SettingsHandler instance for its whole life; main thread
// only.
class SettingsDebugMenu : public DebugMenu
{
public:
    // initial: the key index selected at first, clamped to the keys.
    SettingsDebugMenu(SystemComponents& components, int32_t initial);
    ~SettingsDebugMenu() override;

    // Fired by "X" after a save of the dirty settings; the owner removes the page.
    Event<> Closed;

    // The typed text stored as the key's value when it parses as the key's
    // declared type (a flag also takes "true" and "false"); false, and
    // nothing changed, otherwise or for an unknown key.
    static bool StoreTypedValue(const std::string& key, const std::string& text);

    int32_t GetCurrentIndex() const { return m_current; }
    const std::vector<std::string>& GetKeys() const { return m_keys; }
    uint32_t GetValueButtonId() const { return m_valueButton; }
    uint32_t GetResetButtonId() const { return m_resetButton; }
    uint32_t GetPrevButtonId() const { return m_prevButton; }
    uint32_t GetNextButtonId() const { return m_nextButton; }
    uint32_t GetCloseButtonId() const { return m_closeButton; }
    uint32_t GetKeyLabelId() const { return m_keyLabel; }
    uint32_t GetDescriptionLabelId() const { return m_descriptionLabel; }
    uint32_t GetSelectorId() const { return m_selector; }

private:
    void Refresh();
    void Step(int32_t delta);
    void EditValue();
    void ResetValue();

    std::vector<std::string> m_keys;
    int32_t m_current = 0;
    uint32_t m_valueButton = 0;
    uint32_t m_resetButton = 0;
    uint32_t m_prevButton = 0;
    uint32_t m_nextButton = 0;
    uint32_t m_closeButton = 0;
    uint32_t m_keyLabel = 0;
    uint32_t m_descriptionLabel = 0;
    uint32_t m_selector = 0;
    // Cleared on destruction, so a dialog that answers later does nothing.
    std::shared_ptr<bool> m_alive;
};

} // namespace zov
