// The per-step updates of the visual records: game objects, projectiles, effects,
// physical objects, shield beams and the letterbox.

#include "Visualizer.h"

#include "Action.h"
#include "ActionDefinition.h"
#include "Actor.h"
#include "AssetHandler.h"
#include "Effect.h"
#include "EffectDefinition.h"
#include "DrawPlacement.h"
#include "FrameTime.h"
#include "GameObject.h"
#include "GameObjectDefinition.h"
#include "HandledRigidCharacter.h"
#include "HandledRigidCharacterFactory.h"
#include "Letterbox.h"
#include "Matrix4x3.h"
#include "ModifierDefinition.h"
#include "ParticleCommon.h"
#include "ParticleEffect.h"
#include "ParticleManager.h"
#include "PhysicalObject.h"
#include "PhysicalTexture.h"
#include "Projectile.h"
#include "RigidCharacterSimulator.h"
#include "SettingsHandler.h"
#include "VisualUpdateSteps.h"
#include "WorldState.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace zov {

namespace {

// Strict overlap: rectangles that only touch do not.
bool RectsOverlap(const fpRect& a, const fpRect& b)
{
    return a.x < b.x + b.w && a.y < b.y + b.h && b.x < a.x + a.w && b.y < a.y + a.h;
}

const CharacterState* FindCharacterOf(const WorldState& world, uint32_t id)
{
    // Null stands both for a world without a simulator and for an entity without a character, so
    // callers need a single test.
    const RigidCharacterSimulator* characters = world.m_characterSimulator.get();
    return characters != nullptr ? characters->FindCharacterState(id) : nullptr;
}

} // namespace

fpVector2 Visualizer::GetDrawPosition(const Entity& entity) const
{
    return GetEntityDrawPosition(m_world, entity);
}

fpVector2 Visualizer::GetEntityCentre(const Entity& entity) const
{
    return GetEntityDrawCentre(m_world, entity);
}

Actor* Visualizer::FindLiveCurrentActor() const
{
    // The qualifier selects the free function, since the member of the same name takes no
    // arguments.
    return zov::FindLiveCurrentActor(m_world);
}

// Decides which health bars are held, then culls, refreshes and steps the visuals one by one. On
// the player's turn the current actor's own bar is held, and an action with m_showHealthBars holds
// the bars of every object. On another side's turn neither hold applies.
void Visualizer::UpdateGameObjectVisuals(const FrameTime& frame)
{
    bool holdAll = false;
    uint32_t currentId = 0;
    if (m_world.GetCurrentFaction() == m_world.GetPlayerFaction()) {
        if (const Actor* actor = FindLiveCurrentActor()) {
            currentId = actor->m_id;
            if (actor->m_currentAction) {
                holdAll = actor->m_currentAction->GetDefinition().m_showHealthBars;
            }
        }
    }
    const fpRect query = GetQueryRect();
    for (auto& entry : m_gameObjectVisuals) {
        GameObjectVisual& visual = *entry.second;
        const GameObject& object = *visual.object;
        const fpVector2 position = GetDrawPosition(object);
        // This box comes from the last refresh, and RefreshGameObjectVisual runs only after the
        // test. Off the view the size and offset therefore stay as they were, while the position
        // is current, which lets the object come back into view.
        const fpRect box(position.x + visual.boxOffset.x, position.y + visual.boxOffset.y, visual.boxSize.x,
                         visual.boxSize.y);
        visual.visible = RectsOverlap(box, query);
        // An aiming actor's icons and box follow it even off the view.
        const bool aiming =
            object.GetSubkind() == GameObject::kSubkindActor && static_cast<const Actor&>(object).m_aim.m_aiming;
        if (visual.visible || aiming) {
            RefreshGameObjectVisual(visual);
        }
        // Runs for hidden objects too, after visible has been updated, because the bar's step
        // takes that flag as an input.
        UpdateHealthBarValue(frame, visual, holdAll || object.m_id == currentId);
    }
}

void Visualizer::RefreshGameObjectVisual(GameObjectVisual& visual)
{
    if (visual.object->GetSubkind() == GameObject::kSubkindActor) {
        const auto& actor = static_cast<const Actor&>(*visual.object);
        std::vector<StatusIcon>& icons = visual.statusIcons;
        // There is one slot per modifier name, however many instances the name has. Names with no
        // instances do not advance the index, so the icons in use stay packed at the front.
        icons.resize(actor.m_modifiers.size());
        size_t index = 0;
        for (const auto& [name, instances] : actor.m_modifiers) {
            if (instances.empty()) {
                continue;
            }
            StatusIcon& icon = icons[index++];
            const mapped_const_string_ref& wanted = instances.front().definition->GetIcon();
            // The texture is looked up only when the name changes, not on every step. An empty
            // name clears the texture, so no icon is drawn in that slot.
            if (icon.name != wanted.c_str()) {
                icon.name = wanted.c_str();
                icon.texture = icon.name.empty() || m_assetHandler == nullptr
                                   ? Texture()
                                   : m_assetHandler->FindTexture(const_string_range(std::string_view(icon.name)));
            }
        }
    }
    UpdateGameObjectBounds(visual);
}

void Visualizer::UpdateGameObjectBounds(GameObjectVisual& visual)
{
    const GameObject& object = *visual.object;
    const fpRect& collision = object.m_physics.m_bounds;
    const CharacterState* character = FindCharacterOf(m_world, object.m_id);
    // A simulated character supplies its own cull rectangle, and other objects fall back on their
    // collision bounds. The number line height goes in as well because the health number hangs
    // below the box. The result is relative to the draw position, as UpdateGameObjectVisuals
    // expects.
    const fpRect box = GetGameObjectCullBox(character != nullptr ? character->cullOffset : collision, collision,
                                            m_overlays->GetNumberLineHeight());
    visual.boxOffset = fpVector2(box.x, box.y);
    visual.boxSize = fpVector2(box.w, box.h);
}

void Visualizer::UpdateHealthBarValue(const FrameTime& frame, GameObjectVisual& visual, bool hold)
{
    const GameObject& object = *visual.object;
    // Shown health and timer live in the visual and are carried from step to step.
    // RenderHealthBars reads both, the first for the damage strip and the second for the number.
    StepHealthBar(visual.shownHealth, visual.barTimer, object.m_hitPoints, object.GetDefinition().m_hitPoints,
                  visual.visible, hold, frame.m_step);
}

void Visualizer::UpdateProjectileVisuals(const FrameTime& frame)
{
    for (auto& entry : m_projectileVisuals) {
        VisualProjectile& visual = *entry.second;
        const Projectile& projectile = *visual.projectile;
        // Flight predictions are never drawn as flying.
        if (projectile.m_predicting == 1) {
            continue;
        }
        // The position is stored first because both the character below and the trails take it
        // from the visual. A skipped prediction keeps its old one.
        visual.position = GetDrawPosition(projectile);
        if (visual.character && m_characterFactory) {
            // Only x and y follow the projectile; the character keeps its own depth.
            visual.character->position.x = visual.position.x;
            visual.character->position.y = visual.position.y;
            visual.character->angle = projectile.m_physics.GetAngle();
            m_characterFactory->Update(*visual.character, m_world.GetTileMapOffsetAt(projectile), frame.m_step, -1.0f);
        }
        ExtendProjectileTrails(visual);
    }
}

void Visualizer::UpdateEffectVisuals(const FrameTime& frame)
{
    for (auto& entry : m_effectVisuals) {
        EffectVisual& visual = *entry.second;
        const fpVector2 offset = m_world.GetTileMapOffsetAt(*visual.effect);
        visual.position = visual.effect->m_physics.GetPosition() + offset;
        // A culled effect off the view keeps its last box, which brings it back in view.
        const fpRect box(visual.position.x + visual.boxOffset.x, visual.position.y + visual.boxOffset.y,
                         visual.boxSize.x, visual.boxSize.y);
        // A skipped effect is frozen as a whole: its particles do not advance, and a pending
        // restart waits until the effect is updated again.
        if (!visual.effect->m_culled || fpRect::Overlaps(box, m_cullRect)) {
            UpdateEffectVisual(frame, visual, offset);
        }
    }
}

// Turns the effect's active flag into start and stop edges, runs one particle slot per definition
// entry, and reports back through m_ended. The slots then yield the box that UpdateEffectVisuals
// culls with on the next step.
void Visualizer::UpdateEffectVisual(const FrameTime& frame, EffectVisual& visual, const fpVector2& tileMapOffset)
{
    Effect& effect = *visual.effect;
    const std::vector<EffectDefinition::ParticleEntry>& entries = effect.GetDefinition().m_particleEffects;

    uint32_t tint = 0;
    bool tinted = false;
    // An effect bound to a target takes on the colour of the target's character. Without a target
    // or a character the particles keep their own colour.
    if (effect.m_target != 0) {
        const CharacterState* character = FindCharacterOf(m_world, effect.m_target);
        if (character != nullptr && character->character) {
            tint = character->character->color.ToPackedRGBA8();
            tinted = true;
        }
    }

    // Slot i belongs to entry i, so an entry without a running particle effect keeps a null slot
    // instead of being left out.
    visual.effectSlots.resize(entries.size());
    const bool active = effect.m_active;
    bool start = false;
    bool stop = false;
    if (!active) {
        stop = visual.wasActive;
    } else if (!visual.wasActive || effect.m_restart) {
        // A restart of a running effect counts as a start too, but an effect already being removed
        // gets no new particles.
        start = effect.GetRemovalState() == 0;
    }

    // Without particles only a looping sound keeps the effect going.
    bool allDone = entries.empty() ? effect.GetDefinition().m_constantSound.m_sound.empty() : true;
    // The box starts as a point at the effect's position and grows around the live particles. With
    // none of them it has no size but still sits at the effect.
    fpVector2 boxMin = visual.position;
    fpVector2 boxMax = visual.position;
    const ParticleManager* particles = GetParticleManager();
    for (size_t i = 0; i < entries.size(); ++i) {
        const EffectDefinition::ParticleEntry& entry = entries[i];
        std::shared_ptr<ParticleEffect>& slot = visual.effectSlots[i];
        if (start && !entry.m_particleEffect.empty()) {
            // On a restart this replaces a slot that may still be running, so the old particles go
            // at once.
            slot = particles != nullptr ? particles->CreateEffect(entry.m_particleEffect) : nullptr;
            if (slot) {
                slot->GetCommon().gravity = fpVector2(0.0f, 1.0f);
            }
        }
        if (!slot) {
            continue;
        }
        ParticleCommon& common = slot->GetCommon();
        common.position = visual.position;
        // The position already includes the tile map's offset, which is handed over separately as
        // well.
        slot->offset = tileMapOffset;
        common.mirrored = effect.m_mirrored;
        // With this flag the rotation is not written at all, so the particles keep the one they
        // have.
        if ((entry.m_flags & EffectDefinition::kIgnoreRotation) == 0) {
            common.rotation = effect.m_angle;
        }
        if (tinted) {
            common.color = tint;
        }
        // The attachment rules stop the emission of a detached or idle effect.
        common.stopped = effect.m_suspended;
        slot->Update(frame);
        // On a stop the slot gets this last update and is released below, finished or not. A slot
        // that has played out is released the same way and stays null until the next start.
        if (!stop && !slot->IsFinished()) {
            const ParticleBounds& bounds = slot->GetBounds();
            if (!bounds.IsEmpty()) {
                boxMin = fpVector2(std::min(boxMin.x, bounds.minX), std::min(boxMin.y, bounds.minY));
                boxMax = fpVector2(std::max(boxMax.x, bounds.maxX), std::max(boxMax.y, bounds.maxY));
            }
            allDone = false;
        } else {
            slot.reset();
        }
    }

    // Stored only now, because the start and stop edges above compare against the previous step's
    // value.
    visual.wasActive = active;
    // Level effects that always run are kept whatever their particles do.
    if (!effect.m_permanent) {
        // Written on every update, not just set, so an inactive or restarted effect loses an
        // earlier end mark.
        effect.m_ended = active && allDone;
    }
    effect.m_restart = false;
    // Kept relative to the position so that the box moves with the effect. At (100, 50), with
    // particles from (90, 40) to (130, 70), the offset is (-10, -10) and the size (40, 30).
    visual.boxOffset = boxMin - visual.position;
    visual.boxSize = boxMax - boxMin;
}

void Visualizer::UpdatePhysicalObjectVisuals()
{
    for (auto& entry : m_physicalObjectVisuals) {
        UpdatePhysicalObjectVisual(*entry.second);
    }
}

void Visualizer::UpdatePhysicalObjectVisual(PhysicalObjectVisual& visual)
{
    const PhysicalObject& object = *visual.object;
    const fpVector2 offset = m_world.GetTileMapOffsetAt(object);
    if (const CharacterState* character = FindCharacterOf(m_world, object.m_id)) {
        // Lights reach past the view; other characters only count when near it.
        const bool lights =
            character->character && m_characterFactory && m_characterFactory->HasLightEffects(*character->character);
        // The cull test uses the character's own bounds. Objects without a character have none to
        // test and always count as visible.
        visual.visible = RectsOverlap(character->bounds, lights ? m_cullRect : GetQueryRect());
    } else {
        visual.visible = true;
    }

    if (visual.texture.texture) {
        Matrix4x3 local;
        // The raw copy below needs both blocks to have the same size; a change to either type
        // stops the build here.
        static_assert(sizeof(local.m) == sizeof(object.m_block));
        std::memcpy(local.m, object.m_block.data(), sizeof(local.m));
        visual.transform =
            GetPhysicalObjectTransform(local, object.m_physics.GetAngle(), object.m_physics.GetPosition() + offset);
    }

    // Stops at the shorter of the two lists, so a rope without a counterpart on the other side is
    // left alone.
    for (size_t k = 0; k < visual.ropes.size() && k < object.m_ropes.size(); ++k) {
        TextureSpan& rope = visual.ropes[k];
        if (!rope.texture.texture || rope.quads.empty()) {
            continue;
        }
        // One drawable rope overrides the cull result above, because the test on the character's
        // bounds does not include the ropes.
        visual.visible = true;
        const PhysicalObject::RopeLink& link = object.m_ropes[k];
        const RopeQuad quad = GetRopeQuad(link.end + offset, link.anchor + offset, rope.texture.rect.w,
                                          rope.texture.rect.h, rope.texture.texture->GetSize().x);
        std::array<TileVertex, 4>& vertices = rope.quads.front().vertices;
        for (size_t corner = 0; corner < vertices.size(); ++corner) {
            // Only position and texture coordinates are rewritten each step; whatever else the
            // vertices hold stays as it was built.
            vertices[corner].x = quad.positions[corner].x;
            vertices[corner].y = quad.positions[corner].y;
            vertices[corner].u = quad.uvs[corner].x;
            vertices[corner].v = quad.uvs[corner].y;
        }
    }
}

void Visualizer::UpdateShieldBeams(const FrameTime& frame)
{
    // An empty list stands in for missing pairs, so the links kept in m_shieldLinks are still
    // stepped.
    static const std::vector<ShieldPair> noPairs;
    MergeShieldBeamLinks(m_shieldLinks, m_shieldPairs != nullptr ? *m_shieldPairs : noPairs, frame.m_step,
                         [this](uint32_t id, fpVector2& centre) {
                             const Entity* entity = m_world.FindEntity(id);
                             if (entity == nullptr) {
                                 // False tells the merge that this end of the beam has no entity
                                 // any more, and the centre is left unset.
                                 return false;
                             }
                             centre = GetEntityCentre(*entity);
                             return true;
                         });
}

void Visualizer::UpdateLetterboxMode(const FrameTime& frame)
{
    // The mode is set before the update, so a change already takes effect in the same step.
    m_letterbox->SetMode(
        GetLetterboxMode(m_world.m_blockingRequests.m_current, int32_t(m_world.GetEncounterRecord().m_encounterState)));
    m_letterbox->Update(frame);
}

} // namespace zov
