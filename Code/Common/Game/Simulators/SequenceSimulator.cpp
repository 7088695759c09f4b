/*
 * Runs a first-in, first-out script of steps held in the world's sequence queue. The Push methods
 * funnel through Append, which creates a step, queues it and returns a raw pointer whose remaining
 * fields the push and then the caller fill in. Update works on the front of that queue: waits are
 * timed and finished here, while a step of another kind blocks those behind it until its
 * m_finished is set. A skip press only marks a step, and for a wait the next Update to reach it
 * turns that mark into a finish. Waits also drive the m_busy flag of their actor, set at the push
 * and cleared at the finish.
 */
#include "SequenceSimulator.h"

#include "Actor.h"
#include "Assert.h"
#include "Constants.h"
#include "EntityRegistry.h"
#include "EventDefinition.h"
#include "FrameTime.h"
#include "GameObject.h"
#include "Simulator.h"
#include "TacticsCamera.h"
#include "UserInput.h"
#include "WorldState.h"

#include <string_view>

namespace zov {

SequenceSimulator::SequenceSimulator(Simulator& simulator, WorldState& world) : m_simulator(simulator), m_world(world)
{
}

// Creates the step through the by-name factory and hands ownership to the queue. The returned
// pointer survives growth of the vector, because only the shared pointers move, but it dangles
// once the last shared pointer to the step is gone, so callers should fill the step right away and
// not keep the pointer.
template <typename Kind>
Kind* SequenceSimulator::Append(const std::string& name)
{
    std::unique_ptr<Sequence> created = CreateSequence(Kind::kTypeName);
    // With no factory entry for the name, the step is built directly, so the code below can rely
    // on a non-null object.
    if (!ASSERT_PROGRAMMER(created != nullptr, "Sequence kind not registered: " << Kind::kTypeName)) {
        created = std::make_unique<Kind>();
    }
    // The unchecked downcast relies on the factory returning exactly a Kind for Kind::kTypeName; a
    // type registered under another kind's name would break every field write that follows.
    std::shared_ptr<Kind> step(static_cast<Kind*>(created.release()));
    step->m_name = name;
    m_world.m_sequenceQueue.m_sequences.push_back(step);
    return step.get();
}

void SequenceSimulator::Update(const FrameTime& time)
{
    std::vector<SequencePtr>& queue = m_world.m_sequenceQueue.m_sequences;
    while (!queue.empty()) {
        // Held while examined: finishing a wait may reach code that touches the queue.
        const SequencePtr front = queue.front();
        // The kind is told by comparing type names as text, and the cast below depends on that
        // match.
        if (front->m_type == std::string_view(SequenceWait::kTypeName)) {
            auto& wait = static_cast<SequenceWait&>(*front);
            // A wait that comes to the front during this call is charged the full step, with no
            // remainder carried over. With a step of 0.1 and waits of 0.05 and 0.3, the first
            // drops to -0.05 and is removed, then the second drops to 0.2 and ends the loop.
            wait.m_duration -= time.m_step;
            if (wait.m_duration <= 0.0f || wait.m_skipped) {
                wait.m_finished = true;
                SetBusy(wait.m_actorId, false);
            }
        }
        // Also lets through waits that FinishAllWaits marked earlier, whatever duration they have
        // left.
        if (!front->m_finished) {
            return;
        }
        // The local shared pointer keeps the step alive until the end of this pass, even though
        // the queue has let go of it.
        queue.erase(queue.begin());
    }
}

void SequenceSimulator::HandleInput(UserInput& input)
{
    HandleSkip(input);
}

bool SequenceSimulator::HandleSkip(UserInput& input)
{
    // Peeking leaves the presses in place, so returning here has no effect on later readers of the
    // input.
    if (!input.PeekPressed("skip") && !input.PeekPressed("cancel") && !input.PeekPressed("cancel_or_pause")) {
        return false;
    }
    for (const SequencePtr& step : m_world.m_sequenceQueue.m_sequences) {
        // One press marks one step. If the front step is already skipped but still unfinished, a
        // second press marks the step behind it, and a wait marked that way ends in the first
        // Update that reaches it.
        if (!step->m_finished && !step->m_skipped) {
            // Called to consume the press, not for its answer, and done whichever of the three
            // actions led here.
            input.WasPressed("cancel_or_pause");
            step->m_skipped = true;
            break;
        }
    }
    return false;
}

// Reaches waits anywhere in the queue, not just at the front. It removes nothing, so the loop's
// iterators stay valid; the finished waits leave through Update, still behind any unfinished step
// ahead of them.
void SequenceSimulator::FinishAllWaits()
{
    for (const SequencePtr& step : m_world.m_sequenceQueue.m_sequences) {
        if (step->m_type == std::string_view(SequenceWait::kTypeName)) {
            step->m_finished = true;
            SetBusy(static_cast<SequenceWait&>(*step).m_actorId, false);
        }
    }
}

void SequenceSimulator::SetBusy(int32_t actorId, bool busy)
{
    // Zero stands for "no actor", which lets a wait serve as a plain pause. Other values are
    // looked up, negative ones included: -1 becomes 4294967295 in the cast.
    if (actorId == 0) {
        return;
    }
    // The actor may have left the registry while its wait was queued; then there is no flag to
    // clear and the call does nothing. The cast to Actor depends on FindActor returning only
    // actors.
    if (Entity* entity = m_world.GetRegistry().FindActor(static_cast<uint32_t>(actorId))) {
        static_cast<Actor*>(entity)->m_busy = busy;
    }
}

// Asks the simulator's camera object, whereas PushCamera and PushConversation use the world's
// m_tacticsCamera. Pushes store the result at once, so nothing here updates the target if the
// object moves while its step is queued.
fpVector2 SequenceSimulator::FocusPoint(const GameObject& object) const
{
    return m_simulator.GetTacticsCamera().GetFocusPoint(object);
}

SequenceWait* SequenceSimulator::PushWait(int32_t actorId, const std::string& name, float duration)
{
    SequenceWait* step = Append<SequenceWait>(name);
    step->m_duration = duration;
    step->m_actorId = actorId;
    // The actor is held from the push on, not from the moment the wait reaches the front, so time
    // spent behind earlier steps counts as busy too. Even a zero duration holds it until Update
    // gets to the wait.
    SetBusy(actorId, true);
    return step;
}

SequenceTurn* SequenceSimulator::PushTurn(SequenceTurnEvent event, int32_t actorId, int32_t delta,
                                          const std::string& name)
{
    SequenceTurn* step = Append<SequenceTurn>(name);
    step->m_event = event;
    step->m_actorId = actorId;
    step->m_delta = delta;
    return step;
}

// For turn events tied to no actor: both the actor id and the delta are passed as 0.
SequenceTurn* SequenceSimulator::PushTurn(SequenceTurnEvent event, const std::string& name)
{
    return PushTurn(event, 0, 0, name);
}

// Gives the camera a speed and leaves its m_duration as the step was created; PushCamera instead
// sets a duration and zeroes the speed.
SequenceActorEffect* SequenceSimulator::PushActorEffect(const Actor& actor, CurveType curve, const std::string& name,
                                                        float speed)
{
    SequenceActorEffect* step = Append<SequenceActorEffect>(name);
    step->m_actorId = static_cast<int32_t>(actor.m_id);
    step->m_camera.m_to = FocusPoint(actor);
    step->m_camera.m_speed = speed;
    step->m_camera.m_curve = curve;
    return step;
}

SequenceActorEffect* SequenceSimulator::PushActorEffect(const Actor& actor, const std::string& name)
{
    return PushActorEffect(actor, CurveType::SmoothStep, name, Constants::GetDefault().m_actorEffectCameraSpeed);
}

// The caller supplies the target because the step covers a list of actors, so no single object's
// focus point applies.
SequenceEnemyIntro* SequenceSimulator::PushEnemyIntro(const std::vector<int32_t>& actorIds, const fpVector2& target,
                                                      CurveType curve, const std::string& name, float speed)
{
    SequenceEnemyIntro* step = Append<SequenceEnemyIntro>(name);
    step->m_actorIds = actorIds;
    step->m_camera.m_to = target;
    step->m_camera.m_speed = speed;
    step->m_camera.m_curve = curve;
    return step;
}

SequenceEvacIntro* SequenceSimulator::PushEvacIntro(const GameObject& object, CurveType curve, const std::string& name,
                                                    float speed)
{
    SequenceEvacIntro* step = Append<SequenceEvacIntro>(name);
    step->m_objectId = static_cast<int32_t>(object.m_id);
    step->m_camera.m_to = FocusPoint(object);
    step->m_camera.m_speed = speed;
    step->m_camera.m_curve = curve;
    return step;
}

SequenceSpawn* SequenceSimulator::PushSpawn(const GameObject& spawner, const std::vector<int32_t>& actorIds,
                                            CurveType curve, const std::string& name, float speed)
{
    SequenceSpawn* step = Append<SequenceSpawn>(name);
    step->m_spawnerId = static_cast<int32_t>(spawner.m_id);
    step->m_actorIds = actorIds;
    step->m_camera.m_to = FocusPoint(spawner);
    step->m_camera.m_speed = speed;
    step->m_camera.m_curve = curve;
    return step;
}

SequenceCamera* SequenceSimulator::PushCamera(const fpVector2& target, CurveType curve, const std::string& name,
                                              float duration)
{
    // Takes effect at the push, even if other steps are still queued ahead of this one.
    m_world.m_tacticsCamera.m_cursor.Reset();
    SequenceCamera* step = Append<SequenceCamera>(name);
    step->m_camera.m_to = target;
    step->m_camera.m_duration = duration;
    step->m_camera.m_speed = 0.0f;
    step->m_camera.m_curve = curve;
    return step;
}

SequenceEvac* SequenceSimulator::PushEvac(const std::string& name)
{
    return Append<SequenceEvac>(name);
}

// Comes back with nothing filled in beyond an empty name; the caller has to set the projectile's
// own data.
SequenceProjectile* SequenceSimulator::PushProjectile()
{
    return Append<SequenceProjectile>();
}

SequenceHurt* SequenceSimulator::PushHurt()
{
    return Append<SequenceHurt>();
}

void SequenceSimulator::PushBoard()
{
    Append<SequenceBoard>();
}

SequenceAlarm* SequenceSimulator::PushAlarm()
{
    return Append<SequenceAlarm>();
}

void SequenceSimulator::PushEndGame()
{
    Append<SequenceEndGame>();
}

void SequenceSimulator::PushNewGamePlus()
{
    Append<SequenceNewGamePlus>();
}

SequenceConversation* SequenceSimulator::PushConversation(mapped_const_string_ref conversation)
{
    SequenceConversation* step = Append<SequenceConversation>();
    step->m_conversation = conversation;
    // This is the view centre as of the push; steps queued ahead may move the view before this one
    // gets its turn.
    step->m_camera.m_to = m_world.m_tacticsCamera.m_view.m_centre;
    step->m_camera.m_duration = Constants::GetDefault().m_conversationCameraTimeMin;
    step->m_camera.m_curve = CurveType::SmoothStep;
    return step;
}

SequenceObjective* SequenceSimulator::PushObjective(SequenceObjectiveMode mode)
{
    SequenceObjective* step = Append<SequenceObjective>();
    step->m_mode = mode;
    // No target is set, as zero duration and zero speed leave no flight to make.
    step->m_camera.m_blocking = true;
    step->m_camera.m_duration = 0.0f;
    step->m_camera.m_speed = 0.0f;
    step->m_camera.m_curve = CurveType::SmoothStep;
    return step;
}

SequenceTriggerTrap* SequenceSimulator::PushTriggerTrap(const GameObject& trap)
{
    SequenceTriggerTrap* step = Append<SequenceTriggerTrap>();
    step->m_trapId = static_cast<int32_t>(trap.m_id);
    const fpVector2 position = trap.m_physics.GetPosition();
    const fpRect& box = trap.m_physics.m_bounds;
    // The bounds are relative to the object's position, so both are added before taking the
    // middle. With position (10, 4), box x -1, y 0, w 2, h 2 and a visible height of 12, x is 10 -
    // 1 + 1 = 10 and y is 4 + 0 + 1 + 3 = 8.
    step->m_camera.m_to =
        fpVector2(position.x + box.x + box.w * 0.5f,
                  position.y + box.y + box.h * 0.5f + m_world.m_tacticsCamera.m_view.m_visibleRect.h * 0.25f);
    step->m_camera.m_speed = Constants::GetDefault().m_trapCameraSpeed;
    step->m_camera.m_curve = CurveType::SmoothStep;
    return step;
}

SequenceEvent* SequenceSimulator::PushEvent(const EventDefinition& event)
{
    SequenceEvent* step = Append<SequenceEvent>();
    step->m_event = event;
    return step;
}

SequenceVictory* SequenceSimulator::PushVictory(const fpVector2& point, const std::string& music,
                                                const std::string& banner, const std::string& bannerTitle,
                                                const std::string& bannerText)
{
    const Constants& constants = Constants::GetDefault();
    SequenceVictory* step = Append<SequenceVictory>();
    step->m_camera.m_blocking = true;
    step->m_camera.m_to = point;
    step->m_camera.m_duration = constants.m_victoryCameraApproachTime;
    step->m_camera.m_zoomTo = constants.m_victoryCameraZoom;
    step->m_camera.m_curve = CurveType::SmoothStep;
    step->m_music = music;
    step->m_banner = banner;
    step->m_bannerTitle = bannerTitle;
    step->m_bannerText = bannerText;
    // These four timers are separate from the camera's approach time, and Update here leaves them
    // alone since it counts down waits only.
    step->m_completeTimer = constants.m_victoryCompleteTime;
    step->m_fanfareTimer = constants.m_victoryFanfareTime;
    step->m_bannerTimer = constants.m_victoryBannerTime;
    step->m_musicTimer = constants.m_victoryMusicTime;
    step->m_shake = true;
    return step;
}

SequenceSelfDestruct* SequenceSimulator::PushSelfDestruct()
{
    SequenceSelfDestruct* step = Append<SequenceSelfDestruct>();
    step->m_camera.m_blocking = true;
    step->m_camera.m_to = m_world.m_tacticsCamera.m_view.m_centre;
    step->m_camera.m_duration = Constants::GetDefault().m_victoryCameraApproachTime;
    step->m_camera.m_curve = CurveType::SmoothStep;
    step->m_elapsed = 0.0f;
    // The step's own length, independent of the camera's m_duration set above.
    step->m_duration = 2.0f;
    return step;
}

SequenceTeleport* SequenceSimulator::PushTeleport(const Actor& actor, const iVector2& target,
                                                  const std::string& departEffect, const std::string& arriveEffect,
                                                  const std::string& name)
{
    SequenceTeleport* step = Append<SequenceTeleport>(name);
    step->m_actorId = static_cast<int32_t>(actor.m_id);
    step->m_target = target;
    step->m_departEffect = departEffect;
    step->m_arriveEffect = arriveEffect;
    step->m_camera.m_blocking = false;
    // Aims at where the actor stands at the push, not at the teleport target.
    step->m_camera.m_to = FocusPoint(actor);
    step->m_camera.m_speed = Constants::GetDefault().m_teleportCameraSpeed;
    step->m_camera.m_curve = CurveType::SmoothStep;
    return step;
}

SequenceGameObjectEffect* SequenceSimulator::PushGameObjectEffect(const fpVector2& point,
                                                                  mapped_const_string_ref effectName,
                                                                  const std::string& name, float lingerTime)
{
    const Constants& constants = Constants::GetDefault();
    SequenceGameObjectEffect* step = Append<SequenceGameObjectEffect>(name);
    step->m_effectName = effectName;
    step->m_camera.m_to = point;
    // Zero, negative and NaN values all fail the comparison and select the constant, so callers
    // can pass 0 to mean the default.
    step->m_lingerTime = lingerTime > 0.0f ? lingerTime : constants.m_teleportCameraLingerTime;
    step->m_camera.m_speed = constants.m_teleportCameraSpeed;
    step->m_camera.m_curve = CurveType::SmoothStep;
    return step;
}

// Stores the object's id instead of a pointer, so the step holds no reference to an object that
// may be gone by its turn. The type has to be set after the shared push, which knows nothing of
// it.
SequenceGameObjectEffect* SequenceSimulator::PushObjectEffect(const GameObject& object,
                                                              SequenceGameObjectEffectType type,
                                                              mapped_const_string_ref effectName,
                                                              const std::string& name, float lingerTime)
{
    SequenceGameObjectEffect* step = PushGameObjectEffect(FocusPoint(object), effectName, name, lingerTime);
    step->m_type = type;
    step->m_objectId = static_cast<int32_t>(object.m_id);
    return step;
}

// The object does not exist yet, so the step carries its name and a point where the other object
// pushes carry an id.
SequenceGameObjectEffect* SequenceSimulator::PushSpawnObject(const std::string& objectName, const fpVector2& point,
                                                             mapped_const_string_ref effectName,
                                                             const std::string& name, float lingerTime)
{
    SequenceGameObjectEffect* step = PushGameObjectEffect(point, effectName, name, lingerTime);
    step->m_type = SequenceGameObjectEffectType::SpawnObject;
    step->m_objectName = objectName;
    return step;
}

SequenceGameObjectEffect* SequenceSimulator::PushRemoveObject(const GameObject& object,
                                                              mapped_const_string_ref effectName,
                                                              const std::string& name, float lingerTime)
{
    return PushObjectEffect(object, SequenceGameObjectEffectType::RemoveObject, effectName, name, lingerTime);
}

SequenceGameObjectEffect* SequenceSimulator::PushActivate(const GameObject& object, const std::string& name,
                                                          float lingerTime)
{
    return PushObjectEffect(object, SequenceGameObjectEffectType::Activate, mapped_const_string_ref(), name,
                            lingerTime);
}

SequenceGameObjectEffect* SequenceSimulator::PushSpawnEffect(mapped_const_string_ref effectName, const fpVector2& point,
                                                             const std::string& name, float lingerTime)
{
    SequenceGameObjectEffect* step = PushGameObjectEffect(point, effectName, name, lingerTime);
    step->m_type = SequenceGameObjectEffectType::SpawnEffect;
    return step;
}

SequenceGameObjectEffect* SequenceSimulator::PushDisable(const GameObject& object, const std::string& name,
                                                         float lingerTime)
{
    return PushObjectEffect(object, SequenceGameObjectEffectType::Disable, mapped_const_string_ref(), name, lingerTime);
}

SequenceGameObjectEffect* SequenceSimulator::PushUnlock(const GameObject& object, const std::string& name,
                                                        float lingerTime)
{
    return PushObjectEffect(object, SequenceGameObjectEffectType::Unlock, mapped_const_string_ref(), name, lingerTime);
}

// Sets DisableObject, a different type from the Disable set by PushDisable; the two pushes are
// otherwise identical.
SequenceGameObjectEffect* SequenceSimulator::PushDisableObject(const GameObject& object, const std::string& name,
                                                               float lingerTime)
{
    return PushObjectEffect(object, SequenceGameObjectEffectType::DisableObject, mapped_const_string_ref(), name,
                            lingerTime);
}

} // namespace zov
