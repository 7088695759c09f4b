/*
 * Switches effects by animation event names and moves attached effects along with their targets.
 * Events only set flags on the effects; Update then settles the ended effects and has
 * UpdateAttachment place the attached ones. The state lives in the effects, found through the
 * world's registry, so the simulator keeps only its two references. A target id of 0 means
 * unattached.
 */
#include "AttachmentSimulator.h"

#include "Actor.h"
#include "Effect.h"
#include "EffectDefinition.h"
#include "EntitySimulator.h"
#include "Matrix4x3.h"
#include "PhysicsObject.h"
#include "RigidCharacterSimulator.h"
#include "Simulator.h"
#include "WorldState.h"

#include <cmath>

namespace zov {

namespace {

constexpr std::string_view kMuzzleBone = "Muzzle";

} // namespace

AttachmentSimulator::AttachmentSimulator(Simulator& simulator, WorldState& world)
    : m_simulator(simulator), m_world(world)
{
}

void AttachmentSimulator::OnAnimationEvent(std::string_view name)
{
    if (name.empty()) {
        return; // effects without an event have empty names; they wait for nothing
    }
    for (const auto& [id, entity] : m_world.GetRegistry().GetView(EntityType::Effect)) {
        auto& effect = static_cast<Effect&>(*entity);
        // The first match wins: an effect whose start and stop events share a name only ever
        // starts on it.
        if (name == effect.m_event) {
            effect.m_ended = false;
            effect.m_active = true;
            effect.m_restart = true;
        } else if (name == effect.m_offEvent) {
            effect.m_active = false;
        } else if (name == effect.m_toggleEvent) {
            // Cleared whichever way the toggle goes, so the next Update does not take the effect
            // for an ended one and switch it off.
            effect.m_ended = false;
            effect.m_active = !effect.m_active;
        }
    }
}

void AttachmentSimulator::AttachEffect(Effect& effect, uint32_t targetId, mapped_const_string_ref bone)
{
    effect.m_target = targetId;
    effect.m_bone = bone;
}

void AttachmentSimulator::DetachEffect(Effect& effect, bool stop)
{
    effect.m_target = 0;
    effect.m_bone = mapped_const_string_ref();
    if (stop) {
        effect.m_suspended = true;
    }
}

void AttachmentSimulator::Update(const FrameTime& /*time*/)
{
    for (const auto& [id, entity] : m_world.GetRegistry().GetView(EntityType::Effect)) {
        auto& effect = static_cast<Effect&>(*entity);
        if (effect.m_ended && !effect.m_keptWhenEnded) {
            // A stop event alone does not save an ended effect, since it cannot start it again.
            if (!effect.m_event.empty() || !effect.m_toggleEvent.empty()) {
                // Dormant until its event brings it back.
                effect.m_ended = false;
                effect.m_active = false;
            } else {
                // Removal is deferred, so the walk over the effects stays valid.
                m_simulator.GetEntitySimulator().RemoveEntity(effect, 0);
            }
            continue;
        }
        if (effect.m_target != 0) {
            UpdateAttachment(effect);
        }
    }
}

// Each source of a position returns once it has placed the effect; falling out of the branches
// means following the target entity itself. A named bone on a target without a character keeps its
// name, so the lookup is tried again next update.
void AttachmentSimulator::UpdateAttachment(Effect& effect)
{
    const EffectDefinition& definition = effect.GetDefinition();
    const std::string_view bone = effect.m_bone.c_str();
    if (!bone.empty() && bone != kMuzzleBone) {
        const RigidCharacterSimulator* characters = m_world.m_characterSimulator.get();
        const CharacterState* state = characters != nullptr ? characters->FindCharacterState(effect.m_target) : nullptr;
        if (state != nullptr && state->character) {
            Matrix4x3 transform;
            if (characters->FindPoint(effect.m_target, bone, transform, -1)) {
                // Row 3 is the bone's position and row 0 its X axis; an X axis of (0, 1) gives
                // atan2(1, 0), about 1.57.
                effect.m_physics.SetPosition(fpVector2(transform.At(3, 0), transform.At(3, 1)));
                if (!definition.m_ignoreRotation) {
                    effect.m_angle = std::atan2(transform.At(0, 1), transform.At(0, 0));
                }
                return;
            }
            if (definition.m_requireBone) {
                m_simulator.GetEntitySimulator().RemoveEntity(effect, 0);
                return;
            }
            // Forgetting the missing bone sends later updates straight to the target's position,
            // without another search.
            effect.m_bone = mapped_const_string_ref();
        }
    } else if (bone == kMuzzleBone) {
        if (Actor* actor = m_world.FindActor(effect.m_target)) {
            // Shown only while its actor takes aim, and gone with the shot.
            if (!actor->m_aim.m_aiming || actor->m_shotsFired > 0) {
                effect.m_suspended = true;
                return;
            }
            // Taking aim again replays the effect from its start. The flag is then down, so the
            // restart is not repeated on each update of the same aim.
            if (effect.m_suspended) {
                effect.m_suspended = false;
                effect.m_ended = false;
                effect.m_restart = true;
            }
            effect.m_physics.SetPosition(actor->GetMuzzlePosition());
            if (!definition.m_ignoreRotation) {
                effect.m_angle = actor->GetAimAngle();
            }
            return;
        }
    }

    const Entity* target = m_world.FindEntity(effect.m_target);
    if (target == nullptr) {
        // The target is gone: the effect stays and winds down where it is.
        DetachEffect(effect, true);
        return;
    }
    fpVector2 position = target->m_physics.GetPosition();
    if (definition.m_center) {
        // The bounds are relative to the position: at (10, 5) with bounds x -1, y 0, w 4, h 2 the
        // centre is (11, 6).
        const fpRect& bounds = target->m_physics.m_bounds;
        position += fpVector2(bounds.x + bounds.w * 0.5f, bounds.y + bounds.h * 0.5f);
    }
    effect.m_physics.SetPosition(position);
    if (!definition.m_ignoreRotation) {
        effect.m_angle = target->m_physics.GetAngle();
    }
}

} // namespace zov
