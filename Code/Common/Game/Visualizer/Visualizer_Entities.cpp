/*
 * Makes the records through which game objects, projectiles, physical objects and effects are
 * drawn, and files them in the visualizer's tables by the object's id. A record is filled
 * completely before it enters its table, and an older one under the same id gives way to it.
 * Projectile records are shared pointers; the other three kinds are raw pointers owned by their
 * table, held by a local guard until then. The records keep the address of the game's object, so
 * they must not be used after that object is gone.
 */
#include "Visualizer.h"

#include "AnimationPlayer.h"
#include "AssetHandler.h"
#include "Effect.h"
#include "FrameTime.h"
#include "GameObject.h"
#include "HandledRigidCharacter.h"
#include "HandledRigidCharacterFactory.h"
#include "PhysicalObject.h"
#include "PhysicalObjectDefinition.h"
#include "Projectile.h"
#include "ProjectileDefinition.h"
#include "RigidCharacterAppearance.h"
#include "WorldState.h"

#include <memory>
#include <utility>

namespace zov {

namespace {

// Hands a pooled record back to its pool unless it was registered.
template <class T>
struct PooledRecord
{
    T* record = new T();
    ~PooledRecord() { delete record; }
    // Leaves null behind, so the destructor that still runs afterwards deletes nothing.
    T* Release() { return std::exchange(record, nullptr); }
};

} // namespace

void Visualizer::CreateGameObjectVisual(GameObject& object)
{
    PooledRecord<GameObjectVisual> visual;
    visual.record->object = &object;
    visual.record->shownHealth = static_cast<float>(object.m_hitPoints);
    // A refresh that throws returns the record on its way out.
    RefreshGameObjectVisual(*visual.record);
    // The lookup comes before Release: if inserting the slot throws, the guard still frees the new
    // record. A new id gives a null slot, for which the delete does nothing.
    GameObjectVisual*& slot = m_gameObjectVisuals[object.m_id];
    delete slot;
    slot = visual.Release();
}

void Visualizer::CreateProjectileVisual(Projectile& projectile)
{
    auto visual = std::make_shared<VisualProjectile>();
    visual->projectile = &projectile;
    // Without a definition the record is still filed, with an empty character.
    if (const ProjectileDefinition* definition = projectile.GetDefinition()) {
        CreateAppearanceCharacter(definition->m_visuals, std::string(), visual->character);
    }
    m_projectileVisuals[projectile.m_id] = std::move(visual);
}

// The override name wins over the appearance's own. On an empty name, a missing factory or a
// failed creation, out keeps what it held before.
void Visualizer::CreateAppearanceCharacter(const RigidCharacterAppearance& appearance,
                                           const std::string& overrideName,
                                           std::shared_ptr<HandledRigidCharacter>& out)
{
    const std::string name = !overrideName.empty() ? overrideName : std::string(appearance.m_rigidCharacter.c_str());
    if (name.empty() || !m_characterFactory) {
        return;
    }
    // The cast is not checked at run time, so this factory must make characters of the handled
    // type.
    std::shared_ptr<HandledRigidCharacter> character =
        std::static_pointer_cast<HandledRigidCharacter>(m_characterFactory->Create(InternString(name)));
    if (!character) {
        return;
    }
    out = character;
    character->scale = fpVector2(appearance.m_scale.x, appearance.m_scale.x);
    if (!appearance.m_simpleAnimation.empty()) {
        AnimationPlayRequest request;
        request.name = appearance.m_simpleAnimation.c_str();
        request.mode = appearance.m_playOnce ? AnimationPlayMode::OnceStop : AnimationPlayMode::Loop;
        character->player.Play(request);
    }
}

void Visualizer::CreatePhysicalObjectVisual(PhysicalObject& object)
{
    PooledRecord<PhysicalObjectVisual> visual;
    PhysicalObjectVisual& record = *visual.record;
    record.object = &object;
    // Body parts carry their image; it is loaded now when need be.
    if (!object.m_name3.empty() && m_assetHandler != nullptr) {
        record.texture = m_assetHandler->GetTexture(const_string_range(std::string_view(object.m_name3.c_str())));
    }
    for (const PhysicalObjectDefinition::Rope& rope : object.GetDefinition().m_ropes) {
        if (rope.m_texture.empty()) {
            continue;
        }
        // Added before its texture is known, so a rope whose image is not found leaves a span
        // without quads. Ropes that name no image get no span: with the names "" and "a", span 0
        // belongs to rope 1, so indices of the two lists must not be mixed.
        TextureSpan& span = record.ropes.emplace_back();
        // Only a rope image already loaded is drawn; none is loaded for it.
        if (m_assetHandler != nullptr) {
            span.texture = m_assetHandler->FindTexture(const_string_range(rope.m_texture));
        }
        if (!span.texture.texture) {
            continue;
        }
        span.owner = m_world.GetTileMapAtTile(object.GetTile());
        // Corners and texture coordinates follow the rope at every update.
        span.quads.emplace_back();
    }
    PhysicalObjectVisual*& slot = m_physicalObjectVisuals[object.m_id];
    delete slot;
    slot = visual.Release();
}

void Visualizer::CreateEffectVisual(Effect& effect)
{
    PooledRecord<EffectVisual> visual;
    visual.record->effect = &effect;
    // The same offset serves the starting position and the first refresh, so both place the effect
    // alike.
    const fpVector2 offset = m_world.GetTileMapOffsetAt(effect);
    visual.record->position = effect.m_physics.GetPosition() + offset;
    // The first refresh makes the particle effects.
    UpdateEffectVisual(FrameTime{}, *visual.record, offset);
    EffectVisual*& slot = m_effectVisuals[effect.m_id];
    delete slot;
    slot = visual.Release();
}

} // namespace zov
