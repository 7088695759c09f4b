#pragma once

#include "FontLayout.h"
#include "Matrix4.h"
#include "PooledObjectThreadSafe.h"
#include "Texture.h"
#include "TextureSpan.h"
#include "fpVector2.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zov {

class Effect;
class GameObject;
class HandledRigidCharacter;
class ParticleEffect;
class PhysicalObject;
class Projectile;
class VisualTrail;

// The visual records the Visualizer keeps per drawable entity, keyed by entity id.
// Each points at its entity without owning it: the Visualizer frees the record in
// the world's entity-removed event, before the entity goes. The pooled kinds come
// from the program-wide object pools; the Visualizer deletes them itself.

// An icon shown over an actor for one of its status modifiers.
struct StatusIcon
{
    std::string name;
    Texture texture;
};

// A game object (actors included).
struct GameObjectVisual : public PooledObjectThreadSafe
{
    GameObject* object = nullptr;
    // The culling box, relative to the object's draw position.
    fpVector2 boxOffset;
    fpVector2 boxSize;
    bool visible = false;
    // The health the bar shows, eased toward the object's hit points.
    float shownHealth = 0.0f;
    // Seconds the bar stays shown after a change.
    float barTimer = 0.0f;
    std::vector<StatusIcon> statusIcons;
    FontLayoutPtr label;
};

// A loose body: debris, crates, knocked-off body parts.
struct PhysicalObjectVisual : public PooledObjectThreadSafe
{
    PhysicalObject* object = nullptr;
    // One per textured rope of the definition; a rope whose texture is not loaded
    // keeps a span without quads.
    std::vector<TextureSpan> ropes;
    // The object's own image (body parts carry one); empty when it names none.
    Texture texture;
    Matrix4 transform = Matrix4::Identity();
    bool visible = false;
};

// An Effect entity's particle effects.
struct EffectVisual : public PooledObjectThreadSafe
{
    Effect* effect = nullptr;
    // The effect's physics position plus the offset of the tile map under it.
    fpVector2 position;
    fpVector2 boxOffset;
    fpVector2 boxSize;
    // One per particle entry of the effect's definition; empty while not playing.
    std::vector<std::shared_ptr<ParticleEffect>> effectSlots;
    bool wasActive = false;
};

// A projectile, shared with its trails' feeding while it flies.
struct VisualProjectile
{
    Projectile* projectile = nullptr;
    fpVector2 position;
    // Empty when the definition names no character.
    std::shared_ptr<HandledRigidCharacter> character;
    std::vector<std::shared_ptr<VisualTrail>> trails;
    bool trailsCreated = false;
};

// A shield generator's beam to an actor it covers; it outlives the world's pair by
// a short fade.
struct ShieldBeamLink
{
    int32_t sourceId = 0;
    int32_t targetId = 0;
    fpVector2 sourceCentre;
    fpVector2 targetCentre;
    // Seconds shown.
    float age = 0.0f;
    // Seconds since the pair left the world's list; 0 while it is in it.
    float fade = 0.0f;
};

} // namespace zov
