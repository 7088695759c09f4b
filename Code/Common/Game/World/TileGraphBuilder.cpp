/*
 * Turns the tile words of a map into graph nodes and then connects those nodes with edges for
 * walking, dropping, jumping, climbing and flying. BuildGraph marks the open outside, gives the
 * cells their kinds, then applies ladders and no-fly zones; LinkGraph reads those kinds and ladder
 * marks, so it has to run afterwards. Both set a home map for the length of the call, which lets
 * Lookup answer most neighbour queries without asking the world. Tiles without a node resolve to
 * one shared dummy node, so code that writes to a looked-up node must first rule the dummy out.
 * Nodes of other maps can turn up as neighbours, and edges to them depend on the kinds they have
 * at that moment.
 */
#include "TileGraphBuilder.h"

#include "GameDebugDraw.h"
#include "IDebugDraw.h"
#include "Ladder.h"
#include "ShapeObject.h"
#include "TileMap.h"
#include "TileMapLayer.h"
#include "TileSize.h"
#include "Tileset.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace zov {

namespace {

// The outside flood enters a cell only when none of these bits is set, so its tile index has to be
// 0 as well.
constexpr uint32_t kGraphPassableMask = 0x10303FF; // tile index, outside, revealed, solid

// Words outside the layer read as kTileWordOutside, as the builder's rules expect.
uint32_t GraphBuildWordAt(const TileMapLayer& layer, int32_t x, int32_t y)
{
    return layer.HasCell(x, y) ? layer.GetCell(x, y) : kTileWordOutside;
}

bool GraphBuildTileSolid(const TileMapLayer& layer, uint32_t word)
{
    // An index beyond the tileset, or a layer without a tileset, counts as not solid.
    const int32_t index = static_cast<int32_t>(word & TileWord::kTileIndexMask);
    return layer.m_tileset != nullptr && index < layer.m_tileset->GetTileCount() &&
           layer.m_tileset->GetTile(index).solid;
}

void GraphBuildMarkCell(const TileMap& tileMap, const iVector2& cell)
{
    if (IDebugDraw* draw = FindGameDebugDraw()) {
        // Without a debug drawer nothing happens; the cell is relative to the map, the outline is
        // in world units.
        const iVector2 tile = tileMap.GetTile() + cell;
        draw->DrawRectOutline(fpRect(static_cast<float>(tile.x) * kTileWidth, static_cast<float>(tile.y) * kTileHeight,
                                     kTileWidth, kTileHeight),
                              0xff0000ffu, 1000.0f);
    }
}

// Sets the builder's home map for one call.
template <class Home>
class GraphBuildHomeMap
{
public:
    GraphBuildHomeMap(Home& home, TileMap& map) : m_home(home)
    {
        // Map, origin and layer are cached together and must describe the same map, since Lookup
        // turns world tiles into cells with the one and reads words with the other.
        m_home.map = &map;
        m_home.origin = map.GetTile();
        m_home.layer = &map.GetCurrentLayer();
    }
    // Runs on early returns too, such as BuildGraph's stop at a corrupt cell. It resets to an
    // empty home instead of restoring an earlier one, so these scopes must not be nested.
    ~GraphBuildHomeMap() { m_home = Home(); }
    GraphBuildHomeMap(const GraphBuildHomeMap&) = delete;
    GraphBuildHomeMap& operator=(const GraphBuildHomeMap&) = delete;

private:
    Home& m_home;
};

} // namespace

GraphNode* TileGraphBuilder::Lookup(const iVector2& tile) const
{
    // The same answer as the world's for a tile of the home map, as long as ships do
    // not overlap: its node unless its word is marked outside.
    if (m_home.map != nullptr) {
        // The subtraction is done in 64 bits because a tile far from the origin could overflow 32.
        const int64_t x = int64_t{tile.x} - m_home.origin.x;
        const int64_t y = int64_t{tile.y} - m_home.origin.y;
        Graph& graph = m_home.map->GetGraph();
        if (x >= 0 && y >= 0 && x < graph.GetSize().x && y < graph.GetSize().y) {
            const TileMapLayer& layer = *m_home.layer;
            const int64_t lx = x - layer.m_tileOffset.x;
            const int64_t ly = y - layer.m_tileOffset.y;
            const bool inLayer = lx >= 0 && ly >= 0 && lx < layer.m_width && ly < layer.m_height;
            const uint32_t word =
                inLayer ? layer.GetCell(static_cast<int32_t>(lx), static_cast<int32_t>(ly)) : kTileWordOutside;
            // An outside cell falls through to the world, because another map may have a node at
            // the same tile.
            if ((word & TileWord::kOutside) == 0) {
                return graph.GetNode({static_cast<int32_t>(x), static_cast<int32_t>(y)});
            }
        }
    }
    return m_world.GetNode(tile);
}

GraphNode& TileGraphBuilder::NodeBeside(const iVector2& tile) const
{
    GraphNode& node = NodeAt(tile);
    // Kind 0 means the tile has nothing to walk on or fly through here, so the world is asked for
    // a standable node past this map's graph. LinkGraph uses this only for the left and right
    // neighbours, which is how walks cross from one map to the next.
    if (node.m_kind == 0 && m_home.map != nullptr) {
        if (GraphNode* beyond = m_world.GetStandableNodeBeyond(tile, m_home.map->GetGraph())) {
            return *beyond;
        }
    }
    return node;
}

GraphNode& TileGraphBuilder::NodeAt(const iVector2& tile) const
{
    GraphNode* node = Lookup(tile);
    // Callers get a reference in any case. The dummy is shared by all failed lookups, so a write
    // to it would show up in every later one.
    return node != nullptr ? *node : m_dummy;
}

void TileGraphBuilder::MarkOutsideAndRevealed(TileMap& tileMap)
{
    if (!tileMap.HasCurrentLayer()) {
        return;
    }
    TileMapLayer& layer = tileMap.GetCurrentLayer();
    if (!layer.HasCell(0, 0)) {
        return;
    }
    const int32_t width = layer.m_width;
    const int32_t height = layer.m_height;
    std::vector<iVector2> stack;
    // The outside bit is set when a cell is pushed, not when it is popped. As that bit is part of
    // the mask, no cell can enter the stack twice and the flood ends.
    auto push = [&](int32_t x, int32_t y) {
        if (layer.HasCell(x, y)) {
            uint32_t& word = layer.m_cells[static_cast<size_t>(y) * width + x];
            if ((word & kGraphPassableMask) == 0) {
                word |= TileWord::kOutside;
                stack.push_back({x, y});
            }
        }
    };
    // The flood starts from all four borders, so an empty region counts as outside only if it
    // reaches the edge of the layer. It spreads to the four direct neighbours and does not leak
    // through a diagonal gap.
    for (int32_t x = 0; x < width; ++x) {
        push(x, 0);
        push(x, height - 1);
    }
    for (int32_t y = 0; y < height; ++y) {
        push(0, y);
        push(width - 1, y);
    }
    while (!stack.empty()) {
        const iVector2 cell = stack.back();
        stack.pop_back();
        push(cell.x + 1, cell.y);
        push(cell.x - 1, cell.y);
        push(cell.x, cell.y + 1);
        push(cell.x, cell.y - 1);
    }

    // Revealing waits until the flood is done, because a revealed cell would stop it.
    for (uint32_t& word : layer.m_cells) {
        const int32_t index = static_cast<int32_t>(word & TileWord::kTileIndexMask);
        if (layer.m_tileset != nullptr && index < layer.m_tileset->GetTileCount() &&
            layer.m_tileset->GetTile(index).special == TileSpecial_Hole) {
            word |= TileWord::kRevealed;
        }
    }
    for (size_t room = 0; room < tileMap.m_rooms.size(); ++room) {
        if (!tileMap.m_rooms[room].m_flags[1]) {
            continue;
        }
        for (uint32_t& word : layer.m_cells) {
            // Only cells without a blocking bit are revealed, so the walls of a revealed room keep
            // their state.
            if (TileWord::GetRoomIndex(word) == room && (word & tileMap.m_blockingMask) == 0) {
                word |= TileWord::kRevealed;
            }
        }
    }
}

void TileGraphBuilder::MeasureClearance(GraphNode& node) const
{
    // The hidden mark is set provisionally here and taken back by UpdateHiddenMarks, which
    // therefore has to run after the last call of this method.
    node.m_dynamicFlags |= NodeFlag::kHidden;
    int32_t clearance = 0;
    // The count starts with the node's own tile, so its kind must be set before the call. A floor
    // in row 10 under a solid cell in row 7 counts rows 10, 9 and 8 and gets a clearance of 3. The
    // rows above must already have their kinds.
    for (iVector2 tile = node.m_tile;; --tile.y) {
        const GraphNode& above = NodeAt(tile);
        if (above.m_kind == 0 || (above.m_kind & NodeKind::kSolid) != 0) {
            break;
        }
        ++clearance;
    }
    node.m_clearance = clearance;
}

void TileGraphBuilder::UpdateHiddenMarks(TileMap& tileMap)
{
    if (!tileMap.HasCurrentLayer()) {
        return;
    }
    const TileMapLayer& layer = tileMap.GetCurrentLayer();
    constexpr uint32_t seen = TileWord::kOutside | TileWord::kRevealed;
    for (GraphNode& node : tileMap.GetGraph().GetNodes()) {
        if ((node.m_kind & NodeKind::kStandable) == 0) {
            continue;
        }
        const int32_t x = node.m_cell.x;
        const int32_t y = node.m_cell.y;
        // A node counts as seen when its own cell, the one below or one of the three above is
        // outside or revealed. The marks are only cleared here, never set.
        const uint32_t near = layer.GetCell(x, y) | layer.GetCell(x + 1, y - 1) | layer.GetCell(x - 1, y - 1) |
                              layer.GetCell(x, y + 1) | layer.GetCell(x, y - 1);
        if ((near & seen) != 0) {
            // The complement is computed as an int, so the cast brings it back to the width of the
            // flags.
            node.m_dynamicFlags &= static_cast<uint8_t>(~NodeFlag::kHidden);
        }
    }
}

void TileGraphBuilder::BuildGraph(TileMap& tileMap, const std::vector<Ladder*>& ladders,
                                  const std::vector<ShapeObject*>& shapes) const
{
    tileMap.BuildGraph(false);
    if (!tileMap.HasCurrentLayer() || !tileMap.GetCurrentLayer().HasCell(0, 0)) {
        return;
    }
    // Comes before the cells are classified: the loop below skips outside cells, and Lookup relies
    // on the same bit.
    MarkOutsideAndRevealed(tileMap);
    const GraphBuildHomeMap<Home> home(m_home, tileMap);
    TileMapLayer& layer = tileMap.GetCurrentLayer();
    Graph& graph = tileMap.GetGraph();
    const iVector2 origin = tileMap.GetTile();
    // Kinds left from an earlier build would mislead the clearance count and the ladder rules,
    // which read neighbours, so all are cleared before the first is set.
    for (GraphNode& node : graph.GetNodes()) {
        node.m_kind = 0;
        node.m_ladder = 0;
        node.m_dynamicFlags2 = 0;
        node.m_clearance = 0;
    }

    for (int32_t y = 0; y < layer.m_height; ++y) {
        for (int32_t x = 0; x < layer.m_width; ++x) {
            const uint32_t w = layer.GetCell(x, y);
            if (w == kTileWordOutside) {
                // A corrupt cell ends the build; the cells after it keep no kind.
                return;
            }
            GraphNode& node = *graph.GetNode({x, y});
            // Outside cells get their owner and coordinates too, but keep kind 0 and no area.
            node.m_owner = &graph;
            node.m_cell = {x, y};
            node.m_tile = origin + node.m_cell;
            if ((w & TileWord::kOutside) != 0) {
                continue;
            }
            node.m_area = static_cast<int32_t>(TileWord::GetRoomIndex(w));
            const bool solid = GraphBuildTileSolid(layer, w);
            uint32_t kind = 0;
            if (w >= TileWord::kFloorUp && solid) {
                kind |= NodeKind::kSlopeRight;
            } else if ((w & TileWord::kShapeMask) == TileWord::kFloorDown && solid) {
                kind |= NodeKind::kSlopeLeft;
            } else if ((w & (TileWord::kShapeMask | TileWord::kStopsProjectiles)) == 0 && solid) {
                // A solid block at the foot of a slope continues the slope.
                const uint32_t downLeft = GraphBuildWordAt(layer, x - 1, y + 1);
                const uint32_t downRight = GraphBuildWordAt(layer, x + 1, y + 1);
                const uint32_t up = GraphBuildWordAt(layer, x, y - 1);
                // Example: a solid block at {4, 5} with a kFloorUp cell at {3, 6} and no solid
                // mark at {4, 4} becomes a right slope, so the walk up does not end at a wall.
                // With a solid mark above it stays a solid block.
                if (downLeft >= TileWord::kFloorUp && (up & TileWord::kSolid) == 0) {
                    kind |= NodeKind::kSlopeRight;
                } else if ((downRight & TileWord::kShapeMask) == TileWord::kFloorDown &&
                           downRight != kTileWordOutside && (up & TileWord::kSolid) == 0) {
                    kind |= NodeKind::kSlopeLeft;
                } else {
                    kind |= NodeKind::kSolid;
                }
            }
            // A cell that stops projectiles gets neither floor nor air. Unless it is a slope its
            // kind stays 0, which the clearance count and the edge rules treat as a barrier.
            if ((w & TileWord::kStopsProjectiles) == 0) {
                const uint32_t below = GraphBuildWordAt(layer, x, y + 1);
                // The last row has no cell below it to test and takes the floor flag directly.
                if (below == kTileWordOutside) {
                    kind |= NodeKind::kFloor;
                } else {
                    const uint32_t current = kind;
                    // The flag is added to the kind, so a slope can be a floor at the same time.
                    // Below it there must be a solid tile that is flat or carries the slope
                    // crossing bit.
                    if (current != NodeKind::kSolid && GraphBuildTileSolid(layer, below) &&
                        ((below & TileWord::kShapeMask) == 0 || (below & TileWord::kSlopeCrossing) != 0)) {
                        kind |= NodeKind::kFloor;
                    } else if ((w & 0x40000000u) != 0 && (below & TileWord::kLadder) != 0) {
                        kind |= NodeKind::kFloor;
                    } else if (current == 0) {
                        // Air is given only to a cell that is neither slope nor solid and has
                        // nothing to stand on.
                        kind = NodeKind::kAir;
                    }
                }
            }
            node.m_kind = kind;
            if ((kind & NodeKind::kStandable) != 0) {
                // Works during the loop because rows are visited from top to bottom, so the cells
                // above already have their final kind for this pass.
                MeasureClearance(node);
            }
        }
    }

    // Ladders wait for the full pass, since they read the kinds beside and below their shaft and
    // overwrite some of them.
    for (const Ladder* ladder : ladders) {
        if (ladder != nullptr && ladder->m_tileMap == tileMap.m_id) {
            ApplyLadder(tileMap, *ladder);
        }
    }

    // Only this map's cells: a zone read from a save may span any range.
    const iVector2 size = graph.GetSize();
    // Zones come after the ladders: ApplyLadder recognises a ladder's top by its air kind, which a
    // zone would have replaced.
    for (const ShapeObject* shape : shapes) {
        if (shape == nullptr || shape->m_shapeType != ShapeObject::kRectangle || shape->m_name != "NoFlyZone") {
            continue;
        }
        const fpVector2 position = shape->m_physics.GetPosition();
        // Rounding the start down and the end up includes tiles that are only partly covered. A
        // zone from 2.5 to 3.5 tiles gives 2 and 4, so with the end excluded it covers columns 2
        // and 3.
        const double x0 = std::floor(static_cast<double>(position.x) / kTileWidth) - origin.x;
        const double y0 = std::floor(static_cast<double>(position.y) / kTileHeight) - origin.y;
        const double x1 = std::ceil((static_cast<double>(position.x) + shape->m_size.x) / kTileWidth) - origin.x;
        const double y1 = std::ceil((static_cast<double>(position.y) + shape->m_size.y) / kTileHeight) - origin.y;
        if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) {
            continue;
        }
        // Clamping happens before the conversion, because converting a double outside the int32_t
        // range is undefined; the check above removes NaN, which clamping would let through.
        const int32_t fromX = static_cast<int32_t>(std::clamp(x0, 0.0, static_cast<double>(size.x)));
        const int32_t fromY = static_cast<int32_t>(std::clamp(y0, 0.0, static_cast<double>(size.y)));
        const int32_t toX = static_cast<int32_t>(std::clamp(x1, 0.0, static_cast<double>(size.x)));
        const int32_t toY = static_cast<int32_t>(std::clamp(y1, 0.0, static_cast<double>(size.y)));
        for (int32_t y = fromY; y < toY; ++y) {
            for (int32_t x = fromX; x < toX; ++x) {
                GraphNode& node = *graph.GetNode({x, y});
                // Floors and slopes inside the zone keep their kind, so only open air is affected.
                if ((node.m_kind & NodeKind::kAir) != 0) {
                    node.m_kind = (node.m_kind & ~NodeKind::kAir) | NodeKind::kNoFlyAir;
                }
            }
        }
    }

    // Has to follow the ladders, whose new floors are marked hidden by MeasureClearance.
    UpdateHiddenMarks(tileMap);
    graph.MarkEdgesChanged();
}

void TileGraphBuilder::ApplyLadder(TileMap& tileMap, const Ladder& ladder) const
{
    TileMapLayer& layer = tileMap.GetCurrentLayer();
    const Graph& graph = tileMap.GetGraph();
    // The ladder's foot needs ground to stand on: the cell below a new floor turns solid.
    auto setSolidBelow = [&](const GraphNode& node) {
        // NodeAt may have returned a node of another map, whose cell coordinates mean nothing in
        // this layer; the owner test keeps the write to this map.
        if (node.m_owner == &graph && layer.HasCell(node.m_cell.x, node.m_cell.y + 1)) {
            layer.m_cells[static_cast<size_t>(node.m_cell.y + 1) * layer.m_width + node.m_cell.x] |= TileWord::kSolid;
        }
    };
    const iRect rect = ladder.GetTileRect();
    // The foot is the tile just under the rectangle. With y = 4 and h = 3 the top is row 4, the
    // shaft rows 5 and 6, and the foot row 7.
    GraphNode& foot = NodeAt({rect.x, rect.y + rect.h});
    if ((foot.m_kind & NodeKind::kFloor) != 0) {
        foot.m_ladder = 1;
    }
    GraphNode& top = NodeAt({rect.x, rect.y});
    // Open air at the top becomes a floor to step onto, and its clearance has to be measured now
    // because the main pass skipped it. A slope keeps its kind and only gains the ladder mark; for
    // other kinds the cell is just outlined for debugging.
    if (&top != &m_dummy && (top.m_kind & NodeKind::kAir) != 0) {
        top.m_kind = NodeKind::kFloor;
        top.m_ladder = 1;
        setSolidBelow(top);
        MeasureClearance(top);
    } else if ((top.m_kind & (NodeKind::kSlopeRight | NodeKind::kSlopeLeft)) != 0) {
        top.m_ladder = 1;
        setSolidBelow(top);
    } else {
        GraphBuildMarkCell(tileMap, iVector2{rect.x, rect.y} - tileMap.GetTile());
    }
    // Only the rows of the ladder's own ship can hold its shaft, however tall it claims to be.
    const int32_t firstRow = std::max(rect.y + 1, tileMap.GetTile().y);
    // The sum is made in 64 bits so that a huge height cannot overflow before the minimum cuts it
    // to the map.
    const int32_t endRow = static_cast<int32_t>(
        std::min(int64_t(rect.y) + rect.h, int64_t(tileMap.GetTile().y) + tileMap.GetSize().y));
    for (int32_t s = firstRow; s < endRow; ++s) {
        GraphNode& shaft = NodeAt({rect.x, s});
        if (&shaft == &m_dummy) {
            continue;
        }
        const uint32_t left = NodeAt({rect.x - 1, s}).m_kind;
        const uint32_t right = NodeAt({rect.x + 1, s}).m_kind;
        const uint32_t downLeft = NodeAt({rect.x - 1, s + 1}).m_kind;
        const uint32_t downRight = NodeAt({rect.x + 1, s + 1}).m_kind;
        // A shaft row is an exit when one can step off sideways: a floor or fitting slope beside
        // it, or a slope that rises to it from diagonally below. Such a row becomes a floor with a
        // ladder mark, so climbs stop there and walks can start.
        const bool exit = (left & (NodeKind::kFloor | NodeKind::kSlopeLeft)) != 0 ||
                          (right & (NodeKind::kFloor | NodeKind::kSlopeRight)) != 0 ||
                          (downLeft & NodeKind::kSlopeRight) != 0 || (downRight & NodeKind::kSlopeLeft) != 0;
        if (exit) {
            shaft.m_kind = NodeKind::kFloor;
            shaft.m_ladder = 1;
            setSolidBelow(shaft);
            MeasureClearance(shaft);
        } else {
            // Rows without an exit keep their kind, so a climb passes through them unless
            // something stops it.
            shaft.m_dynamicFlags2 |= NodeFlag::kShaftWithoutExit;
        }
    }
}

GraphNode* TileGraphBuilder::FindGroundBelow(const iVector2& tile, int32_t& distance) const
{
    for (int32_t i = 0; i < 1000; ++i) {
        // Lookup is used instead of NodeAt so that a tile without a node ends the fall with
        // nullptr instead of the dummy.
        GraphNode* node = Lookup({tile.x, tile.y + i});
        if (node == nullptr || (node->m_kind & NodeKind::kAirborne) == 0) {
            // The given tile itself counts as distance 0. With air in rows 3 and 4 and a floor in
            // row 5, a search from row 3 gives 2.
            distance = i;
            return node;
        }
    }
    // The limit keeps a column of endless air from running on; the caller sees it as no ground.
    distance = 0;
    return nullptr;
}

bool TileGraphBuilder::CanEnterFrom(const GraphNode& node, const iVector2& direction)
{
    // The direction points away from the node, so the same test serves both ends of an edge:
    // LinkGraph passes the reversed direction for the target.
    if (node.m_kind == 0 || (node.m_kind & NodeKind::kSolid) != 0) {
        return false;
    }
    if ((node.m_kind & NodeKind::kSlopeRight) != 0) {
        // A right slope is open to the left and upwards. Leaving it by {1, 0} fails, {1, -1}
        // passes because y is negative, and entering it from the left is tested as {-1, 0} and
        // passes.
        return direction.x < 0 || direction.y < 0;
    }
    if ((node.m_kind & NodeKind::kSlopeLeft) != 0) {
        return direction.x > 0 || direction.y < 0;
    }
    return true;
}

void TileGraphBuilder::AddEdge(GraphNode& from, GraphNode& to, int32_t type) const
{
    uint32_t flags = 0;
    switch (type) {
    case GraphEdge::kClimb:
        flags = GraphEdge::kClimbFlag;
        break;
    case GraphEdge::kDrop:
        flags = GraphEdge::kDropFlag;
        break;
    case GraphEdge::kFly:
        flags = GraphEdge::kFlyFlag;
        break;
    default:
        break;
    }
    if (from.m_owner != to.m_owner) {
        flags |= GraphEdge::kCrossMapFlag;
    }
    // Edges are one-way and hold raw node pointers, so the node arrays must not be moved or
    // resized while edges exist. Nothing here looks for an existing edge; callers that need
    // uniqueness test for it first.
    from.m_edges.push_back(PathEdge{&from, &to, type, flags});
}

void TileGraphBuilder::LinkGraph(TileMap& tileMap) const
{
    using namespace NodeKind;
    const GraphBuildHomeMap<Home> home(m_home, tileMap);
    std::vector<GraphNode>& nodes = tileMap.GetGraph().GetNodes();
    const int32_t height = tileMap.GetGraph().GetSize().y;
    // A drop lands only on ground that is a real node one can stand on.
    auto dropFrom = [&](GraphNode& node, const GraphNode& side) {
        int32_t distance = 0;
        GraphNode* ground = FindGroundBelow(side.m_tile, distance);
        // Distance 0 would mean that the side tile is not airborne, so there is nothing to fall
        // through.
        if (ground != nullptr && distance > 0 && (ground->m_kind & kStandable) != 0) {
            AddEdge(node, *ground, GraphEdge::kDrop);
            AddEdge(*ground, node, GraphEdge::kJump);
        }
    };
    for (GraphNode& node : nodes) {
        if ((node.m_kind & kStandable) == 0) {
            continue;
        }
        const iVector2 t = node.m_tile;
        GraphNode& r = NodeBeside({t.x + 1, t.y});
        GraphNode& l = NodeBeside({t.x - 1, t.y});
        GraphNode& u = NodeAt({t.x, t.y - 1});
        GraphNode& d = NodeAt({t.x, t.y + 1});
        GraphNode& ru = NodeAt({t.x + 1, t.y - 1});
        GraphNode& rd = NodeAt({t.x + 1, t.y + 1});
        GraphNode& lu = NodeAt({t.x - 1, t.y - 1});
        GraphNode& ld = NodeAt({t.x - 1, t.y + 1});
        if ((r.m_kind & kStandable) != 0) {
            AddEdge(node, r, GraphEdge::kWalk);
        }
        if ((rd.m_kind & kSlopeLeft) != 0) {
            // A right slope that goes on to a floor or slope at its upper right is not a ledge, so
            // it gets no drop on that side. The left side mirrors this below.
            AddEdge(node, rd, GraphEdge::kSlope);
        } else if ((r.m_kind & kAirborne) != 0 &&
                   ((node.m_kind & kSlopeRight) == 0 || (ru.m_kind & (kFloor | kSlopeRight)) == 0)) {
            dropFrom(node, r);
        }
        if ((l.m_kind & kStandable) != 0) {
            AddEdge(node, l, GraphEdge::kWalk);
        }
        if ((ld.m_kind & kSlopeRight) != 0) {
            AddEdge(node, ld, GraphEdge::kSlope);
        } else if ((l.m_kind & kAirborne) != 0 &&
                   ((node.m_kind & kSlopeLeft) == 0 || (lu.m_kind & (kFloor | kSlopeLeft)) == 0)) {
            dropFrom(node, l);
        }
        if ((node.m_kind & kSlopeRight) != 0) {
            // The way up a slope leads to the upper right tile if one can stand there, otherwise
            // to a left slope right beside it, where the two meet at a crest.
            if ((ru.m_kind & kStandable) != 0) {
                AddEdge(node, ru, GraphEdge::kSlope);
            } else if ((r.m_kind & kSlopeLeft) != 0) {
                AddEdge(node, r, GraphEdge::kSlope);
            }
        } else if ((node.m_kind & kSlopeLeft) != 0) {
            if ((lu.m_kind & kStandable) != 0) {
                AddEdge(node, lu, GraphEdge::kSlope);
            } else if ((l.m_kind & kSlopeRight) != 0) {
                AddEdge(node, l, GraphEdge::kSlope);
            }
        }
        if ((node.m_kind & kFloor) != 0) {
            // Floors stacked directly on each other, such as neighbouring ladder exits, are joined
            // without a climb. The floor at the other end adds the way back when its turn comes.
            if ((u.m_kind & kFloor) != 0) {
                AddEdge(node, u, GraphEdge::kWalk);
            }
            if ((d.m_kind & kFloor) != 0) {
                AddEdge(node, d, GraphEdge::kWalk);
            }
        }
    }

    for (GraphNode& node : nodes) {
        if (node.m_ladder == 0) {
            continue;
        }
        // The climb up ends at the first standable tile, with or without a ladder, so no edge
        // skips over a floor in between. Only a tile with a ladder mark gets the edge.
        for (iVector2 t{node.m_tile.x, node.m_tile.y - 1};; --t.y) {
            GraphNode& above = NodeAt(t);
            if (above.m_kind == 0 || (above.m_kind & kSolid) != 0) {
                break;
            }
            if ((above.m_kind & kStandable) != 0) {
                if (above.m_ladder != 0) {
                    AddEdge(node, above, GraphEdge::kClimb);
                }
                break;
            }
        }
        // Limits the way down to the rows left in this map: with height 20 and the node in row 17
        // it tests rows 18 and 19.
        const int32_t steps = height - 1 - node.m_cell.y;
        for (int32_t i = 1; i <= steps; ++i) {
            GraphNode& below = NodeAt({node.m_tile.x, node.m_tile.y + i});
            if ((below.m_kind & kFloor) != 0) {
                if (below.m_ladder != 0) {
                    AddEdge(node, below, GraphEdge::kClimb);
                }
                break;
            }
            if (below.m_kind == 0 || (below.m_kind & kSolid) != 0) {
                break;
            }
        }
    }

    static constexpr iVector2 kFlyDirections[8] = {{-1, 0}, {-1, -1}, {0, -1}, {1, -1},
                                                   {1, 0},  {1, 1},   {0, 1},  {-1, 1}};
    // Flying comes last so that the duplicate test below sees the walk, slope and climb edges, and
    // a neighbour already linked by one of them gets no second edge.
    for (GraphNode& node : nodes) {
        if (node.m_kind == 0 || (node.m_kind & kSolid) != 0) {
            continue;
        }
        node.m_edges.reserve(node.m_edges.size() + 8);
        for (const iVector2& d : kFlyDirections) {
            const iVector2 t = node.m_tile;
            GraphNode& target = NodeAt(t + d);
            if (&target == &m_dummy || !CanEnterFrom(node, d) || !CanEnterFrom(target, iVector2{-d.x, -d.y})) {
                continue;
            }
            const bool linked = std::any_of(node.m_edges.begin(), node.m_edges.end(),
                                            [&](const PathEdge& edge) { return edge.m_to == &target; });
            if (linked) {
                continue;
            }
            // A diagonal flight must not cut a corner. For {1, -1} both the tile to the right and
            // the tile above have to be open, which excludes kind 0, solid cells and slopes.
            if (d.x != 0 && d.y != 0) {
                const uint32_t side = NodeAt({t.x + d.x, t.y}).m_kind;
                const uint32_t upright = NodeAt({t.x, t.y + d.y}).m_kind;
                const uint32_t blocked = kSolid | kSlopeRight | kSlopeLeft;
                if (side == 0 || (side & blocked) != 0 || upright == 0 || (upright & blocked) != 0) {
                    continue;
                }
            }
            AddEdge(node, target, GraphEdge::kFly);
        }
    }
    tileMap.GetGraph().MarkEdgesChanged();
}

} // namespace zov
