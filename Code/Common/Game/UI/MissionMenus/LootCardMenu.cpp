/*
 * Opens the records of a shared loot list one key press at a time and credits money as it goes.
 * m_opened runs parallel to the list by index: HandleInput looks there for the next item, OpenItem
 * sets the flag, and GetText lists the contents of opened items only.
 */
#include "LootCardMenu.h"

#include "Persistent.h"
#include "UserInput.h"

#include <algorithm>
#include <utility>

namespace zov {

namespace {

const std::string& LootRecordLabel(const LootRecord& record)
{
    return record.text.empty() ? record.name : record.text;
}

} // namespace

// A null list becomes an empty one, so m_list can be used without checks.
LootCardMenu::LootCardMenu(std::shared_ptr<LootList> list, Persistent* campaign, Callback closed)
    : m_list(list ? std::move(list) : std::make_shared<LootList>()), m_campaign(campaign), m_closed(std::move(closed))
{
    m_opened.assign(m_list->size(), false);
}

bool LootCardMenu::HandleInput(UserInput& input)
{
    if (IsClosed() || !input.WasPressed("menu_accept")) {
        return true;
    }
    // Records added to the shared list while open are shown and opened too.
    m_opened.resize(m_list->size(), false);
    const auto next = std::find(m_opened.begin(), m_opened.end(), false);
    if (next != m_opened.end()) {
        OpenItem(static_cast<size_t>(next - m_opened.begin()));
    } else {
        // With two records, two presses open them and the third closes; an empty list closes on
        // the first.
        Close(std::move(m_closed));
    }
    return true;
}

bool LootCardMenu::OpenItem(size_t index)
{
    m_opened.resize(m_list->size(), false);
    if (index >= m_opened.size() || m_opened[index]) {
        return false;
    }
    // This flag makes the credit happen once per item. It is set even without a campaign.
    m_opened[index] = true;
    const LootList& contents = (*m_list)[index].contents;
    if (!contents.empty() && m_campaign != nullptr) {
        m_campaign->AddMoney(contents.front().amount);
    }
    return true;
}

std::string LootCardMenu::GetText() const
{
    std::string text;
    for (size_t i = 0; i < m_list->size(); ++i) {
        const LootRecord& record = (*m_list)[i];
        text += LootRecordLabel(record);
        text += '\n';
        if (!IsOpened(i)) {
            continue;
        }
        for (const LootRecord& content : record.contents) {
            text += "  ";
            text += LootRecordLabel(content);
            text += '\n';
        }
    }
    return text;
}

} // namespace zov
