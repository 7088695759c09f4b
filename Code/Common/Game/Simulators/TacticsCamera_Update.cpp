/*
 * Drives the tactical camera each update: it chooses a point to look at, moves the camera towards
 * it and writes the result to the view. Bullet time is settled first, because the time factor it
 * leaves in the game context turns the step back into real time. The camera target then comes from
 * a scripted move in the sequence queue, from the automatic focus with its damped follow, or from
 * the manual camera, which is kept near the ships. Shake is added when the view is written, so it
 * does not disturb the target. The state that must last between updates sits mostly in the world's
 * TacticsCameraState.
 */
#include "TacticsCamera.h"

#include "Actor.h"
#include "ActorSimulator.h"
#include "Constants.h"
#include "CurveEvaluation.h"
#include "EncounterDefinition.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "IUserInterface.h"
#include "LocalizationHandler.h"
#include "MissionKeywords.h"
#include "Random.h"
#include "SequenceKinds.h"
#include "SequenceQueue.h"
#include "SettingsHandler.h"
#include "Simulator.h"
#include "TacticsCameraRects.h"
#include "TileMap.h"
#include "TileMapLayer.h"
#include "TileSize.h"
#include "WorldState.h"

#include <algorithm>
#include <cmath>

namespace zov {

namespace {

using tactics_camera::Grow;

// An unseen enemy must have moved this long before the banner says so.
constexpr float kEnemyBannerDelay = 0.6f;
// Serves both as the banner's id in the HUD and as the key of its text.
constexpr const char* kEnemyMovementBanner = "banner_enemy_movement";

// A curve stored as a number in the world; one the game does not know eases by 0.
float CameraCurve(int32_t curve, float t)
{
    if (curve < 0 || curve >= kCurveTypeCount) {
        return 0.0f;
    }
    return EvaluateCurve(static_cast<CurveType>(curve), t);
}

fpVector2 CameraUnitVector()
{
    // Without a global generator the shake still works, but pushes to the right along x instead of
    // in a random direction.
    Random* random = GetGlobalRandom();
    return random != nullptr ? random->NextUnitVector() : fpVector2(1.0f, 0.0f);
}

// Whether p lies inside r, the left and top edges counting as inside.
bool CameraRectHolds(const fpRect& r, const fpVector2& p)
{
    return p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h;
}

// Needs a rectangle whose width and height are not negative, as std::clamp requires. The right and
// bottom edges are possible results here although CameraRectHolds counts them as outside.
fpVector2 CameraClampInto(const fpRect& r, const fpVector2& p)
{
    return fpVector2(std::clamp(p.x, r.x, r.x + r.w), std::clamp(p.y, r.y, r.y + r.h));
}

// Every enemy of the introduction already stands where the player can see it.
bool CameraIntroAllRevealed(const WorldState& world, const SequenceEnemyIntro& intro)
{
    for (int32_t id : intro.m_actorIds) {
        const Actor* actor = world.FindActor(static_cast<uint32_t>(id));
        // Ids that no longer lead to an actor are skipped, so an introduction whose list is empty
        // or whose actors are gone counts as revealed.
        if (actor != nullptr && world.IsTileHiddenUnder(*actor, false)) {
            return false;
        }
    }
    return true;
}

} // namespace

void TacticsCamera::Update(const FrameTime& time)
{
    const float dt = time.m_step;
    m_now = time.m_totalTime;
    UpdateShipBounds();

    TacticsCameraState& camera = m_world.m_tacticsCamera;
    GameContext* context = m_world.GetContext();
    if (context != nullptr) {
        // Back to normal speed before UpdateBulletTime, which writes the factor only while bullet
        // time has some effect. Without this reset the last slowed value would stay in the
        // context.
        context->m_timeFactor = 1.0f;
    }
    if (m_skipRequested) {
        m_skipRequested = false;
        // An end time of zero makes bullet time fade out through its blend; the speed does not
        // jump back at once.
        camera.m_bulletTimeEnd = 0.0;
    }
    UpdateBulletTime(dt);

    // The camera and its pan run on real time, whatever bullet time does to dt.
    const float timeFactor = context != nullptr ? context->m_timeFactor : 1.0f;
    // With a factor of 0.25 and a dt of 0.004, realDt is 0.016. A factor of zero would divide by
    // zero, so dt is then used as it is.
    const float realDt = timeFactor != 0.0f ? dt / timeFactor : dt;
    m_panController.Update(realDt);

    const fpVector2 shake = UpdateShakes(dt);

    const MessageQueue& queue = m_world.m_sequenceQueue;
    Sequence* current = nullptr;
    // Finished steps may still stand at the front of the queue, so the first unfinished one is the
    // current one.
    for (const SequencePtr& step : queue.m_sequences) {
        if (!step->m_finished) {
            current = step.get();
            break;
        }
    }
    CameraMove* move = current != nullptr ? current->GetCameraMove() : nullptr;
    const bool evac = CurrentSequence<SequenceEvac>(queue) != nullptr;
    const bool alarm = CurrentSequence<SequenceAlarm>(queue) != nullptr;

    if (move != nullptr) {
        const bool blocking = move->m_blocking || evac || alarm;
        // The request is written on every update in both branches, so the block a move asked for
        // is given back once the move is no longer current, unless an evacuation or alarm holds
        // it.
        m_world.m_blockingRequests.Set(BlockingRequests::kTacticsCamera, blocking ? 2 : 0);
        if (!move->m_started) {
            // An introduction of enemies the player already sees has nothing to show.
            SequenceEnemyIntro* intro = CurrentSequence<SequenceEnemyIntro>(queue);
            if (intro != nullptr && CameraIntroAllRevealed(m_world, *intro)) {
                // Marking the step finished makes the next update's search pass over it. The move
                // itself still runs in this update, with no duration and no speed.
                intro->m_finished = true;
                move->m_duration = 0.0f;
                move->m_speed = 0.0f;
            }
            FocusOn(nullptr);
            move->Start(camera.m_cameraTarget, m_world.m_tacticsCamera.m_view.m_zoom.y, camera.m_defaultZoom);
        }
        move->Advance(realDt);
        camera.m_cameraTarget = move->Position();
        camera.m_targetZoom = move->Zoom();
        // Renewed on each update of a move, so UpdateFollow skips its first two calls after the
        // move has ended and the camera rests where the script left it.
        m_smoothingPause = 2;
    } else {
        // An evacuation or alarm blocks even when the current step has no camera move of its own.
        m_world.m_blockingRequests.Set(BlockingRequests::kTacticsCamera, evac || alarm ? 2 : 0);
        if (!camera.m_manualCamera) {
            UpdateAutomaticFocus(dt);
        } else {
            ClampManualCamera(dt);
        }
    }

    const fpVector2 gap = camera.m_cameraTarget - camera.m_focus;
    // The camera counts as settled while it is within one unit of the focus on both axes. One
    // update outside that range starts the count again from zero.
    if (std::fabs(gap.x) <= 1.0f && std::fabs(gap.y) <= 1.0f) {
        m_cameraSettledTime += dt;
    } else {
        m_cameraSettledTime = 0.0f;
    }

    ApplyView(shake, dt);
}

void TacticsCamera::UpdateShipBounds()
{
    for (const auto& [id, entity] : m_world.GetRegistry().GetView(EntityType::TileMap)) {
        TileMap& map = static_cast<TileMap&>(*entity);
        // Bounds that are already set are kept, so a map is not scanned again on later updates.
        if (map.m_shipBounds != fpRect::Zero() || !map.HasCurrentLayer()) {
            continue;
        }
        const TileMapLayer& layer = map.GetCurrentLayer();
        bool found = false;
        fpRect bounds;
        for (int32_t row = 0; row < layer.m_height; ++row) {
            for (int32_t column = 0; column < layer.m_width; ++column) {
                // The low ten bits decide whether a cell is filled; a cell with only higher bits
                // set counts as empty.
                if ((layer.GetCell(column, row) & 0x3FFu) == 0) {
                    continue;
                }
                const fpRect cell(static_cast<float>(column) * kTileWidth,
                                  static_cast<float>(row) * kTileHeight, kTileWidth, kTileHeight);
                // The first filled cell replaces the empty rectangle instead of being joined with
                // it, which would stretch the bounds to the origin. Filled cells at columns 2 and
                // 4 give an x range from 2 to 5 tile widths, in the map's own coordinates.
                bounds = found ? fpRect::Union(bounds, cell) : cell;
                found = true;
            }
        }
        map.m_shipBounds = bounds;
    }
}

void TacticsCamera::UpdateBulletTime(float dt)
{
    TacticsCameraState& camera = m_world.m_tacticsCamera;
    if (camera.m_bulletTimeEnd > m_now) {
        // The blend takes 0.2 seconds to reach 1 and about 0.14 seconds to fall back to 0. The
        // cooldown runs down only after the end time has passed, not while bullet time is active.
        camera.m_bulletTimeBlend += 5.0f * dt;
    } else {
        camera.m_bulletTimeBlend -= 7.0f * dt;
        if (camera.m_bulletTimeCooldown > 0.0f) {
            camera.m_bulletTimeCooldown -= dt;
        }
    }
    camera.m_bulletTimeBlend = std::clamp(camera.m_bulletTimeBlend, 0.0f, 1.0f);
    GameContext* context = m_world.GetContext();
    if (camera.m_bulletTimeBlend <= 0.0f || context == nullptr) {
        return;
    }
    const Constants& constants = Constants::GetDefault();
    float factor = 0.0f;
    switch (camera.m_bulletTimeKind) {
    case 1:
        factor = constants.m_bulletTimeTimeFactor;
        break;
    case 2:
    case 3:
        factor = constants.m_bulletTimeForcedTimeFactor;
        break;
    default:
        return;
    }
    const float blend = camera.m_bulletTimeBlend;
    // Squaring the blend makes the slowdown start gently. With a factor of 0.2, a blend of 0.5
    // gives 0.25 * -0.8 + 1 = 0.8, and a full blend gives 0.2.
    context->m_timeFactor = blend * blend * (factor - 1.0f) + 1.0f;
}

// Merges a new shake into the one that may be running. Widen raises time, length and amplitude
// separately and keeps the old curve. Otherwise a shake that outlasts the running one replaces it
// whole, even with a smaller amplitude, while a shorter or equal one can only raise the amplitude:
// 0.2 seconds at 8 over a remaining 0.3 at 5 gives 0.3 at 8.
void CameraShakeRecord::Start(float time, float amplitude, int32_t curve, ShakeMerge merge)
{
    if (merge == ShakeMerge::Widen) {
        m_remaining = std::max(m_remaining, time);
        m_duration = std::max(m_duration, time);
        m_amplitude = std::max(m_amplitude, amplitude);
        return;
    }
    // A time of zero would lose against any remaining time, so this mode lets it through to set
    // the duration to zero, which UpdateShakes treats as no shake.
    const bool stops = merge == ShakeMerge::LongerOrStop && time == 0.0f;
    if (!stops && m_remaining >= time) {
        m_amplitude = std::max(m_amplitude, amplitude);
        return;
    }
    m_remaining = time;
    m_duration = time;
    m_amplitude = amplitude;
    m_curve = curve;
}

// A kick does not add to a running one: it is dropped if the running kick has at least as long
// left, and otherwise takes its place. An offset of zero is ignored and so cannot cancel a kick.
void CameraShakeRecord::Kick(float time, float offset, int32_t curve)
{
    if (offset == 0.0f || m_kickRemaining >= time) {
        return;
    }
    m_kickRemaining = time;
    m_kickDuration = time;
    m_kickOffset = offset;
    m_kickValue = 0.0f;
    m_kickCurve = curve;
}

fpVector2 TacticsCamera::UpdateShakes(float dt)
{
    CameraShakeRecord& camera = m_world.m_tacticsCamera.m_shake;
    fpVector2 offset(0.0f, 0.0f);
    if (camera.m_duration > 0.0f) {
        camera.m_remaining -= dt;
        if (camera.m_remaining <= 0.0f) {
            camera.m_remaining = 0.0f;
            camera.m_duration = 0.0f;
        } else {
            // The curve is read from 1 down to 0 as time runs out: 0.1 seconds left of 0.4 reads
            // it at 0.25. The direction is drawn anew on each update, which makes the view
            // tremble.
            const float curve = CameraCurve(camera.m_curve, camera.m_remaining / camera.m_duration);
            offset = CameraUnitVector() * (camera.m_amplitude * curve);
        }
    }
    if (m_shakeCooldown > 0.0f) {
        m_shakeCooldown -= dt;
    }
    // A shot's recoil runs out here; the world renderer moves its drawn view by it.
    CameraRecoilRecord& recoil = m_world.m_tacticsCamera.m_cameraRecoil;
    recoil.m_timeLeft = std::max(0.0f, recoil.m_timeLeft - dt);
    // The directional shake: the kick record, its offset and second value as the push.
    if (camera.m_kickRemaining > 0.0f) {
        camera.m_kickRemaining -= dt;
        if (camera.m_kickRemaining <= 0.0f) {
            camera.m_kickRemaining = 0.0f;
            camera.m_kickDuration = 0.0f;
        } else if (camera.m_kickDuration > 0.0f) {
            const float curve = CameraCurve(camera.m_kickCurve, camera.m_kickRemaining / camera.m_kickDuration);
            offset += fpVector2(camera.m_kickOffset, camera.m_kickValue) * curve;
        }
    }
    // Switching shake off hides only the result; the timers above have already moved on, so no old
    // shake is waiting when it is switched on again.
    return m_debug.disableShake->load() ? fpVector2(0.0f, 0.0f) : offset;
}

void TacticsCamera::UpdateAutomaticFocus(float dt)
{
    TacticsCameraState& camera = m_world.m_tacticsCamera;
    ActorSimulator& actors = m_simulator.GetActorSimulator();
    Actor* actor = m_world.GetCurrentActor();
    if (actor != nullptr && actor->GetRemovalState() != 0) {
        // An actor that is being removed counts as no actor, so the camera stays at its last focus
        // and the enemy banner is not held up by it.
        actor = nullptr;
    }
    const bool player = actor != nullptr && actors.IsPlayerActor(*actor);
    const bool visible = actor != nullptr && actors.IsActorVisible(*actor);

    const bool approaching = m_world.GetEncounterRecord().m_encounterState == EncounterState::Pending &&
                             (m_world.GetEncounterRecord().m_encounter == nullptr ||
                              m_world.GetEncounterRecord().m_encounter->m_missionType != MissionType_Bar);
    if (!approaching) {
        // For an enemy the player cannot see, the focus is left where it was, so the camera does
        // not give its position away.
        if (actor != nullptr && (player || visible)) {
            if (IsRoaming()) {
                camera.m_focus = GetFocusPoint(*actor);
                camera.m_targetZoom = camera.m_defaultZoom;
            } else {
                UpdateTacticsFocus(*actor, player, dt);
            }
        }
    } else if (const TileMap* playerShip = m_world.FindTileMap(m_world.GetRosterRecord().m_playerShipId)) {
        // The boarded ship's approach: look at the player's entry tile as it will sit
        // against the ship once docked.
        const iVector2 approach = playerShip->m_originTile;
        for (const auto& [id, entity] : m_world.GetRegistry().GetView(EntityType::TileMap)) {
            const TileMap& map = static_cast<const TileMap&>(*entity);
            if (map.m_id == playerShip->m_id) {
                continue;
            }
            const fpVector2 position = map.m_physics.GetPosition();
            const fpVector2 point(
                map.m_referencePosition.x - position.x + static_cast<float>(approach.x) * kTileWidth + kTileWidth / 2.0f -
                    200.0f,
                map.m_referencePosition.y - position.y + static_cast<float>(approach.y) * kTileHeight + 30.0f -
                    100.0f);
            camera.m_cameraTarget = point;
            // Setting target and focus to the same point cuts straight there, as UpdateFollow then
            // finds no distance to cover. With several other maps the last one in the view
            // decides.
            camera.m_focus = point;
        }
    }

    IUserInterface& hud = m_simulator.GetUserInterface();
    if (actor != nullptr && !player && !visible) {
        m_enemyBannerTime += dt;
        // Asked while not already queued: the HUD keeps one banner, not one per update.
        if (m_enemyBannerTime > kEnemyBannerDelay && !hud.IsBannerQueued(kEnemyMovementBanner)) {
            hud.ShowBanner(kEnemyMovementBanner, LocalizationHandler::GetTextOrKey(kEnemyMovementBanner),
                           std::string());
        }
    } else if (m_enemyBannerTime != 0.0f) {
        // The timer also tells whether there is anything to end: clearing it makes HideBanner run
        // once per enemy phase instead of on every update.
        m_enemyBannerTime = 0.0f;
        hud.HideBanner(kEnemyMovementBanner);
    }

    // Comes after the choices above so that the evacuation's point wins, and before UpdateFollow
    // so that the camera heads for it in this same update.
    if (const SequenceEvac* evac = CurrentSequence<SequenceEvac>(m_world.m_sequenceQueue)) {
        if (evac->m_targetId != 0) {
            camera.m_focus = evac->m_focusPoint;
        }
    }
    UpdateFollow(dt);
}

void TacticsCamera::UpdateFollow(float dt)
{
    if (m_smoothingPause > 0) {
        --m_smoothingPause;
        return;
    }
    if (m_debug.fixedCamera->load()) {
        return;
    }
    TacticsCameraState& camera = m_world.m_tacticsCamera;
    const fpVector2 delta = camera.m_focus - camera.m_cameraTarget;
    const float distance = delta.Length();
    // Close to the focus the blend falls, so the camera comes to rest softly; farther away it
    // builds up over a third of a second, so the camera does not start with a jerk.
    if (distance < 10.0f) {
        camera.m_followBlend = std::max(camera.m_followBlend - 6.0f * dt, 0.0f);
    } else {
        camera.m_followBlend = std::min(camera.m_followBlend + 3.0f * dt, 1.0f);
    }
    // The division by distance below needs this exit.
    if (distance <= 0.0f) {
        return;
    }
    const Constants& constants = Constants::GetDefault();
    const float damping = IsRoaming() ? constants.m_cameraDampingRoaming : constants.m_cameraDamping;
    // Damping is the share of the distance left after one second at full blend, which keeps the
    // speed independent of the frame rate. A damping of 0.01 over half a second leaves 0.1, so 90
    // percent is covered.
    const float step = camera.m_followBlend * distance * (1.0f - std::pow(damping, dt));
    camera.m_cameraTarget += delta * (step / distance);
}

void TacticsCamera::ClampManualCamera(float dt)
{
    const GameContext* context = m_world.GetContext();
    if (m_debug.noClampCamera->load() || (context != nullptr && context->IsSpaceMapOpen())) {
        return;
    }
    bool found = false;
    fpRect bounds;
    for (const auto& [id, entity] : m_world.GetRegistry().GetView(EntityType::TileMap)) {
        const TileMap& map = static_cast<const TileMap&>(*entity);
        if (map.m_shipBounds == fpRect::Zero()) {
            continue;
        }
        const fpVector2 position = map.m_physics.GetPosition();
        // The stored bounds are relative to the map, so the map's current position is added before
        // joining them.
        const fpRect moved(map.m_shipBounds.x + position.x, map.m_shipBounds.y + position.y, map.m_shipBounds.w,
                           map.m_shipBounds.h);
        bounds = found ? fpRect::Union(bounds, moved) : moved;
        found = true;
    }
    if (!found) {
        return;
    }
    TacticsCameraState& camera = m_world.m_tacticsCamera;
    const float viewW = m_world.m_tacticsCamera.m_view.m_viewport.w;
    const float viewH = m_world.m_tacticsCamera.m_view.m_viewport.h;
    fpVector2& target = camera.m_cameraTarget;

    if (m_panController.IsDragging()) {
        // During a drag the target is only stopped at a limit and not pulled back, which would
        // work against the player's hand. For a 1920 by 1080 view the margins are about 1454 and
        // 1054.
        target = CameraClampInto(Grow(bounds, viewW / 2.1f + viewH / 2.0f, viewH / 2.0f + viewH / 2.1f), target);
        return;
    }
    const fpRect outer = Grow(bounds, 1.15f * viewW, 1.15f * viewH);
    if (!CameraRectHolds(outer, target)) {
        target = CameraClampInto(outer, target);
    }
    // Beyond the near margin the camera is pulled back at up to the pan speed.
    const fpRect inner = Grow(bounds, viewW / 2.1f, viewH / 2.1f);
    // A height of zero would be a divisor below.
    if (CameraRectHolds(inner, target) || viewH <= 0.0f) {
        return;
    }
    const float distance = target.DistanceTo(CameraClampInto(inner, target));
    const float limit = dt * m_panSpeed;
    // The pull grows with the distance, and rounding up gives even a small gap a whole unit unless
    // the limit is lower. With a view height of 1080, a distance of 284, a dt of 0.02 and a pan
    // speed of 1000, the step is 10 against a limit of 20.
    const float step = std::min(std::ceil(distance / (viewH / 1.9f) * dt * m_panSpeed), limit);
    if (target.x < inner.x) {
        target.x += step;
    } else if (target.x >= inner.x + inner.w) {
        target.x -= step;
    }
    if (target.y < inner.y) {
        target.y += step;
    } else if (target.y >= inner.y + inner.h) {
        target.y -= step;
    }
}

void TacticsCamera::ApplyView(const fpVector2& shake, float dt)
{
    TacticsCameraState& camera = m_world.m_tacticsCamera;
    CameraView& view = m_world.m_tacticsCamera.m_view;
    fpVector2 centre = camera.m_cameraTarget + shake + m_world.m_tacticsCamera.m_cameraOffset;
    const float current = view.m_zoom.y;
    // Eases by the same power rule as the follow: a quarter of a second leaves 0.1 of the gap, so
    // going from zoom 1 to 2 reaches 1.9.
    float zoom = current + (camera.m_targetZoom - current) * (1.0f - std::pow(0.0001f, dt));

    if (m_debug.staticCamera->load()) {
        const SettingsHandler* settings = SettingsHandler::TryGet();
        if (settings != nullptr) {
            centre = settings->GetVector2("Debug.StaticCameraPosition");
            zoom = settings->GetFloat("Debug.StaticCameraZoom");
            if (settings->GetBool("Debug.StaticCameraDockingCam")) {
                centre = fpVector2(0.0f, 0.0f);
                for (const auto& [id, entity] : m_world.GetRegistry().GetView(EntityType::TileMap)) {
                    const TileMap& map = static_cast<const TileMap&>(*entity);
                    // With the player's ship and one other map the weights add up to 1, so the
                    // centre is a weighted mean lying nearer to the other ship's dock.
                    const float weight = map.m_id == m_world.GetRosterRecord().m_playerShipId ? 0.3f : 0.7f;
                    const fpVector2 position = map.m_physics.GetPosition();
                    const fpVector2 dock(static_cast<float>(map.m_originTile.x) * kTileWidth + kTileWidth / 2.0f + position.x,
                                         static_cast<float>(map.m_originTile.y) * kTileHeight + 30.0f +
                                             position.y);
                    centre += dock * weight;
                }
                centre.y -= 100.0f;
            }
        }
    }

    // Tested last, so a fixed camera leaves the view as it is even when the static camera has just
    // chosen a centre and zoom.
    if (m_debug.fixedCamera->load()) {
        return;
    }
    view.m_centre = centre;
    view.Update();
    view.m_zoom = fpVector2(zoom, zoom);
    view.Update();
}

} // namespace zov
