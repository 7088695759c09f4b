/*
 * Runs a close attack as a timed sequence spread over frames. Selecting it fills the target list
 * from the actor's melee contacts, and each selected frame turns the actor to the chosen target
 * until one is confirmed, which starts the punch. Perform then counts the timer down, lands the
 * blow, waits for the animation and strikes again, moves on to the next target or finishes. The
 * timer and the pending flag carry a blow from frame to frame, and the set of struck ids keeps
 * surround mode from choosing a target twice. OnEnd has to clear them, because CanUse refuses
 * while the timer is above 0.
 */
#include "ActionMelee.h"

#include "AIScoring.h"
#include "ActionDefinition.h"
#include "Actor.h"
#include "ActorBarkSimulator.h"
#include "ActorDefinition.h"
#include "ActorSimulator.h"
#include "BehaviorMachine.h"
#include "DamageInfo.h"
#include "EntitySimulator.h"
#include "FrameTime.h"
#include "GameObjectSimulator.h"
#include "HitResult.h"
#include "LocalizationHandler.h"
#include "MaterialDefinition.h"
#include "Matrix4x3.h"
#include "Random.h"
#include "RigidCharacterSimulator.h"
#include "Simulator.h"
#include "TutorialSimulator.h"
#include "UserInput.h"
#include "WorldState.h"
#include "WorldTextSimulator.h"
#include "mapped_const_string_ref.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

namespace zov {

namespace {

// The difficulty's damage factor, which the stat rebuild keeps on the actor's melee block.
float MeleeDamageMultiplier(const ActorDefinition& definition)
{
    // A definition without a melee entry leaves the damage unscaled.
    const auto entry = definition.m_damage.find(ActorDefinition::MeleeDamageName());
    return entry != definition.m_damage.end() ? entry->second.m_damageMultiplier : 1.0f;
}

// Half away from zero, saturating: amounts and factors come from data.
int32_t MeleeRound(double value)
{
    // Clamped while still a double, since casting a value outside the int32 range would be
    // undefined. 22.5 becomes 23 and -22.5 becomes -23.
    return static_cast<int32_t>(std::clamp(std::round(value), static_cast<double>(INT32_MIN),
                                           static_cast<double>(INT32_MAX)));
}

// Where the blow comes from: the attacking bone, else the attacker's middle.
fpVector2 MeleeHitPosition(const WorldState& world, const Actor& attacker)
{
    const mapped_const_string_ref& bone = attacker.GetActorDefinition().m_meleeAttackBone;
    Matrix4x3 transform;
    if (world.m_characterSimulator != nullptr && !bone.empty() &&
        world.m_characterSimulator->FindPoint(attacker.m_id, bone.c_str(), transform, -1)) {
        // Elements 9 and 10 are read as the x and y of the bone's position.
        return fpVector2(transform.m[9], transform.m[10]);
    }
    return attacker.m_physics.GetBoundsCentre();
}

} // namespace

ActionMelee::ActionMelee(std::shared_ptr<const ActionDefinition> definition) : Action(std::move(definition))
{
    // At a load factor of 1, 16 buckets take 16 struck ids before the set has to grow.
    m_hitTargets.max_load_factor(1.0f);
    m_hitTargets.rehash(16);
}

ActionMelee::~ActionMelee() = default;

bool ActionMelee::CanUse(ActorContext& context)
{
    if (!Action::CanUse(context)) {
        return false;
    }
    // A blow on its way: the same use is still going on.
    if (m_attackTimer > 0.0f) {
        // Cleared so that the text of an earlier refusal is not shown for a blow that is merely
        // under way.
        m_feedbackText.clear();
        return false;
    }
    if (!GetDefinition().m_properties.GetBool("RequireMeleeTargets", false)) {
        return true;
    }
    // A missing simulator counts as having no neighbours, so an action that requires melee targets
    // is then refused.
    if (context.simulator != nullptr &&
        context.simulator->GetActorSimulator().HasAdjacentActors(*context.actor, context.tile, true)) {
        return true;
    }
    m_feedbackText = LocalizationHandler::GetTextOrKey("action_disabled_melee_only_feedback");
    return false;
}

void ActionMelee::OnSelect(ActionContext& context)
{
    Actor& actor = *context.actor;
    m_currentTargetId = 0;
    m_hitTargets.clear();
    // Blows beyond the first: a value of 2 means three strikes on the same target.
    m_extraAttacksLeft = GetDefinition().m_properties.GetInt("ExtraAttacks", 0);
    BuildTargets(actor.m_meleeContacts, context);
    if (m_targetIds.empty()) {
        return;
    }
    if (context.simulator != nullptr) {
        context.simulator->GetTutorialSimulator().TryShowModifierPopups(actor);
    }
    // Read from the actor's definition, unlike "ExtraAttacks", which belongs to the action's. With
    // no target in the list this point is not reached.
    if (actor.GetActorDefinition().m_properties.GetBool("MeleeSurround", false)) {
        SetMode(true, false);
    }
}

bool ActionMelee::HandleInput(UserInput& input, ActionContext& context)
{
    // No frame time is handed to this call, so a default one is passed on.
    return HandleTargetInput(input, context, FrameTime{});
}

void ActionMelee::Confirm(ActionContext& context)
{
    // Takes the target from the actor's AI order instead of the cursor; UpdateSelected starts the
    // attack once it sees a confirmed id.
    SetSelection(context.actor->m_aiOrder.targetId, true);
}

void ActionMelee::OnActionButton(ActionContext& context)
{
    ConfirmAtCursor(context);
}

void ActionMelee::UpdateSelected(const FrameTime& /*time*/, ActionContext& context)
{
    m_currentTargetId = GetSelectedId();
    // An id of 0 means nothing is selected. The automatic pick is read on the next call, so facing
    // and attacking start a frame later at the earliest.
    if (m_currentTargetId == 0) {
        AutoSelect(context);
        return;
    }
    // Turning comes before the attack starts, because LandBlow derives the impulse from the
    // facing. A target that has vanished leaves the facing as it is.
    if (const GameObject* target = context.world->FindGameObject(m_currentTargetId)) {
        FaceTarget(*context.actor, *target);
    }
    if (GetConfirmedId() != 0) {
        StartAttack(context);
        context.done = true;
    }
}

void ActionMelee::Perform(const FrameTime& time, ActionContext& context)
{
    Actor& actor = *context.actor;
    // One blow per attack: a timer that runs out exactly at 0 would otherwise pass the
    // "from at least 0 to at most 0" test on two frames.
    m_attackTimer -= time.m_step;
    // With a delay of 0.25 and steps of 0.125 the timer reaches 0 on the second frame and the blow
    // lands; on the third it is -0.125, but the flag is down and nothing lands again.
    if (m_blowPending && m_attackTimer <= 0.0f) {
        m_blowPending = false;
        LandBlow(context);
    }

    // The attack is over when both the punch state has been left and the timer has run out.
    // Testing the animation alone could start the next punch before this blow has landed.
    if (actor.CheckAnimationState("MeleePunch") != 1 && m_attackTimer <= 0.0f) {
        WorldState& world = *context.world;
        // The lookup is for actors, so a target that is another kind of object gets no extra
        // attacks.
        if (m_extraAttacksLeft > 0 && world.FindActor(m_currentTargetId) != nullptr) {
            --m_extraAttacksLeft;
            StartAttack(context);
            return;
        }
        if (m_surround) {
            // With targets 4, 7 and 9 and a first attack on 7, this goes on to 4 and then 9. Ids
            // already struck or no longer in the world are passed over, and each new target gets
            // the full number of extra attacks. Returning without setting done keeps Perform
            // running for the new punch.
            for (const uint32_t id : m_targetIds) {
                const GameObject* next = m_hitTargets.contains(id) ? nullptr : world.FindGameObject(id);
                if (next == nullptr) {
                    continue;
                }
                m_currentTargetId = id;
                m_extraAttacksLeft = GetDefinition().m_properties.GetInt("ExtraAttacks", 0);
                FaceTarget(actor, *next);
                StartAttack(context);
                return;
            }
        }
        // Nobody is left to strike, so aiming ends together with the action.
        actor.m_aim.m_aiming = false;
        context.done = true;
    } else if (m_attackTimer < kPunchOverrun) {
        // The punch animation should have ended long ago.
        actor.SignalAnimation("done");
    }
}

void ActionMelee::OnEnd(ActionContext& context)
{
    m_currentTargetId = 0;
    m_extraAttacksLeft = 0;
    m_hitTargets.clear();
    // A use cut short keeps no blow pending, or the action would stay refused for good.
    m_attackTimer = 0.0f;
    m_blowPending = false;
    ResetCursor(context);
}

void ActionMelee::StartAttack(ActionContext& context)
{
    // A delay of 0 still lands through Perform, on its next call, since the timer is tested there
    // after the step is subtracted.
    context.actor->SignalAnimation("punch");
    m_attackTimer = context.actor->GetActorDefinition().m_meleeAttackDelay;
    m_blowPending = true;
}

void ActionMelee::LandBlow(ActionContext& context)
{
    Actor& attacker = *context.actor;
    WorldState& world = *context.world;
    Simulator* simulator = context.simulator;
    // Recorded before the lookup and the dodge, so a target that vanished or dodged also counts as
    // struck and surround mode does not return to it.
    m_hitTargets.insert(m_currentTargetId);
    GameObject* target = world.FindGameObject(m_currentTargetId);
    if (target == nullptr) {
        return;
    }
    if (target->IsActor()) {
        Actor& defender = static_cast<Actor&>(*target);
        const ActorDefinition& defence = defender.GetActorDefinition();
        Random* random = GetGlobalRandom();
        // The random number is drawn only for a defender that can dodge. With a chance of 0.25 a
        // draw of 0.1 dodges and 0.6 does not; without a generator nobody dodges.
        const bool dodged = defence.m_dodgeMelee > 0.0f && random != nullptr && random->NextFloat() < defence.m_dodgeMelee;
        if (dodged) {
            world.PlaySoundAtEntity(InternString("evade_01"), defender, 1.0f, 1.0f);
            if (simulator != nullptr) {
                simulator->GetWorldTextSimulator().ShowAboveEntity(defender, "modifier_positive",
                                                                    LocalizationHandler::GetTextOrKey("melee_dodged"));
                simulator->GetActorSimulator().GetBarks().BarkDodged(defender);
            }
        }
        // Placed before the dodge returns, so a defender that evades still hurts the attacker. The
        // defender is named as the source of this damage.
        if (defence.m_meleeReturnDamage > 0 && simulator != nullptr) {
            DamageInfo back;
            back.m_amount = defence.m_meleeReturnDamage;
            back.m_canCrit = false;
            DamageSource source;
            source.attackerId = static_cast<int32_t>(defender.m_id);
            source.position = attacker.m_physics.GetBoundsCentre();
            simulator->GetGameObjectSimulator().ApplyDamage(static_cast<int32_t>(attacker.m_id), back, source, 0);
        }
        // A dodged blow ends here, without the attack sound, hit effect or damage below.
        if (dodged) {
            return;
        }
    }

    const ActorDefinition& definition = attacker.GetActorDefinition();
    DamageSource source;
    source.attackerId = static_cast<int32_t>(attacker.m_id);
    // Scaled per component, so the push follows the facing: a force of (200, 50) with a facing of
    // (-1, 1) gives (-200, 50).
    source.impulse = fpVector2(definition.m_meleeAttackForce.x * attacker.m_facing.x,
                               definition.m_meleeAttackForce.y * attacker.m_facing.y);
    source.bodyPart = "Head";
    source.position = MeleeHitPosition(world, attacker);
    if (!definition.m_meleeSound.empty()) {
        world.PlaySoundAt(definition.m_meleeSound, source.position, 1.0f, 1.0f);
    }
    const mapped_const_string_ref& material = target->GetDefinition().m_material;
    // An object with no material, or one the table does not know, gets no hit effect but still
    // takes the damage.
    const MaterialDefinition* materialDefinition =
        material.empty() ? nullptr : MaterialDefinition::GetTable().Find(material.c_str());
    if (materialDefinition != nullptr && simulator != nullptr) {
        const mapped_const_string_ref effect = materialDefinition->GetHitEffect(InternString("melee"));
        if (!effect.empty()) {
            // The effect appears at the middle of the target and gets the angle of the attacker's
            // facing: 0 for (1, 0), pi for (-1, 0).
            simulator->GetEntitySimulator().SpawnEffect(target->m_physics.GetBoundsCentre(), effect.c_str(), false,
                                                        std::atan2(attacker.m_facing.y, attacker.m_facing.x), 0.0f);
        }
    }

    DamageInfo damage = GetDamage(attacker, "Melee");
    // The factor applies to the base amount alone: 15 at 1.5 becomes 23, and the random extra is
    // added afterwards, unscaled.
    damage.m_amount = MeleeRound(static_cast<double>(damage.m_amount) * MeleeDamageMultiplier(definition));
    if (damage.m_amountExtra > 0) {
        if (Random* random = GetGlobalRandom()) {
            // The bound passed is the extra plus one, 5 for an extra of 4. Lowering it to
            // INT32_MAX - 1 first keeps that addition from overflowing, and the sum is made in 64
            // bits for the same reason.
            const int64_t sum = static_cast<int64_t>(damage.m_amount) + random->NextInt(std::min(damage.m_amountExtra, INT32_MAX - 1) + 1);
            damage.m_amount = static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
        }
    }
    damage.m_canCrit = false;
    if (simulator != nullptr) {
        simulator->GetGameObjectSimulator().ApplyDamage(static_cast<int32_t>(target->m_id), damage, source, 0);
    }
}

void ActionMelee::FaceTarget(Actor& actor, const GameObject& target)
{
    // Only the horizontal sign is flipped. A target straight above or below (dx of 0) leaves the
    // actor as it stands.
    const float dx = target.m_physics.GetPosition().x - actor.m_physics.GetPosition().x;
    if ((dx > 0.0f && actor.m_facing.x < 0.0f) || (dx < 0.0f && actor.m_facing.x > 0.0f)) {
        actor.m_facing.x = -actor.m_facing.x;
    }
}

} // namespace zov
