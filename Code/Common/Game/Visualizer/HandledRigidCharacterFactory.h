#pragma once

#include "IRigidCharacterFactory.h"
#include "ParticleEffect.h"
#include "Random.h"

#include <memory>
#include <string>
#include <vector>

namespace zov {

class AssetHandler;
class HandledRigidCharacter;
class ParticleManager;
struct CollectedEffect;

// Creates characters from loaded character files and advances them, with the particle
// effects of every emitter part that names effect definitions ("Particle" properties):
// each particle entry of such a definition becomes one effect on the part. Every
// operation takes a plain RigidCharacter too, as one without effects, and still visits
// its attached children. The handler outlives the factory; the characters hold their
// effects themselves and may outlive it. Main thread only.
class HandledRigidCharacterFactory : public IRigidCharacterFactory
{
public:
    // particlePath: the in-game particle file; one that cannot be read leaves the parts
    // without effects.
    HandledRigidCharacterFactory(AssetHandler& handler, const std::string& particlePath);
    ~HandledRigidCharacterFactory() override;

    HandledRigidCharacterFactory(const HandledRigidCharacterFactory&) = delete;
    HandledRigidCharacterFactory& operator=(const HandledRigidCharacterFactory&) = delete;

    // Always a HandledRigidCharacter, or null when the file is not loaded.
    std::shared_ptr<RigidCharacter> Create(mapped_const_string_ref name) override;
    std::shared_ptr<HandledRigidCharacter> CreateHandled(mapped_const_string_ref name);
    // Advances the animation, then places and advances the attached effects by dt.
    // tileMapOffset: what world-space particles are emitted relative to ((0, 0) in menus).
    void Update(RigidCharacter& character, const fpVector2& tileMapOffset, float dt, float overrideTime) override;
    // The character, its effects and the children sharing a bit with mask; the empty
    // rectangle at the character's position when nothing counts.
    fpRect GetBounds(const RigidCharacter& character, uint32_t mask) const override;
    Texture GetTexture(const std::string& path) override;

    // Places and advances the effects of character and its children. A hidden part (or
    // a hidden parent) stops its effect's emission while its particles play out;
    // shown again, a finished effect (or one whose entry forces it) starts afresh.
    void UpdateAttachments(RigidCharacter& character, const fpVector2& origin, float dt, bool parentHidden);
    // Appends the effects to draw, the children's after the character's own; a stopped
    // effect whose entry has HideOnDisable is left out.
    void CollectEffects(RigidCharacter& character, std::vector<CollectedEffect>& out);
    // Whether some attached effect is a light, so the character is culled against the
    // view widened for lights.
    bool HasLightEffects(const RigidCharacter& character) const;
    // Bit 31 of mask counts the character's visible quads (unless parentHidden); its
    // other bits select children. Effects count hidden or not.
    ParticleBounds ComputeBounds(const RigidCharacter& character, uint32_t mask, bool parentHidden) const;

    const ParticleManager* GetParticles() const { return m_particles.get(); }

private:
    AssetHandler& m_handler;
    std::shared_ptr<ParticleManager> m_particles;
    // Animations and effects draw from this copy of the program-wide generator: the
    // character simulator runs them inside the mission's step, which must draw the same
    // numbers whether or not anything is shown.
    Random m_random;
};

} // namespace zov
