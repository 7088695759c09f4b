#include "HandledRigidCharacterFactory.h"

#include "AssetHandler.h"
#include "HandledRigidCharacter.h"
#include "ParticleCommon.h"
#include "ParticleEffect.h"
#include "ParticleManager.h"
#include "RigidCharacterDefinition.h"

#include <cmath>
#include <exception>

namespace zov {

HandledRigidCharacterFactory::HandledRigidCharacterFactory(AssetHandler& handler, const std::string& particlePath)
    : m_handler(handler)
{
    try {
        m_particles = std::make_shared<ParticleManager>(handler, particlePath);
    } catch (const std::exception&) {
        // Characters still work without their part effects.
        m_particles.reset();
    }
}

HandledRigidCharacterFactory::~HandledRigidCharacterFactory() = default;

std::shared_ptr<RigidCharacter> HandledRigidCharacterFactory::Create(mapped_const_string_ref name)
{
    if (name.empty()) {
        return nullptr;
    }
    std::shared_ptr<RigidCharacterDefinition> definition = m_handler.Get<RigidCharacterDefinition>(name);
    if (!definition || definition->GetState() != Asset::kLoaded) {
        return nullptr;
    }
    auto character = std::make_shared<HandledRigidCharacter>(definition);
    if (m_particles) {
        const std::vector<RigidEmitter>& emitters = definition->GetData().emitters;
        for (uint32_t e = 0; e < emitters.size(); ++e) {
            for (const RigidProperty& property : emitters[e].properties) {
                if (std::string_view(property.key.c_str()) != "Particle" || property.value.empty()) {
                    continue;
                }
                if (std::shared_ptr<ParticleEffect> effect = m_particles->CreateEffect(property.value)) {
                    character->effects.push_back({e, std::move(effect), true});
                }
            }
        }
    }
    return character;
}

void HandledRigidCharacterFactory::Update(RigidCharacter& character, const fpVector2& /*tileMapOffset*/, float dt,
                                          float overrideTime)
{
    const float step = overrideTime >= 0.0f ? overrideTime : dt;
    character.Update(step);
    auto* handled = dynamic_cast<HandledRigidCharacter*>(&character);
    if (handled == nullptr) {
        return;
    }
    const RigidCharacterData& data = character.GetDefinition().GetData();
    const std::vector<bool>& hidden = character.player.GetHiddenParts();
    const size_t quadCount = data.quads.size();
    for (HandledRigidCharacter::PartEffect& part : handled->effects) {
        if (part.emitter >= data.emitters.size()) {
            continue;
        }
        const RigidEmitter& emitter = data.emitters[part.emitter];
        const size_t bit = quadCount + part.emitter;
        part.shown = bit >= hidden.size() || !hidden[bit];
        Matrix4x3 placed;
        if (emitter.bone < character.bones.size()) {
            Matrix4x3::Multiply(placed, emitter.transform, character.bones[emitter.bone]);
        }
        ParticleCommon& common = part.effect->GetCommon();
        common.position = fpVector2(placed.m[9], placed.m[10]);
        common.rotation = std::atan2(placed.m[1], placed.m[0]);
        common.depth = character.position.z;
        common.mirrored = character.scale.x < 0.0f;
        // A hidden part emits nothing; what it emitted plays out.
        common.stopped = !part.shown;
        part.effect->Update(step);
    }
}

fpRect HandledRigidCharacterFactory::GetBounds(const RigidCharacter& character, uint32_t mask) const
{
    return character.GetBounds(mask);
}

Texture HandledRigidCharacterFactory::GetTexture(const std::string& path)
{
    return m_handler.GetTexture(path);
}

} // namespace zov
