/*
 * Starts bullet time and turns hits and kills into steps of the world's sequence queue. FocusOnHit
 * pushes or updates a hurt step, or pushes a victory step for a bannered kill, and
 * UpdateTacticsFocus later reads the hurt step's areas to frame the object. A kill that gets past
 * the priority test also asks StartBulletTime for slow motion, which records an end time, kind and
 * cooldown without touching the time factor.
 */
#include "TacticsCamera.h"

#include "Constants.h"
#include "GameObject.h"
#include "GameObjectDefinition.h"
#include "Random.h"
#include "SequenceKinds.h"
#include "SequenceQueue.h"
#include "SequenceSimulator.h"
#include "Simulator.h"
#include "TacticsCameraRects.h"
#include "WorldState.h"

#include <string>

namespace zov {

namespace {

// A uniform draw in [0, 1) from the program-wide generator; 0 without one.
float BulletTimeDraw()
{
    Random* random = GetGlobalRandom();
    return random != nullptr ? random->NextFloat() : 0.0f;
}

// A hit object is framed with this much room on every side.
constexpr float kHitFrameMargin = 50.0f;
// With a base priority of 5, a hit ranks 5 and a kill 15, so the kill replaces a pending hit of up
// to 15.
constexpr int32_t kKillPriorityBonus = 10;

} // namespace

void TacticsCamera::StartBulletTime(int32_t kind, float extraDuration)
{
    // Tested before the debug switch below, so forcing bullet time does not turn a request of kind
    // 0 into one.
    if (kind == 0 || m_debug.disableBulletTime->load()) {
        return;
    }
    if (m_debug.bulletTime->load()) {
        kind = 3;
    }
    const Constants& constants = Constants::GetDefault();
    // With a chance of 0.25, draws above 0.25 end here and leave the cooldown untouched.
    if (kind == 1 && constants.m_bulletTimeKillshotChance < BulletTimeDraw()) {
        return;
    }
    TacticsCameraState& camera = m_world.m_tacticsCamera;
    if (kind != 3 && camera.m_bulletTimeCooldown > 0.0f) {
        return;
    }
    // Forced bullet time ignores a running cooldown but still restarts it.
    camera.m_bulletTimeCooldown = constants.m_bulletTimeGlobalCooldown;
    // One draw sets both length and sound: 0 gives the shortest duration and 1.3, 0.5 the middle
    // and 1.0.
    const float u = BulletTimeDraw();
    float duration =
        constants.m_bulletTimeDurationMin + u * (constants.m_bulletTimeDurationMax - constants.m_bulletTimeDurationMin);
    if (kind == 3) {
        duration += constants.m_bulletTimeForcedExtraDuration;
    }
    // Counted from m_now, so a new start replaces the old end instead of adding to it.
    camera.m_bulletTimeEnd = m_now + static_cast<double>(duration) + static_cast<double>(extraDuration);
    camera.m_bulletTimeKind = kind;
    m_world.PlaySound(InternString("time_slow"), 1.0f, 1.3f - 0.6f * u);
}

void TacticsCamera::FocusOnHit(const GameObject& object, bool killed)
{
    const GameObjectDefinition& definition = object.GetDefinition();
    MessageQueue& queue = m_world.m_sequenceQueue;
    // A priority of 0 or less keeps an object from drawing the camera, and from starting bullet
    // time here. A pending victory step is not disturbed either.
    if (definition.m_focusCameraOnHitPriority <= 0 || PendingSequence<SequenceVictory>(queue) != nullptr) {
        return;
    }
    SequenceSimulator& sequences = m_simulator.GetSequenceSimulator();
    const fpVector2 position = object.m_physics.GetPosition();
    const fpRect& bounds = object.m_physics.m_bounds;
    const fpRect box(position.x + bounds.x, position.y + bounds.y, bounds.w, bounds.h);

    SequenceHurt* hurt = PendingSequence<SequenceHurt>(queue);
    const GameObjectDefinition::KillSequenceInfo& kill = definition.m_killSequence;
    if (killed && !kill.m_banner.empty()) {
        // A bannered kill ends the fight's camera work and hands over to the victory.
        if (hurt != nullptr) {
            hurt->m_finished = true;
            // Cleared so that the end of the method does not write a view area into the finished
            // step.
            hurt = nullptr;
        }
        if (SequenceProjectile* shot = PendingSequence<SequenceProjectile>(queue)) {
            shot->m_finished = true;
        }
        sequences.PushVictory(tactics_camera::Centre(box), kill.m_music.c_str(), kill.m_banner.c_str(),
                              kill.m_bannerHeader.c_str(), kill.m_bannerText.c_str());
    } else {
        const int32_t priority = definition.m_focusCameraOnHitPriority + (killed ? kKillPriorityBonus : 0);
        if (hurt == nullptr) {
            hurt = sequences.PushHurt();
        } else if (hurt->m_priority > priority) {
            return;
        }
        hurt->m_focusArea = tactics_camera::Grow(box, kHitFrameMargin, kHitFrameMargin);
        hurt->m_viewArea = hurt->m_focusArea;
        hurt->m_priority = priority;
        const Constants& constants = Constants::GetDefault();
        hurt->m_linger = killed ? constants.m_cameraLingerTimeKill : constants.m_cameraLingerTimeHurt;
    }

    if (killed) {
        StartBulletTime(static_cast<int32_t>(definition.m_deathBulletTime), definition.m_bonusBulletTime);
    }
    if (SequenceProjectile* shot = CurrentSequence<SequenceProjectile>(queue)) {
        // Tells UpdateTacticsFocus that the shot has hit, so an unfollowed shot stops steering the
        // view by its own focus area.
        shot->m_focusSuppressed = true;
        if (shot->m_followId == 0 && hurt != nullptr) {
            // Keeps the framing of the shot as the wider view, while m_focusArea still holds the
            // object that was hit.
            hurt->m_viewArea = shot->m_viewArea;
        }
    }
}

} // namespace zov
