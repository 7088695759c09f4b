#include "Visualizer.h"

#include "Effect.h"
#include "EffectDefinition.h"
#include "FrameTime.h"
#include "HandledRigidCharacterFactory.h"
#include "ParticleCommon.h"
#include "ParticleEffect.h"
#include "ParticleManager.h"
#include "SystemComponents.h"
#include "WorldState.h"

#include <algorithm>

namespace zov {

namespace {

constexpr const char* kVisualizerParticleFile = "Effects/ingame.pe";

} // namespace

Visualizer::Visualizer(SystemComponents& components, WorldState& world) : m_components(components), m_world(world)
{
    if (components.m_assetHandler != nullptr) {
        m_characterFactory =
            std::make_shared<HandledRigidCharacterFactory>(*components.m_assetHandler, kVisualizerParticleFile);
    }
}

Visualizer::~Visualizer() = default;

void Visualizer::CreateRenderResources()
{
    m_renderResources = true;
}

void Visualizer::Update(const FrameTime& frame)
{
    UpdateEffects(frame.m_step);
}

void Visualizer::UpdateEffects(float dt)
{
    const ParticleManager* particles = m_characterFactory ? m_characterFactory->GetParticles() : nullptr;
    const EntityView& effects = m_world.GetRegistry().GetView(EntityType::Effect);
    // Effects that left the world take their particles with them.
    std::erase_if(m_effectParticles, [&](const auto& entry) { return m_world.FindEntity(entry.first) == nullptr; });
    for (const auto& entry : effects) {
        auto* effect = static_cast<Effect*>(entry.second);
        if (effect == nullptr) {
            continue;
        }
        auto [found, created] = m_effectParticles.try_emplace(effect->m_id);
        std::vector<std::shared_ptr<ParticleEffect>>& list = found->second;
        if (created && particles != nullptr) {
            for (const EffectDefinition::ParticleEntry& particle : effect->GetDefinition().m_particleEffects) {
                if (std::shared_ptr<ParticleEffect> made = particles->CreateEffect(particle.m_particleEffect)) {
                    list.push_back(std::move(made));
                }
            }
        }
        const fpVector2 position = effect->m_physics.GetPosition();
        if (effect->m_restart) {
            effect->m_restart = false;
            effect->m_ended = false;
            for (const auto& particle : list) {
                particle->Reset();
                particle->Start();
            }
        }
        bool finished = true;
        for (const auto& particle : list) {
            ParticleCommon& common = particle->GetCommon();
            common.position = position;
            common.rotation = effect->m_angle;
            common.stopped = !effect->m_active || effect->m_suspended;
            particle->Update(dt);
            finished = finished && particle->IsFinished();
        }
        // An effect without particles is not the presentation's to end.
        if (finished && !list.empty() && !effect->m_permanent) {
            effect->m_ended = true;
        }
    }
}

const std::vector<std::shared_ptr<ParticleEffect>>* Visualizer::FindEffectParticles(uint32_t entityId) const
{
    const auto found = m_effectParticles.find(entityId);
    return found == m_effectParticles.end() ? nullptr : &found->second;
}

void Visualizer::LateUpdate(RenderContext& /*context*/, float /*alpha*/) {}

void Visualizer::Render(RenderContext& context)
{
    RenderTip(context);
}

} // namespace zov
