/*
 * Works the alarm of an encounter as a small resumable script: the stage and countdown in the
 * world's AlarmRecord say where it stands, so each run picks up at the step that made the last one
 * wait. Reinforcement steps set the tier, the threat budget and the clock, and the per-turn
 * advance then adds to that budget and spawns when the clock is due. Raising the alarm goes
 * through the sequence queue: the trigger only pushes a step, and the flag that waiting script
 * steps and timers depend on changes once that step plays. The self-destruct is queued likewise
 * and plays in timed phases that can end the mission in defeat.
 */
#include "TurnSimulator.h"

#include "Action.h"
#include "ActionDefinition.h"
#include "Actor.h"
#include "ActorAlertSimulator.h"
#include "ActorDefinition.h"
#include "ActorSimulator.h"
#include "AttachmentSimulator.h"
#include "BehaviorMachine.h"
#include "DifficultyDefinition.h"
#include "EncounterDefinition.h"
#include "EntitySimulator.h"
#include "GameContext.h"
#include "GameObjectSimulator.h"
#include "IUserInterface.h"
#include "LocalizationHandler.h"
#include "LocalizedFormat.h"
#include "Random.h"
#include "SequenceKinds.h"
#include "SequenceQueue.h"
#include "SequenceSimulator.h"
#include "Simulator.h"
#include "FrameTime.h"
#include "Variant.h"
#include "WorldState.h"

#include <algorithm>
#include <climits>

namespace zov {

namespace {

// Indexed by the display tier clamped to 1..5, less one, so the array must keep five entries in
// rising order.
constexpr const char* kThreatBanners[] = {"banner_threat_level_1", "banner_threat_level_2", "banner_threat_level_3",
                                          "banner_threat_level_4", "banner_threat_level_5"};

constexpr float kAlarmStepTime = 2.5f;

// A world without a context counts as not in tactics.
bool InTactics(const WorldState& world)
{
    const GameContext* context = world.GetContext();
    return context != nullptr && context->GetState() == GameState::Tactics;
}

// A banner whose text is the localized text of its own key.
void ShowKeyBanner(Simulator& simulator, const char* key)
{
    simulator.GetUserInterface().ShowBanner(key, std::string(), LocalizationHandler::GetTextOrKey(key));
}

// A longer shake replaces the running one; a shorter one only raises its magnitude.
void ShakeScreen(TacticsCameraState& camera, float duration, float magnitude)
{
    camera.m_shake.Start(duration, magnitude, static_cast<int32_t>(CurveType::Linear), ShakeMerge::Longer);
}

} // namespace

// A return leaves the stage on the waiting step, which is tested again at the next call; a break
// moves on to the next step in the same call. Stage -1 means not begun and only advances to 0.
// Once the stage equals the number of steps, further calls do nothing until the stage is reset or
// a label is jumped to.
void TurnSimulator::RunAlarmScript()
{
    const EncounterDefinition* encounter = m_world.GetEncounterRecord().m_encounter.get();
    if (encounter == nullptr || !InTactics(m_world) || CurrentSequence<SequenceEvac>(m_world.m_sequenceQueue)) {
        return;
    }
    const std::vector<EncounterDefinition::AlarmStep>& steps = encounter->m_alarmSteps;
    while (m_alarm.m_alarmStage < static_cast<int32_t>(steps.size())) {
        const int32_t index = m_alarm.m_alarmStage;
        if (index >= 0) {
            const EncounterDefinition::AlarmStep& step = steps[static_cast<size_t>(index)];
            switch (step.m_type) {
            case EncounterDefinition::AlarmStep_Reinforcements: {
                const EncounterDefinition::ReinforcementTier& tier = encounter->GetAlarmTier(step.m_value);
                // A clock of 0 makes the spawn below due at once, unless the encounter spawns by
                // manual trigger. The threat is replaced, not added to, so units left from an
                // earlier tier are dropped.
                m_alarm.m_roundsToReinforcement = 0;
                m_alarm.m_threat = tier.m_startUnits;
                m_alarm.m_threatLimit = tier.m_specificPriority;
                m_alarm.m_threatLevel = tier.m_tier;
                // Only the banner key is clamped; the text shows the real number. A display tier
                // of 7 uses banner_threat_level_5 with 7 in its text.
                const int32_t shown = std::clamp(tier.m_displayTier, 1, 5);
                const std::string text =
                    (LocalizedFormat(InternString("banner_threat_change")) % tier.m_displayTier).Str();
                m_simulator.GetUserInterface().ShowBanner(kThreatBanners[shown - 1], std::string(), text);
                SpawnReinforcements(false, true);
                break;
            }
            case EncounterDefinition::AlarmStep_SelfDestruct:
                m_simulator.GetSequenceSimulator().PushSelfDestruct();
                break;
            case EncounterDefinition::AlarmStep_WakeTurrets:
                WakeTurrets();
                break;
            case EncounterDefinition::AlarmStep_Timer:
                // The countdown has three states: negative is not started, positive is running, 0
                // has run out. A step value of 3 is stored on the first visit, later visits return
                // while it is above 0, and the visit at 0 puts it back to -1 so that a later timer
                // step starts afresh.
                if (m_alarm.m_alarmCountdown > 0) {
                    return;
                }
                if (m_alarm.m_alarmCountdown < 0) {
                    m_alarm.m_alarmCountdown = step.m_value;
                    return;
                }
                m_alarm.m_alarmCountdown = -1;
                break;
            case EncounterDefinition::AlarmStep_WaitForAlarm:
                if (!m_alarm.m_alarmRaised) {
                    return;
                }
                break;
            case EncounterDefinition::AlarmStep_Stop:
            default:
                return;
            }
        }
        ++m_alarm.m_alarmStage;
    }
}

void TurnSimulator::WakeTurrets()
{
    // Turrets that are Off stay Off in the record, yet the banner and the loop below run in any
    // state.
    if (m_alarm.m_turretState == TurretState::Armed) {
        m_alarm.m_turretState = TurretState::Active;
    }
    ShowKeyBanner(m_simulator, "banner_turrets_activated");
    for (const auto& [id, entity] : m_world.GetRegistry().GetActorView()) {
        Actor& turret = static_cast<Actor&>(*entity);
        if (turret.GetActorDefinition().m_interactable.m_function != InteractableFunction::Turret ||
            turret.m_activation.active) {
            continue;
        }
        if (BehaviorMachine* machine = turret.GetBehaviorMachine()) {
            machine->Signal("activate");
        }
        turret.m_blockAlert = false;
        turret.m_properties.GetOrAdd("DoNotActivateOnAlert") = Variant(int32_t{1});
        // The action simulator recomputes the flag from the world's suppressed names at
        // its next availability update.
        for (const ActionHandle& action : turret.m_actions) {
            // Compares the text of the names, not their pointers. Only the first action named
            // "attack" is suppressed.
            if (action && std::string_view(action->GetDefinition().GetName().c_str()) == "attack") {
                action->m_suppressed = true;
                break;
            }
        }
    }
    m_simulator.GetActorSimulator().GetAlert().ActivateAlertedActors();
}

// A timer with turns left does not hold back the clock. With a countdown of 2, the first turn
// leaves 1 and still moves the clock and the threat; the second reaches 0, runs the script and
// returns.
void TurnSimulator::AdvanceAlarmRound()
{
    const EncounterDefinition* encounter = m_world.GetEncounterRecord().m_encounter.get();
    if (encounter == nullptr || !InTactics(m_world)) {
        return;
    }
    // A timer counts player turns only while the alarm is raised; the turn it runs out
    // moves no reinforcement clock.
    if (m_alarm.m_alarmCountdown > 0 && m_alarm.m_alarmRaised) {
        if (--m_alarm.m_alarmCountdown == 0) {
            RunAlarmScript();
            return;
        }
    }
    // May fall below 0 while a manual trigger holds the spawn back; anything under 1 counts as
    // due, and the threat keeps growing meanwhile.
    --m_alarm.m_roundsToReinforcement;
    const GameContext* context = m_world.GetContext();
    const float multiplier = context != nullptr ? context->GetDifficulty().m_enemyReinforcementMultiplier : 1.0f;
    m_alarm.m_threat += multiplier * encounter->GetAlarmTier(m_alarm.m_threatLevel).m_roundUnits;
    SpawnReinforcements(false, true);
}

// Threat that is not spent stays in the budget for the next spawn. A forced spawn also sets the
// clock anew, but it still needs a tier that the encounter defines.
void TurnSimulator::SpawnReinforcements(bool force, bool flush)
{
    const EncounterDefinition* encounter = m_world.GetEncounterRecord().m_encounter.get();
    if (encounter == nullptr) {
        return;
    }
    if (m_alarm.m_roundsToReinforcement < 1) {
        if (encounter->m_alarmManualSpawnTrigger && !force) {
            return;
        }
    } else if (!force) {
        return;
    }
    if (!encounter->HasAlarmTier(m_alarm.m_threatLevel)) {
        return;
    }
    const float spent = m_simulator.GetGameObjectSimulator().SpawnReinforcements(
        m_alarm.m_threatLevel, m_world.GetEncounterRecord().m_encounterShipId, m_alarm.m_threatLimit, m_alarm.m_threat);
    m_alarm.m_threat -= spent;
    if (flush) {
        m_simulator.GetEntitySimulator().FlushAdds();
    }
    Random* random = GetGlobalRandom();
    const float r = random != nullptr ? random->NextFloat() : 0.0f;
    // Spending nothing means another try on the next player turn. Otherwise the wait is 1 turn for
    // a quarter of the draws, 3 for a quarter and 2 for half. Without a generator r is 0, which
    // gives 1.
    if (spent <= 0.0f || r < 0.25f) {
        m_alarm.m_roundsToReinforcement = 1;
    } else if (r < 0.5f) {
        m_alarm.m_roundsToReinforcement = 3;
    } else {
        m_alarm.m_roundsToReinforcement = 2;
    }
}

// The turret state is left as it is. Stage -1 lets the next script run begin from the first step.
void TurnSimulator::ResetAlarm()
{
    m_alarm.m_alarmRaised = false;
    m_alarm.m_alarmStage = -1;
    m_alarm.m_alarmCountdown = -1;
    m_alarm.m_threatLevel = 0;
    m_alarm.m_threat = 0.0f;
    m_alarm.m_roundsToReinforcement = 0;
    m_alarm.m_threatLimit = INT32_MAX;
}

void TurnSimulator::GotoAlarmLabel(std::string_view label)
{
    const EncounterDefinition* encounter = m_world.GetEncounterRecord().m_encounter.get();
    if (encounter == nullptr) {
        return;
    }
    const std::vector<EncounterDefinition::AlarmStep>& steps = encounter->m_alarmSteps;
    const auto found = std::find_if(steps.begin(), steps.end(),
                                    [&](const EncounterDefinition::AlarmStep& step) { return step.m_label == label; });
    if (found != steps.end()) {
        // The stage points at the labelled step itself, because the script plays the current step
        // before advancing; nothing runs until the next RunAlarmScript. Clearing the countdown
        // keeps an old timer from carrying over into a timer step there.
        m_alarm.m_alarmStage = static_cast<int32_t>(found - steps.begin());
        m_alarm.m_alarmCountdown = -1;
    }
}

void TurnSimulator::TriggerAlarm()
{
    if (m_world.GetEncounterRecord().m_encounter != nullptr && !m_alarm.m_alarmRaised) {
        m_simulator.GetSequenceSimulator().PushAlarm();
    }
}

void TurnSimulator::SetAlarmCountdown(int32_t countdown)
{
    // While the script stands on a timer step, a negative value makes the next run reload the
    // step's own value, and 0 lets it pass.
    m_alarm.m_alarmCountdown = countdown;
}

void TurnSimulator::SetTurretState(TurretState state)
{
    m_alarm.m_turretState = state;
}

void TurnSimulator::UpdateAlarmStep(float dt)
{
    SequenceAlarm* step = CurrentSequence<SequenceAlarm>(m_world.m_sequenceQueue);
    if (step == nullptr) {
        return;
    }
    const bool encounter = m_world.GetEncounterRecord().m_encounter != nullptr;
    // Starting comes before the skip test, so a skipped step still raises the alarm. Without an
    // encounter the step finishes at once and raises nothing. The script is not run here; a step
    // waiting for the alarm passes at the next RunAlarmScript.
    if (!step->m_started && encounter) {
        step->m_started = true;
        step->m_timer = kAlarmStepTime;
        ShowKeyBanner(m_simulator, "banner_alarm_activated");
        m_simulator.GetAttachmentSimulator().OnAnimationEvent("alarm");
        m_alarm.m_alarmRaised = true;
    }
    step->m_timer -= dt;
    if (step->m_timer <= 0.0f || step->m_skipped || !encounter) {
        step->m_finished = true;
    }
}

void TurnSimulator::UpdateSelfDestructStep(float dt)
{
    SequenceSelfDestruct* step = CurrentSequence<SequenceSelfDestruct>(m_world.m_sequenceQueue);
    if (step == nullptr) {
        return;
    }
    // Leaving tactics drops the rest of the sequence, including a defeat not yet declared.
    if (!InTactics(m_world)) {
        step->m_finished = true;
        return;
    }
    TacticsCameraState& camera = m_world.m_tacticsCamera;
    // At most one phase advances per call, and the elapsed time is added after the switch, so each
    // threshold is tested against the time before this frame. The second blast sound follows about
    // half a second after the first, at 1.7 against 1.2.
    switch (step->m_phase) {
    case 0:
        step->m_phase = 1;
        ShowKeyBanner(m_simulator, "banner_self_destruct");
        m_world.PlaySound(InternString("generator_destroyed"), 1.0f, 1.0f);
        ShakeScreen(camera, 1.2f, 10.0f);
        break;
    case 1:
        if (step->m_elapsed > 1.2f) {
            step->m_phase = 2;
            // A pending restart or defeat stays what it is.
            GameContext* context = m_world.GetContext();
            if (context != nullptr && context->m_missionEnd.m_state == GameContext::MissionEnd::kNone) {
                context->m_missionEnd.m_state = GameContext::MissionEnd::kDefeat;
                context->m_missionEnd.m_delay = 2.0f;
                context->m_missionEnd.m_delayTotal = 2.0f;
            }
            ShakeScreen(camera, 4.0f, 40.0f);
            m_world.PlaySound(InternString("self_destruct"), 1.0f, 1.0f);
        }
        break;
    case 2:
        if (step->m_elapsed > 1.7f) {
            step->m_phase = 3;
            m_world.PlaySound(InternString("self_destruct"), 1.0f, 1.0f);
        }
        break;
    default:
        break;
    }
    step->m_elapsed += dt;
    // The duration must outlast the 1.2 threshold, or the step finishes before the defeat is
    // declared.
    if (step->m_elapsed > step->m_duration) {
        step->m_finished = true;
    }
}

} // namespace zov
