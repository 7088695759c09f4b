#pragma once

#include "EffectDefinition.h"
#include "RigidCharacter.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace zov {

class ParticleEffect;

// A character with the particle effects of its emitter parts: the factory places them on
// their parts after each update, stops their emission while the part is hidden and hands
// them out for drawing. Told apart from a plain RigidCharacter by its typeTag, so the
// factory can take either.
class HandledRigidCharacter : public RigidCharacter
{
public:
    static constexpr uint64_t kTypeTag = 0x6a58cfb5u;

    // One attached effect; the attachment owns it.
    struct PartEffect
    {
        // Emitter index among the definition's emitters.
        uint32_t emitter = 0;
        std::shared_ptr<ParticleEffect> effect;
        // The effect definition's entry that made it; definitions outlive every character.
        const EffectDefinition::ParticleEntry* entry = nullptr;
    };

    explicit HandledRigidCharacter(std::shared_ptr<const RigidCharacterDefinition> definition);
    ~HandledRigidCharacter() override;

    // The character as a handled one, or null when it is a plain RigidCharacter.
    static HandledRigidCharacter* Cast(RigidCharacter& character);
    static const HandledRigidCharacter* Cast(const RigidCharacter& character);

    // In creation order: emitters in order, then each emitter's "Particle" properties in
    // order, then each named effect's entries in order.
    std::vector<PartEffect> effects;
    // Some attached effect comes from an entry flagged IsLight.
    bool hasLightEffects = false;
};

// An attached effect handed out for drawing; the character keeps it alive.
struct CollectedEffect
{
    ParticleEffect* effect = nullptr;
    const EffectDefinition::ParticleEntry* entry = nullptr;
};

} // namespace zov
