/*
 * Tracks live spawned actors in two tables that Register and Unregister change together: one gives
 * an actor's parent from its definition and id, the other groups a parent's spawns by definition.
 * Unregister finds the right set in the second table through the first, so an actor must leave
 * under the same definition name it was registered with. GetRemaining compares the sizes of these
 * containers with the definition's limits. Save and Load carry both tables in full, and Load does
 * not check one against the other.
 */
#include "SpawnCounts.h"

#include "ActorDefinition.h"
#include "ArchiveIO.h"
#include "Assert.h"
#include "GameObject.h"

#include <algorithm>

namespace zov {

namespace {

constexpr size_t kOuterBuckets = 16;

// A name's length byte and a count byte: the least an entry of a name-keyed table takes.
constexpr uint64_t kSmallestNamedEntryBytes = 2;
// A raw parent id and a count byte.
constexpr uint64_t kSmallestParentEntryBytes = 5;

mapped_const_string_ref DefinitionNameOf(const GameObject& actor)
{
    ASSERT_PROGRAMMER(actor.IsActor(), "SpawnCounts: entity " << actor.m_id << " is not an actor");
    return actor.GetDefinition().GetName();
}

} // namespace

SpawnCounts::SpawnCounts() : m_byDefinition(kOuterBuckets), m_byParent(kOuterBuckets)
{
    m_byDefinition.max_load_factor(1.0f);
    m_byParent.max_load_factor(1.0f);
}

void SpawnCounts::Register(const GameObject& actor, uint32_t parentId)
{
    Register(DefinitionNameOf(actor), actor.m_id, parentId);
}

void SpawnCounts::Register(mapped_const_string_ref definition, uint32_t actorId, uint32_t parentId)
{
    // Both containers are keyed by actor id, so repeating a call with the same arguments leaves
    // the sizes that GetRemaining reads unchanged.
    m_byDefinition[definition][actorId] = parentId;
    // An actor without a parent counts against the total limit only.
    if (parentId != 0) {
        m_byParent[parentId][definition].insert(actorId);
    }
}

void SpawnCounts::Unregister(const GameObject& actor)
{
    Unregister(DefinitionNameOf(actor), actor.m_id);
}

void SpawnCounts::Unregister(mapped_const_string_ref definition, uint32_t actorId)
{
    ActorTable& actors = m_byDefinition[definition];
    const auto found = actors.find(actorId);
    if (found != actors.end()) {
        // Copied out first, because the erase further down ends the life of the iterator.
        const uint32_t parentId = found->second;
        if (parentId != 0) {
            const auto parent = m_byParent.find(parentId);
            if (parent != m_byParent.end()) {
                const auto spawned = parent->second.find(definition);
                if (spawned != parent->second.end()) {
                    spawned->second.erase(actorId);
                }
            }
        }
        actors.erase(ActorTable::const_iterator(found));
    }
    // Runs even if the actor was not found above. The actors it spawned stay in the by-definition
    // table and still count towards the total; when one of them is unregistered later, the parent
    // lookup simply misses.
    m_byParent.erase(actorId);
}

void SpawnCounts::Clear()
{
    // Actors registered before this may still be unregistered afterwards: the id lookup misses and
    // no count drops.
    m_byDefinition.clear();
    m_byParent.clear();
}

int32_t SpawnCounts::GetRemaining(mapped_const_string_ref definition, uint32_t parentId) const
{
    return GetRemaining(ActorDefinition::GetTable().Get(definition), parentId);
}

// Takes the tightest of the limits. With a total of 10 and 4 live actors, 6 remain; with a
// per-parent limit of 3 of which this parent has used 1, the result drops to 3 and then to 2.
int32_t SpawnCounts::GetRemaining(const ActorDefinition& definition, uint32_t parentId) const
{
    // In 64 bits: the limits come from data and the counts from saves.
    const int64_t total = definition.m_maxSpawnCountTotal;
    const int64_t perParent = definition.m_maxSpawnCountPerParent;
    const mapped_const_string_ref name = definition.GetName();
    int64_t remaining = total;
    if (const auto actors = m_byDefinition.find(name); actors != m_byDefinition.end()) {
        remaining = std::min(remaining, total - static_cast<int64_t>(actors->second.size()));
    }
    if (parentId != 0) {
        remaining = std::min(remaining, perParent);
        if (const auto parent = m_byParent.find(parentId); parent != m_byParent.end()) {
            if (const auto spawned = parent->second.find(name); spawned != parent->second.end()) {
                remaining = std::min(remaining, perParent - static_cast<int64_t>(spawned->second.size()));
            }
        }
    }
    // Register does not enforce the limits, so more actors may be live than allowed: a total of 3
    // with 5 live gives -2 here, returned as 0.
    return static_cast<int32_t>(std::max<int64_t>(remaining, 0));
}

void SpawnCounts::Save(OutputArchive& archive) const
{
    // Entries go out in iteration order, so equal tables with different histories can give
    // different bytes. Entries whose actors are all gone are written too.
    ArchiveWriteVersion(archive, 0);
    ArchiveWriteVarint(archive, m_byDefinition.size());
    for (const auto& [name, actors] : m_byDefinition) {
        ArchiveWriteCString(archive, name);
        ArchiveWriteVarint(archive, actors.size());
        for (const auto& [actorId, parentId] : actors) {
            ArchiveWriteU32(archive, actorId);
            ArchiveWriteU32(archive, parentId);
        }
    }
    ArchiveWriteVarint(archive, m_byParent.size());
    for (const auto& [parentId, byName] : m_byParent) {
        ArchiveWriteU32(archive, parentId);
        ArchiveWriteVarint(archive, byName.size());
        for (const auto& [name, actors] : byName) {
            ArchiveWriteCString(archive, name);
            ArchiveWriteVarint(archive, actors.size());
            for (const uint32_t actorId : actors) {
                ArchiveWriteU32(archive, actorId);
            }
        }
    }
}

void SpawnCounts::Load(InputArchive& archive)
{
    ArchiveReadVersion(archive, 0);

    // A wrong version throws before this point and leaves both tables as they were.
    m_byDefinition.clear();
    const uint64_t definitionCount = ArchiveReadCount(archive, kSmallestNamedEntryBytes);
    m_byDefinition.reserve(definitionCount);
    for (uint64_t i = 0; i < definitionCount; ++i) {
        mapped_const_string_ref name;
        ArchiveReadString(archive, name);
        const auto [entry, inserted] = m_byDefinition.try_emplace(name);
        ArchiveCheck(archive, inserted, "Duplicate key in map");
        // Each actor takes 8 bytes: its raw id and its parent's raw id.
        const uint64_t actorCount = ArchiveReadCount(archive, 8);
        entry->second.reserve(actorCount);
        for (uint64_t j = 0; j < actorCount; ++j) {
            std::pair<uint32_t, uint32_t> actor;
            ArchiveReadU32(archive, actor.first);
            ArchiveReadU32(archive, actor.second);
            entry->second.insert(actor);
        }
    }

    // Cleared only now, so a failure while reading the first table leaves new definitions beside
    // the old parents.
    m_byParent.clear();
    const uint64_t parentCount = ArchiveReadCount(archive, kSmallestParentEntryBytes);
    m_byParent.reserve(parentCount);
    for (uint64_t i = 0; i < parentCount; ++i) {
        uint32_t parentId = 0;
        ArchiveReadU32(archive, parentId);
        const auto [parent, inserted] = m_byParent.try_emplace(parentId);
        ArchiveCheck(archive, inserted, "Duplicate key in map");
        const uint64_t nameCount = ArchiveReadCount(archive, kSmallestNamedEntryBytes);
        parent->second.reserve(nameCount);
        for (uint64_t j = 0; j < nameCount; ++j) {
            mapped_const_string_ref name;
            ArchiveReadString(archive, name);
            const auto [spawned, added] = parent->second.try_emplace(name);
            ArchiveCheck(archive, added, "Duplicate key in map");
            // Only the raw actor id is stored here, 4 bytes each, since the parent is already the
            // key of the outer table.
            const uint64_t actorCount = ArchiveReadCount(archive, 4);
            spawned->second.reserve(actorCount);
            for (uint64_t k = 0; k < actorCount; ++k) {
                uint32_t actorId = 0;
                ArchiveReadU32(archive, actorId);
                spawned->second.insert(actorId);
            }
        }
    }
}

} // namespace zov
