#pragma once

#include "HashMapRH.h"
#include "HashSetRH.h"
#include "mapped_const_string_ref.h"

#include <cstdint>
#include <functional>
#include <unordered_map>

namespace zov {

class ActorDefinition;
class GameObject;
class InputArchive;
class OutputArchive;

// The bookkeeping behind the spawn limits of actor definitions (MaxSpawnCount Total and
// PerParent): per definition every live spawned actor with the id of its parent (0: none),
// and per parent the actors it spawned, grouped by definition. Entries are not removed
// when they become empty; an empty entry counts as 0. Owned by the world state and saved
// with it. Main thread only.
class SpawnCounts
{
public:
    // Actor id to parent id.
    using ActorTable = HashMapRH<uint32_t, uint32_t>;
    using ActorSet = HashSetRH<uint32_t>;
    using ByDefinition = std::unordered_map<mapped_const_string_ref, ActorTable>;
    using ByParent = std::unordered_map<uint32_t, std::unordered_map<mapped_const_string_ref, ActorSet>>;
    // The world's actor of an id, null when there is none.
    using ActorLookup = std::function<const GameObject*(uint32_t id)>;

    SpawnCounts();

    // The actor must be made from an actor definition.
    void Register(const GameObject& actor, uint32_t parentId);
    void Register(mapped_const_string_ref definition, uint32_t actorId, uint32_t parentId);
    // Forgets the actor and the record of what it spawned itself, so its own spawns no
    // longer count against its per-parent limit. An actor never registered changes no count.
    void Unregister(const GameObject& actor);
    void Unregister(mapped_const_string_ref definition, uint32_t actorId);
    // When an encounter ends.
    void Clear();

    // How many more actors of the definition may be spawned, by that parent when parentId
    // is not 0; never below 0. The name must be an actor definition's.
    int32_t GetRemaining(mapped_const_string_ref definition, uint32_t parentId) const;
    int32_t GetRemaining(const ActorDefinition& definition, uint32_t parentId) const;

    // Version 0: the by-definition table (name, then its actors as raw id pairs in bucket
    // order), then the by-parent table (raw parent id, then per definition its name and
    // raw actor ids).
    void Save(OutputArchive& archive) const;
    // Replaces both tables. Throws InputArchive::CorruptData ("Invalid version", "Duplicate
    // key in map" for a repeated name or parent id, and the archive's own texts); after a
    // failure the tables keep what was read before it.
    void Load(InputArchive& archive);

    // The "showSpawnCounts" overlay: counts by definition in the screen layer, and each
    // parent's spawns at the parent in the world layer (in the screen layer when the
    // parent is gone). Nothing is drawn into a layer that has no debug drawing.
    void DrawDebug(const ActorLookup& findActor) const;

    const ByDefinition& GetByDefinition() const { return m_byDefinition; }
    const ByParent& GetByParent() const { return m_byParent; }

private:
    ByDefinition m_byDefinition;
    ByParent m_byParent;
};

} // namespace zov
