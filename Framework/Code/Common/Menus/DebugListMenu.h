#pragma once

#include "DebugMenu2.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zov {

// A titled, scrolling list of text entries that reports the chosen one: one
// row button per entry (50 units high), optionally an "X" per row that
// reports its removal, and a close button. The owner sets the callbacks
// after construction; unset ones are skipped.
class DebugListMenu : public DebugMenu2
{
public:
    DebugListMenu(MenuComponents* components, const std::string& title, const std::vector<std::string>& entries,
                  bool removable);
    ~DebugListMenu() override;

    // Shows text on row index; the entry reported on select stays the one
    // given at construction. index must be below the number of rows (a
    // release assertion).
    void SetEntryText(int index, const std::string& text);

    const std::vector<std::shared_ptr<DebugButton>>& GetRows() const { return m_rows; }
    const std::shared_ptr<DebugList>& GetList() const { return m_list; }
    const std::shared_ptr<DebugLabel>& GetTitle() const { return m_title; }
    const std::shared_ptr<DebugButton>& GetCloseButton() const { return m_closeButton; }
    // The "X" buttons of a removable list, in row order; empty otherwise.
    const std::vector<std::shared_ptr<DebugButton>>& GetRemoveButtons() const { return m_removeButtons; }

    std::function<void(const std::string&)> m_onSelect;
    std::function<void(int)> m_onSelectIndex;
    std::function<void(int)> m_onRemove;

    static constexpr float kRowHeight = 50.0f;

private:
    std::vector<std::shared_ptr<DebugButton>> m_rows;
    std::vector<std::shared_ptr<DebugButton>> m_removeButtons;
    std::shared_ptr<DebugList> m_list;
    std::shared_ptr<DebugLabel> m_title;
    std::shared_ptr<DebugButton> m_closeButton;
};

} // namespace zov
