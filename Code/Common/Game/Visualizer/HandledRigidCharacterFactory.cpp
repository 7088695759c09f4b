/*
 * Builds characters from loaded definitions, attaches particle effects to their emitters and keeps
 * those effects in step with the pose. Update advances the animation first and then calls
 * UpdateAttachments, which reads the new bones and hidden parts. CollectEffects and ComputeBounds
 * read the state left by that pass, so they belong after it. The tree walks recurse into attached
 * children and treat a character that is not a handled one as having no effects. Creation and
 * Update run with m_random as the source of random numbers.
 */
#include "HandledRigidCharacterFactory.h"

#include "AssetHandler.h"
#include "Color4.h"
#include "EffectDefinition.h"
#include "HandledRigidCharacter.h"
#include "ParticleCommon.h"
#include "ParticleEffect.h"
#include "ParticleManager.h"
#include "RigidCharacterDefinition.h"

#include <cmath>
#include <exception>
#include <limits>
#include <numbers>

namespace zov {

namespace {

// The generator's words when there is no program-wide one (tests, tools).
constexpr uint32_t kFactorySeedZ = 362436069u;
constexpr uint32_t kFactorySeedW = 521288629u;

bool HasFlag(const EffectDefinition::ParticleEntry& entry, EffectDefinition::ParticleFlag flag)
{
    return (entry.m_flags & flag) != 0;
}

} // namespace

HandledRigidCharacterFactory::HandledRigidCharacterFactory(AssetHandler& handler, const std::string& particlePath)
    : m_handler(handler)
    , m_random(ForkGlobalRandom(kFactorySeedZ, kFactorySeedW))
{
    // The particle manager is made in the body, not in the initializer list, because m_random is
    // declared after m_particles and has to exist first.
    const ScopedThreadRandom ownRandom(m_random);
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
    return CreateHandled(name);
}

std::shared_ptr<HandledRigidCharacter> HandledRigidCharacterFactory::CreateHandled(mapped_const_string_ref name)
{
    const ScopedThreadRandom ownRandom(m_random);
    if (name.empty()) {
        return nullptr;
    }
    std::shared_ptr<RigidCharacterDefinition> definition = m_handler.Get<RigidCharacterDefinition>(name);
    // The handler can hand back a definition that is not loaded yet, and its data must not be read
    // in that state. The caller gets null.
    if (!definition || definition->GetState() != Asset::kLoaded) {
        return nullptr;
    }
    auto character = std::make_shared<HandledRigidCharacter>(definition);
    if (!m_particles) {
        return character;
    }
    const DefinitionTable<EffectDefinition>& effects = EffectDefinition::GetTable();
    const std::vector<RigidEmitter>& emitters = definition->GetData().emitters;
    for (uint32_t e = 0; e < emitters.size(); ++e) {
        for (const RigidProperty& property : emitters[e].properties) {
            if (std::string_view(property.key.c_str()) != "Particle") {
                continue;
            }
            const EffectDefinition* effect = effects.Find(property.value);
            if (effect == nullptr) {
                continue;
            }
            // An emitter can gain several effects: two "Particle" properties naming definitions
            // with 2 and 1 entries give three, all with the same emitter index. Unknown names and
            // effects that cannot be made are skipped.
            for (const EffectDefinition::ParticleEntry& entry : effect->m_particleEffects) {
                std::shared_ptr<ParticleEffect> made = m_particles->CreateEffect(entry.m_particleEffect);
                if (!made) {
                    continue;
                }
                // The entry's address is kept because its flags are read again on later updates,
                // so the definition's entry vector must not change while characters use it.
                character->effects.push_back({e, std::move(made), &entry});
                character->hasLightEffects = character->hasLightEffects || HasFlag(entry, EffectDefinition::kIsLight);
            }
        }
    }
    return character;
}

void HandledRigidCharacterFactory::Update(RigidCharacter& character, const fpVector2& tileMapOffset, float dt,
                                          float overrideTime)
{
    const ScopedThreadRandom ownRandom(m_random);
    // An overrideTime of 0 counts as an override: the animation is passed 0 while the effects
    // still get dt. A negative value selects dt for both.
    character.Update(overrideTime >= 0.0f ? overrideTime : dt);
    // The effects follow the new pose, at the real frame time.
    UpdateAttachments(character, tileMapOffset, dt, false);
}

void HandledRigidCharacterFactory::UpdateAttachments(RigidCharacter& character, const fpVector2& origin, float dt,
                                                     bool parentHidden)
{
    if (HandledRigidCharacter* handled = HandledRigidCharacter::Cast(character)) {
        const RigidCharacterData& data = character.GetDefinition().GetData();
        const std::vector<bool>& hiddenParts = character.player.GetHiddenParts();
        const uint32_t tint = character.color.ToPackedRGBA8();
        for (HandledRigidCharacter::PartEffect& part : handled->effects) {
            ParticleEffect& effect = *part.effect;
            ParticleCommon& common = effect.GetCommon();
            // The hidden flags list the quads first and the emitters after them: with 10 quads,
            // emitter 2 is flag 12. An index past the end counts as shown.
            const size_t bit = data.quads.size() + part.emitter;
            const bool hidden = parentHidden || (bit < hiddenParts.size() && hiddenParts[bit]);
            if (hidden) {
                // Emits nothing more; what it emitted plays out.
                common.stopped = true;
            } else {
                // Runs only when a stopped part is shown again. An effect whose particles are
                // still alive just resumes emitting, unless its entry forces a restart.
                if (common.stopped) {
                    if (effect.IsFinished() || HasFlag(*part.entry, EffectDefinition::kForceRestart)) {
                        effect.Reset();
                        effect.Start();
                    }
                    common.stopped = false;
                }
                common.color = tint;
                Matrix4x3 placed;
                const RigidEmitter& emitter = data.emitters[part.emitter];
                // An emitter whose bone index is out of range is placed by its own transform
                // alone.
                if (emitter.bone < character.bones.size()) {
                    Matrix4x3::Multiply(placed, emitter.transform, character.bones[emitter.bone]);
                } else {
                    placed = emitter.transform;
                }
                // The translation sits in row 3 of the matrix, and the rotation and mirroring
                // below come from its upper left 2 by 2 part.
                common.position = fpVector2(placed.At(3, 0), placed.At(3, 1));
                common.depth = character.position.z;
                effect.offset = origin;
                if (!HasFlag(*part.entry, EffectDefinition::kIgnoreRotation)) {
                    // atan2 gives -pi to pi, and negative angles are moved up by a full turn: a
                    // first row of (0, -1) gives -pi/2, stored as 3pi/2.
                    float angle = std::atan2(placed.At(0, 1), placed.At(0, 0));
                    if (angle < 0.0f) {
                        angle += 2.0f * std::numbers::pi_v<float>;
                    }
                    common.rotation = angle;
                }
                if (!HasFlag(*part.entry, EffectDefinition::kDontMirror)) {
                    // A negative determinant means that the transform flips the part: rows (-1, 0)
                    // and (0, 1) give -1, so it is mirrored. With kDontMirror the flag keeps its
                    // earlier value.
                    common.mirrored = placed.At(0, 0) * placed.At(1, 1) - placed.At(0, 1) * placed.At(1, 0) < 0.0f;
                }
            }
            // Hidden effects are updated too, or their remaining particles would freeze instead of
            // playing out.
            effect.Update(dt);
        }
    }
    // Hidden children are visited as well, since their effects have to be told to stop. Being
    // hidden passes down to every level below.
    for (const RigidCharacterAttachment& attachment : character.GetAttachments()) {
        UpdateAttachments(*attachment.child, origin, dt, parentHidden || attachment.hidden);
    }
}

// Gathers raw pointers, which stay valid only while the characters keep their effects. An effect
// on a hidden part is still handed out unless its entry has kHideOnDisable, so that its last
// particles are drawn.
void HandledRigidCharacterFactory::CollectEffects(RigidCharacter& character, std::vector<CollectedEffect>& out)
{
    if (HandledRigidCharacter* handled = HandledRigidCharacter::Cast(character)) {
        out.reserve(out.size() + handled->effects.size());
        for (const HandledRigidCharacter::PartEffect& part : handled->effects) {
            if (HasFlag(*part.entry, EffectDefinition::kHideOnDisable) && part.effect->GetCommon().stopped) {
                continue;
            }
            out.push_back({part.effect.get(), part.entry});
        }
    }
    for (const RigidCharacterAttachment& attachment : character.GetAttachments()) {
        CollectEffects(*attachment.child, out);
    }
}

// Looks at the character's own effects only; lights on attached children do not count.
bool HandledRigidCharacterFactory::HasLightEffects(const RigidCharacter& character) const
{
    const HandledRigidCharacter* handled = HandledRigidCharacter::Cast(character);
    return handled != nullptr && handled->hasLightEffects;
}

ParticleBounds HandledRigidCharacterFactory::ComputeBounds(const RigidCharacter& character, uint32_t mask,
                                                           bool parentHidden) const
{
    ParticleBounds box = ParticleBounds::Empty();
    if ((mask & RigidCharacter::kOwnQuadsMask) != 0 && !parentHidden) {
        // The character's own bounds fall back to its position when no quad shows,
        // which must not count here.
        bool anyShown = false;
        for (size_t q = 0; q < character.quadTransforms.size() && !anyShown; ++q) {
            anyShown = !character.IsQuadHidden(q);
        }
        if (anyShown) {
            const fpRect own = character.GetBounds(RigidCharacter::kOwnQuadsMask);
            box.Widen({own.x, own.y, own.x + own.w, own.y + own.h});
        }
    }
    if (const HandledRigidCharacter* handled = HandledRigidCharacter::Cast(character)) {
        for (const HandledRigidCharacter::PartEffect& part : handled->effects) {
            const ParticleBounds& bounds = part.effect->GetBounds();
            // Bounds without any extent have an infinite minX, so an effect with nothing to
            // measure is passed over.
            if (bounds.minX < std::numeric_limits<float>::infinity()) {
                box.Widen(bounds);
            }
        }
    }
    const uint32_t children = mask & ~RigidCharacter::kOwnQuadsMask;
    if (children != 0) {
        for (const RigidCharacterAttachment& attachment : character.GetAttachments()) {
            if ((attachment.mask & mask) != 0) {
                // A selected child always counts its own quads, even if the caller left out the
                // parent's: a mask of 0x2 skips the parent's quads but measures a matching child
                // with 0x80000002. The same bits then select among the grandchildren.
                box.Widen(ComputeBounds(*attachment.child, mask | RigidCharacter::kOwnQuadsMask,
                                        parentHidden || attachment.hidden));
            }
        }
    }
    return box;
}

fpRect HandledRigidCharacterFactory::GetBounds(const RigidCharacter& character, uint32_t mask) const
{
    const ParticleBounds box = ComputeBounds(character, mask, false);
    // The box is still empty if nothing widened it, and subtracting its infinite edges would give
    // no usable size.
    if (!(box.minX < std::numeric_limits<float>::infinity())) {
        return fpRect(character.position.x, character.position.y, 0.0f, 0.0f);
    }
    return fpRect(box.minX, box.minY, box.maxX - box.minX, box.maxY - box.minY);
}

Texture HandledRigidCharacterFactory::GetTexture(const std::string& path)
{
    return m_handler.GetTexture(path);
}

} // namespace zov
