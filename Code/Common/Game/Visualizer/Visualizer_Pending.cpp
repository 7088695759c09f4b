#include "Visualizer.h"

#include "Effect.h"
#include "EffectDefinition.h"
#include "FrameTime.h"
#include "ParticleCommon.h"
#include "ParticleEffect.h"
#include "ParticleManager.h"
#include "WorldState.h"

namespace zov {

void Visualizer::UpdateCurrentActorMarker(const FrameTime& /*frame*/) {}

void Visualizer::UpdateGameObjectVisuals(const FrameTime& /*frame*/) {}

void Visualizer::RefreshGameObjectVisual(GameObjectVisual& /*visual*/) {}

void Visualizer::UpdateGameObjectBounds(GameObjectVisual& /*visual*/) {}

void Visualizer::UpdateHealthBarValue(const FrameTime& /*frame*/, GameObjectVisual& /*visual*/, bool /*hold*/) {}

void Visualizer::UpdateProjectileVisuals(const FrameTime& /*frame*/) {}

void Visualizer::UpdatePhysicalObjectVisuals() {}

void Visualizer::UpdatePhysicalObjectVisual(PhysicalObjectVisual& /*visual*/) {}

void Visualizer::UpdateShieldBeams(const FrameTime& /*frame*/) {}

void Visualizer::UpdateLetterboxMode(const FrameTime& /*frame*/) {}

void Visualizer::UpdateAimIcon(const FrameTime& /*frame*/) {}

void Visualizer::UpdateTrails(const FrameTime& /*frame*/) {}

void Visualizer::ExtendProjectileTrails(VisualProjectile& /*visual*/) {}

void Visualizer::UpdateEffectVisuals(const FrameTime& frame)
{
    for (auto& entry : m_effectVisuals) {
        EffectVisual& visual = *entry.second;
        const fpVector2 offset = m_world.GetTileMapOffsetAt(*visual.effect);
        visual.position = visual.effect->m_physics.GetPosition() + offset;
        UpdateEffectVisual(frame, visual, offset);
    }
}

// The particles run as they did before the records: made once, restarted when asked,
// stopped while inactive, and the effect marked ended once they have played out.
void Visualizer::UpdateEffectVisual(const FrameTime& frame, EffectVisual& visual, const fpVector2& /*tileMapOffset*/)
{
    Effect& effect = *visual.effect;
    const ParticleManager* particles = GetParticleManager();
    // A record made in the world's added event is left alone until the first update,
    // which makes its particles as before.
    if (!visual.wasActive && frame.m_step <= 0.0f) {
        return;
    }
    if (visual.effectSlots.empty() && !visual.wasActive && particles != nullptr) {
        for (const EffectDefinition::ParticleEntry& particle : effect.GetDefinition().m_particleEffects) {
            if (std::shared_ptr<ParticleEffect> made = particles->CreateEffect(particle.m_particleEffect)) {
                visual.effectSlots.push_back(std::move(made));
            }
        }
    }
    visual.wasActive = true;
    if (effect.m_restart) {
        effect.m_restart = false;
        effect.m_ended = false;
        for (const auto& particle : visual.effectSlots) {
            particle->Reset();
            particle->Start();
        }
    }
    bool finished = true;
    for (const auto& particle : visual.effectSlots) {
        ParticleCommon& common = particle->GetCommon();
        common.position = effect.m_physics.GetPosition();
        common.rotation = effect.m_angle;
        common.stopped = !effect.m_active || effect.m_suspended;
        particle->Update(frame.m_step);
        finished = finished && particle->IsFinished();
    }
    // An effect without particles is not the presentation's to end.
    if (finished && !visual.effectSlots.empty() && !effect.m_permanent) {
        effect.m_ended = true;
    }
}

} // namespace zov
