/*
 * Chooses what to spawn from an entry list until no entry fits the count, the cost budget and the
 * spawn limits. SelectSpawns groups the entries by priority and has Selection apply one at a time,
 * going back to the first priority after each success. Selection carries allowances and use counts
 * from try to try within one call. The caller's count, budget and pre-placed list are reduced in
 * place. SpawnCounts is only read, so picks do not count there until they are registered.
 */
#include "SpawnSelection.h"

#include "ActorDefinition.h"
#include "GroupDefinition.h"
#include "Random.h"
#include "SpawnCounts.h"
#include "SpawnEntryList.h"

#include <map>
#include <unordered_map>
#include <utility>

namespace zov {

namespace {

// The state of one selection: spawn allowances by definition, use counts by entry.
class Selection
{
public:
    Selection(const SpawnEntryList& list, const SpawnCounts& counts, std::vector<PreplacedActor>& preplaced)
        : m_list(list), m_counts(counts), m_preplaced(preplaced), m_uses(list.m_entries.size(), 0)
    {
    }

    // Tries the entry against the remaining count and cost; a fitting entry is applied:
    // its picks are appended and the allowances, pre-placed actors and budget reduced.
    bool TryApply(size_t index, int32_t& remainingCount, float& remainingCost, std::vector<SpawnPick>& picks)
    {
        const SpawnEntryList::Entry& entry = m_list.m_entries[index];
        // A maximum of 0 or less puts no limit on how often the entry is used.
        if (entry.m_max > 0 && m_uses[index] >= entry.m_max) {
            return false;
        }
        std::vector<SpawnPick> taken;
        // Allowances used by this try only: a group may name a definition twice.
        std::unordered_map<const ActorDefinition*, int32_t> used;
        float cost = 0.0f;
        const auto take = [&](const ActorDefinition& definition, int32_t preplacedIndex) {
            // With an allowance of 2, a group naming the same definition three times gets two
            // picks and the third is dropped; the group can still be applied with those two.
            if (Allowance(definition) - used[&definition] <= 0) {
                return false;
            }
            ++used[&definition];
            cost += definition.m_spawnCost;
            taken.push_back({&definition, preplacedIndex, static_cast<int32_t>(index)});
            return true;
        };

        if (entry.m_preplaced) {
            const ActorDefinition* definition = ActorDefinition::GetTable().Find(entry.m_name);
            for (size_t i = 0; definition && i < m_preplaced.size(); ++i) {
                // The allowance is tested last, so it is charged only for an available actor of
                // the right name. The actor stays available until the whole entry is accepted.
                if (m_preplaced[i].m_available && m_preplaced[i].m_name == entry.m_name &&
                    take(*definition, static_cast<int32_t>(i))) {
                    break;
                }
            }
        } else if (const ActorDefinition* single = ActorDefinition::GetTable().Find(entry.m_name)) {
            // Actor definitions are looked up before groups, so a name found in both means the
            // single actor. The -1 marks a pick that uses no pre-placed actor.
            take(*single, -1);
        } else if (const GroupDefinition* group = GroupDefinition::GetTable().Find(entry.m_name)) {
            for (const mapped_const_string_ref& member : group->m_entries) {
                if (const ActorDefinition* definition = ActorDefinition::GetTable().Find(member)) {
                    take(*definition, -1);
                }
            }
        }

        const int64_t count = static_cast<int64_t>(taken.size());
        // Count and cost are all or nothing for the entry. No use count, allowance or pre-placed
        // actor has been charged yet, so refusing needs no rollback. The negated comparison also
        // refuses a cost that is not a number.
        if (taken.empty() || count > remainingCount || !(cost <= remainingCost)) {
            return false;
        }
        ++m_uses[index];
        for (const auto& [definition, n] : used) {
            m_allowances[definition] -= n;
        }
        for (const SpawnPick& pick : taken) {
            if (pick.m_preplaced >= 0) {
                m_preplaced[pick.m_preplaced].m_available = false;
            }
            picks.push_back(pick);
        }
        remainingCount -= static_cast<int32_t>(count);
        remainingCost -= cost;
        return true;
    }

private:
    // Starts, on first use of a definition, at what the world's spawn counts allow.
    int32_t Allowance(const ActorDefinition& definition)
    {
        const auto [found, inserted] = m_allowances.try_emplace(&definition, 0);
        if (inserted) {
            // Parent 0 leaves the per-parent limit out. The world's count is read once per
            // definition; later picks are subtracted from this stored value.
            found->second = m_counts.GetRemaining(definition, 0);
        }
        return found->second;
    }

    const SpawnEntryList& m_list;
    const SpawnCounts& m_counts;
    std::vector<PreplacedActor>& m_preplaced;
    std::vector<int32_t> m_uses;
    std::unordered_map<const ActorDefinition*, int32_t> m_allowances;
};

void Shuffle(std::vector<size_t>& indices)
{
    // Without a random generator the indices keep their order, and the first fitting entry of a
    // priority wins.
    Random* random = GetGlobalRandom();
    if (!random) {
        return;
    }
    for (size_t i = indices.size(); i > 1; --i) {
        const size_t j = static_cast<size_t>(random->NextInt(static_cast<int32_t>(i)));
        std::swap(indices[i - 1], indices[j]);
    }
}

} // namespace

std::vector<SpawnPick> SelectSpawns(const SpawnEntryList& list, const SpawnCounts& counts,
                                    std::vector<PreplacedActor>& preplaced, int32_t& remainingCount,
                                    float& remainingCost)
{
    // The map iterates in ascending order, so lower priority numbers are tried first.
    std::map<int32_t, std::vector<size_t>> byPriority;
    for (size_t i = 0; i < list.m_entries.size(); ++i) {
        byPriority[list.m_entries[i].m_priority].push_back(i);
    }

    Selection selection(list, counts, preplaced);
    std::vector<SpawnPick> picks;
    bool applied = true;
    // This ends because each applied entry takes at least one from remainingCount, and an entry
    // larger than what is left is refused.
    while (applied) {
        applied = false;
        // Priority 2 is reached only when each entry of priority 1 has just been refused, and
        // after one success there the search starts again at 1.
        for (auto& [priority, indices] : byPriority) {
            Shuffle(indices);
            for (const size_t index : indices) {
                if (selection.TryApply(index, remainingCount, remainingCost, picks)) {
                    applied = true;
                    break;
                }
            }
            if (applied) {
                break;
            }
        }
    }
    return picks;
}

} // namespace zov
