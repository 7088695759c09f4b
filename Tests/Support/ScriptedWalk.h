#pragma once

// Headless walks on the actor test ship driven by scripted input: the captain, the
// current actor of the player's turn with the "walk" action, is sent to each cell in turn
// by two pointer taps on it, and the simulator runs until it stands there. Every update is
// reported to a callback with the captain's tile and the kinds of the queued steps.
// Shared by the walk's headless test and the trace tool. Header-only.

#include "Action.h"
#include "ActorActionSimulator.h"
#include "ActorSimulator.h"
#include "ActorTestShip.h"
#include "PointerTap.h"
#include "SequenceQueue.h"
#include "FrameTime.h"
#include "TacticsCursor.h"
#include "TestPointerConstants.h"
#include "UserInput.h"
#include "WorldRecordAccess.h"

#include <functional>
#include <string>
#include <vector>

namespace zov::test {

struct ScriptedWalkUpdate
{
    int32_t update = 0;
    iVector2 tile;         // the captain's tile
    iVector2 nodeTile;     // its current node's tile, (-1, -1) off the graph
    int32_t edgeKind = -1; // the edge it walks, -1 standing
    std::vector<std::string> queueKinds;
};

struct ScriptedWalkResult
{
    int32_t committed = 0; // walks that took their plan
    int32_t arrived = 0;   // walks that ended on their cell with no path left
    int32_t updates = 0;
};

// The mission must be fresh. Gives the captain movement for the whole route.
inline ScriptedWalkResult RunScriptedWalk(ActorTestShipMission& mission, const std::vector<iVector2>& targetCells,
                                          float movement, int32_t maxUpdates,
                                          const std::function<void(const ScriptedWalkUpdate&)>& report)
{
    InstallPointerConstants();
    RegisterActionClasses();
    WorldState& world = mission.World();
    Simulator& simulator = mission.simulator;
    Actor& captain = *mission.fixture.captain;
    world.m_tacticsCamera.m_view.m_inverseViewMatrix = Matrix4::Identity();
    test::Turns(world).m_turnOrder = {world.GetPlayerFaction()};
    test::Turns(world).m_currentFactionIndex = 0;
    test::Turns(world).m_activeActors = {captain.m_id};
    test::Turns(world).m_currentActorIndex = 0;
    ActorActionSimulator& actions = simulator.GetActorSimulator().GetActions();
    actions.AddAction(captain, "walk");
    captain.m_actionsLeft = 2;
    captain.m_activated = true;

    size_t walk = 0;
    bool walking = false;
    UserInput input;
    ScriptedWalkResult result;
    int32_t selectedAt = -1;
    const FrameTime frame{1.0f / 60.0f, 0.0, false};
    for (int32_t update = 0; update < maxUpdates && walk < targetCells.size(); ++update) {
        const iVector2 target = ActorTestShip::Tile(targetCells[walk]);
        const fpVector2 at = TacticsCursor::GetTileCentre(target);
        // Once the turn's opening steps are over the player picks the walk, then taps the
        // target twice: the first tap moves the cursor there, the second confirms.
        if (selectedAt < 0 && !HasUnfinishedSequence(world.m_sequenceQueue) && update > 0 && !actions.IsBlocking()) {
            captain.m_movementLeft = movement;
            if (actions.SelectActionByName(captain, "walk")) {
                selectedAt = update;
            }
        }
        if (selectedAt >= 0 && (update == selectedAt + 3 || update == selectedAt + 8)) {
            TapAt(input, at);
        }
        input.GetPointerState().Update(input);
        // The tactics camera moves the view every update; taps stay in world units.
        world.m_tacticsCamera.m_view.m_inverseViewMatrix = Matrix4::Identity();
        simulator.HandleInput(input);
        input.EndStep();
        simulator.Update(frame);

        if (!walking && !captain.m_path.IsEmpty()) {
            walking = true;
            ++result.committed;
        }
        ScriptedWalkUpdate step;
        step.update = update;
        step.tile = captain.GetTile();
        step.nodeTile = captain.m_currentNode != nullptr ? captain.m_currentNode->m_tile : iVector2{-1, -1};
        step.edgeKind = captain.m_pathCursor.IsValid() ? captain.m_pathCursor.GetEdge().m_type : -1;
        for (const SequencePtr& sequence : world.m_sequenceQueue.m_sequences) {
            step.queueKinds.push_back(sequence->m_type);
        }
        if (report) {
            report(step);
        }
        result.updates = update + 1;
        if (walking && captain.m_path.IsEmpty() && !captain.m_pathCursor.IsValid() &&
            captain.m_actionState == Actor::kActionNone) {
            walking = false;
            selectedAt = -1;
            if (captain.m_currentNode != nullptr && captain.m_currentNode->m_tile == target) {
                ++result.arrived;
            }
            ++walk;
        }
    }
    return result;
}

} // namespace zov::test
