/*
 * Aims and fires the actor's weapon freely, for the player by pointer, stick or keys and for the
 * AI by a planned angle. OnSelect resets the shot state, HandleInput gathers aim input, and
 * UpdateSelected applies it, waits for the aim pose and fires the first shot once a fire request
 * is pending. Perform then runs the rest of a burst and decides whether the action repeats, and
 * OnEnd restores the actor. The aim state lives on the actor, the burst plan and request age in
 * the action.
 */
#include "ActionFreeFire.h"

#include "ActionDefinition.h"
#include "Actor.h"
#include "ActorActionSimulator.h"
#include "ActorAimingSimulator.h"
#include "ActorBarkSimulator.h"
#include "ActorDefinition.h"
#include "ActorModifierSimulator.h"
#include "ActorSimulator.h"
#include "AimRig.h"
#include "ArchiveIO.h"
#include "BehaviorMachine.h"
#include "Effect.h"
#include "EntitySimulator.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "LocalizationHandler.h"
#include "IUserInterface.h"
#include "MenuDefinition.h"
#include "PerkData.h"
#include "ProjectileSimulator.h"
#include "Random.h"
#include "RigidCharacterSimulator.h"
#include "SequenceQueue.h"
#include "SettingsHandler.h"
#include "SimplexNoise.h"
#include "Simulator.h"
#include "TacticsCamera.h"
#include "TutorialSimulator.h"
#include "UserInput.h"
#include "WeaponDefinition.h"
#include "WorldState.h"
#include "mapped_const_string_ref.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace zov {

namespace {

// Used as the age of a fire request that does not exist: adding time leaves it infinite, so it
// never passes the timeout test.
constexpr float kFreeFireInfinity = std::numeric_limits<float>::infinity();
constexpr float kFreeFirePi = 3.1415927f;
// Beyond this the stick's average aim is too steep to turn the actor round: it mirrors.
constexpr float kFreeFireStickTurnLimit = 1.0707964f;
// Stick deflection below this counts as rest; UpdateStickAim also measures its speed from here, so
// movement starts at the slowest rate.
constexpr float kFreeFireStickDeadZone = 0.1f;
// Most key-hold time, in seconds, that is accumulated; UpdatePlayerAim reaches its top factor of 3
// there.
constexpr float kFreeFireKeyRampMax = 0.5f;
constexpr float kFreeFireKeyRampKnee = 0.13f;
// World distance from the view's edge at which a dragged aim point starts to pan the camera.
constexpr float kFreeFireEdgeMargin = 100.0f;
constexpr float kFreeFireEdgePanSpeed = 1000.0f;
constexpr float kFreeFireAimPointDistance = 500.0f;

bool FreeFireIsPlayer(const ActionContext& context)
{
    return std::strcmp(context.actor->m_faction.c_str(), context.world->GetPlayerFaction().c_str()) == 0;
}

float FreeFireClampAim(float angle)
{
    return std::clamp(angle, -ActionFreeFire::kAimLimit, ActionFreeFire::kAimLimit);
}

} // namespace

ActionFreeFire::ActionFreeFire(std::shared_ptr<const ActionDefinition> definition) : Action(std::move(definition))
{
    m_weaponOverride = GetDefinition().m_properties.GetString("Weapon", std::string());
}

ActionFreeFire::~ActionFreeFire() = default;

// The first name set wins: the action's override, the actor's temporary weapon, the actor's own
// override, then its definition's weapon. A name that is not in the table gives null and does not
// fall through to the next one.
const WeaponDefinition* ActionFreeFire::FindWeapon(const Actor& actor) const
{
    if (!m_weaponOverride.empty()) {
        return WeaponDefinition::GetTable().Find(std::string_view(m_weaponOverride));
    }
    mapped_const_string_ref name = actor.m_temporaryWeapon;
    if (name.empty()) {
        name = actor.m_weaponOverride.empty() ? actor.GetActorDefinition().m_weapon : actor.m_weaponOverride;
    }
    return WeaponDefinition::GetTable().Find(name);
}

bool ActionFreeFire::CanUse(ActorContext& context)
{
    if (!Action::CanUse(context)) {
        return false;
    }
    Actor& actor = *context.actor;
    const WeaponDefinition* weapon = FindWeapon(actor);
    // The tests run in order and the first that fails supplies the text, so the weapon pointer is
    // known to be set by the time m_moveAndShoot is read.
    const char* refusal = nullptr;
    if (weapon == nullptr) {
        refusal = "action_disabled_generic_feedback";
    } else if (context.moved && !weapon->m_moveAndShoot) {
        refusal = "action_disabled_move_and_shoot_feedback";
    } else if (context.simulator != nullptr &&
               context.simulator->GetActorSimulator().HasAdjacentActors(actor, context.tile, true)) {
        refusal = "action_disabled_melee_feedback";
    } else if (ActorModifierSimulator::HasModifier(actor, "blind")) {
        refusal = "action_disabled_blinded_feedback";
    }
    if (refusal != nullptr) {
        m_feedbackText = LocalizationHandler::GetTextOrKey(refusal);
        return false;
    }
    return true;
}

void ActionFreeFire::OnSelect(ActionContext& context)
{
    Actor& actor = *context.actor;
    ActorSimulator& actors = context.simulator->GetActorSimulator();
    m_waitingForAim = true;
    m_reaim = false;
    // Drops a press left from an earlier use, which could otherwise fire as soon as the pose is
    // reached.
    m_fireRequestAge = kFreeFireInfinity;

    actor.m_aim.m_shot = ActorShotRecord{};
    actor.m_aim.m_shot.ammo = actors.GetAmmoCapacity(actor);
    if (!m_weaponOverride.empty()) {
        actors.SetTemporaryWeapon(actor, m_weaponOverride);
    }
    actor.m_aim.m_waitingForAim = true;
    actor.m_shotsFired = 0;
    actor.m_aim.m_aiming = true;
    actor.m_aim.m_aimTimer = 0.0f;
    if (m_classChanged) {
        context.world->m_tacticsCamera.m_resetAimFilter = true;
    }
    m_muzzleEffect = GetDefinition().m_properties.GetString("MuzzleEffect", std::string());
    if (context.simulator != nullptr) {
        TutorialSimulator& tutorials = context.simulator->GetTutorialSimulator();
        tutorials.TryShowModifierPopups(actor);
        if (FindPerkOfClass(actor, "flanker") != nullptr) {
            tutorials.TryShowActorPopup(actor, "ability_flanker");
        }
    }
    ShowAimGuide(context);
    const WeaponDefinition* weapon = FindWeapon(actor);
    if (weapon != nullptr) {
        // The perform hooks run before the first shot: the flanker's split must see
        // this weapon's projectiles, not the previous shot's.
        actor.m_aim.m_shotProjectileCount = std::max(weapon->m_projectileCount, 1);
    }
    // The second use of a charged weapon starts with the charge already held and does not repeat
    // the aim sound.
    if (weapon != nullptr && !weapon->m_aimSound.empty() && !actor.m_aim.m_chargeHeld) {
        context.world->PlaySoundAtEntity(weapon->m_aimSound, actor, 1.0f, 1.0f);
    }
    if (m_classChanged) {
        ResetAimPoint(context);
    }
    // Only the player's crew are told; the popup itself refuses other actors.
    if (weapon != nullptr && !weapon->m_moveAndShoot && context.simulator != nullptr) {
        context.simulator->GetTutorialSimulator().TryShowActorPopup(actor, "sniper_no_move_shoot");
    }
}

// Puts the aim point on the present aim line, 500 units from the pivot at rig height: at angle 0
// it lies 500 to the right. A point already marked as set is kept, so the player's choice survives
// a new selection.
void ActionFreeFire::ResetAimPoint(ActionContext& context) const
{
    Actor& actor = *context.actor;
    if (actor.m_aim.m_aimPointSet) {
        return;
    }
    const float angle = actor.NormalizeAimAngle(actor.m_aim.m_targetAimAngle);
    const fpVector2 pivot = OffsetUpward(actor.m_physics.GetPosition(), actor.m_aimRig.height);
    actor.m_aim.m_aimPoint = fpVector2(pivot.x + kFreeFireAimPointDistance * std::cos(angle),
                                       pivot.y + kFreeFireAimPointDistance * std::sin(angle));
}

bool ActionFreeFire::CanPointerAim(ActionContext& context) const
{
    // The big map coming up or going takes the pointer; so does a running sequence.
    if (context.simulator != nullptr) {
        const IUserInterface& ui = context.simulator->GetUserInterface();
        if (ui.IsMiniMapShown() && !ui.IsMiniMapReady()) {
            return false;
        }
    }
    if (HasUnfinishedSequence(context.world->m_sequenceQueue)) {
        return false;
    }
    // This menu setting allows pointer aiming with other input devices too; the map and sequence
    // tests above still come first.
    if (GetDefaultMenuDefinition().m_alwaysShowAimGizmo) {
        return true;
    }
    return m_usingMouseAndKeyboard;
}

void ActionFreeFire::ShowAimGuide(ActionContext& context) const
{
    context.simulator->GetActorSimulator().GetAiming().EnsurePreview(*context.actor);
}

void ActionFreeFire::RemoveMuzzleEffect(ActionContext& context)
{
    // The id is cleared after removal, so Perform can call this every update and OnEnd once more
    // without removing another entity.
    if (m_muzzleEffectId != 0) {
        context.simulator->GetEntitySimulator().RemoveEntityById(m_muzzleEffectId, 0);
        m_muzzleEffectId = 0;
    }
}

void ActionFreeFire::NextBurstAngle(ActionContext& context)
{
    if (m_burstIndex < static_cast<int32_t>(m_burstAngles.size())) {
        m_burstTargetAngle = m_burstAngles[static_cast<size_t>(m_burstIndex)];
        // A zero interval jumps at the next shot anyway; no speed is needed to glide.
        m_burstAngleSpeed =
            m_burstTimer > 0.0f ? (m_burstTargetAngle - context.actor->m_aim.m_aimAngle) / m_burstTimer : 0.0f;
        ++m_burstIndex;
    }
}

// Only an AI actor whose current order is a fire order names a target; otherwise the id is 0.
uint32_t ActionFreeFire::GetFireTargetId(ActionContext& context) const
{
    const Actor& actor = *context.actor;
    if (FreeFireIsPlayer(context)) {
        return 0;
    }
    return actor.m_aiOrder.kind == kAIOrderFire ? actor.m_aiOrder.targetId : 0;
}

DamageInfo ActionFreeFire::GetShotDamage(ActionContext& /*context*/) const
{
    return GetDefinition().m_damage;
}

void ActionFreeFire::ClearAimInput()
{
    m_keyAim = 0.0f;
    m_stickAim = fpVector2(0.0f, 0.0f);
}

// Collects the input for the next UpdateSelected and moves the aim handle at once. Returns true
// when a tap or a drag used the pointer; stick and key aim alone return false. The input fields
// are cleared first because the values below are added up.
bool ActionFreeFire::HandleInput(UserInput& input, ActionContext& context)
{
    Actor& actor = *context.actor;
    WorldState& world = *context.world;
    m_usingMouseAndKeyboard = input.GetDeviceType() == InputDeviceMouseAndKeyboard;
    ClearAimInput();
    m_edgePan = fpVector2(0.0f, 0.0f);

    // Four analogue directions form one vector with y growing downwards, so move_up subtracts.
    if (SettingsHandler::ReadBool("Game.DirectAim")) {
        if (input.IsAnalogue("move_down")) {
            m_stickAim.y += input.GetValue("move_down");
        }
        if (input.IsAnalogue("move_up")) {
            m_stickAim.y -= input.GetValue("move_up");
        }
        if (input.IsAnalogue("move_right")) {
            m_stickAim.x += input.GetValue("move_right");
        }
        if (input.IsAnalogue("move_left")) {
            m_stickAim.x -= input.GetValue("move_left");
        }
    }
    // Without stick aim, left and right only turn the actor, while up and down fill m_keyAim,
    // positive for down.
    if (m_stickAim.Length() < kFreeFireStickDeadZone) {
        m_stickAim = fpVector2(0.0f, 0.0f);
        if (input.IsDown("move_left")) {
            actor.m_facing.x = -1.0f;
        }
        if (input.IsDown("move_right")) {
            actor.m_facing.x = 1.0f;
        }
        for (const auto& [name, sign] : {std::pair{"move_down", 1.0f}, std::pair{"move_up", -1.0f}}) {
            if (input.IsAnalogue(name)) {
                const float value = input.GetValue(name);
                // Squaring gives fine control at small deflections: half way yields 0.375 and full
                // 1.5, against 1 for a plain key.
                m_keyAim += value * value * 1.5f * sign;
            } else if (input.IsDown(name)) {
                m_keyAim += sign;
            }
        }
    }

    const PointerState& pointer = input.GetPointerState();
    const fpVector2 p = world.m_tacticsCamera.m_view.ScreenToWorld(pointer.GetPosition());
    const bool mouseControl = GetDefaultMenuDefinition().m_aimMouseControl;
    // Only a click starts the delay; restarting it here, every update of a pointer aim,
    // would keep it from ever running out.
    if (mouseControl && world.m_actionDelay > 0.0f) {
        world.m_tacticsCamera.m_aimHandleShown = CanPointerAim(context);
        if (!world.m_tacticsCamera.m_aimHandleShown && !actor.m_aim.m_aimPointSet) {
            ResetAimPoint(context);
        }
    }

    ActorAimingSimulator& aiming = context.simulator->GetActorSimulator().GetAiming();
    bool used = false;
    if (world.m_tacticsCamera.m_aimHandleShown) {
        if (!pointer.IsDown()) {
            actor.m_aim.m_aimDragging = false;
        }
        const float radius = kAimHandleRadius * actor.m_aim.m_aimHandleScale;
        const bool hovered = (p - actor.m_aim.m_aimPoint).LengthSquared() < radius * radius;
        world.m_tacticsCamera.m_aimHandleHovered = hovered && !GetDefaultMenuDefinition().m_noAimGizmoMouseHover;
        // A tap on the handle presses the action button instead of moving the aim. It returns
        // here, before the tap branch at the end could place the handle anew.
        if (pointer.IsTap() && hovered) {
            context.simulator->GetActorSimulator().GetActions().PressCurrentActionButton(actor);
            return true;
        }
        if (pointer.WasPressed() && !actor.m_aim.m_aimDragging && hovered) {
            // Remembers where the handle was gripped: pressed 10 units right of its centre, it
            // stays 10 units left of the pointer and does not jump.
            actor.m_aim.m_aimGrabOffset = p - actor.m_aim.m_aimPoint;
            actor.m_aim.m_aimPointSet = true;
            actor.m_aim.m_aimDragging = true;
            m_lastPointerWorld = p;
        }
        if (actor.m_aim.m_aimDragging) {
            world.m_tacticsCamera.m_manualCamera = true;
            actor.m_aim.m_aimPoint = p - actor.m_aim.m_aimGrabOffset;
            const fpRect& view = world.m_tacticsCamera.m_view.m_visibleRect;
            const float left = view.x + kFreeFireEdgeMargin;
            const float top = view.y + kFreeFireEdgeMargin;
            const float right = view.x + view.w - kFreeFireEdgeMargin;
            const float bottom = view.y + view.h - kFreeFireEdgeMargin;
            const fpVector2& point = actor.m_aim.m_aimPoint;
            // The largest overshoot past the four sides of the inner rectangle, or 0 inside it. A
            // point 40 units beyond the right side gives 40, which pans at 0.4 of full strength;
            // from 100 units on the strength is 1.
            const float beyond = std::max({left - point.x, point.x - right, top - point.y, point.y - bottom, 0.0f});
            if (beyond > 0.0f) {
                const fpVector2 centre((left + right) * 0.5f, (top + bottom) * 0.5f);
                fpVector2 away = point - centre;
                const float length = away.Length();
                // A view small enough to put the point on the centre would otherwise divide by
                // zero.
                away = length > 0.0f ? away * (1.0f / length) : fpVector2(0.0f, 0.0f);
                m_edgePan = away * std::clamp(beyond / kFreeFireEdgeMargin, 0.0f, 1.0f);
            }
            aiming.AimAt(actor, actor.m_aim.m_aimPoint);
            used = true;
        }
    }
    // A tap away from the handle brings the handle there and starts a drag with no grip offset.
    // The started action delay also lets the block above re-evaluate whether the handle is shown.
    if (pointer.IsTap() && CanPointerAim(context)) {
        world.m_tacticsCamera.m_manualCamera = true;
        world.m_tacticsCamera.m_aimHandleShown = true;
        actor.m_aim.m_aimPoint = p;
        actor.m_aim.m_aimGrabOffset = fpVector2(0.0f, 0.0f);
        actor.m_aim.m_aimPointSet = true;
        actor.m_aim.m_aimDragging = true;
        m_lastPointerWorld = p;
        world.StartActionDelay();
        aiming.AimAt(actor, actor.m_aim.m_aimPoint);
        return true;
    }
    return used;
}

void ActionFreeFire::OnActionButton(ActionContext& context)
{
    if (context.actor->m_aim.m_aiming) {
        // The request stays valid for kFireRequestTimeout seconds, so a press made shortly before
        // the aim pose is reached still fires.
        m_fireRequestAge = 0.0f;
    }
}

// Turns the actor towards the angle that was decided earlier: the one stored when the charge was
// taken up, or else the AI order's. The angle is split into a facing and an angle relative to it,
// and m_aimTurning marks the turn as under way.
void ActionFreeFire::Confirm(ActionContext& context)
{
    Actor& actor = *context.actor;
    const float angle = actor.m_aim.m_chargeHeld ? actor.m_aim.m_chargedAimAngle : actor.m_aiOrder.aimAngle;
    fpVector2 facing = actor.m_facing;
    float bodyAngle = actor.m_aim.m_targetAimAngle;
    ActorAimingSimulator::SplitAimAngle(actor, facing, bodyAngle, angle);
    actor.m_facing.x = facing.x;
    actor.m_aim.m_targetAimAngle = bodyAngle;
    actor.m_aim.m_aimTurning = true;
}

// Moves the target angle towards the smoothed stick direction at a limited speed. The stick angle
// is split into a side and an angle on that side, so the average is not disturbed by the jump of
// atan2 at the left.
void ActionFreeFire::UpdateStickAim(float dt, ActionContext& context)
{
    Actor& actor = *context.actor;
    WorldState& world = *context.world;
    const float oldFacing = actor.m_facing.x;
    fpVector2 side = actor.m_facing;
    float g = 0.0f;
    ActorAimingSimulator::SplitAimAngle(actor, side, g, std::atan2(m_stickAim.y, m_stickAim.x));
    m_stickAngles.Push(g);
    float average = m_stickAngles.GetAverage();
    const float newSide = side.x < 0.0f ? -1.0f : 1.0f;
    const float currentSide = actor.m_facing.x < 0.0f ? -1.0f : 1.0f;
    if (newSide != currentSide) {
        // Near the vertical the side flips with the slightest wobble. The actor turns only when
        // the average is flatter than the limit and the stick points more than 0.25 towards the
        // new side.
        if (std::fabs(average) < kFreeFireStickTurnLimit) {
            if (m_stickAim.x * newSide > 0.25f) {
                actor.m_facing.x = newSide;
                // The stored samples belong to the old side; kept, they would pull the average
                // away after the turn.
                m_stickAngles.Clear();
                m_stickAngles.Push(g);
            }
        } else {
            // Expresses the angle from the side the actor keeps: 1.3 becomes about 1.84, just past
            // the vertical. The clamp at the end then holds the aim at its steepest on this side.
            average = average < 0.0f ? -kFreeFirePi - average : kFreeFirePi - average;
        }
    }
    world.m_tacticsCamera.m_stickAimHold = 0.5f;

    const float target = actor.m_aim.m_targetAimAngle;
    const float distance = std::fabs(average - target);
    // Speed grows with the distance left: 0.15 radians give 0.375, 0.3 give 2.2, and from about
    // 0.95 on the cap of 6 applies. The quadratic fall near the target lets the aim settle softly.
    const float factor = distance < 0.3f ? (distance / 0.3f) * (distance / 0.3f) * 1.5f
                                         : std::min(6.0f, (distance - 0.3f + 1.0f) * (distance - 0.3f + 1.0f) * 2.2f);
    // Maps a stick length of 0.1 to 0 and 1.0 to 1; the step then uses between 0.2 and 1.0 of the
    // factor.
    const float deflection = std::clamp((m_stickAim.Length() - kFreeFireStickDeadZone) / 0.9f, 0.0f, 1.0f);
    const float step = (0.2f + 0.8f * deflection) * factor * dt;
    float next = average;
    // A step as long as the distance lands on the average itself, so the aim cannot overshoot and
    // swing back.
    if (step < distance) {
        next = target + (average > target ? step : -step);
    }
    actor.m_aim.m_targetAimAngle = FreeFireClampAim(next);
    if (std::fabs(actor.m_facing.x - oldFacing) > 1e-5f) {
        world.m_tacticsCamera.m_resetAimFilter = true;
    }
}

// Applies the gathered input to the target angle, then derives the visible angle from it. Edge
// panning comes first and moves the dragged aim point along with the camera, so the handle keeps
// its place in the view.
void ActionFreeFire::UpdatePlayerAim(float dt, ActionContext& context)
{
    Actor& actor = *context.actor;
    WorldState& world = *context.world;
    world.m_tacticsCamera.m_cameraOffset += m_edgePan * (kFreeFireEdgePanSpeed * dt);
    if (actor.m_aim.m_aimDragging) {
        actor.m_aim.m_aimPoint += m_edgePan * (kFreeFireEdgePanSpeed * dt);
    }
    if (m_stickAim.x != 0.0f || m_stickAim.y != 0.0f) {
        UpdateStickAim(dt, context);
    } else {
        m_aimSensitivity = SettingsHandler::ReadFloat("Game.AimSensitivity");
        if (m_keyAim != 0.0f) {
            actor.m_aim.m_keyAimRamp = std::min(actor.m_aim.m_keyAimRamp + dt, kFreeFireKeyRampMax);
        } else {
            // The ramp falls three times as fast as it builds, so a key pressed again quickly
            // resumes with part of its speed.
            actor.m_aim.m_keyAimRamp = std::max(actor.m_aim.m_keyAimRamp - 3.0f * dt, 0.0f);
        }
        const float ramp = actor.m_aim.m_keyAimRamp;
        float factor = 0.0f;
        if (ramp >= kFreeFireKeyRampKnee) {
            // The factor rises with the square up to the knee and linearly after it: 0.065 seconds
            // give 0.25, 0.13 give 1 and 0.5 give 3. Both parts meet at 1, so the speed does not
            // jump.
            factor = (ramp - kFreeFireKeyRampKnee) * 2.0f / 0.37f + 1.0f;
        } else {
            const float rise = std::clamp(ramp / kFreeFireKeyRampKnee, 0.0f, 1.0f);
            factor = rise * rise;
        }
        // The added 0.4 keeps the keys working at a sensitivity of 0.
        actor.m_aim.m_targetAimAngle =
            FreeFireClampAim(actor.m_aim.m_targetAimAngle + (m_aimSensitivity + 0.4f) * m_keyAim * factor * dt);
    }

    float sway = 0.0f;
    const ActorDefinition& definition = actor.GetActorDefinition();
    if (definition.m_aimShakeAmplitude > 0.0f && definition.m_aimShakeFrequency > 0.0f) {
        const GameContext* game = world.GetContext();
        const double clock = game != nullptr ? game->m_gameClock : 0.0;
        const float noise = SimplexNoise01(static_cast<float>(definition.m_aimShakeFrequency * clock));
        // Maps noise from 0..1 to -1..1: 0.5 gives no sway and 0.75 half the amplitude.
        sway = definition.m_aimShakeAmplitude * (2.0f * noise - 1.0f);
    }
    // Exponential decay independent of the frame rate: about a fifth is left after 0.1 seconds,
    // whether that was one step or two of 0.05.
    actor.m_aim.m_aimSmoothingOffset *= std::pow(1e-7f, dt);
    // Smoothing and sway go into the visible angle only; added to the target, they would build up
    // from update to update.
    actor.m_aim.m_aimAngle = FreeFireClampAim(actor.m_aim.m_targetAimAngle + actor.m_aim.m_aimSmoothingOffset + sway);
}

// Waits until the aim has met its target, holds it for a short time and then raises the same fire
// request the player's button does.
void ActionFreeFire::UpdateAIAim(float dt, ActionContext& context)
{
    Actor& actor = *context.actor;
    if (actor.m_aim.m_aimTimer > 0.0f) {
        actor.m_aim.m_aimTimer -= dt;
        if (actor.m_aim.m_aimTimer <= 0.0f) {
            m_fireRequestAge = 0.0f;
        }
    }
    if (actor.m_aim.m_aimTimer <= 0.0f && std::fabs(actor.m_aim.m_targetAimAngle - actor.m_aim.m_aimAngle) <= 1e-5f) {
        // The minimum of 0.01 matters: the request is raised only when a running timer reaches 0,
        // so a delay of 0 would never lead to a shot.
        actor.m_aim.m_aimTimer = std::max(actor.GetActorDefinition().m_aimHoldDelay, 0.01f);
        actor.m_aim.m_aimTurning = false;
    }
}

// The times of the actor, the action and the weapon are added, whereas PlanBurst multiplies their
// shot counts.
float ActionFreeFire::GetBurstInterval(const Actor& actor, const WeaponDefinition& weapon) const
{
    return actor.GetActorDefinition().m_properties.GetFloat("RapidFireTime", 0.0f) +
           GetDefinition().m_properties.GetFloat("RapidFireTime", 0.0f) + weapon.m_rapidFire.m_time;
}

// Fixes the shot count, the first interval and an angle per shot before the first shot leaves. It
// leaves a single shot and an empty angle list when rapid fire is ignored or the count comes to
// less than 2. The angles are absolute, built around the aim at this moment.
void ActionFreeFire::PlanBurst(Actor& actor, const WeaponDefinition& weapon)
{
    m_burstShots = 1;
    m_burstAngles.clear();
    m_burstIndex = 0;
    const PropertyMap& properties = GetDefinition().m_properties;
    if (properties.GetBool("IgnoreRapidFire", false)) {
        return;
    }
    int32_t groups = 1;
    // Planned while this action is the actor's current one.
    if (ActorSimulator::ShouldApplyDamageBonuses(actor)) {
        groups = properties.GetInt("RapidFireShots", 1);
        // Counts multiply: 2 from the actor, 3 from the action and 2 from the weapon make 12.
        // Without the bonuses only the weapon's count and time apply.
        m_burstShots =
            actor.GetActorDefinition().m_properties.GetInt("RapidFireShots", 1) * groups * weapon.m_rapidFire.m_shots;
        m_burstTimer = GetBurstInterval(actor, weapon);
    } else {
        m_burstShots = weapon.m_rapidFire.m_shots;
        m_burstTimer = weapon.m_rapidFire.m_time;
    }
    if (m_burstShots < 2) {
        return;
    }
    // The test for groups above 0 guards the division below. Twelve shots in 3 groups give 4
    // angles to each group.
    const bool grouped = properties.GetBool("ResetRapidFireAngle", false) && groups > 0;
    const int32_t groupCount = grouped ? groups : 1;
    const int32_t perGroup = grouped ? m_burstShots / groups : m_burstShots;
    // The two offsets may be given in either order; the random range below expects the smaller one
    // first.
    const float lo = std::min(weapon.m_rapidFire.m_angleOffsetMin, weapon.m_rapidFire.m_angleOffsetMax);
    const float hi = std::max(weapon.m_rapidFire.m_angleOffsetMin, weapon.m_rapidFire.m_angleOffsetMax);
    const bool symmetric = weapon.m_rapidFire.m_angleReset || std::fabs((lo + hi) * 0.5f) < 1e-5f;
    Random& random = *GetGlobalRandom();
    const float aim = actor.m_aim.m_aimAngle;
    // A group of one has no pairs to widen over; its single shot takes the full offset.
    const float pairs = static_cast<float>(std::max(perGroup / 2, 1));
    for (int32_t group = 0; group < groupCount; ++group) {
        if (symmetric) {
            // Shots alternate between the two limits, widening pair by pair: in a group of 4 the
            // first two take half the offset and the last two all of it. The random side decides
            // which limit comes first, and u varies each offset by up to a tenth.
            const int32_t side = random.NextInt(2);
            for (int32_t i = 0; i < perGroup; ++i) {
                const float spread = std::min(static_cast<float>(i / 2 + 1) / pairs, 1.0f);
                const float u = random.NextFloatRange(0.9f, 1.1f);
                m_burstAngles.push_back(aim + spread * (u * (i % 2 == side ? lo : hi)));
            }
        } else {
            for (int32_t i = 0; i < perGroup; ++i) {
                // Here each angle builds on the one before, so the burst climbs or drifts. A new
                // group starts again within 0.01 radians of the original aim.
                if (i == 0 && group > 0) {
                    m_burstAngles.push_back(aim + random.NextFloatRange(-0.01f, 0.01f));
                } else {
                    const float previous = m_burstAngles.empty() ? aim : m_burstAngles.back();
                    m_burstAngles.push_back(previous + random.NextFloatRange(lo, hi));
                }
            }
        }
    }
}

// One aiming update, in fixed order: animation and input, aim movement, the wait for the pose, the
// preview, then the shot. The returns along the way leave the action selected; done is set when a
// shot was fired or a charge taken up.
void ActionFreeFire::UpdateSelected(const FrameTime& time, ActionContext& context)
{
    Actor& actor = *context.actor;
    WorldState& world = *context.world;
    ActorSimulator& actors = context.simulator->GetActorSimulator();
    ActorAimingSimulator& aiming = actors.GetAiming();
    const float dt = time.m_step;

    actor.m_aim.m_aiming = true;
    actor.SignalAnimation(m_reaim ? "reaim" : "aim");
    actor.m_aim.m_waitingForAim = m_waitingForAim;
    actor.m_aim.m_shot.ammo = actors.GetAmmoCapacity(actor);
    m_fireRequestAge += dt;

    if (!m_waitingForAim && !m_muzzleEffect.empty()) {
        const fpVector2 muzzle = actor.GetMuzzlePosition();
        // The stored id is looked up each time, as the effect may have ended by itself; a new one
        // is then spawned at the muzzle.
        if (Entity* effect = m_muzzleEffectId != 0 ? world.FindEntity(m_muzzleEffectId) : nullptr) {
            effect->m_physics.SetPosition(muzzle);
        } else {
            Effect* spawned =
                context.simulator->GetEntitySimulator().SpawnEffect(muzzle, m_muzzleEffect, false, 0.0f, 0.0f);
            m_muzzleEffectId = spawned != nullptr ? spawned->m_id : 0;
        }
    }
    if (m_waitingForAim) {
        // Stick and key input is dropped until the pose is reached, but the aim update below still
        // runs, so the smoothing and the sway go on.
        ClearAimInput();
    }

    const bool player = actors.IsPlayerActor(actor);
    if (player) {
        UpdatePlayerAim(dt, context);
    } else {
        UpdateAIAim(dt, context);
    }

    if (m_waitingForAim) {
        // The shot leaves from the aim pose: not while the character still fades into it.
        const RigidCharacterSimulator* characters = context.world->m_characterSimulator.get();
        if (actor.CheckAnimationState("Aim") == 0 || (characters != nullptr && characters->IsBlending(actor.m_id))) {
            return;
        }
        m_waitingForAim = false;
        actor.m_aim.m_waitingForAim = false;
        if (m_reaim) {
            ShowAimGuide(context);
        }
    }

    aiming.UpdatePreview(actor);
    if (player) {
        actor.m_aim.m_muzzleClear = aiming.HasLineOfFire(actor);
    }
    actor.m_aim.m_fireAttempt = false;
    // Reached only after the pose wait, while the age has kept growing since the press; a request
    // that waited too long is ignored.
    if (m_fireRequestAge >= kFireRequestTimeout) {
        ClearAimInput();
        return;
    }
    // The request is used up before the line of fire is tested: a blocked press is lost and does
    // not fire later when the way clears.
    m_fireRequestAge = kFreeFireInfinity;
    actor.m_aim.m_fireAttempt = true;
    // Only the player's first shot is held back by a blocked muzzle; the later shots of a burst
    // are tested in Perform for any actor.
    if (player && !actor.m_aim.m_muzzleClear) {
        ClearAimInput();
        return;
    }
    if (!world.m_tacticsCamera.m_aimHandleShown) {
        context.simulator->GetTacticsCamera().FocusOn(&actor);
    }

    const WeaponDefinition* weapon = FindWeapon(actor);
    if (weapon == nullptr) {
        // The weapon went away since the availability check: nothing to fire.
        context.cancelled = true;
        return;
    }
    // A charging weapon takes two uses. The first stores the angle, sets m_chargeHeld and ends
    // without a shot; the next finds the flag set, clears it and goes on to fire.
    if (weapon->m_charge) {
        if (!actor.m_aim.m_chargeHeld) {
            aiming.RemovePreview(actor);
            actor.m_aim.m_chargeHeld = true;
            actor.m_aim.m_chargedAimAngle = actor.GetAimAngle();
            // Perform counts this down before it ends the charging use, so the actor holds the
            // pose for 0.8 seconds.
            actor.m_aim.m_aimTimer = 0.8f;
            actors.GetBarks().BarkCharging(actor);
            context.done = true;
            return;
        }
        actor.m_aim.m_chargeHeld = false;
        actor.m_poseRefresh = true;
    }

    PlanBurst(actor, *weapon);
    const bool burst = m_burstShots >= 2;
    if (burst) {
        NextBurstAngle(context);
    }
    actor.m_aim.m_shot.shots = m_burstShots;
    // Asked for once per shot, since an override may change state when called: ActionChargeBeam
    // spends its charges here.
    const DamageInfo damage = GetShotDamage(context);
    aiming.Fire(actor, &damage, GetFireTargetId(context), burst);
    if (weapon->m_extraCooldown > 0) {
        actor.m_cooldowns[m_id] = weapon->m_extraCooldown;
    }
    actor.m_aim.m_aiming = burst;
    ++actor.m_shotsFired;
    const float postDelay = actor.GetActorDefinition().m_attackPostDelay;
    // Without a delay of its own a burst starts its interval at once, while a single shot still
    // waits at least one update in Perform before it is judged finished.
    actor.m_aim.m_aimTimer = postDelay != 0.0f ? postDelay : (burst ? 0.0f : 0.01f);
    context.done = true;
    ClearAimInput();
}

// Runs from the first shot to the end of the action. It waits out m_aimTimer, fires the rest of
// the burst on its own timer, and ends only when the burst is over and no shot is in flight, or at
// once for a held charge.
void ActionFreeFire::Perform(const FrameTime& time, ActionContext& context)
{
    Actor& actor = *context.actor;
    ActorSimulator& actors = context.simulator->GetActorSimulator();
    const float dt = time.m_step;
    RemoveMuzzleEffect(context);
    if (actor.m_aim.m_aimTimer > 0.0f) {
        actor.m_aim.m_aimTimer -= dt;
        return;
    }
    if (actor.m_aim.m_chargeHeld) {
        context.done = true;
    } else if (!ActorAimingSimulator::IsShotInFlight(*context.world) && m_burstShots < 2) {
        context.done = true;
    }
    if (m_burstShots >= 2) {
        m_burstTimer -= dt;
        actor.m_aim.m_aimAngle += dt * m_burstAngleSpeed;
        if (m_burstTimer <= 0.0f) {
            const WeaponDefinition* weapon = FindWeapon(actor);
            m_burstTimer = weapon != nullptr ? GetBurstInterval(actor, *weapon) : 0.0f;
            // m_burstShots includes the shot already fired. With 3 shots, UpdateSelected fires the
            // first and the timer here runs out twice, at counts 2 and 1, using the first two
            // planned angles; the third angle stays unused.
            --m_burstShots;
            // Snaps to the planned angle, removing what the stepwise glide missed or overshot.
            actor.m_aim.m_aimAngle = m_burstTargetAngle;
            ActorAimingSimulator& aiming = actors.GetAiming();
            // A blocked shot is skipped yet counted, so an obstacle cannot keep the burst going.
            if (weapon != nullptr && aiming.HasLineOfFire(actor)) {
                const DamageInfo damage = GetShotDamage(context);
                aiming.Fire(actor, &damage, GetFireTargetId(context), true);
            }
            if (m_burstShots < 2) {
                actor.m_aim.m_aiming = false;
                actor.m_aim.m_aimDragging = false;
            } else {
                NextBurstAngle(context);
            }
        }
        actor.SignalAnimation(actor.m_aim.m_aiming ? "reaim" : "fire");
    }
    actor.m_aim.m_shot.ammo = actors.GetAmmoCapacity(actor);
    // m_shotsFired rises once per trigger pull, not per burst shot, so a whole burst uses one unit
    // of the capacity.
    if (actor.m_shotsFired < actor.m_aim.m_shot.ammo) {
        m_reaim = true;
        actor.SignalAnimation("reaim");
        actor.m_aim.m_aiming = true;
    }
    if (context.done) {
        // With a capacity of 2, the first shot gives repeat and done; the second gives neither and
        // sets cancelled instead. So only the first shot, or taking up a charge, counts as a
        // completed use.
        context.repeat = !actor.m_aim.m_chargeHeld && actor.m_shotsFired < actor.m_aim.m_shot.ammo;
        context.done = actor.m_aim.m_chargeHeld || actor.m_shotsFired == 1;
        context.cancelled = !context.done;
        // A repeated use must reach the aim pose again before it can fire.
        m_waitingForAim = true;
        context.simulator->GetProjectileSimulator().ResetRicochetKill();
    }
}

void ActionFreeFire::OnEnd(ActionContext& context)
{
    Action::OnEnd(context);
    Actor& actor = *context.actor;
    ActorSimulator& actors = context.simulator->GetActorSimulator();
    const ActorDefinition& definition = actor.GetActorDefinition();
    // While a charge is held the actor has not stopped aiming, so the closing sound waits for the
    // use that fires.
    if (!actor.m_aim.m_chargeHeld) {
        context.world->PlaySoundAtEntity(definition.m_endAimSound, actor, 1.0f, 1.0f);
    }
    actors.GetAiming().RemovePreview(actor);
    actor.m_aim.m_aiming = false;
    actor.m_aim.m_aimDragging = false;
    actor.m_aim.m_aimTurning = false;
    RemoveMuzzleEffect(context);

    if (!definition.m_weaponSecondary.empty()) {
        // Alternates: every end of the action, performed or not, swaps the weapons.
        if (actors.HasTemporaryWeapon(actor)) {
            m_weaponOverride.clear();
        } else {
            m_weaponOverride = definition.m_weaponSecondary.c_str();
        }
        // FindWeapon prefers m_weaponOverride and OnSelect installs it, so both it and the
        // temporary weapon change together; an empty name returns to the actor's normal weapon.
        actors.SetTemporaryWeapon(actor, m_weaponOverride);
    } else if (!m_weaponOverride.empty() && actor.m_actionState != Actor::kActionNone) {
        actors.SetTemporaryWeapon(actor, std::string_view());
    }
    // After a shot the next selection computes a new aim point; a use that ended without firing
    // keeps the one the player placed. The shot count must be reset only after this test.
    if (actor.m_shotsFired > 0) {
        actor.m_aim.m_aimPointSet = false;
    }
    actor.m_shotsFired = 0;
}

// Fields are stored without names, so order and types must match ReadState exactly. Stick and key
// input is left out, as HandleInput collects it anew.
void ActionFreeFire::WriteState(OutputArchive& archive) const
{
    Action::WriteState(archive);
    ArchiveWriteString(archive, m_weaponOverride);
    ArchiveWriteFloat(archive, m_fireRequestAge);
    ArchiveWriteBool(archive, m_waitingForAim);
    ArchiveWriteBool(archive, m_reaim);
    ArchiveWriteFloat(archive, m_burstTimer);
    ArchiveWriteInt32(archive, m_burstShots);
    ArchiveWriteFloat(archive, m_burstTargetAngle);
    ArchiveWriteFloat(archive, m_burstAngleSpeed);
    ArchiveWriteInt32(archive, m_burstIndex);
    ArchiveWriteVector(archive, m_burstAngles, [](OutputArchive& out, float angle) { ArchiveWriteFloat(out, angle); });
    ArchiveWriteFloat(archive, m_aimSensitivity);
    ArchiveWriteString(archive, m_muzzleEffect);
    ArchiveWriteU32(archive, m_muzzleEffectId);
    ArchiveWriteBool(archive, m_usingMouseAndKeyboard);
}

void ActionFreeFire::ReadState(InputArchive& archive)
{
    Action::ReadState(archive);
    ArchiveReadStdString(archive, m_weaponOverride);
    ArchiveReadFloat(archive, m_fireRequestAge);
    ArchiveReadBool(archive, m_waitingForAim);
    ArchiveReadBool(archive, m_reaim);
    ArchiveReadFloat(archive, m_burstTimer);
    ArchiveReadInt32(archive, m_burstShots);
    ArchiveReadFloat(archive, m_burstTargetAngle);
    ArchiveReadFloat(archive, m_burstAngleSpeed);
    ArchiveReadInt32(archive, m_burstIndex);
    ArchiveReadVector(archive, m_burstAngles, [](InputArchive& in, float& angle) { ArchiveReadFloat(in, angle); });
    ArchiveReadFloat(archive, m_aimSensitivity);
    ArchiveReadStdString(archive, m_muzzleEffect);
    ArchiveReadU32(archive, m_muzzleEffectId);
    ArchiveReadBool(archive, m_usingMouseAndKeyboard);
    // No request waits forever (an idle one is infinitely old); the rest are finite.
    bool finite = !std::isnan(m_fireRequestAge);
    // A value that is not finite would spread through the timer and angle sums and never leave the
    // aim.
    for (const float value : {m_burstTimer, m_burstTargetAngle, m_burstAngleSpeed, m_aimSensitivity}) {
        finite = finite && std::isfinite(value);
    }
    for (const float angle : m_burstAngles) {
        finite = finite && std::isfinite(angle);
    }
    ArchiveCheck(archive, finite, "Invalid action state");
    // An index equal to the size is valid and means that the planned angles are used up;
    // NextBurstAngle then does nothing. A negative one would pass its test and read before the
    // list.
    ArchiveCheck(archive, m_burstIndex >= 0 && m_burstIndex <= static_cast<int32_t>(m_burstAngles.size()),
                 "Invalid action state");
    ClearAimInput();
}

} // namespace zov
