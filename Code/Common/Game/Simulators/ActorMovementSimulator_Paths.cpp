/*
 * Finds paths for actors over the tile graph and works out the range an actor can still cover.
 * Path queries are packed into a PathRequest and handed to the world's path finder, while
 * direction input picks single edges out of the graph and appends them to the actor's path. The
 * range is a path tree stored in the world and marked in passes: occupancy, running and zone marks
 * first, then interactions, then dead ends, where each pass reads flags set before it. The tree is
 * reused until its request changes or the dirty flag is set. Scratch containers are members of the
 * simulator and are overwritten by the next call that uses them.
 */
#include "ActorMovementSimulator.h"

#include "Actor.h"
#include "ActorDefinition.h"
#include "ActorSimulator.h"
#include "GameContext.h"
#include "GameObject.h"
#include "GameObjectDefinition.h"
#include "InteractionSimulator.h"
#include "NavigationFlags.h"
#include "PathFinder.h"
#include "PhysicsObject.h"
#include "Simulator.h"
#include "TileMap.h"
#include "TileSize.h"
#include "WorldState.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace zov {

namespace {

// Physics category of the objects an actor can use.
constexpr uint32_t kPathsUsableCategory = 16;
// Rows searched upward for the ladder node of an object placed in a ladder.
constexpr int32_t kPathsLadderSearchRows = 20;
// Compared with PathEdge::m_type; the same value as ActorMovementSimulator::kEdgeJump.
constexpr int32_t kPathsJumpBackEdge = 4;
// Bit mask over GraphNode::m_kind (bits 2, 3 and 4). AppendRoamStep treats a node with none of
// these bits and no edges as one that cannot be turned on.
constexpr uint32_t kPathsStandableKinds = 0x1c;

GraphNode* PathsNodeAt(const WorldState& world, const iVector2& tile)
{
    TileMap* tileMap = world.GetTileMapAtTile(tile);
    return tileMap != nullptr ? tileMap->GetNodeAt(tile) : nullptr;
}

// Tests the edge's own flags and the changing flags of the node it enters, but not those of the
// node it leaves. An edge that passes has an end node, so callers may follow m_to without another
// check.
bool PathsEdgeAllowed(const PathEdge& edge, uint32_t forbidden)
{
    return (edge.m_flags & forbidden) == 0 && edge.m_to != nullptr && (edge.m_to->m_dynamicFlags & forbidden) == 0;
}

uint64_t PathsTileKey(const iVector2& tile)
{
    // The row goes in the upper 32 bits and the column in the lower: tile (3, 2) gives
    // 0x0000000200000003. Casting x to 32 unsigned bits first keeps a negative column from
    // sign-extending over the row: (-1, 2) gives 0x00000002FFFFFFFF.
    return (static_cast<uint64_t>(static_cast<uint32_t>(tile.y)) << 32) | static_cast<uint32_t>(tile.x);
}

int32_t PathsSign(int32_t value)
{
    // Each comparison counts as 0 or 1, so 5 gives 1 - 0 = 1, -5 gives 0 - 1 = -1, and 0 gives 0.
    return (value > 0) - (value < 0);
}

// Whether a walked edge goes along the wanted direction (sign > 0) or against it
// (sign < 0): by its vertical sign for a vertical edge, else by its horizontal sign.
bool PathsEdgeFollows(const PathEdge& edge, const iVector2& wanted, int32_t sign)
{
    const iVector2 direction = edge.GetDirection();
    // A vertical edge matches only a wish with a vertical part: wanted.y of 0 gives sign 0, which
    // a nonzero direction.y cannot equal. An edge without any direction matches nothing.
    if (direction.x == 0) {
        return direction.y != 0 && direction.y == sign * PathsSign(wanted.y);
    }
    // A sloped edge is judged by its column alone, so direction (1, 1) follows a wish of (1, 0).
    // With sign -1 and wanted (-3, 0) the product is 1, so an edge to the right counts as going
    // against the wish.
    return direction.x == sign * PathsSign(wanted.x);
}

// The allowed edge out of from that leads to to; invalid when none.
PathCursor PathsEdgeBetween(GraphNode* from, const GraphNode* to, uint32_t forbidden)
{
    if (from == nullptr || to == nullptr) {
        return {};
    }
    for (size_t i = 0; i < from->m_edges.size(); ++i) {
        const PathEdge& edge = from->m_edges[i];
        if (edge.m_to == to && PathsEdgeAllowed(edge, forbidden)) {
            // The cursor is made of the address of the node's edge list and an index into it, so
            // it is good only as long as that list keeps its place and order.
            return {&from->m_edges, static_cast<int32_t>(i)};
        }
    }
    return {};
}

// Whether the interaction rules let the actor use the object; nothing is usable
// without them (a movement simulator with no simulator).
bool PathsMayUseObject(Simulator* simulator, const Actor& actor, const GameObject& object, uint32_t interactionMask)
{
    return simulator != nullptr &&
           simulator->GetInteractionSimulator().RequestInteraction(actor.m_id, object.m_id, interactionMask, true);
}

// Whether the tile lies on the edge from a to b, taken from its lower-left tile over the
// edge's span (at least one tile each way).
bool PathsEdgeCoversTile(const iVector2& a, const iVector2& b, const iVector2& tile)
{
    const int32_t lowX = std::min(a.x, b.x);
    const int32_t lowY = std::min(a.y, b.y);
    // The span is half open, and the order of a and b does not matter: (2, 5) to (5, 5) has spans
    // 3 and 1 and covers columns 2 to 4 of row 5, not column 5. The minimum of 1 is needed because
    // a straight edge has span 0 on one axis and would otherwise cover nothing.
    const int32_t spanX = std::max(std::abs(a.x - b.x), 1);
    const int32_t spanY = std::max(std::abs(a.y - b.y), 1);
    return tile.x >= lowX && tile.x < lowX + spanX && tile.y >= lowY && tile.y < lowY + spanY;
}

} // namespace

uint32_t ActorMovementSimulator::GetRoamForbiddenMask(const Actor& actor) const
{
    // In tactics, or with no game context, the actor's full block mask applies. In the other game
    // states that mask is not consulted, and just locked doors and air stop a roaming actor.
    const GameContext* context = m_world.GetContext();
    if (context == nullptr || context->GetState() == GameState::Tactics) {
        return actor.GetActorDefinition().m_pathBlock;
    }
    return NavigationFlags::kDoorLocked | NavigationFlags::kAir;
}

void ActorMovementSimulator::RequestPath(Actor& actor, const iVector2& target, uint32_t allowedFlags, Path& out)
{
    if (actor.m_currentNode == nullptr) {
        return;
    }
    const ActorDefinition& definition = actor.GetActorDefinition();
    PathRequest request;
    request.m_start = actor.m_currentNode->m_tile;
    request.m_goal = target;
    // The budget is the full walk and run distance of the definition, not what the actor has left;
    // UpdateMoveRange is the one that counts the remaining movement.
    request.m_budget = definition.m_walkDistance + definition.m_runDistance;
    // Clears the allowed bits from the block mask: a block of 0b110 with 0b010 allowed leaves
    // 0b100 forbidden.
    request.m_forbidden = definition.m_pathBlock & ~allowedFlags;
    request.m_jumpHeight = definition.m_jumpHeight;
    FindPath(actor, request, out);
}

void ActorMovementSimulator::FindPath(Actor& actor, const PathRequest& request, Path& out)
{
    // Returning here leaves out as it was, and so does the lack of a path finder below. A caller
    // that reuses a path must clear it first if it wants to tell a new result from an old one.
    if (PathsNodeAt(m_world, request.m_start) == nullptr) {
        return;
    }
    // An edge time other than 0 means the actor is partway along an edge, so even equal start and
    // goal tiles leave something to walk. The path finder is not asked in this case.
    if (request.m_start == request.m_goal && actor.m_movement.m_edgeTime != 0.0f && actor.m_pathCursor.IsValid()) {
        // Between nodes: finishing the walked edge is the whole way back.
        const PathCursor walked = actor.m_pathCursor;
        out.Clear();
        out.m_request = request;
        out.AppendEdge(walked);
        return;
    }
    if (m_world.m_pathFinder != nullptr) {
        m_world.m_pathFinder->FindPath(request, out);
    }
}

void ActorMovementSimulator::PlanPathTo(Actor& actor, const iVector2& target, const iVector2& wantedDirection,
                                        Path& out)
{
    // This mask decides only whether the walked edge may be kept or reversed. The path itself is
    // requested with the actor's definition mask, which can be stricter outside tactics.
    const uint32_t forbidden = GetRoamForbiddenMask(actor);
    PathCursor chosen;
    if (actor.m_pathCursor.IsValid() && actor.m_currentNode != nullptr) {
        const PathEdge& walked = actor.m_pathCursor.GetEdge();
        // Carrying on needs the node ahead to be free; turning round needs the node behind to be
        // free and an edge in the graph that leads back to it. If neither holds, chosen stays
        // invalid and the requested path is used alone.
        if (PathsEdgeFollows(walked, wantedDirection, 1) && walked.m_to != nullptr &&
            (walked.m_to->m_dynamicFlags & forbidden) == 0) {
            chosen = actor.m_pathCursor;
        } else if (PathsEdgeFollows(walked, wantedDirection, -1) &&
                   (actor.m_currentNode->m_dynamicFlags & forbidden) == 0) {
            chosen = PathsEdgeBetween(walked.m_to, actor.m_currentNode, forbidden);
        }
    }
    // The copy survives the path being refilled below.
    const PathCursor keep = chosen;
    // For this target RequestPath would reach the between-nodes case of FindPath and return the
    // walked edge by itself. Adding keep would then make two edges out of one, so the path is
    // emptied and keep becomes the whole of it.
    if (actor.m_currentNode != nullptr && target == actor.m_currentNode->m_tile && keep.IsValid() &&
        actor.m_movement.m_edgeTime != 0.0f) {
        actor.m_path.Clear();
    } else {
        RequestPath(actor, target, 0, actor.m_path);
    }
    if (keep.IsValid()) {
        // The end of the path is walked first, so the kept edge has to be appended after the
        // requested ones: edges stored as C, B and then keep are walked keep, B, C.
        actor.m_path.AppendEdge(keep);
    }
    // The plan is also left in the actor's own path, so calling this changes the actor even if the
    // caller drops out.
    out = actor.m_path;
}

void ActorMovementSimulator::AppendRoamStep(Actor& actor, const iVector2& direction)
{
    const uint32_t forbidden = GetRoamForbiddenMask(actor);
    if (actor.m_currentNode == nullptr) {
        return;
    }
    PathCursor first;
    // With no edge under way the actor is at its node, and the step can leave from there directly.
    if (!actor.m_pathCursor.IsValid()) {
        first = FindEdgeInDirection(actor.m_currentNode, direction, forbidden);
    } else {
        const PathEdge& walked = actor.m_pathCursor.GetEdge();
        const iVector2 walkedDirection = walked.GetDirection();
        // The directions must be equal on both axes here, unlike PlanPathTo, which compares signs
        // on one axis. If the node ahead is blocked, control falls through to the turn case below.
        if (walkedDirection == direction && walked.m_to != nullptr && (walked.m_to->m_dynamicFlags & forbidden) == 0) {
            first = actor.m_pathCursor;
        } else if (walkedDirection.x == -direction.x && walkedDirection.y == -direction.y) {
            if ((actor.m_currentNode->m_dynamicFlags & forbidden) == 0) {
                first = PathsEdgeBetween(walked.m_to, actor.m_currentNode, forbidden);
            }
        } else {
            // A turn: first reach the node of the tile the actor is in.
            GraphNode* turn = PathsNodeAt(m_world, actor.GetTile());
            // A downward turn can start from a tile whose node has no edges and no standable kind,
            // so nothing could be found from it. The node at y - 1 is tried instead: from (4, 7)
            // the search moves to (4, 6).
            if (turn != nullptr && turn->m_edges.empty() && (turn->m_kind & kPathsStandableKinds) == 0 &&
                direction.y < 0) {
                turn = PathsNodeAt(m_world, turn->m_tile + iVector2(0, -1));
            }
            // The turn is made only if the turning node has an allowed edge in the wanted
            // direction; otherwise the input adds nothing. The node may be reached from either end
            // of the walked edge, the end behind being tried first.
            if (turn != nullptr && FindEdgeInDirection(turn, direction, forbidden).IsValid()) {
                first = PathsEdgeBetween(actor.m_currentNode, turn, forbidden);
                if (!first.IsValid()) {
                    first = PathsEdgeBetween(walked.m_to, turn, forbidden);
                }
            }
        }
    }
    // No usable first edge: the path keeps whatever it held before the call.
    if (!first.IsValid()) {
        return;
    }
    // Looks one edge further in the same direction, so the path still holds an edge once the first
    // is done. The step is valid without it.
    const PathCursor second = FindEdgeInDirection(first.GetEdge().m_to, direction, forbidden);
    if (second.IsValid()) {
        actor.m_path.AppendEdge(second);
    }
    // The path runs from its end: the first edge is walked first.
    actor.m_path.AppendEdge(first);
}

PathCursor ActorMovementSimulator::FindEdgeInDirection(GraphNode* node, const iVector2& direction, uint32_t forbidden)
{
    if (node == nullptr) {
        return {};
    }
    for (size_t i = 0; i < node->m_edges.size(); ++i) {
        const PathEdge& edge = node->m_edges[i];
        // The direction must match on both axes, and when several edges qualify the first in the
        // node's list wins, so list order matters. Jump edges are passed over even if they point
        // the right way.
        if (edge.m_type != kPathsJumpBackEdge && edge.GetDirection() == direction &&
            PathsEdgeAllowed(edge, forbidden)) {
            return {&node->m_edges, static_cast<int32_t>(i)};
        }
    }
    return {};
}

GraphNode* ActorMovementSimulator::GetNeighbourNode(GraphNode* node, const iVector2& direction, uint32_t forbidden)
{
    const PathCursor edge = FindEdgeInDirection(node, direction, forbidden);
    return edge.IsValid() ? edge.GetEdge().m_to : nullptr;
}

bool ActorMovementSimulator::IsSameRangeRequest(const PathRequest& a, const PathRequest& b)
{
    // The goal is left out because a range has none. Budgets are compared exactly, so the smallest
    // change in remaining movement counts as a new request. Occupants, doors and the actor itself
    // are not part of the comparison; changes to them need Invalidate to force a rebuild.
    return a.m_start == b.m_start && a.m_budget == b.m_budget && a.m_forbidden == b.m_forbidden &&
           a.m_jumpHeight == b.m_jumpHeight;
}

void ActorMovementSimulator::UpdateMoveRange(Actor& actor)
{
    const GraphNode* node = PathsNodeAt(m_world, actor.GetTile());
    // Leaves the old range in place and the dirty flag set, so a later call can still do the
    // rebuild.
    if (node == nullptr || m_world.m_pathFinder == nullptr) {
        return;
    }
    const ActorDefinition& definition = actor.GetActorDefinition();
    const float walkBudget = actor.m_movementLeft;
    // Running is counted in only with at least one action left and "run" not suppressed; otherwise
    // the range ends where the remaining movement does.
    const bool mayRun = actor.m_actionsLeft >= 1 && !m_world.m_suppressedActions.contains("run");
    const float runBudget = mayRun ? definition.m_runDistance : 0.0f;
    PathRequest request;
    request.m_start = node->m_tile;
    request.m_budget = walkBudget + runBudget;
    request.m_forbidden = definition.m_pathBlock;
    request.m_jumpHeight = definition.m_jumpHeight;
    if (!m_rangeDirty && m_world.m_walkRange != nullptr &&
        IsSameRangeRequest(m_world.m_walkRange->GetRequest(), request)) {
        return;
    }
    m_rangeDirty = false;
    PathTreePtr tree = m_world.m_pathFinder->BuildPathTree(request);
    // The tree must be in the world before the marking starts, because CollectInteractions reads
    // it from there. The extra tiles belong to the old range and are emptied before that same
    // method refills them.
    m_world.m_walkRange = tree;
    m_extraPathTiles.clear();
    ActorSimulator* actors = m_simulator != nullptr ? &m_simulator->GetActorSimulator() : nullptr;

    // Cover, occupancy and running; the zone marks keep the sources the range goes on from.
    std::vector<PathTree::Entry>& entries = tree->GetEntries();
    if (actors != nullptr) {
        CollectRangeOccupancy(*actors, actor, entries);
    }
    // One mark per entry, found later by the entry's offset from the start of the vector. Entries
    // must therefore not be added, removed or reordered while the marking runs.
    m_rangeZoneEntries.assign(entries.size(), 0);
    for (PathTree::Entry& entry : entries) {
        const iVector2& tile = entry.m_node->m_tile;
        uint32_t rightId = 0;
        uint32_t leftId = 0;
        entry.m_coverBits = static_cast<uint32_t>(GetCoverWithObjects(tile, rightId, leftId, 2));
        entry.m_coverRight = static_cast<int32_t>(rightId);
        entry.m_coverLeft = static_cast<int32_t>(leftId);
        // Only tiles someone may stand on or beside ask the exact questions.
        if (actors != nullptr) {
            const uint64_t key = PathsTileKey(tile);
            // The cheap key search comes first and spares most tiles the actor query. Because of
            // the else, a tile marked as occupied is not also marked as next to an enemy.
            if (std::binary_search(m_rangeStandingTiles.begin(), m_rangeStandingTiles.end(), key) &&
                actors->FindActorAtTile(tile, &actor, false) != nullptr) {
                entry.m_rangeFlags |= kRangeNoWalkTarget;
            } else if (std::binary_search(m_rangeBesideTiles.begin(), m_rangeBesideTiles.end(), key) &&
                       actors->HasAdjacentActors(actor, tile, true)) {
                entry.m_rangeFlags |= kRangeNextToEnemy;
            }
        }
        // With 3 walking and 5 running the budget is 8: an entry of cost 3 is walked, one of cost
        // 3.5 needs running. With nothing left to walk even cost 0 needs running, and with a
        // budget of 0 no entry is flagged.
        if (request.m_budget != 0.0f && (walkBudget == 0.0f || entry.m_cost > walkBudget)) {
            entry.m_rangeFlags |= kRangeNeedsRunning;
        }
        if (entry.m_backLink.IsValid()) {
            const PathTree::Entry* sourceEntry = tree->FindEntry(entry.m_backLink.GetEdge().m_from);
            // Marks the source when the range goes on from it within the same zone: into a walking
            // entry, or from a running one. A walking entry that leads only to running entries
            // stays 0, which makes it the rim of the walking zone. The source's flag is set by
            // this same loop, so the test depends on sources coming before the entries they lead
            // to.
            if (sourceEntry != nullptr && ((entry.m_rangeFlags & kRangeNeedsRunning) == 0 ||
                                           (sourceEntry->m_rangeFlags & kRangeNeedsRunning) != 0)) {
                m_rangeZoneEntries[static_cast<size_t>(sourceEntry - entries.data())] = 1;
            }
        }
    }

    // A separate pass, because a door looks at entries anywhere in the tree and needs their
    // running flags and the zone marks to be complete.
    for (PathTree::Entry& entry : entries) {
        const iVector2& tile = entry.m_node->m_tile;
        const fpRect tileRect(static_cast<float>(tile.x) * kTileWidth, static_cast<float>(tile.y) * kTileHeight,
                              kTileWidth, kTileHeight);
        CollectInteractions(actor, entry, tileRect, 0);
        // From a ladder node the doors of the whole room are offered, not just those that overlap
        // its tile.
        if (entry.m_node->m_ladder != 0) {
            const TileMap* tileMap = m_world.GetTileMapAtTile(tile);
            const RoomInfo* room = tileMap != nullptr ? tileMap->GetRoomAt(tile) : nullptr;
            if (room != nullptr) {
                const fpRect area(
                    static_cast<float>(room->m_rect.x) * kTileWidth, static_cast<float>(room->m_rect.y) * kTileHeight,
                    static_cast<float>(room->m_rect.w) * kTileWidth, static_cast<float>(room->m_rect.h) * kTileHeight);
                CollectInteractions(actor, entry, area, static_cast<int32_t>(GameObjectType::Door));
            }
        }
        // Where a zone ends, doors one tile to either side are offered as well: an entry in column
        // 4 searches columns 3 to 5 of its row.
        if (m_rangeZoneEntries[static_cast<size_t>(&entry - entries.data())] == 0) {
            const fpRect wide(tileRect.x - kTileWidth, tileRect.y, tileRect.w + 2.0f * kTileWidth, tileRect.h);
            CollectInteractions(actor, entry, wide, static_cast<int32_t>(GameObjectType::Door));
        }
    }

    // Occupied tiles that lead nowhere further are dead ends, until nothing changes.
    for (bool changed = true; changed;) {
        changed = false;
        for (PathTree::Entry& entry : entries) {
            // Only entries that cannot be a walk target are tested, and never the start tile.
            // CollectInteractions sets that flag on some door tiles too, so this has to run after
            // it.
            if ((entry.m_rangeFlags & kRangeNoWalkTarget) == 0 || (entry.m_rangeFlags & kRangeDeadEnd) != 0 ||
                entry.m_node->m_tile == request.m_start) {
                continue;
            }
            bool leadsOn = false;
            for (const PathEdge& edge : entry.m_node->m_edges) {
                const PathTree::Entry* next = tree->FindEntry(edge.m_to);
                // Only a costlier neighbour counts as leading on. In a corridor with costs 1, 2
                // and 3 where the last two are occupied, 3 has nothing beyond it and becomes a
                // dead end, after which 2 does too; that is why passes repeat. Flags are only ever
                // added, so the loop ends.
                if (next != nullptr && (next->m_rangeFlags & kRangeDeadEnd) == 0 && next->m_cost > entry.m_cost) {
                    leadsOn = true;
                    break;
                }
            }
            if (!leadsOn) {
                entry.m_rangeFlags |= kRangeDeadEnd;
                changed = true;
            }
        }
    }
    // Sent last, so that listeners find the range with all its marks.
    m_world.MoveRangeChanged.Emit();
}

void ActorMovementSimulator::CollectRangeOccupancy(ActorSimulator& actors, const Actor& actor,
                                                   const std::vector<PathTree::Entry>& entries)
{
    // Emptied before the early return, so an empty range does not keep the keys of the one before.
    m_rangeStandingTiles.clear();
    m_rangeBesideTiles.clear();
    if (entries.empty()) {
        return;
    }
    iVector2 low = entries.front().m_node->m_tile;
    iVector2 high = low;
    for (const PathTree::Entry& entry : entries) {
        const iVector2& tile = entry.m_node->m_tile;
        low = iVector2(std::min(low.x, tile.x), std::min(low.y, tile.y));
        high = iVector2(std::max(high.x, tile.x), std::max(high.y, tile.y));
    }
    // Both border tiles belong to the area, hence the + 1: columns 2 to 5 are 5 - 2 + 1 = 4 tiles
    // wide.
    const fpRect area(static_cast<float>(low.x) * kTileWidth, static_cast<float>(low.y) * kTileHeight,
                      static_cast<float>(high.x - low.x + 1) * kTileWidth,
                      static_cast<float>(high.y - low.y + 1) * kTileHeight);
    // Turns the shared tile scratch into keys. The sorting is required by the binary searches in
    // UpdateMoveRange.
    const auto pack = [this](std::vector<uint64_t>& keys) {
        keys.clear();
        for (const iVector2& tile : m_rangeTileScratch) {
            keys.push_back(PathsTileKey(tile));
        }
        std::sort(keys.begin(), keys.end());
    };
    m_rangeTileScratch.clear();
    actors.CollectStandingTiles(area, &actor, m_rangeTileScratch);
    pack(m_rangeStandingTiles);
    // The scratch still holds the standing tiles; clearing it keeps them out of the second list.
    m_rangeTileScratch.clear();
    actors.CollectTilesBesideActors(actor, true, m_rangeTileScratch);
    pack(m_rangeBesideTiles);
}

void ActorMovementSimulator::CollectInteractions(Actor& actor, PathTree::Entry& entry, const fpRect& rectangle,
                                                 int32_t filter)
{
    m_rangeObjects.clear();
    m_world.m_physicsWorld.GetObjects(rectangle, kPathsUsableCategory, m_rangeObjects);
    const PathTree* tree = m_world.m_walkRange.get();
    for (const PhysicsObject* object : m_rangeObjects) {
        Entity* owner = object->m_owner;
        if (owner == nullptr || owner->GetType() != EntityType::GameObject || owner->IsActor()) {
            continue;
        }
        const GameObject& gameObject = static_cast<const GameObject&>(*owner);
        // One entry can be searched with up to three overlapping rectangles, so an object already
        // listed for it is skipped.
        const bool listed = std::any_of(entry.m_interactions.begin(), entry.m_interactions.end(),
                                        [&](const PathTree::Interaction& i) { return i.m_objectId == owner->m_id; });
        if (listed || !PathsMayUseObject(m_simulator, actor, gameObject, 11)) {
            continue;
        }
        const GameObjectDefinition& definition = gameObject.GetDefinition();
        if (filter != 0 && static_cast<int32_t>(definition.m_specialType) != filter) {
            continue;
        }
        const iVector2& entryTile = entry.m_node->m_tile;
        // Anything but a door is used from the entry's own tile. Doors need the search below for
        // the best tile beside them.
        if (definition.m_specialType != GameObjectType::Door) {
            entry.m_interactions.push_back({owner->m_id, entryTile});
            entry.m_rangeFlags |= kRangeHasInteractions;
            continue;
        }
        const iVector2 doorTile = owner->GetTile();
        PathTree::Entry doorEntry;
        // doorEntry is meaningful only when doorReached is true, so its cost is read only behind
        // that test.
        const bool doorReached = tree != nullptr && tree->GetPathToTile(doorTile, doorEntry);
        const bool inLadders = definition.m_interactable.m_inLadders;
        const PathTree::Entry* winner = nullptr;
        for (const iVector2& candidate : GetUseTiles(gameObject)) {
            const PathTree::Entry* reached =
                tree != nullptr ? tree->FindEntry(PathsNodeAt(m_world, candidate)) : nullptr;
            if (reached == nullptr || (m_simulator != nullptr &&
                                       m_simulator->GetActorSimulator().FindActorAtTile(candidate, &actor, false))) {
                continue;
            }
            // A side tile costlier than the door itself lies past it: with the door at cost 4, a
            // near side at 3 stays and a far side at 5 is dropped.
            if (!inLadders && doorReached && reached->m_cost > doorEntry.m_cost) {
                continue;
            }
            if (inLadders && reached->m_backLink.IsValid()) {
                // A climb that already passes the door's height does not use the door.
                const PathEdge& last = reached->m_backLink.GetEdge();
                const iVector2 source = last.m_from->m_tile;
                const int32_t span = std::abs(candidate.y - source.y);
                // With the climb starting in row 2 and the door in row 4, a candidate in row 5 has
                // span 3 against 2 and is dropped, while one in row 3 has span 1 and stays.
                if (source.x == candidate.x && last.GetDirection().x == 0 && span >= std::abs(doorTile.y - source.y)) {
                    continue;
                }
            }
            // The cheapest tile wins; at equal cost the one listed first by GetUseTiles is kept.
            if (winner == nullptr || reached->m_cost < winner->m_cost) {
                winner = reached;
            }
        }
        // On the door's own tile, a door whose best side tile needs running is not offered as an
        // interaction. The tile is also closed as a walk target, unless it is already listed among
        // the extra tiles.
        if (winner != nullptr && (winner->m_rangeFlags & kRangeNeedsRunning) != 0 && winner->m_cost > 0.0f &&
            entryTile == doorTile) {
            const auto& extra = m_extraPathTiles;
            if (std::find(extra.begin(), extra.end(), doorTile) == extra.end()) {
                entry.m_rangeFlags |= kRangeNoWalkTarget;
            }
        } else if (winner != nullptr) {
            entry.m_rangeFlags |= kRangeHasInteractions;
            // Stores the tile the door is used from, which may differ from the tile of the entry
            // that lists it.
            entry.m_interactions.push_back({owner->m_id, winner->m_node->m_tile});
            auto& extra = m_extraPathTiles;
            // A door tile outside the tree is reached only by using the door, so it is noted as an
            // extra tile, once however many entries offer it.
            if (!doorReached && std::find(extra.begin(), extra.end(), doorTile) == extra.end()) {
                extra.push_back(doorTile);
            }
        } else if (entryTile == doorTile) {
            // No side tile can be used, so the door's own tile must not be offered as a place to
            // stop.
            entry.m_rangeFlags |= kRangeNoWalkTarget;
        }
    }
}

void ActorMovementSimulator::GetPathFromRange(const iVector2& tile, Path& out)
{
    const PathTree* tree = m_world.m_walkRange.get();
    if (tree == nullptr) {
        return;
    }
    const PathTree::Entry* entry = tree->FindEntry(PathsNodeAt(m_world, tile));
    // Only a flagged entry is refused here; a tile with no entry still goes on to BuildPath.
    if (entry != nullptr && (entry->m_rangeFlags & kRangeNoWalkTarget) != 0) {
        return;
    }
    tree->BuildPath(tile, out);
}

void ActorMovementSimulator::GetReachableTiles(Actor& actor, const iVector2& start, std::vector<iVector2>& out,
                                               float minimumCost, float budget)
{
    if (m_world.m_pathFinder == nullptr) {
        return;
    }
    const ActorDefinition& definition = actor.GetActorDefinition();
    PathRequest request;
    request.m_start = start;
    request.m_budget = budget;
    // Fogged tiles are forbidden on top of the actor's own block mask, which the movement range
    // does not do.
    request.m_forbidden = definition.m_pathBlock | NavigationFlags::kFogOfWar;
    request.m_jumpHeight = definition.m_jumpHeight;
    // A tree of its own: the world's range and its marks stay as they are.
    const PathTreePtr tree = m_world.m_pathFinder->BuildPathTree(request);
    for (const PathTree::Entry& entry : tree->GetEntries()) {
        // The limit itself is included, so with a minimum of 2 an entry of cost 2 stays. Tiles are
        // appended to out, which is not emptied here.
        if (entry.m_cost < minimumCost) {
            continue;
        }
        if (m_simulator != nullptr &&
            m_simulator->GetActorSimulator().FindActorAtTile(entry.m_node->m_tile, nullptr, false) != nullptr) {
            continue;
        }
        out.push_back(entry.m_node->m_tile);
    }
}

int32_t ActorMovementSimulator::GetPathLength(const Actor& actor, const iVector2& from, const iVector2& to)
{
    if (from == to) {
        return 0;
    }
    // Emptied before the search, so that steps of an earlier query cannot be taken for an answer
    // to this one.
    m_scratchPath.Clear();
    if (m_world.m_pathFinder == nullptr) {
        return -1;
    }
    const ActorDefinition& definition = actor.GetActorDefinition();
    PathRequest request;
    request.m_start = from;
    request.m_goal = to;
    // The largest float lifts the cost limit, so only the graph and the forbidden flags can rule a
    // path out.
    request.m_budget = std::numeric_limits<float>::max();
    request.m_forbidden = definition.m_pathBlock & ~NavigationFlags::kEnemy;
    request.m_jumpHeight = definition.m_jumpHeight;
    // Asks the path finder directly rather than through FindPath, so the edge the actor is walking
    // has no influence on the length.
    m_world.m_pathFinder->FindPath(request, m_scratchPath);
    return m_scratchPath.IsEmpty() ? -1 : static_cast<int32_t>(m_scratchPath.m_nodes.size());
}

GraphNode* ActorMovementSimulator::GetObjectNode(const GameObject& object)
{
    const iVector2 tile = object.GetTile();
    if (object.GetDefinition().m_interactable.m_inLadders) {
        for (int32_t row = 0; row <= kPathsLadderSearchRows; ++row) {
            // The search starts at the object's own tile and goes toward smaller y: for (4, 30) it
            // tries rows 30 down to 10, 21 in all, and takes the first node with a ladder.
            GraphNode* node = PathsNodeAt(m_world, tile - iVector2(0, row));
            if (node != nullptr && node->m_ladder != 0) {
                return node;
            }
        }
        return nullptr;
    }
    return PathsNodeAt(m_world, tile);
}

std::vector<iVector2> ActorMovementSimulator::GetUseTiles(const GameObject& object)
{
    m_useTiles.clear();
    const GraphNode* node = GetObjectNode(object);
    if (node != nullptr) {
        // True only when the ladder search ended on another tile. That node is then a place to use
        // the object from, as is the end of its edge in direction (0, 1). When the node is on the
        // object's tile, all its neighbours are listed but not the tile itself.
        const bool offTile = node->m_tile != object.GetTile();
        if (offTile) {
            m_useTiles.push_back(node->m_tile);
        }
        for (const PathEdge& edge : node->m_edges) {
            if (!offTile || edge.GetDirection() == iVector2(0, 1)) {
                m_useTiles.push_back(edge.m_to->m_tile);
            }
        }
    }
    // Returned as a copy, so the caller's list survives the next call, which overwrites the
    // member.
    return m_useTiles;
}

bool ActorMovementSimulator::IsTileOnPath(const std::vector<PathTree::Entry>& steps, const iVector2& tile)
{
    for (const PathTree::Entry& step : steps) {
        // An entry without a back link, such as the start of a tree, has no edge to test.
        if (step.m_node == nullptr || !step.m_backLink.IsValid() || step.m_backLink.GetEdge().m_from == nullptr) {
            continue;
        }
        if (PathsEdgeCoversTile(step.m_backLink.GetEdge().m_from->m_tile, step.m_node->m_tile, tile)) {
            return true;
        }
    }
    return false;
}

bool ActorMovementSimulator::IsTileOnPath(const Path& path, const iVector2& tile)
{
    for (const PathCursor& step : path.m_edges) {
        if (!step.IsValid()) {
            continue;
        }
        const PathEdge& edge = step.GetEdge();
        // Both end nodes are needed to know the tiles the edge spans; an edge lacking one is
        // passed over.
        if (edge.m_from != nullptr && edge.m_to != nullptr &&
            PathsEdgeCoversTile(edge.m_from->m_tile, edge.m_to->m_tile, tile)) {
            return true;
        }
    }
    return false;
}

} // namespace zov
