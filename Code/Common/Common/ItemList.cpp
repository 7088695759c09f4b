/*
 * Stores named entries under ids drawn from a counter that lives outside the list. An add first
 * obtains an id and only then records it in the entries, both histories and the new set, so a
 * failed add leaves no trace. Lookups walk the entries in their current order and return the first
 * match, with 0 or an empty text for none. Saving writes everything but the counter, which its
 * owner must store, and loading replaces the contents in place.
 */
#include "ItemList.h"

#include "ArchiveIO.h"
#include "LogHandler.h"

#include <algorithm>
#include <limits>
#include <sstream>

namespace zov {

namespace {

constexpr int kItemListLogChannel = 0;
// An error, below the fatal level: the add fails and play goes on.
constexpr int kItemListLogLevelError = 4;

// GetName returns a reference, so the text for a missing id needs storage that outlives the call.
const std::string& EmptyItemName()
{
    static const std::string empty;
    return empty;
}

} // namespace

int32_t IssueNextId(int32_t& counter, const char* listName)
{
    // A counter read from a save may sit at the limit: wrapping would reissue
    // ids that are still in use, so the add fails instead.
    if (counter == std::numeric_limits<int32_t>::max()) {
        std::ostringstream message;
        message << "The ids of the " << listName << " are used up: nothing added";
        LogMessage(kItemListLogChannel, LogHandler::LevelType(kItemListLogLevelError), message, __FILE__, __LINE__, "",
                   "Campaign");
        // The counter stays at the limit, so later adds to any list sharing it fail the same way.
        return 0;
    }
    // Steps over 0, which stands for no id: 5 becomes 6, 0 becomes 1, -2 becomes -1, and -1
    // becomes 1.
    counter += counter == -1 ? 2 : 1;
    return counter;
}

// Both pointers are stored as they are, so the name's text must outlive the list as well; string
// literals do.
ItemList::ItemList(int32_t* idCounter, const char* listName) : m_idCounter(idCounter), m_listName(listName) {}

const std::string& ItemList::GetName(int32_t id) const
{
    for (const Entry& entry : m_entries) {
        if (entry.m_id == id) {
            // Refers into the entry itself: an add, erase, sort or load can invalidate it, so copy
            // the name if it is needed longer.
            return entry.m_name;
        }
    }
    return EmptyItemName();
}

int32_t ItemList::FindId(const std::string& name) const
{
    // Names may repeat. The first in the current order wins, so sorting can change which id comes
    // back.
    for (const Entry& entry : m_entries) {
        if (entry.m_name == name) {
            return entry.m_id;
        }
    }
    return 0;
}

int32_t ItemList::GetOrAddId(const std::string& name)
{
    const int32_t id = FindId(name);
    // Can still return 0, when the name is new and the counter is used up.
    return id != 0 ? id : Add(name);
}

int32_t ItemList::Add(const std::string& name)
{
    ASSERT_PROGRAMMER(m_idCounter != nullptr, "ItemList::Add: the list has no id counter");
    // Issued before anything is stored, so the early return below leaves the list unchanged.
    const int32_t id = IssueNextId(*m_idCounter, m_listName);
    if (id == 0) {
        return 0;
    }
    // A name already present gets a second entry with its own id, while the name history keeps it
    // once. The capacity is not consulted here.
    m_entries.push_back({id, name});
    m_nameHistory.insert(name);
    m_idHistory.insert(id);
    m_newIds.insert(id);
    return id;
}

bool ItemList::ContainsName(const std::string& name) const
{
    return std::any_of(m_entries.begin(), m_entries.end(), [&](const Entry& entry) { return entry.m_name == name; });
}

bool ItemList::ContainsId(int32_t id) const
{
    return std::any_of(m_entries.begin(), m_entries.end(), [id](const Entry& entry) { return entry.m_id == id; });
}

int32_t ItemList::CountName(const std::string& name) const
{
    return static_cast<int32_t>(
        std::count_if(m_entries.begin(), m_entries.end(), [&](const Entry& entry) { return entry.m_name == name; }));
}

bool ItemList::EraseId(int32_t id)
{
    const auto found =
        std::find_if(m_entries.begin(), m_entries.end(), [id](const Entry& entry) { return entry.m_id == id; });
    if (found == m_entries.end()) {
        return false;
    }
    m_entries.erase(found);
    // An id that is no longer owned must not count as new; the histories deliberately keep it.
    m_newIds.erase(id);
    return true;
}

void ItemList::Clear()
{
    m_entries.clear();
    m_nameHistory.clear();
    m_idHistory.clear();
    m_newIds.clear();
    // The capacity goes back to 0 too, so whoever refills the list has to set it again. The shared
    // counter is not reset, as other lists draw from it.
    m_capacity = 0;
}

void ItemList::SortEntries(const std::function<bool(const Entry&, const Entry&)>& goesFirst)
{
    // goesFirst must return false for equal entries (a strict weak ordering), or std::sort has
    // undefined behavior. The new order is saved and counts in operator==.
    std::sort(m_entries.begin(), m_entries.end(), goesFirst);
}

namespace {

// Version 1 adds the new set.
constexpr uint32_t kItemListVersion = 1;

} // namespace

void ItemList::Save(OutputArchive& archive) const
{
    // Load must read the fields in the order written here. The new set stands last, so a version 0
    // record simply ends before it.
    ArchiveWriteVersion(archive, kItemListVersion);
    ArchiveWriteVector(archive, m_entries, [](OutputArchive& out, const Entry& entry) {
        ArchiveWriteInt32(out, entry.m_id);
        ArchiveWriteString(out, entry.m_name);
    });
    ArchiveWriteSet(archive, m_nameHistory,
                    [](OutputArchive& out, const std::string& name) { ArchiveWriteString(out, name); });
    ArchiveWriteInt32(archive, m_capacity);
    ArchiveWriteSet(archive, m_idHistory, [](OutputArchive& out, int32_t id) { ArchiveWriteInt32(out, id); });
    ArchiveWriteSet(archive, m_newIds, [](OutputArchive& out, int32_t id) { ArchiveWriteInt32(out, id); });
}

void ItemList::Load(InputArchive& archive, const CapacityRange& capacities)
{
    // Clears at once, so a throw further down leaves the list partly filled. Inventory::Load
    // avoids exposing that by reading into a scratch inventory. It also leaves the new set empty
    // for version 0, so none of those ids count as new.
    Clear();
    const uint32_t version = ArchiveReadVersion(archive, kItemListVersion);
    ArchiveReadVector(archive, m_entries, [](InputArchive& in, Entry& entry) {
        ArchiveReadInt32(in, entry.m_id);
        ArchiveReadStdString(in, entry.m_name);
    });
    ArchiveReadSet(archive, m_nameHistory, [](InputArchive& in, std::string& name) { ArchiveReadStdString(in, name); });
    ArchiveReadInt32(archive, m_capacity);
    // Both ends pass: with a range of -2 to 40, 40 is accepted and 41 is refused.
    ArchiveCheck(archive, m_capacity >= capacities.lowest && m_capacity <= capacities.highest,
                 "Size invalid or out of range");
    ArchiveReadSet(archive, m_idHistory, [](InputArchive& in, int32_t& id) { ArchiveReadInt32(in, id); });
    if (version >= 1) {
        ArchiveReadSet(archive, m_newIds, [](InputArchive& in, int32_t& id) { ArchiveReadInt32(in, id); });
    }
}

bool ItemList::operator==(const ItemList& other) const
{
    // The list name and counter pointer are left out, so a copy bound to another counter still
    // equals its source.
    return m_entries == other.m_entries && m_nameHistory == other.m_nameHistory && m_capacity == other.m_capacity &&
           m_idHistory == other.m_idHistory && m_newIds == other.m_newIds;
}

} // namespace zov
