#pragma once

#include "LootList.h"
#include "ModalMenu.h"

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace zov {

class Persistent;

// The reward screen as a text card, where the loot menu's art is missing (headless
// runs and tools): shows the records of a loot list as items. "menu_accept" opens
// the next unopened item, in list order; once all are open it closes the menu.
// Opening an item lays out its contents and adds the amount of the first content
// record, and only that one, to the campaign's money (kept within 0..999999): the
// reward roll puts a container's money first and leaves its crediting to this menu.
// The list is shared with the roll; the campaign (may be null) must outlive the menu.
class LootCardMenu : public ModalMenu
{
public:
    LootCardMenu(std::shared_ptr<LootList> list, Persistent* campaign, Callback closed);

    bool HandleInput(UserInput& input) override;
    std::string GetText() const override;
    void Dismiss() override { Close(std::move(m_closed)); }

    // Opens the item at index once; false when it is open already or out of range.
    bool OpenItem(size_t index);
    bool IsOpened(size_t index) const { return index < m_opened.size() && m_opened[index]; }
    const LootList& GetList() const { return *m_list; }

private:
    std::shared_ptr<LootList> m_list;
    Persistent* m_campaign;
    Callback m_closed;
    std::vector<bool> m_opened;
};

} // namespace zov
