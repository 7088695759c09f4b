/*
 * Stores the definitions of one table and finds them by name. Concrete ones sit in a vector in
 * load order, with an index from name to position; abstract ones sit in a map of their own. Add
 * keeps a name from being in both, and the lookups rely on that. Construction and destruction also
 * keep the program-wide registry of tables with a file up to date.
 */
#include "DefinitionTableBase.h"

#include "DefinitionBase.h"
#include "NameHash.h"

#include <algorithm>
#include <cstring>

namespace zov {

namespace {

// Function-local, so it exists before the first table registers, whenever that is,
// and is destroyed after the last table.
std::vector<DefinitionTableRecord>& Registry()
{
    static std::vector<DefinitionTableRecord> registry;
    return registry;
}

} // namespace

// Both overloads must give equal hashes for equal characters: the index is keyed by const char*
// but searched with a string_view.
uint64_t DefinitionNameHash::operator()(const char* name) const
{
    return HashDefinitionText(name, std::strlen(name));
}

uint64_t DefinitionNameHash::operator()(std::string_view name) const
{
    return HashDefinitionText(name.data(), name.size());
}

const std::vector<DefinitionTableRecord>& GetDefinitionTableRegistry()
{
    return Registry();
}

DefinitionTableBase::DefinitionTableBase(const char* rootTag, const char* entryTag, const char* keyPath,
                                         const char* filePath, int loadGroup)
    : m_rootTag(rootTag ? rootTag : ""), m_entryTag(entryTag ? entryTag : ""), m_keyPath(keyPath ? keyPath : "")
{
    if (filePath && *filePath) {
        // The record keeps this table's address while the derived part is not yet built, so Create
        // must not be called from here.
        Registry().push_back({this, filePath, loadGroup});
    }
}

DefinitionTableBase::~DefinitionTableBase()
{
    // A table that goes away before the program ends (a test's) must not leave a
    // dangling record behind.
    std::vector<DefinitionTableRecord>& registry = Registry();
    registry.erase(std::remove_if(registry.begin(), registry.end(),
                                  [this](const DefinitionTableRecord& record) { return record.table == this; }),
                   registry.end());
}

DefinitionBase* DefinitionTableBase::FindBase(std::string_view name) const
{
    const auto found = m_nameIndex.find(name);
    // The stored number is a position in m_definitions. It stays right because definitions are
    // only appended, or cleared together with the index.
    return found == m_nameIndex.end() ? nullptr : m_definitions[found->second].get();
}

int32_t DefinitionTableBase::FindIndex(std::string_view name) const
{
    const auto found = m_nameIndex.find(name);
    return found == m_nameIndex.end() ? -1 : static_cast<int32_t>(found->second);
}

DefinitionBase* DefinitionTableBase::FindAbstract(std::string_view name) const
{
    const auto found = m_abstractDefinitions.find(name);
    return found == m_abstractDefinitions.end() ? nullptr : found->second.get();
}

DefinitionBase* DefinitionTableBase::FindForTemplate(std::string_view name) const
{
    if (DefinitionBase* concrete = FindBase(name)) {
        return concrete;
    }
    return FindAbstract(name);
}

void DefinitionTableBase::Reserve(uint64_t count)
{
    // Abstract definitions counted in count just leave spare room here; their own map is not
    // reserved.
    m_definitions.reserve(m_definitions.size() + count);
    m_nameIndex.reserve(m_nameIndex.size() + count);
}

void DefinitionTableBase::Clear()
{
    m_nameIndex.clear();
    m_abstractDefinitions.clear();
    m_definitions.clear();
}

bool DefinitionTableBase::Add(std::shared_ptr<DefinitionBase> definition)
{
    // Both maps hash names alike: hash once for every lookup below.
    const char* name = definition->GetName().c_str();
    // The pointer is used after definition has been moved from, which works because the characters
    // are interned and not owned by the definition.
    const uint64_t hash = DefinitionNameHash()(name);
    if (definition->IsAbstract()) {
        if (m_nameIndex.find_hashed(name, hash) != m_nameIndex.end()) {
            return false;
        }
        return m_abstractDefinitions.insert_hashed(std::make_pair(name, std::move(definition)), hash).second;
    }
    if (m_abstractDefinitions.find_hashed(name, hash) != m_abstractDefinitions.end()) {
        return false;
    }
    // The index goes first, with the position the definition is about to take: with two held, the
    // third gets 2. A repeated name fails here before the vector is touched.
    if (!m_nameIndex.insert_hashed(std::make_pair(name, static_cast<uint32_t>(m_definitions.size())), hash).second) {
        return false;
    }
    m_definitions.push_back(std::move(definition));
    return true;
}

} // namespace zov
