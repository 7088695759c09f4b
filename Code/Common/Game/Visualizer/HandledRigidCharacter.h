#pragma once

#include "RigidCharacter.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace zov {

class ParticleEffect;

// A mission character with the particle effects of its emitter parts: the factory
// places them on their parts after each update and shows them only while the part is
// visible. Drawing both is the world presentation's.
class HandledRigidCharacter : public RigidCharacter
{
public:
    struct PartEffect
    {
        // Emitter index among the definition's emitters.
        uint32_t emitter = 0;
        std::shared_ptr<ParticleEffect> effect;
        bool shown = true;
    };

    using RigidCharacter::RigidCharacter;

    std::vector<PartEffect> effects;
};

} // namespace zov
