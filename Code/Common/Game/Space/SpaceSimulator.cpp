/*
 * Advances the space map by one step per update and turns the player's orders into campaign
 * changes. A step runs in a fixed order: pending travel, camera, ship movement, controller, rules,
 * zoom, then removal of dead actors. Entering an exit does not change the territory at once: the
 * exit's node id is kept, and later updates fade out, swap the map and fade in. A swap goes
 * through SetTerritory, PlaceShip and Refresh, each relying on what the one before left. Camera,
 * travel state and focus points live in the SpaceWorld, which the rules and the controller are
 * given as well.
 */
#include "SpaceSimulator.h"

#include "Constants.h"
#include "EncounterDefinition.h"
#include "EncounterRequest.h"
#include "GameContext.h"
#include "ISpaceStatusUI.h"
#include "LocalizationHandler.h"
#include "MenuDefinition.h"
#include "Persistent.h"
#include "PopupQueue.h"
#include "SaveGameEvent.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"
#include "SpaceActor.h"
#include "SpaceActorMover.h"
#include "SpaceController.h"
#include "SpaceLocationDefinition.h"
#include "SpaceMapGraph.h"
#include "SpaceMapRules.h"
#include "SpacePathFinder.h"
#include "SpaceWorld.h"
#include "TerritoryDefinition.h"
#include "UserInput.h"
#include "mapped_const_string_ref.h"

#include <algorithm>
#include <cmath>

namespace zov {

namespace {

constexpr const char* kGateFailSound = "interaction_fail";
constexpr const char* kGateOpenSound = "show_pointer";
constexpr const char* kGateOpenEffect = "rep_unlock";
constexpr const char* kNewGamePlusTitle = "popup_new_game_plus_ingame_title";
constexpr const char* kNewGamePlusText = "popup_new_game_plus_ingame_text";
// The popup's default focus: "no".
constexpr int kFocusNo = 1;
// The popup answer that starts a new game plus; any other answer does nothing.
constexpr int kAnswerYes = 1;

// Closer than this to the ship, a panned camera still counts as on the ship.
constexpr float kCloseToShip = 100.0f;
// A save at most a second after the last, as when the crew boards.
constexpr SaveGameFrequency kArrivalAutosave = 2;
// The camera closes this fraction of its distance to the ship... per second, as 1 - k^dt.
constexpr float kFollowBase = 0.002f;
// The share of the zoom gap left after one second. After half a second 0.0001^0.5 = 0.01 is left,
// so a zoom from 1 towards 2 stands at 1.99.
constexpr float kZoomEaseBase = 0.0001f;
// Zoom per wheel unit at a target zoom of 1; CameraInput scales it up with the zoom.
constexpr float kWheelZoomScale = 0.1f;
// Added per CameraInput call while the key is down, not per second, so the key's zoom speed
// follows the call rate.
constexpr float kKeyZoomStep = 0.01f;

} // namespace

// Members are built in the header's order, so SpaceMapRules receives this before m_controller and
// m_panController exist; its constructor must not reach for them. The overlay is set from the
// body, not the initialiser list, because SetStatusUI calls into m_rules.
SpaceSimulator::SpaceSimulator(SystemComponents* components, SpaceWorld* world, ISpaceStatusUI* statusUI,
                               int32_t screenIndex)
    : m_components(components)
    , m_world(world)
    , m_statusUI(nullptr)
    , m_mover(std::make_unique<SpaceActorMover>(world))
    , m_rules(std::make_unique<SpaceMapRules>(components, this, world))
    , m_controller(std::make_unique<SpaceController>(this, world))
    , m_panController(world->m_camera, world->m_manualCamera)
    , m_screenIndex(screenIndex)
{
    // x is the smallest zoom and y the largest. Without a "default" entry in the table the values
    // of a default-built ConstantsValues apply, here and for the pan speed below.
    const fpVector2 zoomLimits = Constants::GetTable().Find("default") != nullptr
                                     ? Constants::GetDefault().m_spaceCameraMinMaxZoom
                                     : ConstantsValues().m_spaceCameraMinMaxZoom;
    m_minZoom = zoomLimits.x;
    m_maxZoom = zoomLimits.y;
    m_connections.push_back(GetGameContext().SpaceMapOpened.Connect([this] { OnMapOpened(); }));
    SetStatusUI(statusUI);

    const MenuDefinitionValues& switches = GetDefaultMenuDefinition();
    m_panController.SetMode(switches.m_cameraResistanceTempOffset ? CameraPanController::kModeDirect
                                                                  : CameraPanController::kModeSmoothed);
    m_panController.SetDecrementPerSecond(switches.m_cameraResistanceDecrementPerSecond);
    m_panController.SetResistance(IsSmallScreen() ? switches.m_cameraResistanceSpaceSmallScreen
                                                  : switches.m_cameraResistanceSpace);
    m_panController.SetMouseControl(switches.m_spaceMapMouseControl);
    m_panController.SetPanSpeed(Constants::GetTable().Find("default") != nullptr
                                    ? Constants::GetDefault().m_spaceCameraSpeed
                                    : ConstantsValues().m_spaceCameraSpeed);
}

SpaceSimulator::~SpaceSimulator()
{
    // The context's events may outlive the simulator.
    m_connections.clear();
}

GameContext& SpaceSimulator::GetGameContext() const
{
    // SpaceWorld accepts a null context, the simulator does not: this dereferences it unchecked,
    // and the constructor already calls it.
    return *m_world->GetGameContext();
}

const std::shared_ptr<SpacePathFinder>& SpaceSimulator::GetPathFinder() const
{
    return m_controller->GetPathFinder();
}

// Both m_statusUI and the quest pointer callback given to the rules hold the raw pointer, so pass
// null here before the overlay is destroyed. Null replaces that callback as well, which keeps the
// rules from calling a dead overlay.
void SpaceSimulator::SetStatusUI(ISpaceStatusUI* statusUI)
{
    m_statusUI = statusUI;
    if (m_statusUI == nullptr) {
        m_rules->SetShowQuestPointer(nullptr);
        return;
    }
    m_rules->SetShowQuestPointer(
        [statusUI](const std::string& quest, const fpVector2& position, const std::string& pointer) {
            statusUI->ShowQuestPointer(quest, position, pointer);
        });
    // The first callback closes the map. The second acts on the campaign's current node through
    // InteractWithNode, so the checks for a busy map, focus points and one interaction per step
    // hold for it too.
    m_statusUI->SetBriefingCallbacks([this] { OnBriefingClosed(); },
                                     [this] {
                                         GameContext& context = GetGameContext();
                                         if (SpaceMapNode* node = context.GetSpaceMap().FindNode(
                                                 context.GetCampaign().GetCurrentNode())) {
                                             InteractWithNode(node);
                                         }
                                     });
}

void SpaceSimulator::QueueSound(const char* name) const
{
    SoundRequest sound;
    sound.m_name = InternString(name);
    sound.m_nonPositional = true;
    GetGameContext().m_soundRequests.push_back(sound);
}

// The order of the steps matters. Travel comes first because it may replace the ship and the map;
// the zoom comes after everything that moves the camera; removals come last, so that actor
// pointers taken during the step stay valid until its end.
void SpaceSimulator::Update(float dt)
{
    GameContext& context = GetGameContext();
    // A closed map also freezes a running travel fade, as its timer is counted down further below.
    // If LeaveAtExit closes the map during a step, the rest of that step still runs.
    if (!context.IsSpaceMapOpen()) {
        return;
    }
    // Cleared before the controller and the rules run, so an interaction from any of them counts
    // against this step.
    m_interactedThisStep = false;
    UpdateTravel(dt);

    // An index outside the existing screens leaves the camera's viewport as it was.
    if (m_screenIndex >= 0 && static_cast<unsigned>(m_screenIndex) < GetScreenCount()) {
        m_world->m_camera.m_viewport = GetScreenLayout(static_cast<unsigned>(m_screenIndex)).visibleRect;
    }
    m_world->m_camera.Update();
    CameraStep(dt);

    // Looked up after UpdateTravel, which may have destroyed the old ship and created another.
    const SpaceActor* ship = m_world->GetPlayerShip();
    // Comparing the flag before and after the movers run finds the one step in which the ship
    // arrives; a ship that is simply at rest does not save again and again.
    const bool wasMoving = ship != nullptr && ship->m_moving;
    m_mover->UpdateAll(dt);
    if (wasMoving && !ship->m_moving) {
        // The campaign moved to the node when the order was given: a player who leaves
        // once the ship is there expects to find it there again.
        SaveGameEvent.Emit(kArrivalAutosave);
    }
    m_controller->Update(dt);
    m_rules->Update(dt);

    CameraView& camera = m_world->m_camera;
    // The power of dt makes the easing independent of the frame rate: two steps of dt/2 leave the
    // same gap as one step of dt.
    if (m_targetZoom != camera.m_zoom.y) {
        const float zoom = camera.m_zoom.y + (m_targetZoom - camera.m_zoom.y) * (1.0f - std::pow(kZoomEaseBase, dt));
        camera.m_zoom = fpVector2(zoom, zoom);
        camera.Update();
    }
    // The clamp is repeated here because the zoom may have changed after CameraStep placed the
    // camera, and because a running pan skips the clamp there.
    camera.ClampCentre(m_world->m_bounds);
    m_world->FlushRemovals();
}

// Steps the travel states: none, fade out, fade in, none. m_pendingExitNode stays set through both
// fades, since the exit is looked up again when the screen is dark, and is cleared when the fade
// in ends. While a fade runs, LeaveAtExit is not reached, so the same exit can't start a second
// one.
void SpaceSimulator::UpdateTravel(float dt)
{
    GameContext& context = GetGameContext();
    if (m_world->m_travelState != SpaceWorld::kTravelNone) {
        m_world->m_travelTimer -= dt;
        if (m_world->m_travelTimer > 0.0f) {
            return;
        }
        if (m_world->m_travelState == SpaceWorld::kTravelFadeIn) {
            m_pendingExitNode = -1;
            m_world->m_travelState = SpaceWorld::kTravelNone;
            return;
        }
        // Faded out: the territory changes behind the black screen, then it fades in.
        m_world->m_travelDuration = m_world->m_travelTimer = kTravelFadeSeconds;
        m_world->m_travelState = SpaceWorld::kTravelFadeIn;
        if (const SpaceMapGraph::ExitDestination* exit = context.GetSpaceMap().FindExit(m_pendingExitNode)) {
            // The exit's record dies with the map: copy the names first.
            const std::string territory = exit->m_toTerritory;
            const std::string node = exit->m_toNode;
            ChangeTerritory(territory, node);
        }
        return;
    }
    if (m_pendingExitNode >= 0) {
        LeaveAtExit();
    }
}

// Decides what a pending exit does once no fade is running: drop it if the map has no such exit,
// offer a new game plus, or start the fade out. The first two clear m_pendingExitNode, or the next
// update would come here again and, for the last exit, show another popup.
void SpaceSimulator::LeaveAtExit()
{
    GameContext& context = GetGameContext();
    const SpaceMapGraph::ExitDestination* exit = context.GetSpaceMap().FindExit(m_pendingExitNode);
    if (exit == nullptr) {
        m_pendingExitNode = -1;
        return;
    }
    if (exit->m_resetProgress) {
        // The campaign's last exit: no travel, a new game plus is offered instead.
        m_pendingExitNode = -1;
        if (m_world->m_focusPoints.empty()) {
            context.CloseSpaceMap();
        }
        std::shared_ptr<BasicPopup> popup = ShowYesNoPopup(LocalizationHandler::GetTextOrKey(kNewGamePlusTitle),
                                                           LocalizationHandler::GetTextOrKey(kNewGamePlusText),
                                                           kFocusNo, -1.0f);
        // Heard only while the simulator lives: a popup answered after the game has gone
        // fires nothing.
        m_connections.push_back(popup->closedEvent.Connect([this](int answer) {
            if (answer == kAnswerYes) {
                GetGameContext().NewGamePlus.Emit();
            }
        }));
        return;
    }
    m_world->m_travelDuration = m_world->m_travelTimer = kTravelFadeSeconds;
    m_world->m_travelState = SpaceWorld::kTravelFadeOut;
    if (SpaceActor* ship = m_world->GetPlayerShip()) {
        // The opposite of the facing PlaceShip gives a ship that arrives at this node, so a
        // leaving ship looks the other way.
        ship->m_facing = -m_rules->GetInitialFacing(ship->m_currentNode);
    }
    QueueSound(kShipMoveSound);
}

// A scripted pan takes the camera over completely: while it is active, neither the player's
// panning nor the following of the ship runs. Otherwise the pan controller goes first, and the
// camera is drawn to the ship unless m_manualCamera is set.
void SpaceSimulator::CameraStep(float dt)
{
    CameraView& camera = m_world->m_camera;
    CameraPan& pan = m_world->m_cameraPan;
    if (pan.m_active) {
        // The start is captured on the pan's first step rather than when it was ordered, so it
        // sets off from where the camera really is. With a speed the duration follows from the
        // distance: 300 units at 150 per second take 2 s. Without one the duration already in the
        // pan stands.
        if (!pan.m_started) {
            pan.m_started = true;
            pan.m_from = camera.m_centre;
            if (pan.m_speed > 0.0f) {
                pan.m_duration = (pan.m_to - pan.m_from).Length() / pan.m_speed;
            }
        }
        pan.m_time += dt;
        // The time is held at the duration so that the position stays on the target.
        // m_timeAtTarget goes on counting, and the pan stays active until other code clears
        // m_active.
        if (pan.m_time >= pan.m_duration) {
            pan.m_time = pan.m_duration;
            pan.m_timeAtTarget += dt;
        }
        camera.m_centre = pan.GetPosition();
        camera.Update();
        return;
    }
    m_panController.Update(dt);
    if (!m_world->m_manualCamera) {
        if (const SpaceActor* ship = m_world->GetPlayerShip()) {
            // Of a distance of 500 units, 1 is left after a second.
            camera.m_centre += (ship->m_position - camera.m_centre) * (1.0f - std::pow(kFollowBase, dt));
        }
    }
    camera.ClampCentre(m_world->m_bounds);
}

// Cancel and pause close the map only if the ship has no route and the camera follows it or is
// near it. With a route or a camera panned away, they call StopShip instead, provided the ship
// isn't moving. Focus points switch both keys off here.
bool SpaceSimulator::HandleInput(UserInput& input)
{
    GameContext& context = GetGameContext();
    bool handled = false;
    if (m_world->m_focusPoints.empty() && (input.WasPressed("menu_cancel") || input.WasPressed("menu_pause"))) {
        const SpaceActor* ship = m_world->GetPlayerShip();
        const bool hasRoute = ship != nullptr && !ship->m_path.empty();
        const fpRect& visible = m_world->m_camera.m_visibleRect;
        // Measured from the middle of the visible rectangle, so it tells what the player is
        // looking at.
        const fpVector2 centre(visible.x + visible.w * 0.5f, visible.y + visible.h * 0.5f);
        const bool onShip = ship == nullptr || (centre - ship->m_position).Length() <= kCloseToShip;
        if (!hasRoute && (!m_world->m_manualCamera || onShip)) {
            if (m_world->m_focusPoints.empty()) {
                context.CloseSpaceMap();
            }
            handled = true;
        } else if (ship == nullptr || !ship->m_moving) {
            m_controller->StopShip();
        }
    }
    // Each call stands left of the ||, so it runs even if the input was already handled; swapped
    // round, the short circuit would skip it.
    handled = CameraInput(input) || handled;
    handled = m_rules->HandleInput(input) || handled;
    handled = m_controller->HandleInput(input) || handled;
    return handled;
}

// Zoom input changes m_targetZoom alone; Update eases the camera towards it. Returns false while a
// scripted pan is active and true otherwise, even if nothing was pressed.
bool SpaceSimulator::CameraInput(UserInput& input)
{
    if (m_world->m_cameraPan.m_active) {
        return false;
    }
    const MenuDefinitionValues& switches = GetDefaultMenuDefinition();
    CameraView& camera = m_world->m_camera;
    if (switches.m_enableZoom) {
        const PointerState& pointer = input.GetPointerState();
        float amount = 0.0f;
        if (pointer.GetWheel() != 0.0f) {
            // Steps grow with the zoom: one wheel unit adds 0.1 at a target of 1, but 4^1.5 * 0.1
            // = 0.8 at a target of 4. The wheel takes precedence over the keys.
            amount = pointer.GetWheel() * std::pow(m_targetZoom, 1.5f) * kWheelZoomScale;
        } else if (input.PeekDown("camera_zoom_in")) {
            amount = kKeyZoomStep;
        } else if (input.PeekDown("camera_zoom_out")) {
            amount = -kKeyZoomStep;
        } else if (input.WasPressed("camera_zoom_reset")) {
            // Works as a toggle: with a minimum of 0.5, the first press goes from 1 to 0.5 and the
            // next back to 1.
            m_targetZoom = m_targetZoom > m_minZoom ? m_minZoom : 1.0f;
            camera.ClampCentre(m_world->m_bounds);
        }
        if (amount != 0.0f) {
            m_targetZoom = std::clamp(m_targetZoom + amount, m_minZoom, m_maxZoom);
            camera.ClampCentre(m_world->m_bounds);
        }
    }
    if (switches.m_spaceMapMouseControl) {
        m_panController.SetMouseControl(true);
        // A direction key or skip ends a drag, but not before the pan controller has settled.
        if (m_panController.HasSettled() &&
            (input.PeekPressed("skip") || input.PeekPressed("move_right") || input.PeekPressed("move_left") ||
             input.PeekPressed("move_up") || input.PeekPressed("move_down"))) {
            m_panController.StopDrag();
        }
    } else {
        m_panController.SetMouseControl(false);
    }
    m_panController.GetInputVelocity(input);
    if (!m_panController.HasInput()) {
        m_world->m_cameraInput = SpaceWorld::kCameraInputNone;
    } else {
        m_world->m_cameraInput =
            m_panController.IsDragging() ? SpaceWorld::kCameraInputDrag : SpaceWorld::kCameraInputKeys;
    }
    return true;
}

// Drops what an earlier visit left in the world, then settles the ship before RefreshMap, which
// floods from the ship's current node. The camera jumps to the ship instead of easing, so the map
// doesn't open on a sweep.
void SpaceSimulator::OnMapOpened()
{
    GameContext& context = GetGameContext();
    m_world->m_focusPoints.clear();
    m_world->m_cameraPan.m_active = false;
    // While m_busy is set, InteractWithNode refuses every node.
    m_world->m_busy = false;
    if (const SpaceMapNode* node = context.GetSpaceMap().FindNode(context.GetCampaign().GetCurrentNode())) {
        if (!node->encounter.empty()) {
            const EncounterDefinition* encounter = EncounterDefinition::GetTable().Find(node->encounter);
            // At a bar the map waits until its conversation has ended.
            m_world->m_busy = encounter != nullptr && encounter->m_missionType == EncounterDefinition::kMissionTypeBar;
        }
    }
    m_mover->UpdateAll(0.0f);
    PlaceShipAtCurrentNode();
    RefreshMap();
    m_world->m_manualCamera = false;
    if (const SpaceActor* ship = m_world->GetPlayerShip()) {
        m_world->m_camera.m_centre = ship->m_position;
    }
    m_world->m_camera.Update();
    m_controller->Reset();
}

void SpaceSimulator::OnBriefingClosed()
{
    if (m_world->m_focusPoints.empty()) {
        GetGameContext().CloseSpaceMap();
    }
}

// Moves the existing ship, it doesn't create one, and wipes its route and edge progress so that it
// can't resume an old journey. If the ship or the node is missing the ship is left alone, but the
// encounter trigger is cleared all the same.
void SpaceSimulator::PlaceShipAtCurrentNode()
{
    GameContext& context = GetGameContext();
    SpaceActor* ship = m_world->GetPlayerShip();
    SpaceMapNode* node = context.GetSpaceMap().FindNode(context.GetCampaign().GetCurrentNode());
    if (node != nullptr && ship != nullptr) {
        ship->m_position = node->position;
        ship->m_edgeProgress = 0.0f;
        ship->m_nextNode = nullptr;
        ship->m_currentNode = nullptr;
        ship->m_moving = false;
        ship->m_path.clear();
        ship->m_pathCost = 0.0f;
        // A step of zero time lets the mover work from the new position without advancing the
        // ship; the node pointers were cleared for it just above.
        m_mover->UpdateActor(0.0f, *ship);
    }
    m_world->ClearEncounterTrigger();
}

void SpaceSimulator::Refresh()
{
    GameContext& context = GetGameContext();
    m_mover->UpdateAll(0.0f);
    m_controller->Update(0.0f);
    m_rules->ComputeBounds();
    // Target and actual zoom are set together; otherwise Update would ease from one to the other
    // after the ship is placed.
    m_targetZoom = 1.0f;
    m_world->m_camera.m_zoom = fpVector2(1.0f, 1.0f);
    if (const SpaceActor* ship = m_world->GetPlayerShip()) {
        m_world->m_camera.m_centre = ship->m_position;
    }
    m_world->m_camera.ClampCentre(m_world->m_bounds);
    // InteractWithNode and LeaveAtExit find their exits in what is built here, so a new map has to
    // pass through Refresh before its exits work.
    if (const TerritoryDefinition* territory =
            TerritoryDefinition::GetTable().Find(context.GetCampaign().GetCurrentTerritory())) {
        context.GetSpaceMap().BuildExits(territory->m_exitDestinations);
    }
    context.SpaceMapRefreshed.Emit();
    if (context.IsSpaceMapOpen()) {
        RefreshMap();
    } else {
        m_rules->ComputeReputation(false, true);
    }
}

// The reset has to come before both floods, or it would undo them. The second flood starts at the
// ship because it may stand in a part of the map that can't be reached from the start node.
void SpaceSimulator::RefreshMap()
{
    GameContext& context = GetGameContext();
    SpaceMapGraph& graph = context.GetSpaceMap();
    m_rules->UpdateNodeStates();
    m_rules->ComputeReputation(false, true);
    m_rules->ResetReachability();
    if (const TerritoryDefinition* territory =
            TerritoryDefinition::GetTable().Find(context.GetCampaign().GetCurrentTerritory())) {
        if (SpaceMapNode* start = graph.FindNodeByName(territory->m_startNode.c_str())) {
            GetPathFinder()->Flood(*start);
        }
    }
    if (const SpaceActor* ship = m_world->GetPlayerShip(); ship != nullptr && ship->m_currentNode != nullptr) {
        GetPathFinder()->Flood(*ship->m_currentNode);
    }
    if (m_statusUI != nullptr) {
        m_statusUI->ClearPointers();
        m_statusUI->RefreshBriefing();
    }
}

// Leaves the world without a player's ship until PlaceShip runs. Actors point to nodes of the map,
// so the world is cleared before the new map is loaded.
void SpaceSimulator::SetTerritory(const std::string& territory)
{
    GameContext& context = GetGameContext();
    context.m_musicOverride.clear();
    m_world->Clear();
    Persistent& campaign = context.GetCampaign();
    campaign.SetCurrentTerritory(territory);
    campaign.NoteTerritoryEntered(TerritoryDefinition::GetTable().FindIndex(territory));
    m_rules->SetTerritoryMap(territory);
}

// Expects a world just cleared by SetTerritory: it adds a ship and doesn't remove an earlier one.
// A null node puts the ship at the origin and leaves the campaign's node unchanged.
void SpaceSimulator::PlaceShip(SpaceMapNode* node)
{
    const std::string shipName = Constants::GetDefault().m_spaceShip.c_str();
    const fpVector2 position = node != nullptr ? node->position : fpVector2(0.0f, 0.0f);
    SpaceActor& ship = m_world->CreateActor(position, shipName);
    m_world->SetPlayerShip(ship.GetId());
    if (node != nullptr) {
        ship.m_facing = m_rules->GetInitialFacing(node);
        GetGameContext().GetCampaign().SetCurrentNode(node->id);
    }
    Refresh();
}

// The node is looked up after SetTerritory, since the id belongs to the map being loaded.
void SpaceSimulator::RestorePosition(const std::string& territory, int32_t nodeId)
{
    SetTerritory(territory);
    SpaceMapNode* node = GetGameContext().GetSpaceMap().FindNode(nodeId);
    if (node == nullptr) {
        const TerritoryDefinition* definition = TerritoryDefinition::GetTable().Find(territory);
        node = m_rules->FindPlacementNode(definition != nullptr ? definition->m_startNode.c_str() : "");
    }
    PlaceShip(node);
}

void SpaceSimulator::ChangeTerritory(const std::string& territory, const std::string& nodeName)
{
    SetTerritory(territory);
    // A misspelt arrival falls back to the start node, then the first node (logged).
    PlaceShip(m_rules->FindPlacementNode(nodeName));
}

// Tries gate, exit and encounter in that order and stops at the first that applies, so a node with
// both an exit and an encounter acts as an exit.
void SpaceSimulator::InteractWithNode(SpaceMapNode* node)
{
    if (node == nullptr || m_world->m_busy || !m_world->m_focusPoints.empty() || m_interactedThisStep) {
        return;
    }
    // Set before the outcome is known, so a refused gate uses up this step's interaction too and
    // its sound isn't queued twice.
    m_interactedThisStep = true;
    m_panController.StopDrag();
    GameContext& context = GetGameContext();
    Persistent& campaign = context.GetCampaign();
    SpaceMapGraph& graph = context.GetSpaceMap();

    if (node->requiresReputation) {
        // Reputation equal to the requirement is enough: at 50 required, 49 is refused and 50
        // opens.
        if (context.m_reputationPair[0] < node->requiredReputation) {
            QueueSound(kGateFailSound);
            return;
        }
        // The flag opens the gate on the loaded map, while the id stored under the territory's
        // name records it in the campaign. Opening ends this interaction; an exit or encounter on
        // the same node takes another one.
        node->requiresReputation = false;
        campaign.GetUnlockedNodes()[campaign.GetCurrentTerritory()].push_back(node->id);
        GetPathFinder()->Flood(*node);
        QueueSound(kGateOpenSound);
        if (m_statusUI != nullptr) {
            m_statusUI->SpawnEffect(kGateOpenEffect, node->position);
            m_statusUI->RefreshBriefing();
        }
        if (const SpaceLocationDefinition* location = SpaceLocationDefinition::GetTable().Find(node->name);
            location != nullptr && location->m_unlockConversation.c_str()[0] != '\0') {
            campaign.SetPendingConversation(location->m_unlockConversation);
        }
        return;
    }
    if (const SpaceMapGraph::ExitDestination* exit = graph.FindExit(node->id)) {
        if (!exit->m_resetProgress) {
            context.LocationChosen.Emit(node->name);
        }
        // UpdateTravel picks this up on an update with no fade running.
        m_pendingExitNode = node->id;
        return;
    }
    if (!node->encounter.empty()) {
        RequestEncounter(context, node->encounter, node->name);
    }
}

} // namespace zov
