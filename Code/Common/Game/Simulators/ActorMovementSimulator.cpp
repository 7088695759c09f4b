/*
 * Moves actors through the tile graph, one frame at a time. The next step of a path sits at the
 * back of m_path.m_edges, with m_nodes beside it, and the cursor marks the edge the actor is on.
 * Update falls, waits or spends a time budget on edges, which BeginNextEdge enters and where it
 * opens doors; then it derives the position and picks the animation. UpdateSkip has to run before
 * Update for a skip to count. Snapping, placing and restoring set the node Update starts from, and
 * the cover queries read the same graph.
 */
#include "ActorMovementSimulator.h"

#include "Actor.h"
#include "ActorAimingSimulator.h"
#include "ActorDefinition.h"
#include "ActorSimulator.h"
#include "BehaviorMachine.h"
#include "Door.h"
#include "Effect.h"
#include "EntitySimulator.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "GameObjectDefinition.h"
#include "InteractionSimulator.h"
#include "ModifierDefinition.h"
#include "PhysicsSimulator.h"
#include "RigidCharacterSimulator.h"
#include "SequenceQueue.h"
#include "SettingsHandler.h"
#include "Simulator.h"
#include "TileGraphBuilder.h"
#include "TileMap.h"
#include "TileMapLayer.h"
#include "TileSize.h"
#include "Tileset.h"
#include "UserInput.h"
#include "WorldState.h"
#include "fpRect.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace zov {

namespace {

constexpr uint32_t kMovementDoorCategory = 4;
constexpr uint32_t kMovementCoverCategory = 192;
// Door searches start this far inside the tile corner, so that a door merely touching the border
// is not caught.
constexpr float kMovementDoorInset = 10.0f;
// More rows than this between the nodes of a landing make it heavy; more than this
// for a drop or jump makes it the full fall or jump.
constexpr int32_t kMovementHeavyLandingRows = 9;
constexpr int32_t kMovementLightRows = 3;
// Compared with >=, unlike the two limits above, so a jump of exactly 3 rows gets the effect while
// it still counts as light.
constexpr int32_t kMovementJetpackRows = 3;

// Null counts as not standable, so callers can pass a failed lookup straight in. A node flagged
// solid or air is refused even if it also carries the standable flag.
bool MovementIsStandable(const GraphNode* node)
{
    return node != nullptr && node->m_kind != 0 && (node->m_kind & NodeKind::kStandable) != 0 &&
           (node->m_kind & (NodeKind::kSolid | NodeKind::kAir)) == 0;
}

// Without a machine or a current state no prefix matches, so the prefix tests in UpdateWaitFlag do
// not hold such an actor.
bool MovementStateBeginsWith(const Actor& actor, const char* prefix)
{
    const BehaviorMachine* machine = actor.GetBehaviorMachine();
    if (machine == nullptr || machine->GetCurrentState() == nullptr) {
        return false;
    }
    return machine->GetName().starts_with(prefix);
}

} // namespace

ActorMovementSimulator::ActorMovementSimulator(Simulator* simulator, WorldState& world)
    : m_simulator(simulator), m_world(world)
{
}

// Gives the seconds an edge takes, with speeds in tiles per second. A speed of 0 gives 0, so the
// edge is passed at once and nothing divides by zero; -1 marks an unknown type. The drop and jump
// formulas belong to the curves in GetEdgePosition: change one side alone and the actor snaps on
// arrival.
float ActorMovementSimulator::GetEdgeDuration(const PathEdge& edge, float walkSpeed, float climbSpeed)
{
    const float dx = static_cast<float>(edge.m_to->m_tile.x - edge.m_from->m_tile.x);
    const float dy = static_cast<float>(edge.m_to->m_tile.y - edge.m_from->m_tile.y);
    switch (edge.m_type) {
    case kEdgeWalk:
    case kEdgeStep:
        return walkSpeed > 0.0f ? std::fabs(dx) / walkSpeed : 0.0f;
    case kEdgeLadder:
        return climbSpeed > 0.0f ? std::fabs(dy) / climbSpeed : 0.0f;
    case kEdgeDrop:
        // With kGravity at 40 this solves 20 * t * t - 5 * t = dy: 7.5 rows give sqrt(7.8125 / 20)
        // + 0.125 = 0.75 s. Longer drops go on from there at terminal speed.
        if (dy < 7.5f) {
            return std::sqrt((dy + 0.3125f) * 2.0f / kGravity) + 0.125f;
        }
        return (dy - 7.5f) / kTerminalFallSpeed + 0.75f;
    case kEdgeJump:
        // Upwards dy is negative, so a jump 3 rows up rises 1 - (-3) = 4 rows. The first term is
        // the time to that top and the tail is added for coming down.
        return std::sqrt((1.0f - dy) * 2.0f / kGravity) + kJumpLandingTail;
    case kEdgeAir:
        // Flight counts the straight distance: 3 columns and 4 rows are 5 tiles. Walking counts
        // columns alone, so a sloping step takes as long as a flat one.
        return walkSpeed > 0.0f ? std::sqrt(dx * dx + dy * dy) / walkSpeed : 0.0f;
    default:
        return -1.0f;
    }
}

fpVector2 ActorMovementSimulator::GetEdgePosition(const fpVector2& from, const fpVector2& to, int32_t kind, float time,
                                                  float duration)
{
    switch (kind) {
    case kEdgeDrop: {
        // Also keeps a zero duration away from the division below.
        if (time >= duration) {
            return to;
        }
        // The sideways move eases out within the first second.
        const float f = std::min(1.0f, time / std::min(1.0f, duration)) - 1.0f;
        // f runs from -1 to 0. Halfway through the time f is -0.5, and 1 - 0.25 = 0.75 of the
        // sideways distance is done.
        const float x = from.x + (to.x - from.x) * (1.0f - f * f);
        // The drop begins with a small hop: at 0.125 s the curve gives -0.3125 rows, and it is
        // back at 0 after 0.25 s. Both parts meet at 7.5 rows at 0.75 s, where the curve's speed
        // is 40 * 0.75 - 5 = 25, the same as the straight part, so the change is smooth.
        const float rows = time < 0.75f ? 20.0f * time * time - 5.0f * time : (time - 0.75f) * 25.0f + 7.5f;
        return fpVector2(x, from.y + kTileHeight * rows);
    }
    case kEdgeJump: {
        const float t = duration > 0.0f ? time / duration : 1.0f;
        const float x = from.x + (to.x - from.x) * t;
        // A parabola whose top lies one row above the target row.
        const float rise = std::sqrt(((from.y - to.y) / kTileHeight + 1.0f) * 2.0f / kGravity);
        // The curve turns when time equals rise. For 3 rows up and kGravity at 40, rise is
        // sqrt(0.2), about 0.447 s, and the height there is 20 * 0.2 - 40 * 0.2 = -4 rows.
        return fpVector2(x, from.y + kTileHeight * (20.0f * time * time - 40.0f * time * rise));
    }
    case kEdgeWalk:
    case kEdgeLadder:
    case kEdgeStep:
    case kEdgeAir: {
        // A zero speed leads to a zero duration; this avoids dividing 0 by 0.
        if (duration == 0.0f) {
            return from;
        }
        const float t = time / duration;
        return fpVector2(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
    }
    default:
        return to;
    }
}

// The tileset of the current layer may set its own climb speed, which wins over the actor's when
// it is above 0.
float ActorMovementSimulator::GetClimbSpeed(const Actor& actor) const
{
    const TileMap* tileMap = m_world.FindTileMap(actor.m_tileMap);
    if (tileMap != nullptr && tileMap->HasCurrentLayer() && tileMap->GetCurrentLayer().m_tileset != nullptr) {
        const float speed = tileMap->GetCurrentLayer().m_tileset->GetLadderClimbSpeed();
        if (speed > 0.0f) {
            return speed;
        }
    }
    return actor.GetActorDefinition().m_climbSpeed;
}

// Needs a valid cursor. For an unknown edge type GetEdgeDuration returns -1, and the duration set
// before stays in force.
void ActorMovementSimulator::SetEdgeDuration(Actor& actor)
{
    const ActorDefinition& definition = actor.GetActorDefinition();
    const float duration = GetEdgeDuration(actor.m_pathCursor.GetEdge(), definition.m_walkSpeed, GetClimbSpeed(actor));
    if (duration >= 0.0f) {
        actor.m_movement.m_edgeDuration = duration;
    }
}

// Decides whether Update may advance along the path. While skipping nothing waits; otherwise a
// running hold timer or one of the three prefixes stops the walk. Update calls this after lowering
// the timer, so a hold that ends in this frame does not cost another one.
void ActorMovementSimulator::UpdateWaitFlag(Actor& actor)
{
    if (m_skipping) {
        actor.m_path.m_wait = false;
        return;
    }
    actor.m_path.m_wait = MovementStateBeginsWith(actor, "Land") || MovementStateBeginsWith(actor, "Jump") ||
                          MovementStateBeginsWith(actor, "Hit") || actor.m_holdTimer > 0.0f;
}

bool ActorMovementSimulator::IsStandable(const GraphNode* node)
{
    return MovementIsStandable(node);
}

bool ActorMovementSimulator::IsOnLadder(const Actor& actor) const
{
    return actor.m_pathCursor.IsValid() && actor.m_pathCursor.GetEdge().m_type == kEdgeLadder;
}

// Advances one actor by a frame. The order matters: falling is settled before walking, the
// position is set after the edges are spent, and interactions and animation come after that. An
// actor without a node is left alone until it is given one.
void ActorMovementSimulator::Update(const FrameTime& time, Actor& actor)
{
    if (actor.m_currentNode == nullptr) {
        return;
    }
    const ActorDefinition& definition = actor.GetActorDefinition();
    const bool flying = definition.m_isFlying;
    const float dt = time.m_step;

    // An air edge whose path was taken away: land where the actor is.
    if (actor.m_path.m_edges.empty() && !flying && actor.m_pathCursor.IsValid()) {
        // On a walk or ladder edge the actor may stop midway and stays there. In the air it
        // cannot, so it is put on the nearest ground below and the rest of the frame is left out.
        const int32_t kind = actor.m_pathCursor.GetEdge().m_type;
        if (kind == kEdgeDrop || kind == kEdgeJump || kind == kEdgeAir) {
            SnapToGraphAt(actor, actor.m_physics.GetPosition());
            actor.SignalAnimation("land");
            actor.SignalAnimation("done");
            return;
        }
    }

    // The time budget, and falling while airborne.
    const bool skipping = m_skipping;
    // The local copy of m_skipping keeps its value for the whole update, because opening a door
    // inside the loop can clear the member. The loop condition compares the two and stops there.
    float budget = dt;
    bool landed = false;
    bool falling = false;
    if (skipping) {
        actor.m_airHeight = 0.0f;
        actor.m_movement.m_fallSpeed = 0.0f;
        budget = kSkipBudget;
    } else if (actor.m_airHeight > 0.0f && !flying) {
        // Heights are in rows and speeds in rows per second. A height that reaches 0 or less is
        // set to exactly 0, as the later tests take anything above 0 as airborne.
        actor.m_movement.m_fallSpeed = std::min(kTerminalFallSpeed, actor.m_movement.m_fallSpeed + kGravity * dt);
        actor.m_airHeight -= actor.m_movement.m_fallSpeed * dt;
        if (actor.m_airHeight <= 0.0f) {
            actor.m_airHeight = 0.0f;
            actor.m_movement.m_fallSpeed = 0.0f;
            landed = true;
        }
        falling = true;
    }

    // Hold timer, wait flag and the jetpack's start.
    if (actor.m_holdTimer > 0.0f) {
        actor.m_holdTimer -= budget;
    }
    UpdateWaitFlag(actor);
    // The effect was spawned inactive when the jump began, in UpdateAnimation. It is switched on
    // after the wait, and the type check guards the cast.
    if (!actor.m_path.m_wait && actor.m_movement.m_jetpackEffectId != 0 && !m_skipping &&
        MovementStateBeginsWith(actor, "InAir")) {
        if (Entity* entity = m_world.FindEntity(actor.m_movement.m_jetpackEffectId);
            entity != nullptr && entity->GetType() == EntityType::Effect) {
            static_cast<Effect*>(entity)->m_active = true;
        }
    }

    // Progress along the path.
    const fpVector2 startPosition = actor.m_physics.GetPosition();
    bool moved = false;
    bool pathFinished = false;
    if (!actor.m_path.m_edges.empty() && !actor.m_path.m_wait) {
        do {
            if (actor.m_airHeight > 0.0f && !flying) {
                break;
            }
            BeginNextEdge(actor, budget);
            if (!actor.m_pathCursor.IsValid()) {
                // In a do-while, continue goes to the condition at the bottom. A step that
                // BeginNextEdge dropped thus costs no time, and the next one is tried in the same
                // frame.
                continue;
            }
            // Time left over flows into the next edge: with 0.10 s of budget and 0.04 s left on
            // this edge, 0.06 s goes on. Without this the actor would lose time at each node.
            const float advance = std::min(budget, actor.m_movement.m_edgeDuration - actor.m_movement.m_edgeTime);
            actor.m_movement.m_edgeTime += advance;
            budget -= advance;
            moved = true;
            if (actor.m_movement.m_edgeTime < actor.m_movement.m_edgeDuration) {
                continue;
            }
            const PathEdge& edge = actor.m_pathCursor.GetEdge();
            // A landing uses up the frame, so the land animation is signalled before the walk goes
            // on. A skipped walk has no such stop.
            if ((edge.m_type == kEdgeDrop || edge.m_type == kEdgeJump) && !m_skipping) {
                budget = 0.0f;
                landed = true;
            }
            // The node left behind is kept because UpdateAnimation measures the height of a
            // landing from it.
            actor.m_movement.m_previousNode = actor.m_currentNode;
            actor.m_currentNode = edge.m_to;
            actor.m_pathCursor = PathCursor{};
            actor.m_movement.m_edgeTime = 0.0f;
            if (!actor.m_path.m_nodes.empty()) {
                const PathNode& step = actor.m_path.m_nodes.back();
                // OpenDoorsInRect put the door on this step; reaching it sends the door its
                // deactivate signal. This must happen before the step is popped below.
                if (step.m_value == 1) {
                    if (GameObject* door = m_world.FindGameObject(step.m_doorId)) {
                        if (BehaviorMachine* machine = door->GetBehaviorMachine()) {
                            machine->Signal("deactivate");
                        }
                    }
                }
            }
            if (!actor.m_path.m_edges.empty()) {
                actor.m_path.m_edges.pop_back();
                if (!actor.m_path.m_nodes.empty()) {
                    actor.m_path.m_nodes.pop_back();
                }
                actor.m_path.UpdateCost();
            }
            if (!actor.m_path.m_edges.empty()) {
                // The next edge is entered at once, even with no budget left, so this frame's
                // position and animation already belong to it.
                BeginNextEdge(actor, budget);
            } else {
                actor.m_movement.m_arrived = true;
                pathFinished = true;
            }
        } while (budget > 0.0f && !actor.m_path.m_edges.empty() && !actor.m_path.m_wait && (!skipping || m_skipping));
    }

    // A skipped update leaves no hold and computes no speed.
    if (skipping) {
        // Holds that doors added during the skipped walk are dropped, or the actor would stand
        // waiting once the skip is over.
        actor.m_holdTimer = 0.0f;
    }

    // The tile map follows the actor.
    const bool onLadder = IsOnLadder(actor);
    if (moved) {
        UpdateTileMap(actor);
    }

    // Position.
    iVector2 tileStep;
    if (actor.m_currentNode != nullptr) {
        fpVector2 position = actor.GetTilePosition(actor.m_currentNode->m_tile);
        // y grows downwards, so an airborne actor sits above its ground node: a height of 4 takes
        // off 4 tile heights.
        position.y -= actor.m_airHeight * kTileHeight;
        if (actor.m_pathCursor.IsValid()) {
            const PathEdge& edge = actor.m_pathCursor.GetEdge();
            position = GetEdgePosition(position, actor.GetTilePosition(edge.m_to->m_tile), edge.m_type,
                                       actor.m_movement.m_edgeTime, actor.m_movement.m_edgeDuration);
            // An actor that did not advance gets no tile step, so it keeps its facing and gets no
            // new climb signal.
            if (moved) {
                tileStep = edge.m_to->m_tile - actor.m_currentNode->m_tile;
            }
        }
        position.y += GetGroundOffset(actor, position, onLadder);
        actor.m_physics.SetPosition(position);
        // Also covers turning back between two nodes, where BeginNextEdge returns before it sets
        // the facing.
        if (tileStep.x != 0 && definition.m_directionMode == DirectionMode::FlipX) {
            actor.m_facing = fpVector2(tileStep.x < 0 ? -1.0f : 1.0f, 0.0f);
        }
    }

    // Walk-over interactions at the arrival tile.
    if (pathFinished && m_simulator->GetActorSimulator().IsPlayerActor(actor)) {
        // Done in the frame the last edge ends, after SetPosition, so the actor is already at the
        // arrival tile.
        m_simulator->GetInteractionSimulator().TouchObjectsAt(actor, InteractionType::kAuto, true);
    }

    // Animation.
    UpdateAnimation(actor, landed, falling, moved, tileStep);

    // Speed for the walk animation.
    if (dt > 0.0f && !skipping) {
        // World units per second, from the distance really covered. A dt of 0 would divide by zero
        // and a skipped walk would give a far too high speed, so in both cases the previous value
        // stays.
        const fpVector2 delta = actor.m_physics.GetPosition() - startPosition;
        actor.m_movement.m_moveSpeed = std::sqrt(delta.x * delta.x + delta.y * delta.y) / dt;
        if (onLadder && tileStep.y > 0) {
            actor.m_movement.m_moveSpeed = -actor.m_movement.m_moveSpeed;
        }
    }
}

// Vertical correction for the feet on the ground. Ladders and flyers get none, and a jump fades it
// out so that the ground does not pull at the arc.
float ActorMovementSimulator::GetGroundOffset(const Actor& actor, const fpVector2& position, bool onLadder) const
{
    if (onLadder || actor.GetDefinition().m_isFlying || m_world.m_characterSimulator == nullptr) {
        return 0.0f;
    }
    float scale = 1.0f;
    if (actor.m_pathCursor.IsValid() && actor.m_pathCursor.GetEdge().m_type == kEdgeJump) {
        // The feet let go of the ground over the jump and find it again for the landing.
        const float rest = actor.m_movement.m_edgeDuration - kJumpLandingTail;
        if (actor.m_movement.m_edgeDuration - actor.m_movement.m_edgeTime <= kJumpLandingTail || rest <= 0.0f) {
            return 0.0f;
        }
        scale = std::clamp(1.0f - 4.0f * actor.m_movement.m_edgeTime / rest, 0.0f, 1.0f);
    }
    return scale * m_world.m_characterSimulator->GetFeetGroundOffset(actor, position, !actor.m_aim.m_aiming);
}

// Picks at most one animation. The order of the branches is the priority: landing, falling, drop,
// jump, ladder, walk, melee, aim, then idle. All but the ladder branch go on to release the ladder
// effect at the end.
void ActorMovementSimulator::UpdateAnimation(Actor& actor, bool landed, bool falling, bool moved,
                                             const iVector2& tileStep)
{
    const ActorDefinition& definition = actor.GetActorDefinition();
    const bool onLadder = IsOnLadder(actor);
    const int32_t kind = actor.m_pathCursor.IsValid() ? actor.m_pathCursor.GetEdge().m_type : -1;
    // Detaches and stops an effect instead of deleting it. The id is cleared even if the entity is
    // gone, so a second call does nothing.
    auto finishEffect = [this](uint32_t& id) {
        if (id == 0) {
            return;
        }
        if (Entity* entity = m_world.FindEntity(id); entity != nullptr && entity->GetType() == EntityType::Effect) {
            auto* effect = static_cast<Effect*>(entity);
            effect->m_target = 0;
            effect->m_active = false;
        }
        id = 0;
    };
    // Returns 0 if nothing was spawned, which also stands for having no effect, so the caller
    // tries again in a later frame.
    auto spawnEffect = [this, &actor, &definition](const std::string& name, bool emitting) -> uint32_t {
        if (m_simulator == nullptr || name.empty()) {
            return 0;
        }
        Effect* effect =
            m_simulator->GetEntitySimulator().SpawnEffect(actor.m_physics.GetBoundsCentre(), name, false, 0.0f, 0.0f);
        if (effect == nullptr) {
            return 0;
        }
        effect->m_scale = definition.m_effectScale;
        effect->m_active = emitting;
        effect->m_target = actor.m_id;
        return effect->m_id;
    };

    if (landed) {
        // A fall of 9 rows is an ordinary landing and one of 10 a heavy one. PlaceActor clears the
        // previous node, so a fall that it starts lands light whatever its height.
        const bool heavy =
            actor.m_movement.m_previousNode != nullptr && actor.m_currentNode != nullptr &&
            actor.m_currentNode->m_cell.y - actor.m_movement.m_previousNode->m_cell.y > kMovementHeavyLandingRows;
        m_world.PlaySoundAtEntity(heavy ? definition.m_heavyLandingSound : definition.m_landingSound, actor, 1.0f,
                                  1.0f);
        actor.SignalAnimation("land");
        finishEffect(actor.m_movement.m_jetpackEffectId);
    } else if (falling) {
        actor.SignalAnimation("fall");
    } else if (kind == kEdgeDrop) {
        const PathEdge& edge = actor.m_pathCursor.GetEdge();
        actor.SignalAnimation(edge.m_to->m_tile.y - edge.m_from->m_tile.y > kMovementLightRows ? "fall" : "fallLight");
    } else if (kind == kEdgeJump) {
        const PathEdge& edge = actor.m_pathCursor.GetEdge();
        const int32_t rows = edge.m_from->m_tile.y - edge.m_to->m_tile.y;
        actor.SignalAnimation(rows > kMovementLightRows ? "jump" : "jumpLight");
        // The id test keeps a single effect per jump. It is spawned inactive, and Update switches
        // it on later.
        if (actor.m_movement.m_jetpackEffectId == 0 && rows >= kMovementJetpackRows) {
            actor.m_movement.m_jetpackEffectId = spawnEffect("jetpack", false);
        }
    } else if (onLadder) {
        // An actor resting on a ladder gets no signal. The tileset can replace the default input
        // and add an effect, which is spawned once and kept by its id.
        if (tileStep.y != 0) {
            std::string input = "ladder";
            std::string effect;
            const TileMap* tileMap = m_world.FindTileMap(actor.m_tileMap);
            if (tileMap != nullptr && tileMap->HasCurrentLayer() && tileMap->GetCurrentLayer().m_tileset != nullptr) {
                const Tileset& tileset = *tileMap->GetCurrentLayer().m_tileset;
                if (!tileset.GetLadderAnimation().empty()) {
                    input = tileset.GetLadderAnimation();
                }
                effect = tileset.GetLadderEffect();
            }
            if (!effect.empty() && actor.m_movement.m_ladderEffectId == 0) {
                actor.m_movement.m_ladderEffectId = spawnEffect(effect, true);
            }
            actor.SignalAnimation(input.c_str());
        }
        // Leaves before the release at the end, so the ladder effect stays while the climb pauses.
        return;
    } else if (moved) {
        BehaviorMachine* machine = actor.GetBehaviorMachine();
        if (machine != nullptr && machine->FindState("Walk") != nullptr) {
            machine->ClearPendingEvents();
            machine->RequestState("Walk");
        }
    } else if (!actor.m_meleeContacts.empty() ||
               (actor.m_aiState == 2 && actor.m_aiOrder.kind == kAIOrderMelee && !HasUnfinishedSequence(m_world.m_sequenceQueue))) {
        actor.SignalAnimation("melee");
    } else if (actor.m_aim.m_aimConfirmed) {
        actor.SignalAnimation("aim");
        fpVector2 facing = actor.m_facing;
        float bodyAngle = actor.m_aim.m_bodyAimAngle;
        ActorAimingSimulator::SplitAimAngle(actor, facing, bodyAngle, actor.GetAimAngle());
        actor.m_facing.x = facing.x;
        actor.m_aim.m_bodyAimAngle = bodyAngle;
    } else if (!actor.m_aim.m_aiming &&
               // A status modifier with an animation of its own keeps the actor out of its idle pose.
               !(m_simulator != nullptr &&
                 m_simulator->GetActorSimulator().GetModifiers().PlayModifierAnimation(actor))) {
        // Reached when PlayModifierAnimation returned false or there is no simulator. That call is
        // part of the condition, so it runs just for actors that no earlier branch took and that
        // are not aiming.
        actor.SignalAnimation("idle");
    }
    finishEffect(actor.m_movement.m_ladderEffectId);
}

// Makes the cursor follow the next step, the back of m_edges. Each branch returns, so one call
// settles or drops a single step. It can set the budget to 0, open doors, add a hold and, through
// the doors, end a skip.
void ActorMovementSimulator::BeginNextEdge(Actor& actor, float& budget)
{
    while (!actor.m_path.m_edges.empty()) {
        const PathCursor next = actor.m_path.m_edges.back();
        if (!next.IsValid()) {
            actor.m_path.m_edges.pop_back();
            if (!actor.m_path.m_nodes.empty()) {
                actor.m_path.m_nodes.pop_back();
            }
            actor.m_path.UpdateCost();
            return;
        }
        if (actor.m_pathCursor.IsValid() && actor.m_pathCursor == next) {
            return;
        }
        const PathEdge& edge = next.GetEdge();
        // The actor is between two nodes and the new path leads back to the one it left. Without
        // this case the step would be dropped as stale.
        if (actor.m_pathCursor.IsValid() && edge.m_to == actor.m_currentNode) {
            // Turning back between two nodes.
            actor.m_movement.m_previousNode = actor.m_currentNode;
            actor.m_currentNode = actor.m_pathCursor.GetEdge().m_to;
            actor.m_pathCursor = next;
            // The way done is mirrored: 0.3 s into an edge of 1.0 s becomes 0.7 s into the way
            // back. The duration is kept, which takes both directions as equally long.
            actor.m_movement.m_edgeTime = actor.m_movement.m_edgeDuration - actor.m_movement.m_edgeTime;
            return;
        }
        if (edge.m_from == actor.m_currentNode && next.m_edges == &actor.m_currentNode->m_edges) {
            actor.m_pathCursor = next;
            actor.m_movement.m_edgeTime = 0.0f;
            SetEdgeDuration(actor);
            if (edge.m_type == kEdgeJump && !m_skipping) {
                // Ends this frame's walking before any time is spent on the edge, so
                // UpdateAnimation can signal the jump first and the wait flag can then hold the
                // actor.
                budget = 0.0f;
            }
            // The hold is added if at least one door was handled, so the actor pauses before it
            // walks on.
            if ((edge.m_to->m_dynamicFlags & NodeFlag::kDoorClosed) != 0) {
                const fpVector2 corner(static_cast<float>(edge.m_to->m_tile.x) * kTileWidth + kMovementDoorInset,
                                       static_cast<float>(edge.m_to->m_tile.y) * kTileHeight + kMovementDoorInset);
                if (OpenDoorsInRect(actor, corner, fpVector2(100.0f, 40.0f))) {
                    actor.m_holdTimer += kDoorHold;
                }
            }
            // Between two ladder nodes the box covers all tiles of the edge: from row 2 to row 6
            // it is 5 tiles high, less the inset at both ends. No hold is added here.
            if (edge.m_from->m_ladder != 0 && edge.m_to->m_ladder != 0) {
                const iVector2 a = edge.m_from->m_tile;
                const iVector2 b = edge.m_to->m_tile;
                const fpVector2 low(static_cast<float>(std::min(a.x, b.x)) * kTileWidth + kMovementDoorInset,
                                    static_cast<float>(std::min(a.y, b.y)) * kTileHeight + kMovementDoorInset);
                const fpVector2 size(static_cast<float>(std::abs(a.x - b.x) + 1) * kTileWidth - 2 * kMovementDoorInset,
                                     static_cast<float>(std::abs(a.y - b.y) + 1) * kTileHeight -
                                         2 * kMovementDoorInset);
                OpenDoorsInRect(actor, low, size);
            }
            if (edge.m_to->m_tile.x != actor.m_currentNode->m_tile.x &&
                actor.GetActorDefinition().m_directionMode == DirectionMode::FlipX) {
                actor.m_facing = fpVector2(edge.m_to->m_tile.x < actor.m_currentNode->m_tile.x ? -1.0f : 1.0f, 0.0f);
            }
            return;
        }
        // A stale step: dropped, one per call.
        actor.m_path.m_edges.pop_back();
        if (!actor.m_path.m_nodes.empty()) {
            actor.m_path.m_nodes.pop_back();
        }
        actor.m_path.UpdateCost();
        return;
    }
}

// Gives the tiles a door joins: above and below for one in ladders, else left and right. Tiles
// without a graph node are left out, so a caller must check the count before it uses both.
std::vector<iVector2> ActorMovementSimulator::GetDoorSideTiles(const Door& door) const
{
    const iVector2 tile = door.GetTile();
    const bool inLadders = door.GetDefinition().m_interactable.m_inLadders;
    const iVector2 candidates[2] = {inLadders ? iVector2(tile.x, tile.y - 1) : iVector2(tile.x - 1, tile.y),
                                    inLadders ? iVector2(tile.x, tile.y + 1) : iVector2(tile.x + 1, tile.y)};
    std::vector<iVector2> tiles;
    for (const iVector2& candidate : candidates) {
        TileMap* tileMap = m_world.GetTileMapAtTile(candidate);
        if (tileMap != nullptr && tileMap->GetNodeAt(candidate) != nullptr) {
            tiles.push_back(candidate);
        }
    }
    return tiles;
}

void ActorMovementSimulator::OpenDoorsAhead(Actor& actor, const fpRect& box)
{
    OpenDoorsInRect(actor, fpVector2(box.x, box.y), fpVector2(box.w, box.h));
}

// Handles the inactive doors in the box and returns whether there were any. For a player's actor,
// or when no tile tested is hidden, the door is opened through SetDoorOpen. Otherwise it is at
// most signalled, and noted on a path step so that Update can deactivate it later.
bool ActorMovementSimulator::OpenDoorsInRect(Actor& actor, const fpVector2& min, const fpVector2& size)
{
    if (m_simulator == nullptr) {
        return false;
    }
    std::vector<Entity*> found;
    m_simulator->GetPhysicsSimulator().GetEntitiesInRect(fpRect(min.x, min.y, size.x, size.y), kMovementDoorCategory,
                                                         found);
    const bool player = m_simulator->GetActorSimulator().IsPlayerActor(actor);
    bool handled = false;
    for (Entity* entity : found) {
        Door* door = m_world.FindDoor(entity->m_id);
        if (door == nullptr || door->m_activation.active || !door->m_activation.enabled || door->m_dockingDoor) {
            continue;
        }
        handled = true;
        bool here = false;
        bool ahead = false;
        bool across = false;
        if (!player) {
            const iVector2 ownTile = actor.m_currentNode != nullptr ? actor.m_currentNode->m_tile : actor.GetTile();
            here = m_world.IsTileHidden(ownTile, false);
            const std::vector<PathNode>& steps = actor.m_path.m_nodes;
            if (!steps.empty()) {
                // The next step is at the back, so this looks at the third one from here: index 2
                // of 5 steps. Shorter paths use index 0, their last step.
                const size_t index = steps.size() >= 3 ? steps.size() - 3 : 0;
                ahead = steps[index].m_node != nullptr && m_world.IsTileHidden(steps[index].m_node->m_tile, false);
            }
            const std::vector<iVector2> sides = GetDoorSideTiles(*door);
            // True when exactly one side of the door is hidden, so the border of the fog runs
            // through it. Both side tiles are needed to tell.
            across =
                sides.size() == 2 && m_world.IsTileHidden(sides[0], false) != m_world.IsTileHidden(sides[1], false);
        }
        if (!across && !here && !ahead) {
            m_simulator->GetInteractionSimulator().SetDoorOpen(*door, true, false, !m_skipping);
            continue;
        }
        std::vector<PathNode>& steps = actor.m_path.m_nodes;
        if (steps.empty()) {
            continue;
        }
        // If both ends are hidden and the door is not on the border, there is no signal and no
        // sound, but the step below is still marked.
        if (across || here != ahead) {
            // Crossing the border of the fog: the player sees the rest at normal speed.
            m_skipping = false;
            if (BehaviorMachine* machine = door->GetBehaviorMachine()) {
                machine->Signal("activate");
            }
            m_world.PlaySoundAtEntity(door->GetDefinition().m_activateSound, *door, 1.0f, 1.0f);
        }
        const std::vector<PathCursor>& edges = actor.m_path.m_edges;
        // Index size - 1 is the step being taken and size - 2 the one after it, so the door is
        // deactivated once the actor is a step further. A path of one step marks that step.
        size_t marked = steps.size() >= 2 ? steps.size() - 2 : 0;
        if (steps.back().m_node != nullptr && steps.back().m_node->m_ladder != 0) {
            // The last step of the ladder run ahead.
            auto isLadder = [&edges](size_t i) {
                return i < edges.size() && edges[i].IsValid() && edges[i].GetEdge().m_type == kEdgeLadder;
            };
            // Follows the ladder run to its end: with ladder edges at 2 to 5 of six, marked goes
            // from 4 to 2 and stops, as edge 1 is no ladder. The door thus stays active until the
            // climb is over.
            while (marked > 0 && isLadder(marked) && isLadder(marked - 1)) {
                --marked;
            }
        }
        steps[marked].m_value = 1;
        steps[marked].m_doorId = door->m_id;
    }
    return handled;
}

// Peeks at the press without consuming it, as UpdateSkip still has to see it, and remembers the
// request.
void ActorMovementSimulator::HandleInput(UserInput& input)
{
    if (CanSkip() && input.PeekPressed("skip")) {
        m_skipRequested = true;
    }
}

// Decides anew on each call, so the skip goes on while the key is held and ends when it is
// released.
bool ActorMovementSimulator::UpdateSkip(UserInput& input)
{
    m_skipping = false;
    if (!CanSkip()) {
        return false;
    }
    const bool pressed = input.PeekPressed("skip");
    const bool held = input.PeekDown("skip");
    if (pressed || (m_skipRequested && held)) {
        m_skipRequested = true;
        // The request outlives an unsafe moment: if the key stays down, the skip starts by itself
        // once IsSkipSafe agrees.
        if (!IsSkipSafe()) {
            return false;
        }
        if (pressed) {
            (void)input.WasPressed("skip");
            m_world.PlaySound(InternString("menu_ok"), 1.0f, 1.0f);
        }
        m_skipping = true;
        return true;
    }
    if (!held && !pressed) {
        m_skipRequested = false;
    }
    return false;
}

// Skipping needs the tactics state, the game setting and no blocking request. A missing context or
// settings object counts as no.
bool ActorMovementSimulator::CanSkip() const
{
    if (m_world.m_blockingRequests.m_current != 0) {
        return false;
    }
    const GameContext* context = m_world.GetContext();
    if (context == nullptr || context->GetState() != GameState::Tactics) {
        return false;
    }
    const SettingsHandler* settings = SettingsHandler::TryGet();
    return settings != nullptr && settings->GetBool("Game.SkipMovement");
}

// Refuses a skip while an actor has a marked door within its next four steps, because a skip would
// rush through the passage.
bool ActorMovementSimulator::IsSkipSafe() const
{
    for (const auto& [id, entity] : m_world.GetRegistry().GetView(EntityType::GameObject)) {
        if (!entity->IsActor()) {
            continue;
        }
        const std::vector<PathNode>& steps = static_cast<const Actor&>(*entity).m_path.m_nodes;
        // The next steps are at the back: of 10 steps, 6 to 9 are looked at, and with 4 or fewer
        // all of them.
        const size_t first = steps.size() > 4 ? steps.size() - 4 : 0;
        for (size_t i = first; i < steps.size(); ++i) {
            if (steps[i].m_value == 1) {
                return false;
            }
        }
    }
    return true;
}

// Clears the path but not the cursor, so an actor on a walk edge stops where it is. From a drop,
// jump or flight edge, the next Update puts a non-flyer on the ground.
void ActorMovementSimulator::StopMovement(Actor& actor)
{
    actor.m_path.Clear();
    UpdateWaitFlag(actor);
}

// Without a current node Update returns at once, so the actor takes no part in movement until it
// is placed on a graph again.
void ActorMovementSimulator::DetachFromGraph(Actor& actor)
{
    actor.m_currentNode = nullptr;
    actor.m_movement.m_previousNode = nullptr;
    actor.m_path.Clear();
}

// The node left behind counts too, since UpdateAnimation still reads it on landing.
bool ActorMovementSimulator::HoldsNodeOf(const Actor& actor, const Graph& graph)
{
    const GraphNode* left = actor.m_movement.m_previousNode;
    return (actor.m_currentNode != nullptr && actor.m_currentNode->m_owner == &graph) ||
           (left != nullptr && left->m_owner == &graph);
}

bool ActorMovementSimulator::SnapToGraph(Actor& actor)
{
    return SnapToGraphAt(actor, actor.m_physics.GetPosition());
}

// Searches down the column for a standable node: if rows 2 and 3 are not standable and row 4 is,
// the actor gets row 4. Where the nodes end the search fails and the actor is unchanged. The
// position itself follows from the node in the next Update.
bool ActorMovementSimulator::SnapToGraphAt(Actor& actor, const fpVector2& position)
{
    iVector2 tile = actor.GetTileAt(position);
    for (;;) {
        TileMap* tileMap = m_world.GetTileMapAtTile(tile);
        GraphNode* node = tileMap != nullptr ? tileMap->GetNodeAt(tile) : nullptr;
        if (node == nullptr) {
            return false;
        }
        if (MovementIsStandable(node)) {
            actor.m_currentNode = node;
            actor.m_pathCursor = PathCursor{};
            actor.m_movement.m_previousNode = nullptr;
            actor.m_movement.m_edgeTime = 0.0f;
            Invalidate();
            return true;
        }
        ++tile.y;
    }
}

// Sets the position and then finds a node for it: the tile's own, the one above if the first is
// not standable, or else the ground node, to which a non-flyer falls. The path is not cleared
// here; BeginNextEdge drops steps that no longer fit.
void ActorMovementSimulator::PlaceActor(Actor& actor, const fpVector2& position)
{
    actor.m_physics.SetPosition(position);
    actor.m_pathCursor = PathCursor{};
    actor.m_movement.m_previousNode = nullptr;
    actor.m_movement.m_edgeTime = 0.0f;
    const iVector2 tile = actor.GetTile();
    TileMap* tileMap = m_world.GetTileMapAtTile(tile);
    actor.m_currentNode = tileMap != nullptr ? tileMap->GetNodeAt(tile) : nullptr;
    if (actor.m_currentNode != nullptr && !MovementIsStandable(actor.m_currentNode)) {
        const iVector2 above(tile.x, tile.y - 1);
        TileMap* aboveMap = m_world.GetTileMapAtTile(above);
        GraphNode* node = aboveMap != nullptr ? aboveMap->GetNodeAt(above) : nullptr;
        if (MovementIsStandable(node)) {
            actor.m_currentNode = node;
        }
    }
    if (!actor.GetActorDefinition().m_isFlying && tileMap != nullptr) {
        GraphNode* ground = tileMap->GetNodeAt(tile, false, -1);
        if (ground != nullptr && ground == actor.m_currentNode) {
            UpdateTileMap(actor);
            Invalidate();
            return;
        }
        if (ground != nullptr && actor.m_currentNode != nullptr && !MovementIsStandable(actor.m_currentNode)) {
            actor.m_currentNode = ground;
            // The actor belongs to the ground node at once and is drawn above it: tile row 3 over
            // ground row 7 gives a height of 4, which Update then brings down.
            actor.m_airHeight = static_cast<float>(ground->m_tile.y - tile.y);
        }
    }
    if (actor.m_currentNode != nullptr) {
        UpdateTileMap(actor);
    }
    Invalidate();
}

namespace {

// Null stands for a saved id of 0 as well as for a tile map or node that no longer exists.
GraphNode* MovementFindSavedNode(WorldState& world, const SavedGraphNode& saved)
{
    TileMap* tileMap = saved.m_tileMap != 0 ? world.FindTileMap(saved.m_tileMap) : nullptr;
    return tileMap != nullptr ? tileMap->GetNodeAt(saved.m_tile) : nullptr;
}

// The edge of the saved node at the index; invalid when either is gone.
PathCursor MovementFindSavedEdge(WorldState& world, const SavedGraphNode& from, int32_t index)
{
    GraphNode* node = MovementFindSavedNode(world, from);
    // The negative test comes before the cast, which would turn -1 into a huge index.
    if (node == nullptr || index < 0 || static_cast<size_t>(index) >= node->m_edges.size()) {
        return PathCursor{};
    }
    return PathCursor{&node->m_edges, index};
}

} // namespace

// Rebuilds node, cursor and path from tiles and edge indices. It returns false, with the actor
// untouched, if the current node is gone; a path that does not fit is dropped and the result is
// still true. Edge time and duration are not set here.
bool ActorMovementSimulator::RestoreWalk(Actor& actor, const SavedWalk& walk)
{
    GraphNode* current = MovementFindSavedNode(m_world, walk.m_current);
    if (current == nullptr) {
        return false;
    }
    actor.m_currentNode = current;
    actor.m_movement.m_previousNode = MovementFindSavedNode(m_world, walk.m_previous);
    actor.m_pathCursor = PathCursor{};
    // A negative index means there is no edge to restore. The actor then begins from its node.
    if (walk.m_cursorIndex >= 0) {
        const PathCursor cursor = MovementFindSavedEdge(m_world, walk.m_cursorFrom, walk.m_cursorIndex);
        // The edge the actor is on leaves the node it stands on or has just left.
        if (cursor.IsValid() && (cursor.GetEdge().m_from == current || cursor.GetEdge().m_to == current)) {
            actor.m_pathCursor = cursor;
        }
    }
    actor.m_path.Clear();
    actor.m_path.m_request = walk.m_request;
    for (const SavedWalk::Step& step : walk.m_steps) {
        const PathCursor edge = MovementFindSavedEdge(m_world, step.m_from, step.m_index);
        GraphNode* to = MovementFindSavedNode(m_world, step.m_to);
        // The index alone is not enough, as another edge may hold that place now, so the target
        // node is compared as well.
        if (!edge.IsValid() || to == nullptr || edge.GetEdge().m_to != to) {
            // A walk that no longer fits the graph is dropped whole: the actor stays put.
            actor.m_path.Clear();
            actor.m_path.m_request = walk.m_request;
            break;
        }
        // Kept in saved order, which must have the next step last, because BeginNextEdge takes it
        // from the back.
        actor.m_path.m_edges.push_back(edge);
        actor.m_path.m_nodes.push_back(PathNode{to, step.m_value, step.m_doorId});
    }
    if (!actor.m_path.m_edges.empty()) {
        actor.m_path.m_cost = walk.m_cost;
        actor.m_path.m_wait = walk.m_wait;
    }
    UpdateTileMap(actor);
    Invalidate();
    return true;
}

// Goes from the node to its graph's owner. If no tile map is found, the actor keeps the id it had.
void ActorMovementSimulator::UpdateTileMap(Actor& actor)
{
    if (actor.m_currentNode == nullptr || actor.m_currentNode->m_owner == nullptr) {
        return;
    }
    TileMap* tileMap = m_world.FindTileMap(actor.m_currentNode->m_owner->GetOwnerId());
    if (tileMap == nullptr) {
        return;
    }
    // The tile map's visited-by-player mark comes with the tile map's records.
    actor.m_tileMap = tileMap->m_id;
}

// For row 10, rows 10 and 9 must be solid and row 7 must not be. Row 8 is not tested, so walls two
// and three rows high both count.
bool ActorMovementSimulator::IsWallCover(const iVector2& tile) const
{
    auto solid = [this](const iVector2& t) { return (m_world.GetTileFlags(t, 0) & TileWord::kSolid) != 0; };
    return solid(tile) && solid(iVector2(tile.x, tile.y - 1)) && !solid(iVector2(tile.x, tile.y - 3));
}

// For callers that do not need the objects. The result is 1 for cover on the right, 2 on the left
// and 3 on both sides.
int32_t ActorMovementSimulator::GetCover(const iVector2& tile, int32_t coverLevel) const
{
    uint32_t right = 0;
    uint32_t left = 0;
    return GetCoverWithObjects(tile, right, left, coverLevel);
}

// Looks for cover objects on the neighbour tiles first and tests for a wall on a side that has
// none. The ids stay 0 for a wall, so a set bit with id 0 means wall cover. A tile that is not
// standable has no cover.
int32_t ActorMovementSimulator::GetCoverWithObjects(const iVector2& tile, uint32_t& rightId, uint32_t& leftId,
                                                    int32_t coverLevel) const
{
    rightId = 0;
    leftId = 0;
    TileMap* tileMap = m_world.GetTileMapAtTile(tile);
    const GraphNode* node = tileMap != nullptr ? tileMap->GetNodeAt(tile) : nullptr;
    if (!MovementIsStandable(node)) {
        return 0;
    }
    // The cover object on a neighbour tile, facing the given way for single-sided cover.
    auto coverAt = [this, coverLevel](const iVector2& side, float facing) -> uint32_t {
        if (m_simulator == nullptr) {
            return 0;
        }
        uint32_t id = 0;
        if (!m_simulator->GetPhysicsSimulator().FindEntityInTile(side, kMovementCoverCategory, id)) {
            return 0;
        }
        const GameObject* object = m_world.FindGameObject(id);
        if (object == nullptr) {
            return 0;
        }
        switch (object->GetDefinition().m_specialType) {
        case GameObjectType::Cover:
            return id;
        case GameObjectType::CoverSingle:
            // Counts when the object faces away from the tile: to the right on the right
            // neighbour, to the left on the left one. A facing x of 0 fails.
            return object->m_facing.x * facing > 0.0f ? id : 0;
        case GameObjectType::CoverPopup:
            return static_cast<int32_t>(object->m_state) <= coverLevel ? id : 0;
        default:
            return 0;
        }
    };
    bool right = false;
    bool left = false;
    for (const PathEdge& edge : node->m_edges) {
        if (edge.m_type != kEdgeWalk && edge.m_type != kEdgeStep) {
            continue;
        }
        // The flag is set by a found object, not by the edge itself, so a second edge into the
        // same column is still tried.
        if (!right && edge.m_to->m_tile.x == tile.x + 1) {
            rightId = coverAt(edge.m_to->m_tile, 1.0f);
            right = rightId != 0;
        } else if (!left && edge.m_to->m_tile.x == tile.x - 1) {
            leftId = coverAt(edge.m_to->m_tile, -1.0f);
            left = leftId != 0;
        }
    }
    // The top three bits of the flags. A value of 3 moves the left wall test one row up and 7 the
    // right one; other values test the tile's own row.
    const uint32_t slope = m_world.GetTileFlags(tile, 0) >> 29;
    if (!left) {
        left = IsWallCover(iVector2(tile.x - 1, slope == 3 ? tile.y - 1 : tile.y));
    }
    if (!right) {
        right = IsWallCover(iVector2(tile.x + 1, slope == 7 ? tile.y - 1 : tile.y));
    }
    return (right ? 1 : 0) | (left ? 2 : 0);
}

} // namespace zov
