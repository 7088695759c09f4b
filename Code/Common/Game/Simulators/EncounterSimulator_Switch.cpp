// The encounter switch, start and end.

#include "EncounterSimulator.h"

#include "AchievementTracker.h"
#include "Actor.h"
#include "ActorMovementSimulator.h"
#include "ActorSimulator.h"
#include "CrewSimulator.h"
#include "DifficultyDefinition.h"
#include "EncounterDefinition.h"
#include "EncounterTrigger.h"
#include "EntityGenerator.h"
#include "EntitySimulator.h"
#include "GameContext.h"
#include "GameObject.h"
#include "GameObjectDefinition.h"
#include "IUserInterface.h"
#include "MissionCompleteSimulator.h"
#include "ObjectiveList.h"
#include "Persistent.h"
#include "QuestSimulator.h"
#include "QuestState.h"
#include "SaveGameEvent.h"
#include "Simulator.h"
#include "TacticsCamera.h"
#include "TileMap.h"
#include "TileMapSimulator.h"
#include "TipSimulator.h"
#include "TurnSimulator.h"
#include "WorkQueues.h"
#include "WorldState.h"

#include <algorithm>
#include <utility>

namespace zov {

namespace {

constexpr int32_t kEncounterMissionTypeBar = 2;
constexpr float kApproachOffset = 5.0f;
constexpr SaveGameFrequency kAutosaveBarEnded = 3;

bool IsBar(const EncounterDefinition* definition)
{
    return definition != nullptr && definition->m_missionType == kEncounterMissionTypeBar;
}

} // namespace

void EncounterSimulator::OnMainThread(std::function<void()> call)
{
    if (!m_inSwitchJob.load(std::memory_order_relaxed) || GetPumpedWorkQueue() == nullptr) {
        call();
        return;
    }
    m_mainThreadCalls.push_back(std::move(call));
}

void EncounterSimulator::BeginSwitch()
{
    GameContext* context = m_world.GetContext();
    if (context == nullptr || context->m_encounterTrigger == nullptr || IsLoading()) {
        return;
    }
    const std::shared_ptr<const EncounterDefinition> definition =
        EncounterDefinition::GetTable().FindShared(context->m_encounterTrigger->m_encounterName);
    m_switchingToBar.store(IsBar(definition.get()), std::memory_order_release);
    // Taken before the job exists: the loading screen reads this, never the request.
    m_loadingEncounterName = context->m_encounterTrigger->m_encounterName;
    m_switching.store(true, std::memory_order_release);

    context->CloseSpaceMap();
    // Leaving a bar, the crew is set down at its stations before anything else: a hand
    // hired a moment ago may still be walking out of the bar, which goes with the switch,
    // and the stand-ins of those who sit the next mission out stand where the crew does.
    if (IsBar(m_record.m_encounter.get()) && !context->m_encounterTrigger->m_restart) {
        m_simulator.GetCrewSimulator().ReturnCrewToStations();
    }
    m_simulator.GetTileMapSimulator().RemoveLeavingShips();
    if (definition != nullptr && !IsBar(definition.get())) {
        m_simulator.GetCrewSimulator().ReplaceAbsentCrew();
    }
    if (m_record.m_encounter != nullptr) {
        m_world.EncounterSwitching.Emit();
    }

    ThreadedWorkQueue* worker = GetThreadedWorkQueue();
    m_jobRunning.store(true, std::memory_order_release);
    if (worker == nullptr) {
        // Tools and tests without the engine's queues switch on the calling thread.
        SwitchJob();
        return;
    }
    SetYieldBySleeping(true);
    worker->Push([this] { SwitchJob(); });
}

void EncounterSimulator::SwitchJob()
{
    GameContext* context = m_world.GetContext();
    // Copied: the request is dropped from the context below.
    const EncounterTrigger request = *context->m_encounterTrigger;
    m_inSwitchJob.store(true, std::memory_order_relaxed);

    if (m_record.m_encounter != nullptr) {
        if (!request.m_restart) {
            TileMap& playerShip = m_simulator.GetPlayerShip(0.0f);
            playerShip.SetDockingMotion(TileMap::DockingState::Docked, 0.0f, 0.0f);
            m_simulator.GetCrewSimulator().ReturnCrewToStations();
        }
        EndEncounter(true);
    }
    StartEncounter(request, request.m_nodeName, request.m_restart);
    context->m_encounterTrigger.reset();
    if (request.m_restart) {
        m_simulator.GetCrewSimulator().PlaceCrewAtMarkers();
    }

    m_inSwitchJob.store(false, std::memory_order_relaxed);
    PumpedWorkQueue* queue = GetPumpedWorkQueue();
    if (queue == nullptr) {
        FinishSwitch();
    } else {
        // One follow-up, pushed last: what the job kept for the main thread runs only
        // after the job is over, then the loading flag clears.
        std::weak_ptr<EncounterSimulator*> alive = m_alive;
        queue->Push([alive, calls = std::exchange(m_mainThreadCalls, {})] {
            if (const auto self = alive.lock()) {
                for (const std::function<void()>& call : calls) {
                    call();
                }
                (*self)->FinishSwitch();
            }
        });
    }
    // Last: the destructor may free this simulator as soon as it reads false.
    m_jobRunning.store(false, std::memory_order_release);
}

void EncounterSimulator::FinishSwitch()
{
    SetYieldBySleeping(false);
    m_loadingEncounterName.clear();
    m_switchingToBar.store(false, std::memory_order_release);
    m_switching.store(false, std::memory_order_release);
}

TileMap* EncounterSimulator::StartEncounter(const EncounterTrigger& request, const std::string& nodeName, bool restart)
{
    const std::shared_ptr<const EncounterDefinition> definition =
        EncounterDefinition::GetTable().FindShared(request.m_encounterName);
    if (definition == nullptr || GetEncounterShip() != nullptr) {
        return nullptr;
    }
    GameContext* context = m_world.GetContext();
    m_record.m_encounter = definition;
    m_record.m_encounterText = nodeName;
    m_record.m_objectives.clear();
    m_record.m_encounterStamp = context != nullptr ? static_cast<uint64_t>(context->m_gameClock) : 0;
    m_world.m_missionFlags[MissionFlag_Combat] = false;
    if (context != nullptr) {
        Persistent& campaign = context->GetCampaign();
        campaign.GetLocationState(definition->m_sharedLocationName.c_str()).m_visited = true;
        // The encounter's objectives start afresh, pending, in their groups.
        for (const EncounterDefinition::EncounterObjective& objective : definition->m_objectives) {
            AddMissionObjective(m_record.m_objectives, campaign.GetQuestState(), objective.m_name, objective.m_group);
        }
    }

    MissionSpawnRequests requests;
    m_simulator.GetQuestSimulator().AddSpawnRequests(requests);
    if (!IsBar(definition.get())) {
        for (size_t i = 0; i < definition->m_masterLoot.size(); ++i) {
            requests.m_masterLootSlots.push_back(static_cast<int32_t>(i));
        }
    }
    const bool approach = !restart && !definition->m_dockedFromStart;
    const float offset = approach ? kApproachOffset : 0.0f;
    TileMap& ship = m_simulator.GetEntitySimulator().BuildShip(definition->m_generator, requests, false, offset);

    m_record.m_encounterShipId = ship.m_id;
    m_simulator.GetQuestSimulator().SetupObjectives();
    SetupEncounter();
    if (approach || IsBar(definition.get())) {
        OnMainThread([this] { m_world.PlaySound(InternString("docking_ambience"), 1.0f, 1.0f); });
    }
    TurnSimulator& turns = m_simulator.GetTurnSimulator();
    turns.SetTurretState(TurretState::Off);
    for (const auto& [id, entity] : m_world.GetRegistry().GetView(EntityType::GameObject)) {
        if (static_cast<const GameObject&>(*entity).GetDefinition().m_specialType == GameObjectType::Turret) {
            turns.SetTurretState(TurretState::Armed);
            break;
        }
    }
    if (definition->m_turretsActive) {
        m_simulator.GetActorSimulator().ActivateTurrets();
    }
    return &ship;
}

void EncounterSimulator::SetupEncounter()
{
    const EncounterDefinition* definition = m_record.m_encounter.get();
    m_record.m_encounterState = EncounterState::Pending;
    // Lost means lost on this mission: the rewards list their death loot and the crew's
    // experience passes them over. Members replaced by dummies when the switch began
    // (and any lost before) are not this mission's. Nobody lost, no casualty yet.
    m_simulator.GetEntitySimulator().ResetLosses();
    // The rewards roll at this tier; a generator that names none (negative) rolls at 0.
    // The collected loot starts empty.
    m_simulator.GetLootSimulator().ResetCollected(
        definition != nullptr ? std::max(0.0f, definition->m_generator.m_lootTier) : 0.0f);

    m_simulator.GetTacticsCamera().FocusOn(nullptr);
    m_world.m_blockingRequests.Reset();
    if (!IsBar(definition)) {
        m_world.m_blockingRequests.Set(0, 2);
    }
    PlaceCrew();
    if (IsBar(definition)) {
        return;
    }
    const TileMap* ship = GetEncounterShip();
    if (ship != nullptr && ship->m_dockingState != TileMap::DockingState::Docked) {
        m_simulator.GetCrewSimulator().SendCrewToShipPositions();
        // The turns place the crew on board once they start.
        m_record.m_encounterFlag = true;
        m_simulator.GetTipSimulator().StartTip();
    }
}

void EncounterSimulator::EndEncounter(bool removeShip)
{
    const std::shared_ptr<const EncounterDefinition> definition = m_record.m_encounter;
    if (definition == nullptr) {
        return;
    }
    const bool bar = IsBar(definition.get());
    m_simulator.GetTurnSimulator().ResetAlarm();
    m_record.m_dockTimer = 0.0f;
    m_simulator.GetTurnSimulator().SetTurretState(TurretState::Off);

    ActorSimulator& actors = m_simulator.GetActorSimulator();
    CrewSimulator& crew = m_simulator.GetCrewSimulator();
    for (Actor* actor : crew.GetPartyActors()) {
        actors.RestoreHitPoints(*actor);
        actors.GetMovement().StopMovement(*actor);
        if (bar && actor->m_id != m_world.GetRosterRecord().m_captainId) {
            crew.SendToStation(*actor);
        }
    }
    if (bar) {
        OnMainThread([] { SaveGameEvent.Emit(kAutosaveBarEnded); });
    }
    if (GameContext* context = m_world.GetContext()) {
        // Its listeners expect the main thread.
        OnMainThread([context] { context->SetState(GameState::Roaming); });
    }
    if (bar) {
        OnMainThread([this] { m_world.PlaySound(InternString("undocking_ambience"), 1.0f, 1.0f); });
    }

    m_simulator.GetQuestSimulator().CompleteFinishedQuests();
    OnMainThread([this] { m_simulator.GetUserInterface().ResetTurnDisplay(); });
    m_simulator.GetMissionCompleteSimulator().OnEncounterEnd(removeShip);
    m_record.m_encounterState = EncounterState::None;
    m_world.m_missionFlags[MissionFlag_Combat] = false;
    // A completed mission turns the collected loot into rewards after this, and the reward
    // rule empties the list itself; an encounter left for another pays nothing.
    if (removeShip) {
        m_simulator.GetLootSimulator().ClearCollected();
    }

    if (GameContext* context = m_world.GetContext()) {
        Persistent& campaign = context->GetCampaign();
        if (!campaign.GetDifficultyName().empty()) {
            const int32_t index = DifficultyDefinition::GetTable().FindIndex(campaign.GetDifficultyName());
            if (index >= 0) {
                campaign.NoteDifficultyChosen(index);
            }
        }
    }
    OnMainThread([] { AchievementTracker::ResetCounters(2); });

    if (removeShip) {
        m_record.m_encounter.reset();
        if (TileMap* ship = GetEncounterShip()) {
            EntitySimulator& entities = m_simulator.GetEntitySimulator();
            entities.RemoveEntity(*ship, EntitySimulator::kRemoveSilent);
            entities.FlushRemovals();
        }
        m_record.m_encounterShipId = 0;
    }
}

} // namespace zov
