/*
 * Carries the crew out of an encounter: a per-frame state machine that gathers the actors, flies
 * the boarded ship off, brings in the evacuation ship and walks the crew home. Update decides
 * whether evacuation is possible, turns a turn-evacuation request into a queued SequenceEvac step,
 * and drives the current step through RunStage. All progress between frames lives in that step:
 * m_phase names the stage, m_delay pauses it, and the flight fields serve first the departing ship
 * and later the arriving one. Mission flags, the roster's ship ids and the encounter's ship id are
 * shared with the rest of the game. PlaceEvacuationPoints works apart from the step and picks the
 * object on a ship that becomes an evacuation zone.
 */
#include "EvacuationSimulator.h"

#include "Actor.h"
#include "ActorActionSimulator.h"
#include "ActorModifierSimulator.h"
#include "ActorMovementSimulator.h"
#include "ActorSimulator.h"
#include "BasicPopup.h"
#include "BehaviorMachine.h"
#include "ConversationDefinition.h"
#include "ConversationSimulator.h"
#include "CrewSimulator.h"
#include "EncounterDefinition.h"
#include "EncounterSimulator.h"
#include "EntitySimulator.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "GameObject.h"
#include "GameObjectDefinition.h"
#include "HatDefinition.h"
#include "IUserInterface.h"
#include "LocalizationHandler.h"
#include "LocalizedFormat.h"
#include "LogHandler.h"
#include "LootSimulator.h"
#include "Path.h"
#include "PathFinder.h"
#include "Persistent.h"
#include "PopupQueue.h"
#include "QuestSimulator.h"
#include "SaveGameEvent.h"
#include "SequenceKinds.h"
#include "SequenceQueue.h"
#include "SequenceSimulator.h"
#include "Simulator.h"
#include "TacticsCamera.h"
#include "TileMap.h"
#include "TileMapSimulator.h"
#include "TileSize.h"
#include "TurnSimulator.h"
#include "WorldState.h"
#include "ZoneActivationSimulator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <sstream>

namespace zov {

namespace {

// The stages of the "evac" step.
enum EvacStage : int32_t
{
    // This stage is left through OnConfirm, which either finishes the step or moves it on to
    // gathering. The later stages write their successor into m_phase themselves, so they run in
    // the order of these values.
    kEvacStageAsk = 0,
    kEvacStageGather = 1,
    kEvacStageWait = 2,
    kEvacStageUndock = 3,
    kEvacStageFlyOff = 4,
    kEvacStageArrive = 5,
    kEvacStageDocked = 6,
    kEvacStageReturn = 7,
    kEvacStageClose = 8,
};

// Where an undocking ship is put once it has left the view for good.
constexpr float kEvacParkedShipY = 10000000.0f;
// The actor rules have no fade-out of their own: an evacuating actor fades in half a second.
constexpr float kEvacFadeRate = 2.0f;
constexpr int32_t kAutosaveEvacuation = 3;

bool IsEvacuationZone(const TileMapZone& zone)
{
    // The type alone is not enough: a zone that is switched off neither counts as an exit nor
    // lends its object as a destination.
    return zone.m_active && zone.m_type == TileMapZone::ZoneType::Type0;
}

// Every active evacuation zone of every tile map.
std::vector<const TileMapZone*> EvacuationZones(const WorldState& world)
{
    // The pointers lead into the tile maps' own m_zones, so they hold only as long as those
    // containers do not change. Callers build the list afresh for each use and do not keep it.
    std::vector<const TileMapZone*> zones;
    for (const auto& [id, entity] : world.GetRegistry().GetView(EntityType::TileMap)) {
        const auto* tileMap = static_cast<const TileMap*>(entity);
        for (const TileMapZone& zone : tileMap->m_zones) {
            if (IsEvacuationZone(zone)) {
                zones.push_back(&zone);
            }
        }
    }
    return zones;
}

// Compares whole tiles, not positions, and gives false for an empty zone list.
bool TileInEvacuationZone(const std::vector<const TileMapZone*>& zones, const iVector2& tile)
{
    return std::any_of(zones.begin(), zones.end(), [&tile](const TileMapZone* zone) {
        return std::find(zone->m_tiles.begin(), zone->m_tiles.end(), tile) != zone->m_tiles.end();
    });
}

// The bounds are relative to the entity's position. At position (100, 50) with bounds x -20, y
// -40, w 40, h 40 the centre is (100, 30).
fpVector2 EvacBoundsCentre(const Entity& entity)
{
    const fpRect& bounds = entity.m_physics.m_bounds;
    return entity.m_physics.m_position + fpVector2(bounds.x + bounds.w * 0.5f, bounds.y + bounds.h * 0.5f);
}

// Centred across the tile only; yOffset is added to the row's start. An offset of kTileHeight
// lands on the border with the next row, which is how the crew is placed aboard.
fpVector2 EvacTileCentre(const iVector2& tile, float yOffset)
{
    return {static_cast<float>(tile.x) * kTileWidth + kTileWidth / 2.0f, static_cast<float>(tile.y) * kTileHeight + yOffset};
}

// Enough for finding the nearest, where the root would not change the order. Sums of distances
// need the root, so ChooseEvacuationPoint takes it itself.
float EvacSquaredDistance(const fpVector2& a, const fpVector2& b)
{
    const fpVector2 d = a - b;
    return d.x * d.x + d.y * d.y;
}

} // namespace

EvacuationSimulator::EvacuationSimulator(Simulator& simulator, WorldState& world)
    : m_simulator(simulator), m_world(world)
{
}

// An active evacuation zone names its object by id in m_value. Zones whose object cannot be found
// are passed over, a tie keeps the object met first, and the result is null when no zone yields
// one, so callers need a fallback.
GameObject* EvacuationSimulator::NearestEvacuationObject(const fpVector2& point) const
{
    GameObject* nearest = nullptr;
    float best = std::numeric_limits<float>::infinity();
    for (const TileMapZone* zone : EvacuationZones(m_world)) {
        GameObject* object = m_world.FindGameObject(zone->m_value);
        if (object == nullptr) {
            continue;
        }
        const float distance = EvacSquaredDistance(object->m_physics.m_position, point);
        if (distance < best) {
            best = distance;
            nearest = object;
        }
    }
    return nearest;
}

void EvacuationSimulator::Update(const FrameTime& time)
{
    const float dt = time.m_step;
    const bool evacuating = m_world.m_missionFlags[MissionFlag_Evacuation];
    // Climbs from 0 to 1 while the evacuation flag is set and sinks back at the same rate once it
    // is cleared, so a change of the flag never makes it jump.
    m_fade = std::clamp(m_fade + (evacuating ? dt : -dt), 0.0f, 1.0f);

    const bool available = IsEvacuationAvailable();
    // The flag latches the banner to one showing per stretch of availability. If no actor has
    // actions left it stays unset, so the banner can still appear on a later frame; losing
    // availability arms it again.
    if (available && !m_bannerShown) {
        if (m_simulator.GetTurnSimulator().AnyActorHasActionsLeft()) {
            m_bannerShown = true;
            m_simulator.GetUserInterface().ShowBanner(
                "banner_evac", LocalizationHandler::GetTextOrKey("banner_evacuate_header"), std::string());
        }
    } else if (!available && m_bannerShown) {
        m_bannerShown = false;
    }

    // The request waits until the actors have settled, then is used up even when evacuation turns
    // out to be unavailable or the game is not in the tactics state. It does not linger and fire
    // later.
    if (m_world.m_missionFlags[MissionFlag_TurnEvac] && m_simulator.GetActorSimulator().IsSettled()) {
        m_world.m_missionFlags[MissionFlag_TurnEvac] = false;
        if (available && m_world.GetContext()->GetState() == GameState::Tactics) {
            const std::string name = m_world.GetEncounterRecord().m_encounter != nullptr
                                         ? std::string(m_world.GetEncounterRecord().m_encounter->GetName().c_str())
                                         : std::string();
            SequenceEvac* step = m_simulator.GetSequenceSimulator().PushEvac(name);
            // The view's centre picks the exit to look at, so the camera travels to the closest
            // one; without an exit it stays where it is.
            const fpVector2 cameraPosition = m_world.m_tacticsCamera.m_view.m_centre;
            const GameObject* nearest = NearestEvacuationObject(cameraPosition);
            step->m_focusPoint =
                nearest != nullptr ? m_simulator.GetTacticsCamera().GetFocusPoint(*nearest) : cameraPosition;
        }
    }

    SequenceEvac* step = CurrentSequence<SequenceEvac>(m_world.m_sequenceQueue);
    if (step == nullptr) {
        return;
    }
    // The frame that uses up the delay still returns, so the stage runs on the next one. A delay
    // of 0.5 with steps of 0.25 takes two frames, and the third runs the stage.
    if (step->m_delay > 0.0f) {
        step->m_delay -= dt;
        return;
    }
    RunStage(*step, dt);
}

// True only in the player's own turn, with no mission end under way, at least one active zone, the
// counted crew standing still inside the zones, and no evacuation step pending already. That last
// check keeps Update from queueing a second step.
bool EvacuationSimulator::IsEvacuationAvailable() const
{
    const GameContext* context = m_world.GetContext();
    if (context->m_missionEnd.m_state != GameContext::MissionEnd::kNone ||
        m_world.GetCurrentFaction() != m_world.GetPlayerFaction()) {
        return false;
    }
    const std::vector<const TileMapZone*> zones = EvacuationZones(m_world);
    if (zones.empty()) {
        return false;
    }
    for (uint32_t id : m_world.GetRosterRecord().m_crew) {
        const Actor* actor = m_world.FindActor(id);
        // Crew members who are absent, being removed or off the walk graph are left out of the
        // count: they neither block the evacuation nor have to reach a zone.
        if (actor == nullptr || actor->GetRemovalState() != 0 || actor->m_currentNode == nullptr) {
            continue;
        }
        // Standing on a zone tile is not enough; an actor merely crossing the zone still has a
        // path or is moving, and blocks until he stops.
        if (!actor->m_path.IsEmpty() || actor->m_moving || !TileInEvacuationZone(zones, actor->m_currentNode->m_tile)) {
            return false;
        }
    }
    return PendingSequence<SequenceEvac>(m_world.m_sequenceQueue) == nullptr;
}

void EvacuationSimulator::ShowConfirmation()
{
    // Any queued popup holds the question back, not just this one. The ask stage calls again on
    // the next frame, so the question is delayed rather than lost.
    if (AnyPopupQueued()) {
        return;
    }
    const int32_t left = m_simulator.GetLootSimulator().CountLootLeft();
    int32_t collected = 0;
    for (const CollectedLoot& loot : m_world.GetLootRecord().m_collectedLoot) {
        // Loot whose name is in the hat table does not count as collected in the percentage.
        collected += HatDefinition::GetTable().Find(loot.m_name) == nullptr ? 1 : 0;
    }
    std::string message = LocalizationHandler::GetTextOrKey("evacuation_confirm_message");
    // Guards the division when there is no loot at all; the message then has no loot line. The
    // cast cuts off the fraction: 2 collected and 1 left show as 66.
    if (left + collected != 0) {
        LocalizedFormat line(LocalizationHandler::GetTextOrKey("evacuation_loot_collected"));
        line % static_cast<int32_t>(static_cast<float>(collected) / static_cast<float>(left + collected) * 100.0f);
        message += "\n\n{color 1,0.43,0,1}";
        message += line.Str();
        message += "{color reset}";
    }
    std::shared_ptr<BasicPopup> popup =
        ShowYesNoPopup(LocalizationHandler::GetTextOrKey("evacuation_confirm_title"), message, 0, -1.0f);
    // A popup closed by code (-1) was not answered: the step stays and asks again.
    m_connections.push_back(popup->closedEvent.Connect([this](int answer) {
        if (answer >= 0) {
            OnConfirm(answer);
        }
    }));
}

// Answer 0 declines and ends the step; any other value starts the evacuation. RunStage also calls
// this directly with 1 when the step wants no confirmation.
void EvacuationSimulator::OnConfirm(int answer)
{
    // The answer may come many frames after the question, so the step is looked up again instead
    // of being remembered by the popup's handler.
    SequenceEvac* step = CurrentSequence<SequenceEvac>(m_world.m_sequenceQueue);
    if (step == nullptr) {
        return;
    }
    if (answer == 0) {
        step->m_finished = true;
        return;
    }
    m_simulator.GetQuestSimulator().OnEvacuated();
    // Holds from here through the whole evacuation; Close sets it back to 0 as it finishes the
    // step.
    m_world.m_blockingRequests.Set(0, 2);
    IUserInterface& ui = m_simulator.GetUserInterface();
    ui.ClearBanners();
    ui.SetTurn("");
    m_simulator.GetTurnSimulator().ResetAlarm();
    step->m_delay = 0.4f;
    step->m_phase = kEvacStageGather;
}

// Runs one stage per call, and Update calls it at most once a frame. A stage that cannot go on yet
// leaves m_phase alone and is simply run again.
void EvacuationSimulator::RunStage(SequenceEvac& step, float dt)
{
    switch (step.m_phase) {
    case kEvacStageAsk: {
        // Refreshed on each frame of the question, so the focus follows a target that moves. A
        // step without a findable target keeps the focus it was given.
        if (const GameObject* target = m_world.FindGameObject(static_cast<uint32_t>(step.m_targetId))) {
            step.m_focusPoint = m_simulator.GetTacticsCamera().GetFocusPoint(*target);
        }
        // While the player's ship has a tile map the step waits here without asking.
        if (m_world.FindTileMap(m_world.GetRosterRecord().m_playerShipId) == nullptr) {
            if (step.m_noConfirmation) {
                OnConfirm(1);
            } else {
                // The open question keeps it from being asked again; its answer moves the step on.
                ShowConfirmation();
            }
        }
        break;
    }
    case kEvacStageGather:
        Gather(step);
        break;
    case kEvacStageWait:
        WaitForFade(step, dt);
        break;
    case kEvacStageUndock:
        Undock(step);
        break;
    case kEvacStageFlyOff:
        FlyOff(step, dt);
        break;
    case kEvacStageArrive:
        Arrive(step, dt);
        break;
    case kEvacStageDocked:
        // Waits for the completion flag to clear, as Arrive does. At the end of the game the
        // evacuation flag stays set, so m_fade does not sink back to 0.
        if (!m_world.m_missionFlags[MissionFlag_Complete]) {
            step.m_phase = kEvacStageReturn;
            if (!m_world.GetContext()->m_endOfGame) {
                m_world.m_missionFlags[MissionFlag_Evacuation] = false;
            }
        }
        break;
    case kEvacStageReturn:
        Return(step);
        break;
    case kEvacStageClose:
        Close(step);
        break;
    default:
        // An unknown stage ends the step, since otherwise it would stay current without ever
        // making progress.
        step.m_finished = true;
        break;
    }
}

// Sends the crew to the exit. With a findable target everyone goes to that one object; otherwise
// each actor heads for the zone object nearest to himself, so the crew may split up over several
// exits.
void EvacuationSimulator::Gather(SequenceEvac& step)
{
    TacticsCamera& camera = m_simulator.GetTacticsCamera();
    GameObject* target = m_world.FindGameObject(static_cast<uint32_t>(step.m_targetId));
    if (target != nullptr) {
        step.m_focusPoint = camera.GetFocusPoint(*target);
    } else {
        camera.FocusOn(m_world.GetCurrentActor());
        step.m_targetId = 0;
    }
    m_simulator.GetActorSimulator().GetBarks().BarkEvac();
    // From here on Update raises m_fade; the docked stage clears the flag once the crew is aboard
    // the evacuation ship, unless the game is ending.
    m_world.m_missionFlags[MissionFlag_Evacuation] = true;

    ActorSimulator& actors = m_simulator.GetActorSimulator();
    for (Actor* actor : m_simulator.GetCrewSimulator().GetCrewActors()) {
        actor->m_evacuating = true;
        // Whatever the actor was doing is ended before he is given his walk to the exit.
        actors.GetActions().EndAction(*actor, nullptr);
        const GameObject* destination = target;
        if (destination == nullptr) {
            destination = NearestEvacuationObject(actor->m_physics.m_position);
        }
        // With no destination the actor gets no move order, and WaitForFade fades him out where he
        // stands.
        if (destination != nullptr) {
            actors.MoveActorTo(*actor, destination->GetTile(), true);
        }
        actors.GetModifiers().RemoveAll(*actor);
    }
    step.m_phase = kEvacStageWait;
}

// Each actor starts to fade when his own walk is over, and the stage ends when the last one is
// gone. An empty crew passes at once.
void EvacuationSimulator::WaitForFade(SequenceEvac& step, float dt)
{
    bool allFaded = true;
    for (Actor* actor : m_simulator.GetCrewSimulator().GetCrewActors()) {
        if (actor->m_path.IsEmpty() && !actor->m_moving) {
            // At rate 2 a frame of 0.05 adds 0.1, so ten such frames fade an actor from 0 to 1.
            // The cap keeps it from overshooting.
            actor->m_fade = std::min(1.0f, actor->m_fade + kEvacFadeRate * dt);
        }
        // The tolerance absorbs rounding from the many small additions. The fading above runs
        // before this test for each actor, so one who is still walking does not hold up the
        // others.
        allFaded = allFaded && std::abs(actor->m_fade - 1.0f) <= 1e-5f;
    }
    if (!allFaded) {
        return;
    }
    // The exits shut down only after the whole crew has faded. The behaviour machine is optional,
    // but the sound is requested for each object found.
    for (const TileMapZone* zone : EvacuationZones(m_world)) {
        if (GameObject* object = m_world.FindGameObject(zone->m_value)) {
            if (BehaviorMachine* machine = object->GetBehaviorMachine()) {
                machine->Signal("deactivate");
            }
            m_world.PlaySoundAtEntity(object->GetDefinition().m_deactivateSound, *object, 1.0f, 1.0f);
        }
    }
    step.m_delay = 2.0f;
    step.m_phase = kEvacStageUndock;
}

// Ends the encounter and sets up the departure: 4000 units to the right over a duration of 4.
// Without a boarded ship the flight values are filled in all the same, and FlyOff goes straight on
// to the arrival.
void EvacuationSimulator::Undock(SequenceEvac& step)
{
    if (TileMap* ship = m_world.FindTileMap(m_world.GetEncounterRecord().m_encounterShipId)) {
        m_simulator.GetEncounterSimulator().EndEncounter(false);
        // The curve of whatever shake runs is kept.
        m_world.m_tacticsCamera.m_shake.Start(0.7f, 10.0f, 0, ShakeMerge::Widen);
        m_world.PlaySound(InternString("evac_undock"), 1.0f, 1.0f);
        step.m_flightFrom = ship->m_referencePosition;
    } else {
        step.m_flightFrom = fpVector2(0.0f, 0.0f);
    }
    step.m_delay = 0.5f;
    step.m_flightTo = step.m_flightFrom + fpVector2(4000.0f, 0.0f);
    step.m_elapsed = 0.0f;
    step.m_duration = 4.0f;
    step.m_phase = kEvacStageFlyOff;
}

void EvacuationSimulator::FlyOff(SequenceEvac& step, float dt)
{
    TileMap* ship = m_world.FindTileMap(m_world.GetEncounterRecord().m_encounterShipId);
    if (ship == nullptr) {
        step.m_phase = kEvacStageArrive;
        return;
    }
    step.m_elapsed += dt;
    // Squaring t makes the ship start slowly and speed up. With a duration of 4, after 2 seconds t
    // is 0.5 and it has covered a quarter of the way, 1000 of 4000 units.
    const float t = step.m_elapsed / step.m_duration;
    const fpVector2 position = step.m_flightFrom + (step.m_flightTo - step.m_flightFrom) * (t * t);
    // The flight moves where the ship is drawn, as docking does: its raiders, crates and
    // furniture are drawn shifted with it, and its walk graph stays at the berth.
    ship->m_referencePosition = position;
    GameContext* context = m_world.GetContext();
    // Grows in step with the ship's own speed, which is linear in t: 1000 at the halfway time,
    // 2000 at t = 1 and more beyond.
    context->m_backdropSpeed = t * 2000.0f;
    context->m_backdropMoving = true;
    // t is not capped, so the ship flies on past m_flightTo, still accelerating, until the check
    // below finds it out of view. At t = 1.5 it is 9000 units out.
    if (t <= 1.0f) {
        return;
    }
    const fpRect& local = ship->m_shipBounds;
    // The margin of 1000 on each side means the ship must be well clear of the view, not just past
    // its edge, before it is moved away.
    const fpRect widened(position.x + local.x - 1000.0f, position.y + local.y - 1000.0f, local.w + 2000.0f,
                         local.h + 2000.0f);
    if (!fpRect::Overlaps(widened, m_world.m_tacticsCamera.m_view.m_visibleRect)) {
        ship->m_referencePosition = fpVector2(position.x, kEvacParkedShipY);
        step.m_phase = kEvacStageArrive;
    }
}

// The first call without an evacuation ship creates it and returns; later calls fly it in. The
// flight values are therefore those BringEvacuationShip wrote, not the ones left over from the
// departure.
void EvacuationSimulator::Arrive(SequenceEvac& step, float dt)
{
    // The completion screens play first.
    if (m_world.m_missionFlags[MissionFlag_Complete]) {
        return;
    }
    TileMap* evacShip = m_world.FindTileMap(m_world.GetRosterRecord().m_evacuationShipId);
    if (evacShip == nullptr) {
        BringEvacuationShip(step);
        return;
    }
    if (m_world.FindTileMap(m_world.GetRosterRecord().m_playerShipId) == nullptr) {
        // The time passed is 3 longer than the evacuation ship's flight: 5 for the duration of 2
        // set by BringEvacuationShip.
        m_simulator.GetPlayerShip(step.m_duration + 3.0f);
    }
    step.m_elapsed += dt;
    const float t = step.m_elapsed / step.m_duration;
    // u runs from -1 to 0, so 1 - u * u starts fast and brakes towards the berth. Halfway through
    // the time u is -0.5 and three quarters of the way is done.
    const float u = std::clamp(t, 0.0f, 1.0f) - 1.0f;
    // The crew placed aboard rides in with the drawn ship.
    evacShip->m_referencePosition = step.m_flightFrom + (step.m_flightTo - step.m_flightFrom) * (1.0f - u * u);
    if (t > 1.0f) {
        // Set outright, because start plus difference can round to slightly beside the berth.
        evacShip->m_referencePosition = step.m_flightTo;
        // Linked again now that the boarded ship's nodes are gone, so the crew can walk
        // home across to the player's ship.
        m_simulator.GetTileMapSimulator().RebuildGraphs();
        step.m_phase = kEvacStageDocked;
        m_world.PlaySound(InternString("docking_ambience_small"), 1.0f, 1.0f);
    }
}

// Moves the crew from the boarded ship to the evacuation ship and prepares the arrival. The order
// matters: the crew is detached, the old map removed, the new ship fetched, the crew placed at its
// berth, and only then is the ship shifted to its starting point.
void EvacuationSimulator::BringEvacuationShip(SequenceEvac& step)
{
    const std::vector<Actor*> crew = m_simulator.GetCrewSimulator().GetCrewActors();
    // Off the boarded ship first, so they do not leave with it.
    for (Actor* actor : crew) {
        actor->m_tileMap = 0;
        m_simulator.GetActorSimulator().GetMovement().DetachFromGraph(*actor);
    }
    EntitySimulator& entities = m_simulator.GetEntitySimulator();
    if (TileMap* boarded = m_world.FindTileMap(m_world.GetEncounterRecord().m_encounterShipId)) {
        entities.RemoveEntity(*boarded, EntitySimulator::kRemoveSilent);
        // Carried out at once, so the boarded map is gone before the evacuation ship is fetched.
        entities.FlushRemovals();
    }
    TileMap& ship = m_simulator.GetEvacShip(step.m_shipName);
    m_world.GetContext()->m_evacuationMarker = true;

    std::vector<iVector2> places;
    for (const TileMapMarker& marker : ship.m_markers) {
        places.push_back(marker.m_tile);
    }
    // Shuffled so the crew does not stand on the same markers in the same order each time.
    Shuffle(places, *GetGlobalRandom());
    fpVector2 crewCentre(0.0f, 0.0f);
    for (size_t i = 0; i < crew.size() && !places.empty(); ++i) {
        Actor& actor = *crew[i];
        // Wraps round when there are more actors than markers: with 3 places the fourth actor
        // shares the first place. Without markers the loop does not run and nobody is placed.
        const iVector2& place = places[i % places.size()];
        actor.m_tileMap = ship.m_id;
        const fpVector2 position = EvacTileCentre(place, kTileHeight);
        m_simulator.GetActorSimulator().GetMovement().PlaceActor(actor, position);
        // Adds each actor's share of the average: two actors at x 100 and 300 contribute 50 and
        // 150, giving 200.
        crewCentre = crewCentre + position * (1.0f / static_cast<float>(crew.size()));
    }

    // The ship flies in from the left, starting wholly outside the view.
    const fpVector2 docked = ship.m_referencePosition;
    m_simulator.GetTacticsCamera().FocusOn(nullptr);
    m_world.m_tacticsCamera.m_view.m_centre = crew.empty() ? docked : (crewCentre + docked) * 0.5f;
    // The visible rectangle has to be brought up to date with the new centre, because the starting
    // point is worked out from it just below.
    m_world.m_tacticsCamera.m_view.Update();
    fpVector2 start = docked - fpVector2(2000.0f, 0.0f);
    const fpRect& view = m_world.m_tacticsCamera.m_view.m_visibleRect;
    const float shipRight = start.x + ship.m_shipBounds.x + ship.m_shipBounds.w;
    // If 2000 units are not enough, the start moves left by the overlap. With the ship's right
    // edge at -200 and the view beginning at -500, it shifts by 300, so the edge just touches the
    // view.
    if (shipRight > view.x) {
        start.x -= shipRight - view.x;
    }
    step.m_flightFrom = start;
    step.m_flightTo = docked;
    ship.m_referencePosition = start;
    step.m_elapsed = 0.0f;
    step.m_duration = 2.0f;
}

// Waits until every tile map reports being docked, which includes the player's ship, and then
// sends the crew to their places. The check is repeated each frame because the ships may finish
// docking at different times.
void EvacuationSimulator::Return(SequenceEvac& step)
{
    for (const auto& [id, entity] : m_world.GetRegistry().GetView(EntityType::TileMap)) {
        if (static_cast<const TileMap*>(entity)->m_dockingState != TileMap::DockingState::Docked) {
            return;
        }
    }
    m_world.GetContext()->m_backdropMoving = false;
    ActorSimulator& actors = m_simulator.GetActorSimulator();
    CrewSimulator& crew = m_simulator.GetCrewSimulator();
    // Has to be asked before GetCaptain, which hands back a captain even when none was found in
    // the world.
    const bool captainPresent = m_world.FindActor(m_world.GetRosterRecord().m_captainId) != nullptr;
    Actor& captain = m_simulator.GetCaptain();
    captain.m_moved = false;
    const iVector2 captainPlace = crew.FindShipPosition(captain);
    // A captain who took part walks home like the others; one who was not in the world has nowhere
    // to walk from and is put straight at his place.
    if (captainPresent) {
        actors.MoveActorTo(captain, captainPlace, true);
    } else {
        actors.GetMovement().PlaceActor(captain, captain.GetTilePosition(captainPlace));
    }
    for (Actor* actor : crew.GetCrewActors()) {
        // Crew members who are not on the evacuation ship get no order, and the captain has
        // already had his.
        if (actor != &captain && actor->m_tileMap == m_world.GetRosterRecord().m_evacuationShipId) {
            actors.MoveActorTo(*actor, crew.FindShipPosition(*actor), true);
        }
    }
    m_crewReturned = true;
    step.m_phase = kEvacStageClose;
    m_simulator.GetTacticsCamera().FocusOn(nullptr);
}

void EvacuationSimulator::Close(SequenceEvac& step)
{
    ActorSimulator& actors = m_simulator.GetActorSimulator();
    // Followed anew on each frame while the crew is still walking home, so the camera stays with
    // the captain until everyone has settled.
    if (const Actor* captain = m_world.FindActor(m_world.GetRosterRecord().m_captainId)) {
        step.m_focusPoint = m_simulator.GetTacticsCamera().GetFocusPoint(*captain);
    }
    if (!actors.IsSettled()) {
        return;
    }
    actors.MakeLeaderActive();
    // The result decides who completes the evacuation: with a conversation its ending does,
    // otherwise this method does so below. Doing both would finish it twice.
    const bool conversation = StartEndConversation(step.m_name);
    m_world.m_blockingRequests.Set(0, 0);
    step.m_finished = true;
    m_world.PlaySound(InternString("undocking_ambience_small"), 1.0f, 1.0f);
    if (!conversation) {
        FinishEvacuation();
    }
}

// Returns true only when a conversation was really started. An unknown encounter, an empty or
// unknown conversation name, or one already played in this campaign gives false, and Close then
// finishes at once.
bool EvacuationSimulator::StartEndConversation(const std::string& encounterName)
{
    const EncounterDefinition* encounter = EncounterDefinition::GetTable().Find(encounterName);
    if (encounter == nullptr || encounter->m_endConversation.empty()) {
        return false;
    }
    const mapped_const_string_ref name = encounter->m_endConversation;
    Persistent::NameSet& played = m_world.GetContext()->GetCampaign().GetPlayedEndConversations();
    if (played.contains(name)) {
        return false;
    }
    // A name no conversation has would leave the evacuation unfinished for ever.
    if (ConversationDefinition::GetTable().Find(name) == nullptr) {
        std::ostringstream message;
        message << "Encounter " << encounterName << " names the unknown end conversation " << name.c_str();
        LogMessage(0, LogHandler::LevelType(3), message, __FILE__, __LINE__, "", "EvacuationSimulator");
        return false;
    }
    // Recorded before the start, because the conversation may end at once and with it set off the
    // autosave; the name is then already among the played ones. An unknown name is rejected above
    // and never recorded.
    played.insert(name);
    // Its end finishes the evacuation; on a replayed location that happens at once.
    m_simulator.GetConversationSimulator().StartConversation(name, ConversationPostTrigger::Evac, false);
    return true;
}

// Reached from Close or through the end of the end conversation. The crew is sent to its stations
// before the autosave is announced, so that comes last.
void EvacuationSimulator::FinishEvacuation()
{
    CrewSimulator& crew = m_simulator.GetCrewSimulator();
    for (Actor* actor : crew.GetPartyActors()) {
        if (actor->m_id == m_world.GetRosterRecord().m_captainId) {
            continue;
        }
        crew.SendToStation(*actor);
        actor->m_evacuating = false;
    }
    if (m_world.GetContext()->m_endOfGame) {
        m_simulator.GetSequenceSimulator().PushEndGame();
    }
    SaveGameEvent.Emit(kAutosaveEvacuation);
}

// Turns one object of the given ship into an evacuation zone. Candidates are grouped by their
// EvacPrio property, and the object is chosen within a group according to mode and target.
void EvacuationSimulator::PlaceEvacuationPoints(uint32_t shipTileMapId, int mode, float target)
{
    ZoneActivationSimulator& zones = m_simulator.GetZoneActivationSimulator();
    // The map is sorted by key, so the lowest EvacPrio is tried first. Objects without the
    // property count as 0 and thus come after negative values.
    std::map<int32_t, std::vector<GameObject*>> groups;
    for (const auto& [id, entity] : m_world.GetRegistry().GetView(EntityType::GameObject)) {
        auto* object = static_cast<GameObject*>(entity);
        // Leaves out objects of other maps, actors, objects being removed and those that already
        // serve as a zone.
        if (object->m_tileMap != shipTileMapId || object->IsActor() || object->GetRemovalState() != 0 ||
            zones.IsZoneObject(object->m_id)) {
            continue;
        }
        groups[object->m_properties.GetInt("EvacPrio", 0)].push_back(object);
    }
    // The registry's order is no order: candidates go by id.
    for (auto& [priority, candidates] : groups) {
        std::sort(candidates.begin(), candidates.end(),
                  [](const GameObject* a, const GameObject* b) { return a->m_id < b->m_id; });
    }

    GameObject* chosen = nullptr;
    // No group is empty, so for modes 0, 1 and 2 the first one already gives a result and higher
    // values are not looked at. An unknown mode chooses nothing, and no zone is activated.
    for (auto& [priority, candidates] : groups) {
        chosen = ChooseEvacuationPoint(candidates, shipTileMapId, mode, target);
        if (chosen != nullptr) {
            break;
        }
    }
    if (chosen != nullptr) {
        zones.ActivateZone(*chosen, 0, "");
    }
}

// Mode 2 picks at random. Mode 0 rates candidates by their summed distance to the crew, mode 1 by
// the path cost to the ship's entry. The target then says where in the range of ratings to aim: 0
// for the smallest, 1 for the largest, 0.5 for the middle.
GameObject* EvacuationSimulator::ChooseEvacuationPoint(const std::vector<GameObject*>& candidates,
                                                       uint32_t shipTileMapId, int mode, float target)
{
    if (candidates.empty()) {
        return nullptr;
    }
    if (mode == 2) {
        Random& random = *GetGlobalRandom();
        return candidates[static_cast<size_t>(random.NextInt(static_cast<int32_t>(candidates.size())))];
    }
    if (mode != 0 && mode != 1) {
        return nullptr;
    }
    std::vector<float> values;
    values.reserve(candidates.size());
    if (mode == 0) {
        std::vector<iVector2> crewTiles;
        for (Actor* actor : m_simulator.GetCrewSimulator().GetCrewActors()) {
            crewTiles.push_back(actor->GetTile());
        }
        if (crewTiles.empty()) {
            crewTiles.push_back(m_simulator.GetCrewSimulator().FirstCrewMarkerTile());
        }
        for (const GameObject* candidate : candidates) {
            const fpVector2 centre = EvacBoundsCentre(*candidate);
            float sum = 0.0f;
            for (const iVector2& tile : crewTiles) {
                sum += std::sqrt(EvacSquaredDistance(EvacTileCentre(tile, 30.0f), centre));
            }
            values.push_back(sum);
        }
    } else {
        const TileMap* ship = m_world.FindTileMap(shipTileMapId);
        // The ship's own tile is the fallback when its entry point is not a finite position;
        // without a ship the origin serves.
        iVector2 entry = ship != nullptr ? ship->GetTile() : iVector2{0, 0};
        if (ship != nullptr && std::isfinite(ship->m_entryPoint.x) && std::isfinite(ship->m_entryPoint.y)) {
            entry = ship->GetTileAt(ship->m_entryPoint);
        }
        for (const GameObject* candidate : candidates) {
            Path path;
            PathRequest request;
            request.m_start = candidate->GetTile();
            request.m_goal = entry;
            // The largest budget keeps distant candidates from being cut off, so their full path
            // cost can be compared.
            request.m_budget = std::numeric_limits<float>::max();
            if (m_world.m_pathFinder != nullptr) {
                m_world.m_pathFinder->FindPath(request, path);
            }
            values.push_back(path.m_cost);
        }
    }
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    const float m = *low;
    const float top = *high;
    // Equal ratings would divide by zero. With 1 in its place all of them score the same, and the
    // first candidate wins.
    const float range = top - m != 0.0f ? top - m : 1.0f;
    size_t best = 0;
    float bestScore = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < values.size(); ++i) {
        // With every value 0 the plain values decide: the first one.
        const float score = top == 0.0f ? values[i] : std::abs(target - (values[i] - m) / range);
        // The strict comparison gives ties to the earlier candidate, which is the lower id after
        // the caller's sorting. Ratings of 100, 250 and 300 become 0, 0.75 and 1; with target 0.5
        // the scores are 0.5, 0.25 and 0.5, so the second is chosen.
        if (score < bestScore) {
            bestScore = score;
            best = i;
        }
    }
    return candidates[best];
}

} // namespace zov
