#pragma once

#include "DefinitionTable.h"
#include "StateMachineDefinition.h"

#include <cstddef>
#include <memory>
#include <string_view>

namespace zov {

class BehaviorMachine;

// The animation state machine of characters and objects; a StateMachineDefinition as
// it stands.
class AnimationDefinition : public StateMachineDefinition
{
public:
    // Definitions/animations.xml, entries Animation keyed by their Name child, group 3.
    static DefinitionTable<AnimationDefinition>& GetTable();
};

// The animation machines of the run: one BehaviorMachine per AnimationDefinition, by the
// definition's name. Built once after load group 3 (on the worker, before the group
// counts as loaded) and read-only after that, from any thread that has seen the group
// loaded; kept until exit.
//
// Every state of a machine carries the address of its AnimationState as user data, so
// the table the machines were built from must outlive them (the game's tables live
// until exit).

// Builds a machine for every definition of table in its order and replaces the cache
// with them. A state naming a machine nests that machine, which must come earlier in
// the table; a missing one, or an initial state that names no state, throws
// AssertReleaseError and leaves the cache as it was. Returns the number of machines.
size_t BuildAnimationMachines(const DefinitionTable<AnimationDefinition>& table);
// The same over the game's table.
size_t BuildAnimationMachines();
// Empties the cache (tests build over scratch tables).
void ClearAnimationMachines();

// The cached machine of that name, or null; valid until the cache is built again or
// cleared.
const BehaviorMachine* FindAnimationMachine(std::string_view name);
// A new machine of its own for one object, built like the cached one and in its
// initial state. A name without a machine throws AssertReleaseError
// "zov::unordered_map::at: no animation machine '<name>'", which the data-error path
// handles like any broken definition or save.
std::shared_ptr<BehaviorMachine> CreateAnimationMachine(std::string_view name);

} // namespace zov
