// The planner's tile filters: where an order may be carried out.
#include "OrderPlanner.h"

#include "Action.h"
#include "Actor.h"
#include "ActorDefinition.h"
#include "AIScoring.h"
#include "Graph.h"
#include "PhysicsSimulator.h"
#include "Random.h"
#include "Simulator.h"
#include "TileGraphBuilder.h"
#include "TileMapSimulator.h"
#include "TileSize.h"
#include "WorldState.h"

#include <algorithm>
#include <cstddef>
#include <limits>

namespace zov {

namespace {

// Physics categories of the actors.
constexpr uint32_t kPlannerActorMask = 193;
constexpr uint8_t kPlannerBlockingNodeFlags = NodeFlag::kDoorClosed | NodeFlag::kDoorLocked | NodeFlag::kOccupied;

// The actor's box placed on tile.
fpRect PlannerBoxOnTile(const Actor& actor, const iVector2& tile)
{
    // The bounds are relative to the middle of the tile's bottom edge: for tile (2, 3) that point
    // is 2.5 tile widths across and 4 tile heights down.
    const fpRect& bounds = actor.m_physics.m_bounds;
    return fpRect(static_cast<float>(tile.x) * kTileWidth + kTileWidth * 0.5f + bounds.x,
                  static_cast<float>(tile.y) * kTileHeight + kTileHeight + bounds.y, bounds.w, bounds.h);
}

bool PlannerBoxesOverlapStrictly(const fpRect& a, const fpRect& b)
{
    // Boxes that merely touch do not overlap: one ending at x = 16 and another starting at 16 fail
    // the strict comparison, so neighbours standing edge to edge do not block each other.
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

} // namespace

bool OrderPlanner::IsTileExcluded(const iVector2& tile) const
{
    const GraphNode* node = m_simulator->GetTileMapSimulator().GetNode(tile);
    if (node == nullptr) {
        return true;
    }
    return (node->m_dynamicFlags & kPlannerBlockingNodeFlags) != 0 && m_world->IsTileHidden(tile, false);
}

bool OrderPlanner::IsFlightTileValid(const Actor& actor, const iVector2& tile) const
{
    const ActorDefinition& definition = actor.GetActorDefinition();
    if (!definition.m_isFlying) {
        return true;
    }
    TileMapSimulator& tiles = m_simulator->GetTileMapSimulator();
    // A flyer keeps its height above anything one could stand on.
    for (int32_t row = 0; row < definition.m_minFlyHeight; ++row) {
        const GraphNode* below = tiles.GetNode({tile.x, tile.y + row});
        if (below != nullptr && (below->m_kind & NodeKind::kStandable) != 0) {
            return false;
        }
    }
    return true;
}

void OrderPlanner::SelectFlyingTiles(const Actor& actor, std::vector<iVector2>& tiles, size_t& count) const
{
    count = 0;
    if (tiles.empty()) {
        return;
    }
    // One query for the boxes on every candidate tile.
    fpRect area = PlannerBoxOnTile(actor, tiles.front());
    // Grows the area to the union of all boxes. Right and bottom are taken before x and y move,
    // because the width and height are measured from the old corner.
    for (const iVector2& tile : tiles) {
        const fpRect box = PlannerBoxOnTile(actor, tile);
        const float right = std::max(area.x + area.w, box.x + box.w);
        const float bottom = std::max(area.y + area.h, box.y + box.h);
        area.x = std::min(area.x, box.x);
        area.y = std::min(area.y, box.y);
        area.w = right - area.x;
        area.h = bottom - area.y;
    }
    std::vector<Entity*> others;
    m_simulator->GetPhysicsSimulator().GetEntitiesInRect(area, kPlannerActorMask, others);

    TileMapSimulator& tileMap = m_simulator->GetTileMapSimulator();
    const auto isHoverTile = [&](const iVector2& tile) {
        if (!IsFlightTileValid(actor, tile)) {
            return false;
        }
        // An odd run of open nodes upward: the flyer's body fits the shaft there.
        int32_t run = 0;
        // Counts from the tile itself up to the first missing, empty or solid node. Three open
        // nodes pass and two do not; a tile without a node gives 0, which is even, and is rejected
        // too.
        for (iVector2 at = tile;; --at.y) {
            const GraphNode* node = tileMap.GetNode(at);
            if (node == nullptr || node->m_kind == 0 || (node->m_kind & NodeKind::kSolid) != 0) {
                break;
            }
            ++run;
        }
        if (run % 2 == 0) {
            return false;
        }
        const fpRect box = PlannerBoxOnTile(actor, tile);
        for (const Entity* other : others) {
            // The area query can return the flyer itself, whose own box must not rule out the tile
            // it is on.
            if (other == &actor) {
                continue;
            }
            const fpVector2 position = other->m_physics.GetPosition();
            const fpRect& bounds = other->m_physics.m_bounds;
            if (PlannerBoxesOverlapStrictly(box,
                                            fpRect(position.x + bounds.x, position.y + bounds.y, bounds.w, bounds.h))) {
                return false;
            }
        }
        return true;
    };
    // Even columns first; the odd ones only when the even ones are too few.
    constexpr size_t kEnoughEvenTiles = 10;
    for (int32_t pass = 0; pass < 2; ++pass) {
        if (pass == 1 && count >= kEnoughEvenTiles) {
            break;
        }
        // Tiles before count are already accepted, so the second pass starts behind them. It runs
        // with 9 even tiles found but not with 10, and then adds every odd tile that fits, not
        // just enough to reach 10.
        for (size_t i = count; i < tiles.size(); ++i) {
            // The sign is dropped because -3 % 2 is -1 in C++, which would match neither pass.
            const int32_t column = tiles[i].x < 0 ? -tiles[i].x : tiles[i].x;
            if (column % 2 != pass || !isHoverTile(tiles[i])) {
                continue;
            }
            // The tile swapped back to i was already turned down in this pass, so none is missed.
            // The list keeps its length; entries from count on are leftovers the caller has to
            // ignore.
            std::swap(tiles[i], tiles[count]);
            ++count;
        }
    }
}

void OrderPlanner::SelectClosestTile(Actor& actor, std::vector<iVector2>& tiles, size_t& count) const
{
    if (tiles.empty()) {
        count = 0;
        return;
    }
    const ActorContext here(m_simulator, m_world, actor);
    size_t best = 0;
    int32_t bestSteps = std::numeric_limits<int32_t>::max();
    for (size_t i = 0; i < tiles.size(); ++i) {
        const int32_t steps = GetStepsToNearestTarget(ActorContext::AtTile(here, tiles[i]));
        // The first tile is taken whatever its step count, so best is valid even when every count
        // is the maximum. On a tie the earlier tile stays.
        if (i == 0 || steps < bestSteps) {
            best = i;
            bestSteps = steps;
        }
    }
    // Standing still is no way to close in: a tile of the farther half instead.
    if (tiles[best] == here.tile) {
        Random* random = GetGlobalRandom();
        const int32_t size = static_cast<int32_t>(tiles.size());
        // The half is taken by list position, so it is the farther one only if the caller passed
        // the tiles nearest first. With 5 tiles the draw starts at index 2, and the clamp keeps
        // the result at 4 or below. A single tile is kept even if the actor stands on it.
        const int32_t drawn = random != nullptr ? random->NextIntRange(size / 2, size) : size / 2;
        best = static_cast<size_t>(std::clamp(drawn, 0, size - 1));
    }
    std::swap(tiles[0], tiles[best]);
    tiles.resize(1);
    count = 1;
}

} // namespace zov
