#pragma once

#include "HashMapRH.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zov {

class DefinitionBase;

// The name index's hash: a word at a time with a final mix. The containers' own text
// hash goes a character at a time and, on long runs of similar names ("unit_1",
// "unit_2", ...), clusters enough to force extra growth while a large file loads.
struct DefinitionNameHash
{
    uint64_t operator()(const char* name) const;
    uint64_t operator()(std::string_view name) const;
};

// The type-independent half of a definition table: its tags, its definitions in load
// order, the name index of the concrete ones and the abstract ones kept as templates.
//
// A table with a file path enters itself in the definition-table registry when
// constructed (and leaves it when destroyed), so LoadDefinitionGroup loads it with
// its group. Tables carry no lock: a table is filled by one thread while its group
// loads and is only read after that load has finished.
class DefinitionTableBase
{
public:
    // The texts are copied. keyPath is the XPath of an entry's name relative to the
    // entry ("Name" for a child element, "@Name" for an attribute). An empty filePath
    // keeps the table out of every group.
    DefinitionTableBase(const char* rootTag, const char* entryTag, const char* keyPath, const char* filePath,
                        int loadGroup);
    virtual ~DefinitionTableBase();

    DefinitionTableBase(const DefinitionTableBase&) = delete;
    DefinitionTableBase& operator=(const DefinitionTableBase&) = delete;

    // A new definition of the table's type: default-constructed, or a whole copy of
    // templateDefinition (which must be of the table's type) when one is given.
    virtual std::shared_ptr<DefinitionBase> Create(const DefinitionBase* templateDefinition) const = 0;

    // The concrete definition of that name, else the abstract one, else null.
    DefinitionBase* FindForTemplate(std::string_view name) const;
    // The concrete definition of that name, or null; abstract ones are never found.
    DefinitionBase* FindBase(std::string_view name) const;
    // The load-order position of the concrete definition of that name, or -1.
    int32_t FindIndex(std::string_view name) const;
    // The abstract definition of that name, or null.
    DefinitionBase* FindAbstract(std::string_view name) const;

    // The concrete definitions in load order.
    const std::vector<std::shared_ptr<DefinitionBase>>& GetDefinitions() const { return m_definitions; }

    const std::string& GetRootTag() const { return m_rootTag; }
    const std::string& GetEntryTag() const { return m_entryTag; }
    const std::string& GetKeyPath() const { return m_keyPath; }

    // Loader: enters a freshly read definition under its name (which must be interned:
    // the index keeps its characters). An abstract one goes to the abstract definitions
    // unless a concrete one of that name exists; the first abstract one of a name stays.
    // A concrete one is added only when no definition, abstract or concrete, of that
    // name exists yet: the first definition of a name wins. Returns whether it was kept.
    bool Add(std::shared_ptr<DefinitionBase> definition);
    // Loader: makes room for count more definitions, so a large file does not
    // rebuild the name index again and again while it loads.
    void Reserve(uint64_t count);
    // Drops every definition, concrete and abstract, so the next load starts from an
    // empty table. Shared pointers handed out keep their definitions alive; plain
    // pointers and references into the table end here, so whoever built a cache of
    // them (the game's loot lookup, its animation machines) drops it first.
    void Clear();

private:
    std::string m_rootTag;
    std::string m_entryTag;
    std::string m_keyPath;
    std::vector<std::shared_ptr<DefinitionBase>> m_definitions;
    // Keys point to the interned names of the definitions, which live for the whole run.
    HashMapRH<const char*, uint32_t, DefinitionNameHash> m_nameIndex;
    HashMapRH<const char*, std::shared_ptr<DefinitionBase>, DefinitionNameHash> m_abstractDefinitions;
};

// One registered table with its file in the bundle and its load group.
struct DefinitionTableRecord
{
    DefinitionTableBase* table;
    std::string file;
    int loadGroup;
};

// The tables with a file, in the order they were constructed.
const std::vector<DefinitionTableRecord>& GetDefinitionTableRegistry();

} // namespace zov
