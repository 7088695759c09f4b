#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace zov {

class InputArchive;
class OutputArchive;

// An owned list of names with numeric ids (the inventory's crew, hat and item
// lists). The ids come from a counter owned by the Inventory and shared by its
// three lists, so an id is unique across them and is never issued twice: the
// counter only grows, survives Clear, and an add at the int32 limit fails
// (returns 0) instead of wrapping. The histories remember every name and id
// added since the last Clear, also after the entry is erased. The new set holds
// the ids added and not yet seen in a menu; an erased entry leaves it too.
class ItemList
{
public:
    struct Entry
    {
        int32_t m_id = 0;
        std::string m_name;

        friend bool operator==(const Entry&, const Entry&) = default;
    };

    // idCounter is owned by the caller and must outlive the list (or be rebound
    // with SetIdCounter); listName names the list in log lines.
    ItemList(int32_t* idCounter, const char* listName);

    // The shared empty text when no entry has the id.
    const std::string& GetName(int32_t id) const;
    // 0 when no entry has the name.
    int32_t FindId(const std::string& name) const;
    int32_t GetOrAddId(const std::string& name);
    // Returns the new id, or 0 (nothing added, an error logged) when the shared
    // counter has reached the int32 limit.
    int32_t Add(const std::string& name);
    bool ContainsName(const std::string& name) const;
    bool ContainsId(int32_t id) const;
    int32_t CountName(const std::string& name) const;
    // Erases the first entry with the id; the histories keep it. False when none.
    bool EraseId(int32_t id);
    void Clear();
    // Reorders the entries; goesFirst(a, b) is true when a goes before b. Not stable.
    void SortEntries(const std::function<bool(const Entry&, const Entry&)>& goesFirst);

    // The ids added and not yet seen.
    const std::set<int32_t>& GetNewIds() const { return m_newIds; }
    bool IsNew(int32_t id) const { return m_newIds.count(id) != 0; }
    // The menus call it once they have shown the id.
    void MarkSeen(int32_t id) { m_newIds.erase(id); }

    const std::vector<Entry>& GetEntries() const { return m_entries; }
    const std::set<std::string>& GetNameHistory() const { return m_nameHistory; }
    const std::set<int32_t>& GetIdHistory() const { return m_idHistory; }
    int32_t GetCapacity() const { return m_capacity; }
    void SetCapacity(int32_t capacity) { m_capacity = capacity; }
    const char* GetListName() const { return m_listName; }

    void SetIdCounter(int32_t* idCounter) { m_idCounter = idCounter; }

    // The capacities a saved list may hold, both ends included.
    struct CapacityRange
    {
        int32_t lowest = 0;
        int32_t highest = 0;
    };

    void Save(OutputArchive& archive) const;
    // Replaces the contents; throws InputArchive::CorruptData ("Size invalid or out of
    // range" for a capacity outside the range: the menus lay out one slot per unit).
    void Load(InputArchive& archive, const CapacityRange& capacities);

    // Compares contents (not the counter binding).
    bool operator==(const ItemList& other) const;

private:
    std::vector<Entry> m_entries;
    std::set<std::string> m_nameHistory;
    int32_t m_capacity = 0;
    std::set<int32_t> m_idHistory;
    std::set<int32_t> m_newIds;
    int32_t* m_idCounter = nullptr;
    const char* m_listName = "";
};

// The next id of a shared counter: 1 after -1 (0 is never issued), and 0 with the
// counter unchanged when it is at the int32 limit. listName is for the log line.
int32_t IssueNextId(int32_t& counter, const char* listName);

} // namespace zov
