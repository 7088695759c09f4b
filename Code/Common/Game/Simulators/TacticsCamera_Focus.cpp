/*
 * Works out where the camera should look, and at what zoom, for the current actor.
 * UpdateTacticsFocus builds two rectangles: interest, which sets the zoom and the first centre,
 * and key, which then shifts the view until it fits. Both start as the actor's box and are
 * replaced or widened by the tile cursor, a pending hurt step, the current shot or the aim.
 * AddPlayerAim supplies the aim part through a distance filter whose state lasts between updates.
 * The results go to m_focus and m_targetZoom in the world's camera record, for other update steps
 * to follow.
 */
#include "TacticsCamera.h"

#include "Actor.h"
#include "ActorAimingSimulator.h"
#include "ActorSimulator.h"
#include "Constants.h"
#include "GameDebugDraw.h"
#include "IDebugDraw.h"
#include "Projectile.h"
#include "ProjectileSimulator.h"
#include "RunningMedian.h"
#include "SequenceKinds.h"
#include "SequenceQueue.h"
#include "Simulator.h"
#include "TacticsCameraRects.h"
#include "TileSize.h"
#include "WeaponDefinition.h"
#include "WorldState.h"

#include <algorithm>
#include <cmath>

namespace zov {

namespace {

using tactics_camera::Centre;
using tactics_camera::Contains;
using tactics_camera::Grow;
using tactics_camera::Include;

// The aim distance filter ignores single jumps of the aim point: samples within this
// many units of the median, and this share of the window, make a settled aim.
constexpr float kAimFilterDeviation = 14.0f;
constexpr float kAimFilterFraction = 0.8f;
constexpr float kAimSampleInterval = 0.02f;
// Without a predicted shot the camera looks this far along the aim.
constexpr float kFallbackAimDistance = 500.0f;

// Physics bounds are relative to the object's position; this gives them in world coordinates.
fpRect FocusBox(const GameObject& object)
{
    const fpVector2 position = object.m_physics.GetPosition();
    const fpRect& box = object.m_physics.m_bounds;
    return fpRect(position.x + box.x, position.y + box.y, box.w, box.h);
}

fpVector2 FocusDirection(float angle)
{
    return fpVector2(std::cos(angle), std::sin(angle));
}

// Moves the view along one axis the least distance that puts [keyMin, keyMax] inside
// it; a key larger than the view centres the view on it.
float FocusFitAxis(float viewMin, float viewSize, float keyMin, float keySize)
{
    if (keySize >= viewSize) {
        return keyMin + keySize * 0.5f - viewSize * 0.5f;
    }
    if (keyMin < viewMin) {
        return keyMin;
    }
    if (keyMin + keySize > viewMin + viewSize) {
        // A view from 0 to 100 and a key from 120 to 150 give 50, so the view ends exactly at the
        // key's far edge.
        return keyMin + keySize - viewSize;
    }
    return viewMin;
}

} // namespace

// Each early return leaves m_focus and m_targetZoom at their last values, so the camera keeps its
// earlier goal.
void TacticsCamera::UpdateTacticsFocus(Actor& actor, bool player, float dt)
{
    // A newly current non-player actor is framed from its third update on, so a quick
    // turn of one does not jerk the camera about.
    if (player) {
        // Forgetting the last actor makes the same non-player actor wait again after a player's
        // turn.
        m_waitActorId = 0;
    } else if (actor.m_id != m_waitActorId) {
        m_waitActorId = actor.m_id;
        m_waitCount = 1;
        return;
    } else if (m_waitCount <= 1) {
        // The count is 1 after the first update and 2 after the second, so the third gets through.
        ++m_waitCount;
        return;
    }

    TacticsCameraState& camera = m_world.m_tacticsCamera;
    m_world.m_tacticsCamera.m_onActor = true;
    fpRect interest = FocusBox(actor);
    fpRect key = interest;

    const TacticsCursor& cursor = m_world.m_tacticsCamera.m_cursor;
    // Only a cursor stepped by keys or stick draws the view: a pointer already shows the
    // player where it is, and a view that slid under it would move the tile the next click
    // lands on.
    if (player && actor.m_path.IsEmpty() && actor.m_airHeight <= 0.0f && !actor.m_aim.m_aiming && cursor.m_active &&
        cursor.m_pointerDriven == 0) {
        if (cursor.m_currentTile != m_lastCursorTile) {
            // Remembering the tile scales the follow blend once per tile change, not on every
            // update.
            m_lastCursorTile = cursor.m_currentTile;
            camera.m_followBlend *= Constants::GetDefault().m_cameraTileChangeSpeedMultiplier;
        }
        const fpRect& box = actor.m_physics.m_bounds;
        const fpVector2 stand = TileFloorCentre(cursor.m_currentTile);
        // The actor's own box as it would stand on the cursor's tile, so the view leaves room for
        // the actor there.
        const fpRect cursorBox(stand.x + box.x, stand.y + box.y, box.w, box.h);
        key = cursorBox;
        // Look half way towards the cursor.
        const fpVector2 middle = Centre(fpRect::Union(interest, cursorBox));
        // Spans from the midpoint to the far side of the cursor box. With the actor at 0 to 40 and
        // the cursor at 400 to 440, the midpoint is 220 and the interest runs from 220 to 440.
        const float left = std::min(middle.x, cursorBox.x);
        const float top = std::min(middle.y, cursorBox.y);
        const float right = std::max(middle.x, cursorBox.x + cursorBox.w);
        const float bottom = std::max(middle.y, cursorBox.y + cursorBox.h);
        interest = fpRect(left, top, right - left, bottom - top);
    }

    const MessageQueue& queue = m_world.m_sequenceQueue;
    // A hurt step waits behind the shot that caused it, so it counts wherever it is.
    const SequenceHurt* hurt = PendingSequence<SequenceHurt>(queue);
    // Replaces both rectangles, so a hit outranks the cursor; the tests on hurt below keep the
    // shot's areas from taking over key again.
    if (hurt != nullptr) {
        key = hurt->m_focusArea;
        interest = hurt->m_viewArea;
    }

    SequenceProjectile* shot = CurrentSequence<SequenceProjectile>(queue);
    if (shot != nullptr) {
        StartBulletTime(shot->m_bulletTime, 0.0f);
        // Cleared so that the shot asks for bullet time once, even when StartBulletTime declines;
        // otherwise each update would ask again.
        shot->m_bulletTime = 0;
        const bool hasHit = shot->m_focusSuppressed;
        if (shot->m_focusId != 0 && !hasHit && hurt == nullptr) {
            key = shot->m_focusArea;
        }
        if (shot->m_followId != 0) {
            // When the followed entity is gone, the last stored focus area stays in use.
            if (const Entity* followed = m_world.FindEntity(static_cast<uint32_t>(shot->m_followId))) {
                const fpVector2 position = followed->m_physics.GetPosition();
                const fpRect& box = followed->m_physics.m_bounds;
                shot->m_focusArea = Grow(fpRect(position.x + box.x, position.y + box.y, box.w, box.h), 200.0f, 200.0f);
            }
            if (hurt == nullptr) {
                key = shot->m_focusArea;
            }
            interest = fpRect::Union(interest, shot->m_pathArea);
        } else if (hurt == nullptr && !hasHit) {
            key = shot->m_focusArea;
            // The view the shot was fired in, while the flight stays near it.
            if (Contains(Grow(shot->m_viewArea, 100.0f, 100.0f), shot->m_pathArea)) {
                interest = fpRect::Union(interest, shot->m_viewArea);
            } else {
                interest = fpRect::Union(interest, shot->m_pathArea);
            }
        }
        if (IsBulletTimeActive() || shot->m_focusReached) {
            // Latched on the shot: once bullet time has narrowed the view to key, it stays narrow
            // after the slow motion ends.
            shot->m_focusReached = true;
            interest = key;
        }
    } else if (hurt == nullptr && actor.m_aim.m_aiming) {
        if (player) {
            AddPlayerAim(actor, interest, dt);
        } else {
            const WeaponDefinition& weapon = m_simulator.GetActorSimulator().GetWeaponDefinition(actor);
            // With a charge weapon the target is drawn into view just while the actor charges;
            // with other weapons, during the whole aim.
            if (!weapon.m_charge || actor.m_charging) {
                if (const GameObject* target = m_world.FindGameObject(actor.m_aiCurrentTarget)) {
                    interest = Include(interest, Centre(FocusBox(*target)));
                }
            }
        }
    }

    // Other unhandled steps freeze the focus, unless a shot, an aim or a board step is current.
    if (shot == nullptr && !actor.m_aim.m_aiming && queue.HasUnhandled() &&
        CurrentSequence<SequenceBoard>(queue) == nullptr) {
        return;
    }

    // Stored before the edge margins are added, so readers get the bare interest area.
    camera.m_focusRect = interest;
    interest = Grow(interest, m_focusEdgeMargin.x, m_focusEdgeMargin.y);
    key = Grow(key, m_focusEdgeMargin.x, m_focusEdgeMargin.y);
    const float viewW = m_world.m_tacticsCamera.m_view.m_viewport.w;
    const float viewH = m_world.m_tacticsCamera.m_view.m_viewport.h;
    // The smaller ratio fits both axes. A 1600 by 900 viewport and an interest of 800 by 600 give
    // 1.5; a maximum of 1.25 then widens the view to 1280 by 720.
    float zoom = std::min(viewW / interest.w, viewH / interest.h);
    // True just for NaN, as 0 divided by 0 gives. It must be caught here because std::clamp would
    // pass it through.
    if (!(zoom == zoom)) {
        zoom = m_maxAutoZoom;
    }
    zoom = std::clamp(zoom, m_minAutoZoom, m_maxAutoZoom);
    const float width = zoom > 0.0f ? viewW / zoom : 0.0f;
    const float height = zoom > 0.0f ? viewH / zoom : 0.0f;
    const fpVector2 middle = Centre(interest);
    fpRect view(middle.x - width * 0.5f, middle.y - height * 0.5f, width, height);
    // Done after the clamp, since a limited zoom may no longer show the whole interest; key
    // decides which part stays in view.
    view.x = FocusFitAxis(view.x, view.w, key.x, key.w);
    view.y = FocusFitAxis(view.y, view.h, key.y, key.h);
    camera.m_focus = Centre(view) + fpVector2(0.0f, GetHeightOffset());
    // Either switch keeps the automatic zoom from overwriting the target zoom; the focus is still
    // updated.
    if (!m_debug.zoom->load() && !m_debug.fixedCamera->load()) {
        camera.m_targetZoom = zoom;
    }

    if (m_debug.camera->load() || m_debug.cameraLog->load()) {
        if (IDebugDraw* draw = FindGameDebugDraw()) {
            draw->DrawRectOutline(interest, 0xFF00FF00u, 0.0f);
            draw->DrawRectOutline(key, 0xFF0000FFu, 0.0f);
            draw->DrawRectOutline(view, 0xFFFFFFFFu, 0.0f);
        }
    }
}

// Measures the distance to the expected impact, smooths it, and widens interest to a point that
// far along the aim. The angle is used unfiltered, so turning the aim takes effect at once.
void TacticsCamera::AddPlayerAim(Actor& actor, fpRect& interest, float dt)
{
    const float angle = actor.GetAimAngle();
    const fpVector2 origin = GetFocusPoint(actor);
    // Stays in use when the preview has no path points.
    fpVector2 aimPoint = origin + FocusDirection(angle) * kFallbackAimDistance;
    if (m_stableFocus) {
        m_simulator.GetProjectileSimulator().PredictImpactPoint(actor, aimPoint, angle);
    } else if (const Projectile* preview =
                   m_simulator.GetActorSimulator().GetAiming().GetPreviewProjectile(actor)) {
        if (!preview->m_pathPoints.empty()) {
            aimPoint = preview->m_pathPoints.back().m_position;
        }
    }

    RunningMedian& window = *m_aimDistanceWindow;
    if (m_aimSampleTimer <= 0.0f) {
        const float sample = aimPoint.DistanceTo(origin) + m_focusDistanceBias;
        // Both distances jump to the new sample, so the view does not glide over from the previous
        // aim. The old samples are cleared before this one is added.
        if (m_world.m_tacticsCamera.m_resetAimFilter) {
            m_world.m_tacticsCamera.m_resetAimFilter = false;
            m_aimDistanceTarget = sample;
            m_aimDistance = sample;
            window.Clear();
        }
        window.Add(sample);
        // Adding the interval instead of assigning it carries over the overshoot. At 0.016 s per
        // update, the first sample leaves 0.02, two updates bring it to -0.012, and the next
        // sample sets 0.008.
        m_aimSampleTimer += kAimSampleInterval;
    } else {
        m_aimSampleTimer -= dt;
    }

    float mean = 0.0f;
    if (window.FilteredMean(mean, kAimFilterDeviation, kAimFilterFraction)) {
        m_aimDistanceTarget = mean;
        // After the aim settles, the distance holds for about 0.1 s; then the ramp grows with time
        // up to 2 and the view speeds up gently.
        if (m_aimFilterHold > 0.0f) {
            m_aimFilterHold -= dt;
        } else {
            m_aimFilterRamp = std::min(m_aimFilterRamp + dt, 2.0f);
            const float gap = m_aimDistanceTarget - m_aimDistance;
            // An S-curve over the gap damps small corrections. At ramp 1, a gap of 200 gives a
            // factor of 0.5 and 500 units per second, while a gap of 40 gives 0.028 and about 5.6.
            const float e = std::clamp(std::fabs(gap) / 400.0f, 0.0f, 1.0f);
            m_aimDistance += gap * m_aimFilterRamp * 5.0f * dt * (3.0f * e * e - 2.0f * e * e * e);
        }
    } else {
        // An unsettled aim restarts ramp and hold, and m_aimDistance keeps its last value for the
        // point below.
        m_aimFilterRamp = 0.0f;
        m_aimFilterHold = 0.1f - dt;
    }
    interest = Include(interest, actor.GetMuzzlePosition() + FocusDirection(angle) * m_aimDistance);
}

} // namespace zov
