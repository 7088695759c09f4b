#pragma once

#include "CurveType.h"
#include "SequenceKinds.h"
#include "fpVector2.h"
#include "iVector2.h"
#include "mapped_const_string_ref.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zov {

struct EventDefinition;
struct FrameTime;
class Actor;
class GameObject;
class Simulator;
class UserInput;
class WorldState;

// Fills the world's queue of steps, counts its "wait" steps down, removes finished steps
// from its front and lets the player skip the current step. Every push appends one step
// at the back and hands it to the caller to fill further; a focus point is the tactics
// camera's for that object. The game constants named by the pushes are read when the step
// is pushed. Has no state of its own. Main thread only.
class SequenceSimulator
{
public:
    // Both outlive the member.
    SequenceSimulator(Simulator& simulator, WorldState& world);
    SequenceSimulator(const SequenceSimulator&) = delete;
    SequenceSimulator& operator=(const SequenceSimulator&) = delete;

    // Counts down the wait at the front and drops finished steps from the front; a step
    // behind an unfinished one waits, finished or not.
    void Update(const FrameTime& time);
    // The input pass: the skip handling, whose result nobody needs.
    void HandleInput(UserInput& input);
    // A "skip", "cancel" or "cancel_or_pause" press marks the first step neither finished
    // nor skipped as skipped, consuming only "cancel_or_pause" and only when there is one.
    // Always false: the press stays visible to the rest of the input pass.
    bool HandleSkip(UserInput& input);
    // Finishes every wait at once and frees the actors they hold.
    void FinishAllWaits();

    // Holds actorId busy (when it names an actor) for duration seconds.
    SequenceWait* PushWait(int32_t actorId, const std::string& name, float duration);
    SequenceTurn* PushTurn(SequenceTurnEvent event, int32_t actorId, int32_t delta, const std::string& name);
    SequenceTurn* PushTurn(SequenceTurnEvent event, const std::string& name);
    SequenceActorEffect* PushActorEffect(const Actor& actor, CurveType curve, const std::string& name, float speed);
    // SmoothStep at the constants' ActorEffectCameraSpeed.
    SequenceActorEffect* PushActorEffect(const Actor& actor, const std::string& name);
    SequenceEnemyIntro* PushEnemyIntro(const std::vector<int32_t>& actorIds, const fpVector2& target, CurveType curve,
                                       const std::string& name, float speed);
    SequenceEvacIntro* PushEvacIntro(const GameObject& object, CurveType curve, const std::string& name, float speed);
    SequenceSpawn* PushSpawn(const GameObject& spawner, const std::vector<int32_t>& actorIds, CurveType curve,
                             const std::string& name, float speed);
    // Stops the tactics cursor first, so it does not move under the scripted flight.
    SequenceCamera* PushCamera(const fpVector2& target, CurveType curve, const std::string& name, float duration);
    SequenceEvac* PushEvac(const std::string& name);
    SequenceProjectile* PushProjectile();
    SequenceHurt* PushHurt();
    void PushBoard();
    SequenceAlarm* PushAlarm();
    void PushEndGame();
    void PushNewGamePlus();
    // The camera starts where it is; the conversation rules retarget it to each speaker.
    SequenceConversation* PushConversation(mapped_const_string_ref conversation);
    // The camera holds still while the step is current.
    SequenceObjective* PushObjective(SequenceObjectiveMode mode);
    // Looks at the trap from a quarter of the visible height above its centre.
    SequenceTriggerTrap* PushTriggerTrap(const GameObject& trap);
    SequenceEvent* PushEvent(const EventDefinition& event);
    SequenceVictory* PushVictory(const fpVector2& point, const std::string& music, const std::string& banner,
                                 const std::string& bannerTitle, const std::string& bannerText);
    SequenceSelfDestruct* PushSelfDestruct();
    SequenceTeleport* PushTeleport(const Actor& actor, const iVector2& target, const std::string& departEffect,
                                   const std::string& arriveEffect, const std::string& name);

    // The common part of the game-object effects: type None; lingerTime above 0, else the
    // constants' TeleportCameraLingerTime.
    SequenceGameObjectEffect* PushGameObjectEffect(const fpVector2& point, mapped_const_string_ref effectName,
                                                   const std::string& name, float lingerTime);
    SequenceGameObjectEffect* PushSpawnObject(const std::string& objectName, const fpVector2& point,
                                              mapped_const_string_ref effectName, const std::string& name,
                                              float lingerTime);
    SequenceGameObjectEffect* PushRemoveObject(const GameObject& object, mapped_const_string_ref effectName,
                                               const std::string& name, float lingerTime);
    SequenceGameObjectEffect* PushActivate(const GameObject& object, const std::string& name, float lingerTime);
    SequenceGameObjectEffect* PushSpawnEffect(mapped_const_string_ref effectName, const fpVector2& point,
                                              const std::string& name, float lingerTime);
    SequenceGameObjectEffect* PushDisable(const GameObject& object, const std::string& name, float lingerTime);
    SequenceGameObjectEffect* PushUnlock(const GameObject& object, const std::string& name, float lingerTime);
    SequenceGameObjectEffect* PushDisableObject(const GameObject& object, const std::string& name, float lingerTime);

private:
    // A new step of the kind, appended at the back of the queue.
    template <typename Kind>
    Kind* Append(const std::string& name = std::string());
    fpVector2 FocusPoint(const GameObject& object) const;
    SequenceGameObjectEffect* PushObjectEffect(const GameObject& object, SequenceGameObjectEffectType type,
                                               mapped_const_string_ref effectName, const std::string& name,
                                               float lingerTime);
    void SetBusy(int32_t actorId, bool busy);

    Simulator& m_simulator;
    WorldState& m_world;
};

} // namespace zov
