/*
 * Turns animation definitions into behavior machines and keeps them by name in one process-wide
 * map. A build walks the table in order, makes creation data for each definition, constructs a
 * machine from it and swaps the finished map in under a mutex. Lookups copy the shared pointer to
 * the current map under that mutex and search it after the lock is released. FindAnimationMachine
 * hands out the cached machine, while CreateAnimationMachine constructs a separate one from the
 * same creation data.
 */
#include "AnimationDefinition.h"

#include "Assert.h"
#include "BehaviorMachine.h"

#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>

namespace zov {

namespace {

using CreationData = BehaviorMachineState::StateCreationData;

// The creation data is kept beside the machine because nesting and CreateAnimationMachine both
// build from it, not from the finished machine.
struct CachedMachine
{
    std::shared_ptr<const CreationData> creation; // shared with machines that nest it
    std::shared_ptr<BehaviorMachine> machine;
};

// Lookups by any text build no string.
struct NameHash
{
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
};

using MachineMap = std::unordered_map<std::string, CachedMachine, NameHash, std::equal_to<>>;

struct MachineCache
{
    // Guards only the swap of a finished map against a concurrent lookup; building
    // happens outside it.
    std::mutex mutex;
    // Replaced whole and never edited in place, so a reader that still holds the old map can go on
    // searching it after a swap. It starts as an empty map, not null, so a lookup before the first
    // build simply finds nothing.
    std::shared_ptr<const MachineMap> machines = std::make_shared<MachineMap>();
};

MachineCache& Cache()
{
    static MachineCache cache;
    return cache;
}

// The returned copy keeps its map alive while the caller searches it without the lock.
std::shared_ptr<const MachineMap> CurrentMachines()
{
    MachineCache& cache = Cache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    return cache.machines;
}

// The reference points into machines, so the caller must hold that map for as long as it uses the
// result.
const CachedMachine& At(const MachineMap& machines, std::string_view name)
{
    const auto found = machines.find(name);
    ASSERT_RELEASE(found != machines.end(), "zov::unordered_map::at: no animation machine '" << name << "'");
    return found->second;
}

// Builds a root for the definition with one child per state. The nodes point at the states inside
// definition, so it must stay in place while machines made from the result are in use.
std::shared_ptr<CreationData> MakeCreationData(const AnimationDefinition& definition, const MachineMap& machines)
{
    auto root = std::make_shared<CreationData>();
    root->name = definition.GetName().c_str();
    root->initialState = definition.m_initialState;
    for (const AnimationState& state : definition.m_states) {
        auto node = std::make_shared<CreationData>();
        node->name = state.m_name;
        node->resetOnEnter = state.m_resetOnEnter;
        // The definitions are read-only after loading; the machine only hands the
        // address back.
        node->userData = const_cast<AnimationState*>(&state);
        for (const AnimationTransition& transition : state.m_transitions) {
            node->transitions.push_back(BehaviorMachineState::Transition{
                transition.m_input, transition.m_input, transition.m_destination, transition.m_stealInput});
        }
        // The state takes over the nested machine's initial state and children. If the table lists
        // "walk" before "body", a "body" state naming "walk" finds it here; in the other order
        // "walk" is not in the map yet and At fails.
        if (!state.m_machine.empty()) {
            // A cached machine always has states: one without would have failed its build.
            const CreationData& nested = *At(machines, state.m_machine).creation;
            node->initialState = nested.initialState;
            node->children = nested.children;
        }
        root->children.push_back(std::move(node));
    }
    return root;
}

} // namespace

DefinitionTable<AnimationDefinition>& AnimationDefinition::GetTable()
{
    static DefinitionTable<AnimationDefinition> table("Animations", "Animation", "Name", "Definitions/animations.xml",
                                                      3);
    return table;
}

size_t BuildAnimationMachines(const DefinitionTable<AnimationDefinition>& table)
{
    auto machines = std::make_shared<MachineMap>();
    for (size_t i = 0; i < table.GetCount(); ++i) {
        const AnimationDefinition& definition = table.GetAt(i);
        // The partly filled map goes in, which is why a definition can nest only machines built
        // before it, and not itself.
        std::shared_ptr<CreationData> creation = MakeCreationData(definition, *machines);
        auto machine = std::make_shared<BehaviorMachine>(*creation, nullptr);
        (*machines)[definition.GetName().c_str()] = CachedMachine{std::move(creation), std::move(machine)};
    }
    // Counted before the move below, which leaves machines null.
    const size_t count = machines->size();
    MachineCache& cache = Cache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    cache.machines = std::move(machines);
    return count;
}

size_t BuildAnimationMachines()
{
    return BuildAnimationMachines(AnimationDefinition::GetTable());
}

void ClearAnimationMachines()
{
    MachineCache& cache = Cache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    cache.machines = std::make_shared<MachineMap>();
}

const BehaviorMachine* FindAnimationMachine(std::string_view name)
{
    const std::shared_ptr<const MachineMap> machines = CurrentMachines();
    const auto found = machines->find(name);
    // The local map reference ends with this call, so the returned pointer relies on the cache
    // still holding the map.
    return found == machines->end() ? nullptr : found->second.machine.get();
}

std::shared_ptr<BehaviorMachine> CreateAnimationMachine(std::string_view name)
{
    const std::shared_ptr<const MachineMap> machines = CurrentMachines();
    // The local map reference keeps the creation data alive during construction, even if another
    // thread clears or rebuilds the cache meanwhile.
    return std::make_shared<BehaviorMachine>(*At(*machines, name).creation, nullptr);
}

} // namespace zov
