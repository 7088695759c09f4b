// The mission-wide services of the Simulator: captain, start position, new mission,
// difficulty and the defeat step.

#include "Simulator.h"
#include "ScriptSimulator.h"

#include "AchievementTracker.h"
#include "Actor.h"
#include "ActorDefinition.h"
#include "ActorMovementSimulator.h"
#include "ActorSimulator.h"
#include "Assert.h"
#include "BasicPopup.h"
#include "Constants.h"
#include "CrewSimulator.h"
#include "DifficultyDefinition.h"
#include "EncounterDefinition.h"
#include "EntitySimulator.h"
#include "Event.h"
#include "EntityGenerator.h"
#include "FactionDefinition.h"
#include "FrameTime.h"
#include "GeneratorDefinition.h"
#include "GameContext.h"
#include "GameEvents.h"
#include "ItemList.h"
#include "LocalizationHandler.h"
#include "LocalizedFormat.h"
#include "Persistent.h"
#include "PopupQueue.h"
#include "QuestSimulator.h"
#include "SettingsHandler.h"
#include "TacticsCamera.h"
#include "TileMap.h"
#include "TutorialSimulator.h"
#include "WorldState.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace zov {

namespace {

// How long the countdown runs before the restart event, in the unit of FrameTime's m_step, which
// UpdateDefeat subtracts from it.
constexpr float kMissionRestartCountdown = 0.3f;

// GetStartPosition passes on an infinite position from a ship without a start marker, so its
// callers test with this before they place anyone. A NaN in either component fails as well.
bool MissionIsFinite(const fpVector2& position)
{
    return std::isfinite(position.x) && std::isfinite(position.y);
}

// The campaign's money less the defeat cost; the result stays within the purse's range.
void TakeDefeatCost(GameContext& context)
{
    // The amount comes from the context, which knows the money left after a defeat. UpdateDefeat
    // uses this for a lost mission and for some restarts.
    Persistent& campaign = context.GetCampaign();
    campaign.SetMoney(Persistent::ClampMoney(context.GetMoneyAfterDefeat()));
}

} // namespace

Actor& Simulator::GetCaptain()
{
    // Three stages, cheapest first: the recorded id, then a search for an actor of the captain
    // definition, then a spawn. A recorded captain marked for removal does not count, or callers
    // would get an actor about to vanish.
    if (Actor* captain = m_world.FindActor(m_world.GetRosterRecord().m_captainId);
        captain != nullptr && captain->GetRemovalState() == 0) {
        return *captain;
    }
    const std::string captainName = Constants::GetDefault().m_captain.c_str();
    // Lowest id first, so the choice does not depend on the table's layout.
    Actor* found = nullptr;
    for (const auto& [id, entity] : m_world.GetRegistry().GetActorView()) {
        Actor& actor = static_cast<Actor&>(*entity);
        // An actor of the right definition replaces the one found so far only when its id is
        // lower: of ids 12 and 7 it is 7, whichever the walk meets first.
        if (actor.GetRemovalState() == 0 && actor.GetActorDefinition().GetName().c_str() == captainName &&
            (found == nullptr || actor.m_id < found->m_id)) {
            found = &actor;
        }
    }
    if (found != nullptr) {
        // Recorded, so that the next call finds this actor in the first stage without a search.
        GetEntitySimulator().SetCaptain(found->m_id);
        return *found;
    }

    // The name comes from data: a missing definition names itself before anything spawns.
    ActorDefinition::GetTable().Get(captainName);
    // Infinite when the player's ship has no start marker. The captain then appears at zero, since
    // an infinite position must not reach the spawn.
    fpVector2 start = GetStartPosition();
    if (!MissionIsFinite(start)) {
        start = fpVector2();
    }
    EntitySimulator& entities = GetEntitySimulator();
    Actor* captain = entities.SpawnActor(captainName, start, true);
    ASSERT_RELEASE(captain != nullptr, "The captain '" << captainName << "' could not be spawned");
    // The faction comes from the constants and overrides whatever the definition gave the spawned
    // actor.
    captain->m_faction = Constants::GetDefault().m_playerFaction;
    entities.SetCaptain(captain->m_id);
    entities.FlushAdds();
    if (GameContext* context = m_world.GetContext()) {
        // Adds the name only when it is not on the list yet, so a captain who has to be spawned
        // again does not get a second entry.
        context->GetCampaign().GetInventory().GetCrewList().GetOrAddId(captainName);
    }
    return *captain;
}

TileMap& Simulator::GetPlayerShip(float dockTime)
{
    // The dock time matters only to the call that builds the ship; for a ship that exists it is
    // ignored.
    if (TileMap* ship = m_world.FindTileMap(m_world.GetRosterRecord().m_playerShipId)) {
        return *ship;
    }
    const Constants& constants = Constants::GetDefault();
    GeneratorDefinition generator;
    generator.m_name = "ship";
    generator.m_specificPatchset = constants.m_playerShipPatchset;
    generator.m_specificPatch = constants.m_playerShipPatch;
    generator.m_hullType = constants.m_playerShipHull;
    // The player's ship carries no population of its own; the crew come aboard below.
    TileMap& ship = GetEntitySimulator().BuildShip(generator, MissionSpawnRequests{}, true, dockTime);
    // Recorded before the crew is spawned: from here on GetPlayerShip returns this ship and
    // GetStartPosition reads its entry point, instead of building again or looking at other ships.
    GetEntitySimulator().SetPlayerShip(ship.m_id);
    // The crew lives aboard: whoever has no actor yet is spawned with the ship.
    GetCrewSimulator().SpawnMissingCrew();
    return ship;
}

TileMap& Simulator::GetEvacShip(std::string_view encounterName)
{
    // The encounter name counts only for the first call. Once a ship is recorded it is returned
    // for any other name too, without looking that name up.
    if (TileMap* ship = m_world.FindTileMap(m_world.GetRosterRecord().m_evacuationShipId)) {
        return *ship;
    }
    GeneratorDefinition generator;
    generator.m_name = "evac";
    if (!encounterName.empty()) {
        // Two lookups in a row: the encounter names its faction, and the faction names the patch
        // set, patch and hull.
        const EncounterDefinition& encounter = EncounterDefinition::GetTable().Get(encounterName);
        const FactionDefinition& faction = FactionDefinition::GetTable().Get(encounter.m_faction);
        generator.m_specificPatchset = faction.m_evacPatchset;
        generator.m_specificPatch = faction.m_evacPatch;
        generator.m_hullType = faction.m_evacHull;
    } else {
        const Constants& constants = Constants::GetDefault();
        generator.m_specificPatchset = constants.m_evacShipPatchset;
        generator.m_specificPatch = constants.m_evacShipPatch;
        generator.m_hullType = constants.m_evacShipHull;
    }
    TileMap& ship = GetEntitySimulator().BuildShip(generator, MissionSpawnRequests{}, false, 0.0f);
    // Recording the id is what makes the ship unique: without it the next call would build
    // another.
    GetEntitySimulator().SetEvacuationShip(ship.m_id);
    return ship;
}

fpVector2 Simulator::GetStartPosition() const
{
    // The player's ship decides alone. Its entry point is returned even when infinite, without
    // trying the other ships, so callers have to test the result.
    if (const TileMap* ship = m_world.FindTileMap(m_world.GetRosterRecord().m_playerShipId)) {
        return ship->m_entryPoint;
    }
    // The first ship built (lowest id) that knows its start.
    const TileMap* first = nullptr;
    for (const auto& [id, entity] : m_world.GetRegistry().GetView(EntityType::TileMap)) {
        const auto& map = static_cast<const TileMap&>(*entity);
        // Ships without a finite start are passed over, whatever their id: with ship 3 infinite
        // and ships 5 and 9 finite, ship 5 is taken.
        if (MissionIsFinite(map.m_entryPoint) && (first == nullptr || map.m_id < first->m_id)) {
            first = &map;
        }
    }
    return first != nullptr ? first->m_entryPoint : fpVector2();
}

void Simulator::StartNewMission()
{
    // The captain is fetched before any ship may exist, so he can first appear at zero. He is put
    // in his real place below.
    Actor& captain = GetCaptain();
    // The player's ship is built here only when no quest was started automatically, and with a
    // dock time of zero.
    if (!GetQuestSimulator().TryAutoStartQuest()) {
        GetPlayerShip(0.0f);
    }
    // Asked again because the ships built since then may have supplied a start position.
    const fpVector2 start = GetStartPosition();
    if (MissionIsFinite(start)) {
        // Onto the ship's walk graph too: a captain only set down there could not walk.
        GetActorSimulator().GetMovement().PlaceActor(captain, start);
    }
    // Scripts marked dirty during the setup are brought up to date before the state turns to
    // roaming.
    GetScriptSimulator().UpdateDirtyScripts();
    if (GameContext* context = m_world.GetContext()) {
        context->SetState(GameState::Roaming);
    }
    // Must follow PlaceActor, or the camera would snap to the place where the captain was first
    // spawned.
    GetTacticsCamera().SnapTo(captain);
    GetTutorialSimulator().ResetTutorialPopupsIfRequested();
}

void Simulator::SetDifficulty(std::string_view name)
{
    GameContext* context = m_world.GetContext();
    if (!ASSERT_PROGRAMMER(context != nullptr, "SetDifficulty needs a game context")) {
        return;
    }
    Persistent& campaign = context->GetCampaign();
    // Checked before the table lookup and the writes: choosing the current difficulty again
    // neither notes a choice nor touches the settings.
    if (campaign.GetDifficultyName() == name) {
        return;
    }
    const auto& table = DifficultyDefinition::GetTable();
    // A name from data or a menu: a missing one names the table and itself.
    table.Get(name);
    campaign.SetDifficultyName(std::string(name));
    // The lookup above has already insisted on the name, so the index is that of an existing
    // entry.
    campaign.NoteDifficultyChosen(table.FindIndex(name));
    // The settings get the choice too when a handler exists; without one the campaign alone keeps
    // it.
    if (SettingsHandler* settings = SettingsHandler::TryGet()) {
        settings->SetValue("Game.Difficulty", std::string(name));
    }
}

// Runs a mission end in stages. A defeat or restart waits out its delay and becomes done; a
// restart then starts the countdown at once, while a defeat shows a popup whose closing starts it.
// When the countdown ends, the restart event is sent.
void Simulator::UpdateDefeat(const FrameTime& time)
{
    GameContext* context = m_world.GetContext();
    if (context == nullptr) {
        return;
    }
    GameContext::MissionEnd& end = context->m_missionEnd;
    if (end.m_state == GameContext::MissionEnd::kDefeat || end.m_state == GameContext::MissionEnd::kRestart) {
        end.m_delay -= time.m_step;
        if (end.m_delay <= 0.0f) {
            const int32_t endedState = end.m_state;
            // Set before anything else, so this block runs once per mission end. Otherwise later
            // updates would take the cost and show the popup again.
            end.m_state = GameContext::MissionEnd::kDone;
            end.m_delay = 0.0f;
            if (endedState == GameContext::MissionEnd::kRestart) {
                if (const EncounterDefinition* encounter = m_world.GetEncounterRecord().m_encounter.get()) {
                    // A restart that skips the tutorial costs nothing. Any other costs money only
                    // when the encounter cannot be restarted and its mission type matches; without
                    // an encounter nothing is taken.
                    if (encounter->m_skipsTutorial) {
                        context->GetCampaign().SetTutorialSkipped(true);
                        context->GetCampaign().SetTutorialSkipNoted(true);
                        UnlockAchievement("ach_tutorial_skip");
                    } else if (!encounter->m_canRestart && encounter->m_missionType == EncounterDefinition::kMissionTypeTarvo) {
                        TakeDefeatCost(*context);
                    }
                }
                end.m_restartCountdown = kMissionRestartCountdown;
                end.m_restartCountdownStart = kMissionRestartCountdown;
                // Leaves before the countdown block, so the full value stands until the next
                // update takes the first step off it.
                return;
            }
            // Defeat: the money is gone before the player reads the popup.
            const int32_t cost = context->GetCampaign().GetMoney() - context->GetMoneyAfterDefeat();
            TakeDefeatCost(*context);
            std::string text = LocalizationHandler::GetTextOrKey("popup_confirm_defeat_text");
            // With nothing lost, the popup shows only the general text.
            if (cost > 0) {
                LocalizedFormat costText(LocalizationHandler::GetTextOrKey("popup_confirm_defeat_text_cost"));
                costText % cost;
                // Appended in two steps: gcc 12 at -O3 warns falsely on "\n" + string.
                text += '\n';
                text += costText.Str();
            }
            std::shared_ptr<BasicPopup> popup =
                ShowOkPopup(LocalizationHandler::GetTextOrKey("popup_confirm_defeat_title"), text, -1.0f);
            // The popup's result is ignored, so however it is closed the countdown begins. The
            // handler holds the context's pointer and not the local reference, which ends with
            // this call; the connection is kept in a member so that it outlasts the call.
            m_connections.push_back(popup->closedEvent.Connect([context](int) {
                context->m_missionEnd.m_restartCountdown = kMissionRestartCountdown;
                context->m_missionEnd.m_restartCountdownStart = kMissionRestartCountdown;
            }));
        }
    }
    // Zero means that no countdown is running. This block stands outside the one above because the
    // state is already done by the time the countdown starts.
    if (end.m_restartCountdown > 0.0f) {
        end.m_restartCountdown -= time.m_step;
        if (end.m_restartCountdown <= 0.0f) {
            // Cleared before the event goes out, so the test above fails from now on and the
            // restart is requested once.
            end.m_restartCountdown = 0.0f;
            // The Game is rebuilt from the campaign, which already holds the defeat's cost;
            // until then the mission end keeps the world still.
            RestartGameEvent.Emit();
        }
    }
}

} // namespace zov
