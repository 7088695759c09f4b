#pragma once

#include "IRigidCharacterFactory.h"

#include <memory>
#include <string>

namespace zov {

class AssetHandler;
class ParticleManager;

// Creates the mission's characters from loaded character files, with a particle effect
// on every emitter part that names one ("Particle"), and advances them. The handler
// outlives the factory. Main thread only.
class HandledRigidCharacterFactory : public IRigidCharacterFactory
{
public:
    // particlePath: the in-game particle file; one that cannot be read leaves the parts
    // without effects.
    HandledRigidCharacterFactory(AssetHandler& handler, const std::string& particlePath);
    ~HandledRigidCharacterFactory() override;

    HandledRigidCharacterFactory(const HandledRigidCharacterFactory&) = delete;
    HandledRigidCharacterFactory& operator=(const HandledRigidCharacterFactory&) = delete;

    std::shared_ptr<RigidCharacter> Create(mapped_const_string_ref name) override;
    void Update(RigidCharacter& character, const fpVector2& tileMapOffset, float dt, float overrideTime) override;
    fpRect GetBounds(const RigidCharacter& character, uint32_t mask) const override;
    Texture GetTexture(const std::string& path) override;

    const ParticleManager* GetParticles() const { return m_particles.get(); }

private:
    AssetHandler& m_handler;
    std::shared_ptr<ParticleManager> m_particles;
};

} // namespace zov
