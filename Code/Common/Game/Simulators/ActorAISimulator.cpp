/*
 * Steps an AI actor through its turn with state kept on the actor: m_aiState 0 refreshes its known
 * targets, 1 waits for the planner to choose and apply an order, and 2 carries the order out and
 * then ends the turn. The order sits in m_aiOrder, whose pending flag tells UpdateActor whether
 * ExecuteOrder still has work to do. The states are tested one after another, so a single update
 * can run from 0 through to selecting an action. The planner is shared between actors, so it has
 * to be reset before another one plans.
 */
#include "ActorAISimulator.h"

#include "AIDefinition.h"
#include "AIScoring.h"
#include "Action.h"
#include "Actor.h"
#include "ActorActionSimulator.h"
#include "ActorAimingSimulator.h"
#include "ActorDefinition.h"
#include "ActorSimulator.h"
#include "FrameTime.h"
#include "GameDebugDraw.h"
#include "IDebugDraw.h"
#include "LogHandler.h"
#include "OrderPlanner.h"
#include "PackedColor.h"
#include "RoomInfo.h"
#include "SequenceQueue.h"
#include "Simulator.h"
#include "TacticsCamera.h"
#include "TileMap.h"
#include "WorldState.h"

#include <cmath>
#include <sstream>

namespace zov {

namespace {

constexpr int kAILogChannel = 0;
constexpr int kAILogError = 5;
// The camera counts as arrived within this many world units of the actor's focus point.
constexpr float kAICameraReadyDistance = 40.0f;
// Below this the camera's follow motion is at rest.
constexpr float kAICameraRestMotion = 0.00001f;

// The bounds are stored relative to the position, so both are added. Position (100, 50) with a box
// at (-8, -16) sized 16 by 16 gives (100, 42).
fpVector2 AIBoundsCentre(const Entity& entity)
{
    const fpVector2 position = entity.m_physics.GetPosition();
    const fpRect& box = entity.m_physics.m_bounds;
    return {position.x + box.x + box.w * 0.5f, position.y + box.y + box.h * 0.5f};
}

} // namespace

ActorAISimulator::DebugSwitches ActorAISimulator::s_debug;

ActorAISimulator::ActorAISimulator(Simulator* simulator, WorldState& world)
    : m_simulator(simulator), m_world(world), m_planner(std::make_unique<OrderPlanner>(simulator, &world))
{
}

// Defined here because the header only forward-declares OrderPlanner, and unique_ptr needs the
// complete type to delete it.
ActorAISimulator::~ActorAISimulator() = default;

bool ActorAISimulator::IsTargetFor(const Actor& actor, const Actor& other) const
{
    return &other != &actor && CanTarget(actor, other);
}

void ActorAISimulator::ShareKnownTarget(uint32_t id)
{
    if (m_world.FindActor(id) == nullptr) {
        return;
    }
    const std::string& playerFaction = m_world.GetPlayerFaction();
    for (const auto& [actorId, entity] : m_world.GetRegistry().GetActorView()) {
        Actor& actor = static_cast<Actor&>(*entity);
        if (actor.m_activated && playerFaction != actor.m_faction.c_str()) {
            actor.m_knownTargets.insert(id);
        }
    }
}

// No lookup comes first, unlike in ShareKnownTarget, so an id whose actor is already gone can
// still be erased.
void ActorAISimulator::ForgetActor(uint32_t id)
{
    const std::string& playerFaction = m_world.GetPlayerFaction();
    for (const auto& [actorId, entity] : m_world.GetRegistry().GetActorView()) {
        Actor& actor = static_cast<Actor&>(*entity);
        if (actor.m_activated && playerFaction != actor.m_faction.c_str()) {
            actor.m_knownTargets.erase(id);
        }
    }
}

// Applies neither range nor line of fire, which sets it apart from RefreshKnownTargets.
void ActorAISimulator::CollectKnownTargets(Actor& actor)
{
    for (const auto& [id, entity] : m_world.GetRegistry().GetActorView()) {
        const Actor& other = static_cast<const Actor&>(*entity);
        if (IsTargetFor(actor, other)) {
            actor.m_knownTargets.insert(id);
        }
    }
}

uint32_t ActorAISimulator::GetRegionAt(const Actor& actor) const
{
    const iVector2 tile = actor.GetTile();
    const TileMap* tileMap = m_world.GetTileMapAtTile(tile);
    if (tileMap == nullptr) {
        return 0;
    }
    const RoomInfo* room = tileMap->GetRoomAt(tile);
    return room != nullptr ? room->m_roomNumber : 0;
}

void ActorAISimulator::RefreshKnownTargets(Actor& actor)
{
    ActorContext context(m_simulator, &m_world, actor);
    const AIDefinition& ai = GetAIDefinition(actor);
    const float range = ai.m_maxTargetRange;
    m_candidates.clear();
    GatherEntitiesAround(context, m_candidates, range);
    const uint32_t region = GetRegionAt(actor);
    const iVector2 tile = actor.GetTile();
    for (Entity* entity : m_candidates) {
        // Known ids are skipped here so that no line of fire is worked out for them again.
        if (entity == nullptr || !entity->IsActor() ||
            actor.m_knownTargets.find(entity->m_id) != actor.m_knownTargets.end()) {
            continue;
        }
        Actor& other = static_cast<Actor&>(*entity);
        if (!IsTargetFor(actor, other)) {
            continue;
        }
        // A room of the same region is known without a look; elsewhere only what is seen.
        if (GetRegionAt(other) == region ||
            GetLineOfFire(context, actor, tile, other, other.GetTile(), range) > kLineOfFireBlocked) {
            actor.m_knownTargets.insert(other.m_id);
        }
    }
}

bool ActorAISimulator::IsCameraReady(const Actor& actor) const
{
    if (m_simulator == nullptr) {
        return true;
    }
    const fpVector2 focus = m_simulator->GetTacticsCamera().GetFocusPoint(actor);
    const fpVector2 delta = focus - m_world.m_tacticsCamera.m_view.m_centre;
    // One of the three is enough. With the focus at (300, 200), a view centre at (330, 200) is 30
    // units off and passes, while (350, 200) is 50 off and must rely on the other two. Without the
    // rest test, a camera that stops short of the focus would hold attacks up for good.
    return delta.Length() < kAICameraReadyDistance || m_world.m_tacticsCamera.m_followBlend < kAICameraRestMotion ||
           m_world.m_tacticsCamera.m_manualCamera;
}

bool ActorAISimulator::SelectOrGuard(Actor& actor, std::string_view name)
{
    ActorActionSimulator& actions = m_simulator->GetActorSimulator().GetActions();
    if (!name.empty() && actions.SelectActionByName(actor, name)) {
        return true;
    }
    // An order that cannot be carried out must not stall the turn.
    actor.m_aiOrder.pending = false;
    // The result is ignored: if guard cannot be selected either, the cleared pending flag lets the
    // last block of UpdateActor end the turn once the actor has no current action.
    actions.SelectActionByName(actor, "guard");
    return false;
}

std::string_view ActorAISimulator::GetAbilityActionName(const Actor& actor, int32_t abilityIndex) const
{
    const AIDefinition& ai = GetAIDefinition(actor);
    // With three abilities, 0 to 2 give a name, while -1 and 3 go on to the log and the empty
    // result, which SelectOrGuard turns into a guard.
    if (abilityIndex >= 0 && static_cast<size_t>(abilityIndex) < ai.m_abilities.size()) {
        return ai.m_abilities[static_cast<size_t>(abilityIndex)].m_action;
    }
    std::ostringstream message;
    message << "AI definition '" << ai.GetName().c_str() << "' has no ability " << abilityIndex << " (actor '"
            << actor.GetActorDefinition().GetName().c_str() << "' ordered it); it guards instead";
    LogMessage(kAILogChannel, LogHandler::LevelType(kAILogError), message, __FILE__, __LINE__, "", "ActorAISimulator");
    return {};
}

// A case that leaves pending set is run again on a later update. That is how one attack order can
// wait for the camera, then walk, then strike.
void ActorAISimulator::ExecuteOrder(Actor& actor, bool cameraReady)
{
    AIOrder& order = actor.m_aiOrder;
    actor.m_aiCurrentTarget = order.targetId;
    switch (order.kind) {
    case kAIOrderIdle:
        order.pending = false;
        break;
    case kAIOrderMove:
    case kAIOrderApproach:
    case kAIOrderFlee:
        // Walking is the whole order here, so it counts as carried out as soon as the walk is
        // selected.
        order.pending = false;
        SelectOrGuard(actor, "walk");
        break;
    case kAIOrderFire:
    case kAIOrderMelee:
    case kAIOrderAbility:
        if (!cameraReady) {
            break;
        }
        if (actor.GetTile() != order.tile) {
            // Stays pending: the attack follows once the actor stands on the tile.
            SelectOrGuard(actor, "walk");
            break;
        }
        if (order.kind == kAIOrderFire) {
            // Cleared along with the selection, or the same attack would be ordered again the next
            // time the actor can act.
            order.pending = false;
            SelectOrGuard(actor, "attack");
        } else if (order.kind == kAIOrderMelee) {
            order.pending = false;
            SelectOrGuard(actor, "melee");
        } else {
            const std::string_view name = GetAbilityActionName(actor, order.abilityIndex);
            order.pending = false;
            SelectOrGuard(actor, name);
        }
        break;
    default:
        break;
    }
}

void ActorAISimulator::UpdateActor(const FrameTime& /*time*/, Actor& actor)
{
    if (m_simulator == nullptr) {
        return;
    }
    ActorSimulator& actors = m_simulator->GetActorSimulator();
    if (!actors.GetActions().CanActNow(actor)) {
        return;
    }
    if (actor.m_pendingShrugDamage > 0 && actor.GetActorDefinition().m_damageShrug > 0) {
        actors.ApplyDamageShrug(actor);
    }
    // State 0 comes from ResetActor, or from FinishPerform in the action simulator after a free
    // action other than guard or walk, so that the actor plans again with what it has left.
    if (actor.m_aiState == 0) {
        RefreshKnownTargets(actor);
        actor.m_aiState = 1;
        // Orders left from another actor, or from this one's previous plan, would otherwise pass
        // the check below as already chosen.
        m_planner->Reset();
    }
    if (actor.m_aiState == 1) {
        // Choosing may take several updates: it is called again until the planner holds orders and
        // a chosen index of 0 or more.
        if (m_planner->GetOrders().empty() || m_planner->GetChosen() < 0) {
            m_planner->ChooseOrder(actor);
        }
        if (m_planner->ApplyChosenOrder(actor)) {
            actor.m_aiState = 2;
        }
    }
    const bool cameraReady = IsCameraReady(actor);
    // An order can be executed in the same call that applied it. While a sequence is unfinished it
    // stays pending and is tried again on a later update.
    if (actor.m_aiOrder.pending && !HasUnfinishedSequence(m_world.m_sequenceQueue)) {
        ExecuteOrder(actor, cameraReady);
    }
    // Reached when the order has been issued and its action, if there was one, is over. An attack
    // still waiting for the camera or the walk keeps the turn open.
    if (actor.m_aiState == 2 && !actor.m_aiOrder.pending && actor.m_currentAction == nullptr) {
        // GuardCameraFocus: the turn's end waits until the player can see the actor.
        if (cameraReady || !actor.GetActorDefinition().m_guardCameraFocus) {
            // An actor that cannot guard (none given, or not usable now) still ends its
            // turn, the way a guard would, or the enemy's turn never ends.
            if (!actors.GetActions().SelectActionByName(actor, "guard")) {
                actors.EndActorTurn(actor);
            }
        }
    }
}

void ActorAISimulator::Update(const FrameTime& /*time*/)
{
    if (s_debug.m_knownTargets) {
        DrawKnownTargets();
    }
}

void ActorAISimulator::DrawKnownTargets()
{
    IDebugDraw* draw = FindGameDebugDraw();
    if (draw == nullptr) {
        return;
    }
    const std::string& playerFaction = m_world.GetPlayerFaction();
    for (const auto& [id, entity] : m_world.GetRegistry().GetActorView()) {
        const Actor& actor = static_cast<const Actor&>(*entity);
        if (!actor.m_activated || playerFaction == actor.m_faction.c_str()) {
            continue;
        }
        const fpVector2 from = AIBoundsCentre(actor);
        for (const uint32_t targetId : actor.m_knownTargets) {
            // Known ids can outlast their entity, so those that no longer resolve are skipped.
            if (const Entity* target = m_world.FindEntity(targetId)) {
                draw->DrawLine(from, AIBoundsCentre(*target), GetRedColor(), 0.0f);
            }
        }
    }
}

void ActorAISimulator::HandleInput(UserInput& input)
{
    m_planner->HandleDebugInput(input);
}

void ActorAISimulator::ResetPlanner()
{
    m_planner->Reset();
}

void ActorAISimulator::ResetActor(Actor& actor)
{
    // The planner is left alone: state 0 makes the next planning step refresh the targets and
    // reset it.
    actor.m_aiOrder.pending = false;
    actor.m_aiState = 0;
}

void ActorAISimulator::FaceNearestTarget(Actor& actor)
{
    if (actor.GetActorDefinition().m_directionMode != DirectionMode::FlipX) {
        return;
    }
    ActorContext context(m_simulator, &m_world, actor);
    const Entity* target = FindClosestTarget(context);
    if (target == nullptr) {
        return;
    }
    const float dx = target->m_physics.GetPosition().x - actor.m_physics.GetPosition().x;
    // An actor at x 100 with its target at x 60 gets dx -40 and faces -1. With equal x there is no
    // side to turn to, so the present facing stays.
    if (dx != 0.0f) {
        actor.m_facing.x = dx < 0.0f ? -1.0f : 1.0f;
    }
}

void ActorAISimulator::AimAtTarget(Actor& actor)
{
    if (m_simulator == nullptr) {
        return;
    }
    // Brings in targets that have come into reach since the last refresh, so the choice below is
    // not made from an outdated set.
    RefreshKnownTargets(actor);
    ActorContext context(m_simulator, &m_world, actor);
    Entity* target = nullptr;
    float angle = 0.0f;
    bool coversIgnored = false;
    if (ChooseTargetAndAim(context, target, angle, coversIgnored, GetAIDefinition(actor).m_maxTargetRange) &&
        target != nullptr) {
        m_simulator->GetActorSimulator().GetAiming().AimAtAngle(actor, angle);
    }
}

void ActorAISimulator::TryEscapeActions(Actor& actor)
{
    if (m_simulator == nullptr) {
        return;
    }
    ActorActionSimulator& actions = m_simulator->GetActorSimulator().GetActions();
    if (!actions.SelectActionByName(actor, "teleport")) {
        actions.SelectActionByName(actor, "smoke_bomb");
    }
    const int32_t keep = GetAIDefinition(actor).m_maxLastPositions;
    if (keep > 0) {
        std::vector<iVector2>& positions = actor.m_lastPositions;
        // Recorded even if neither action could be selected. With a limit of 3 and positions A, B,
        // C, adding D gives D, A, B, C, and the resize drops C, the oldest. A limit of 0 or less
        // leaves the list untouched.
        positions.insert(positions.begin(), actor.GetTile());
        if (positions.size() > static_cast<size_t>(keep)) {
            positions.resize(static_cast<size_t>(keep));
        }
    }
}

} // namespace zov
