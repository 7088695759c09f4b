#pragma once

#include "Actor.h"
#include "BehaviorMachine.h"
#include "BehaviorMachineState.h"
#include "EntityRegistry.h"
#include "StateMachineDefinition.h"
#include "WorldState.h"

namespace zov::test {

// Stands in for the character simulation a headless world has none of: each actor's
// animation machine is stepped, and a state that plays once ends at once, as it does for
// a character lacking that animation. Looping states (idle, aim) stay.
inline void StepAnimationMachines(WorldState& world)
{
    for (const auto& [id, entity] : world.GetRegistry().GetActorView()) {
        BehaviorMachine* machine = static_cast<Actor&>(*entity).GetBehaviorMachine();
        if (machine == nullptr || !machine->Update() || machine->GetCurrentState() == nullptr) {
            continue;
        }
        void* const* user = machine->GetCurrentState()->GetUserData();
        const auto* state = user != nullptr ? static_cast<const AnimationState*>(*user) : nullptr;
        if (state == nullptr || state->m_properties.GetString("PlaybackMode", "OnceStop") != "Loop") {
            machine->Signal("done");
        }
    }
}

} // namespace zov::test
