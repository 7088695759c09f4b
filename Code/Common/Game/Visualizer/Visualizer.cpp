#include "Visualizer.h"

#include "DynamicBackdrop.h"
#include "Effect.h"
#include "EffectDefinition.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "HandledRigidCharacterFactory.h"
#include "MenuDefinition.h"
#include "ParticleCommon.h"
#include "ParticleEffect.h"
#include "ParticleManager.h"
#include "Persistent.h"
#include "RenderContext.h"
#include "ScreenLayout.h"
#include "SystemComponents.h"
#include "TerritoryDefinition.h"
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

Visualizer::~Visualizer()
{
    DeleteDynamicBackdrop(m_backdrop);
}

void Visualizer::CreateRenderResources()
{
    m_renderResources = true;
    // The backdrop reads the menu settings; content without them goes without one.
    if (m_components.m_assetHandler != nullptr && !m_backdrop &&
        MenuDefinition::GetTable().Find("default") != nullptr) {
        m_backdrop = std::make_unique<DynamicBackdrop>(*m_components.m_assetHandler, m_characterFactory.get(), false);
        m_backdrop->SetBackdrop(GetBackdropName());
    }
}

std::string Visualizer::GetBackdropName() const
{
    if (const GameContext* context = m_world.GetContext()) {
        const std::string& territory = context->GetCampaign().GetCurrentTerritory();
        if (const TerritoryDefinition* found = TerritoryDefinition::GetTable().Find(territory)) {
            if (!found->m_backdrop.empty()) {
                return found->m_backdrop.c_str();
            }
        }
    }
    return "default";
}

void Visualizer::Update(const FrameTime& frame)
{
    UpdateEffects(frame.m_step);
    if (m_backdrop) {
        // The territory may change between missions; the same name changes nothing.
        m_backdrop->SetBackdrop(GetBackdropName());
        m_backdrop->Update(frame);
    }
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
    if (m_backdrop) {
        m_backdrop->SetViewRect(m_world.m_cameraView.m_visibleRect);
        m_backdrop->Render(context);
        m_backdrop->RenderDepthlessBodies(context);
    }
    RenderTip(context);
}

} // namespace zov
