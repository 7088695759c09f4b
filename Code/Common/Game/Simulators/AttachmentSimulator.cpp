#include "AttachmentSimulator.h"

#include "Effect.h"
#include "EffectDefinition.h"
#include "PhysicsObject.h"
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

void AttachmentSimulator::AttachEffect(Effect& effect, uint32_t targetId, mapped_const_string_ref bone)
{
    effect.m_target = targetId;
    effect.m_bone = bone;
}

void AttachmentSimulator::DetachEffect(Effect& effect, bool stop)
{
    effect.m_target = 0;
    effect.m_bone = mapped_const_string_ref();
    if (stop) {
        effect.m_active = false;
    }
}

void AttachmentSimulator::Update(const FrameTime& /*time*/)
{
    for (const auto& [id, entity] : m_world.GetRegistry().GetView(EntityType::Effect)) {
        auto& effect = static_cast<Effect&>(*entity);
        if (effect.m_target == 0 || !effect.m_bone.empty()) {
            continue;
        }
        const Entity* target = m_world.FindEntity(effect.m_target);
        if (target == nullptr) {
            // The target is gone: the effect stays and winds down where it is.
            DetachEffect(effect, true);
            continue;
        }
        const EffectDefinition& definition = effect.GetDefinition();
        fpVector2 position = target->m_physics.GetPosition();
        if (definition.m_center) {
            const fpRect& bounds = target->m_physics.m_bounds;
            position += fpVector2(bounds.x + bounds.w * 0.5f, bounds.y + bounds.h * 0.5f);
        }
        effect.m_physics.SetPosition(position);
        if (!definition.m_ignoreRotation) {
            effect.m_angle = target->m_physics.GetAngle();
        }
    }
}

} // namespace zov
