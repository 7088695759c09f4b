#pragma once

#include "fpVector2.h"

#include <cstdint>

namespace zov {

// Aiming and firing: how the damage of one firing (all its shots and bursts) is split
// among its projectiles. Cleared by the firing action when aiming starts.
struct ActorShotRecord
{
    int32_t shots = 0;
    int32_t burstSize = 0;
    int32_t ammo = 0;
    int32_t projectilesFired = 0;
    int32_t burstDamage = 0;
    int32_t damageRemainder = 0;
    int32_t remainderPointsGiven = 0;
    int32_t critRemainder = 0;
    int32_t critPointsGiven = 0;
};

// An actor's aim and the shot under way, kept on the actor for the shooting action
// (ActionFreeFire), the aiming rules and the drawing. Saved with the actor, each member
// in its place of the actor's record (the simulation state and the play state), but for
// the drag and grab of the player's hand.
struct ActorAim
{
    // Raised weapon: aiming, the aim confirmed and locked, whether the aim has a target
    // point; the aim angle relative to the facing, the angle it turns to and the point.
    bool m_aiming = false;
    bool m_aimConfirmed = false;
    bool m_aimLocked = false;
    bool m_hasAimTarget = false;
    float m_aimAngle = 0.0f;
    float m_targetAimAngle = 0.0f;
    fpVector2 m_aimTarget;

    // Free aiming holds a charged shot; the walk action is refused meanwhile.
    bool m_chargeHeld = false;
    uint32_t m_previewProjectileId = 0; // 0: no preview
    float m_bodyAimAngle = 0.0f;
    float m_bodyAimAngleChange = 0.0f; // previous body angle minus the current one
    ActorShotRecord m_shot;
    // Projectiles of the latest shot (at least 1 once it fired; 0 before).
    int32_t m_shotProjectileCount = 0;

    // Free fire. The aim handle's point, scale (radius 65 x scale) and grab offset,
    // whether the player placed it and is dragging it; the smoothing offset added to the
    // target aim; how long a key has turned the aim; the action's wait-for-aim mirror,
    // the last muzzle test, this frame's fire attempt; the aim of a held charge; the AI's
    // hold or post-shot timer and its turning flag.
    fpVector2 m_aimPoint{0.0f, 0.0f};
    float m_aimHandleScale = 1.0f;
    fpVector2 m_aimGrabOffset{0.0f, 0.0f};
    bool m_aimPointSet = false;
    bool m_aimDragging = false;
    float m_aimSmoothingOffset = 0.0f;
    float m_keyAimRamp = 0.0f;
    bool m_waitingForAim = false;
    bool m_muzzleClear = true;
    bool m_fireAttempt = false;
    float m_chargedAimAngle = 0.0f;
    float m_aimTimer = 0.0f;
    bool m_aimTurning = false;
};

} // namespace zov
