#pragma once

#include "mapped_const_string_ref.h"

#include <cstdint>
#include <vector>

namespace zov {

class ActorDefinition;
class SpawnCounts;
struct SpawnEntryList;

// An actor placed by the level that a Preplaced spawn entry may take once.
struct PreplacedActor
{
    mapped_const_string_ref m_name;
    bool m_available = true;
};

// One actor chosen for the spawner.
struct SpawnPick
{
    // Definitions live for the whole run.
    const ActorDefinition* m_definition = nullptr;
    // The index of the pre-placed actor taken, -1 for a new one.
    int32_t m_preplaced = -1;
    // The index of the entry that chose it.
    int32_t m_entry = -1;
};

// Chooses actors from the entries of list until no entry fits the remaining count and
// cost, and returns them in the order chosen. Entries are tried by ascending Priority,
// each priority's entries in an order shuffled with the program-wide generator (document
// order when there is none); after each entry that fits the search starts again from the
// lowest priority.
//
// An entry names an actor definition, or a group whose existing actor definitions it
// takes together; a Preplaced one takes the first available pre-placed actor of its name.
// It fits when it took at least one actor within the remaining count and cost and has
// been used fewer than Max times (Max 0: no limit). Each definition can give as many
// actors as counts.GetRemaining allows without a parent. Taken pre-placed actors become
// unavailable; remainingCount and remainingCost are reduced by what was chosen.
std::vector<SpawnPick> SelectSpawns(const SpawnEntryList& list, const SpawnCounts& counts,
                                    std::vector<PreplacedActor>& preplaced, int32_t& remainingCount,
                                    float& remainingCost);

} // namespace zov
