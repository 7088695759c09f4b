#include "AttachmentSimulator.h"

#include "Effect.h"
#include "WorldState.h"

namespace zov {

AttachmentSimulator::AttachmentSimulator(Simulator& simulator, WorldState& world)
    : m_simulator(simulator), m_world(world)
{
}

void AttachmentSimulator::OnAnimationEvent(std::string_view name)
{
    if (name.empty()) {
        return; // effects without an event have empty names; they wait for nothing
    }
    for (const auto& [id, entity] : m_world.GetRegistry().GetView(EntityType::Effect)) {
        auto& effect = static_cast<Effect&>(*entity);
        if (name == effect.m_event) {
            effect.m_ended = false;
            effect.m_active = true;
            effect.m_restart = true;
        } else if (name == effect.m_offEvent) {
            effect.m_active = false;
        } else if (name == effect.m_toggleEvent) {
            effect.m_ended = false;
            effect.m_active = !effect.m_active;
        }
    }
}

void AttachmentSimulator::Update(const FrameTime& /*time*/) {}

} // namespace zov
