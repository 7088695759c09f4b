/*
 * Answers questions about a ship's current layer, namely the tile word, room or walk node at a
 * world place, and keeps the walk graph sized to that layer. The queries first turn a world
 * position or tile into a cell relative to the map, with FloorToInt and ToLocal rejecting what an
 * int cannot hold. Word and room queries then read the layer directly, while node queries read the
 * graph as the last BuildGraph left it.
 */
#include "TileMap.h"

#include "Assert.h"
#include "ScriptSystem.h"
#include "TileMapLayer.h"
#include "TileSize.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace zov {

namespace {

// Kind bits of a node an actor can stand on.
constexpr uint32_t kStandableKinds = 0x1C;

// floor(value) as an int when it fits one.
bool FloorToInt(float value, int32_t& out)
{
    // Flooring instead of truncating puts -0.5 in cell -1, so a point just left of or above the
    // grid does not count as column or row 0.
    const float floored = std::floor(value);
    // The upper bound is exclusive because 2147483647 has no exact float; 2147483648.0f is the
    // first value the cast below could not hold, and casting it would be undefined.
    if (!std::isfinite(floored) || floored < -2147483648.0f || floored >= 2147483648.0f) {
        return false;
    }
    out = static_cast<int32_t>(floored);
    return true;
}

// worldTile - origin without overflow; false when the difference does not fit an int
// (no grid reaches that far).
bool ToLocal(const iVector2& worldTile, const iVector2& origin, iVector2& local, const iVector2& offset = {})
{
    // Widened before subtracting: 2147483647 minus an origin of -1 is 2147483648, which int64_t
    // holds and the range check then rejects.
    const int64_t x = int64_t{worldTile.x} - origin.x - offset.x;
    const int64_t y = int64_t{worldTile.y} - origin.y - offset.y;
    if (x < INT32_MIN || x > INT32_MAX || y < INT32_MIN || y > INT32_MAX) {
        return false;
    }
    local = {static_cast<int32_t>(x), static_cast<int32_t>(y)};
    return true;
}

} // namespace

TileMap::TileMap() : Entity(EntityType::TileMap), m_graph(&m_id) {}

TileMap::~TileMap() = default;

// m_dockingEnd has to be set before Docked is passed, as its value is copied here once.
void TileMap::SetDockingMotion(DockingState state, float timeLeft, float duration)
{
    m_dockingState = state;
    m_dockingTimeLeft = timeLeft;
    m_dockingDuration = duration;
    if (state == DockingState::Docked) {
        // A ship stopped mid-way would otherwise be drawn where it was stopped.
        m_referencePosition = m_dockingEnd;
    }
}

bool TileMap::HasCurrentLayer() const
{
    return m_currentLayer >= 0 && static_cast<size_t>(m_currentLayer) < m_layers.size() &&
           m_layers[static_cast<size_t>(m_currentLayer)] != nullptr;
}

TileMapLayer& TileMap::GetCurrentLayer() const
{
    ASSERT_RELEASE(HasCurrentLayer(), "TileMap " << m_id << " has no layer " << m_currentLayer);
    return *m_layers[static_cast<size_t>(m_currentLayer)];
}

uint32_t TileMap::GetTile(const TileMapLayer& layer, int32_t x, int32_t y)
{
    return layer.GetCell(x, y);
}

uint32_t TileMap::GetTileWordAt(const fpVector2& position) const
{
    if (!HasCurrentLayer()) {
        return kTileWordOutside;
    }
    const TileMapLayer& layer = GetCurrentLayer();
    const fpVector2 local = position - m_physics.GetPosition() - layer.m_offset;
    int32_t x = 0;
    int32_t y = 0;
    // HasCell is asked separately because GetCell gives 0 outside the grid, a word that a cell
    // inside may hold as well.
    if (!FloorToInt(local.x / kTileWidth, x) || !FloorToInt(local.y / kTileHeight, y) || !layer.HasCell(x, y)) {
        return kTileWordOutside;
    }
    return layer.GetCell(x, y);
}

uint32_t TileMap::GetTileWordAt(const iVector2& worldTile) const
{
    if (!HasCurrentLayer()) {
        return kTileWordOutside;
    }
    const TileMapLayer& layer = GetCurrentLayer();
    iVector2 local;
    // With the map at tile 10 and a layer offset of 2, world tile 15 is cell 15 - 10 - 2 = 3.
    if (!ToLocal(worldTile, GetTile(), local, layer.m_tileOffset) || !layer.HasCell(local.x, local.y)) {
        return kTileWordOutside;
    }
    return layer.GetCell(local.x, local.y);
}

const RoomInfo* TileMap::GetRoomAt(const iVector2& worldTile) const
{
    if (!HasCurrentLayer()) {
        return nullptr;
    }
    const TileMapLayer& layer = GetCurrentLayer();
    iVector2 local;
    // Outside the grid the word is 0, which reads as room 0. A word of 0x1800 gives room 3.
    const uint32_t word =
        ToLocal(worldTile, GetTile(), local, layer.m_tileOffset) ? GetTile(layer, local.x, local.y) : 0;
    const uint32_t room = TileWord::GetRoomIndex(word);
    return room < m_rooms.size() ? &m_rooms[room] : nullptr;
}

GraphNode* TileMap::GetNodeAt(const iVector2& worldTile)
{
    iVector2 local;
    return ToLocal(worldTile, GetTile(), local) ? m_graph.GetNode(local) : nullptr;
}

GraphNode* TileMap::GetNodeAt(const iVector2& worldTile, bool any, int32_t depth)
{
    iVector2 local;
    const iVector2& size = m_graph.GetSize();
    if (!ToLocal(worldTile, GetTile(), local) || local.x < 0 || local.x >= size.x) {
        return nullptr;
    }
    int64_t last = size.y - 1;
    if (depth >= 0) {
        last = std::min<int64_t>(last, int64_t{local.y} + depth);
    }
    // A start above the map begins at row 0, but the depth still counts from the asked tile:
    // local.y -3 with depth 5 looks at rows 0 to 2.
    for (int64_t y = std::max<int64_t>(local.y, 0); y <= last; ++y) {
        GraphNode* node = m_graph.GetNode({local.x, static_cast<int32_t>(y)});
        if (node == nullptr || (node->m_kind & kStandableKinds) == 0) {
            continue;
        }
        bool ladderDown = false;
        for (const PathEdge& edge : node->m_edges) {
            // Rows grow downward, so a larger tile y lies below. Fresh nodes have no edges, so
            // until the graph is linked no node is passed over here.
            ladderDown = ladderDown ||
                         (edge.m_type == PathEdge::kLadder && edge.m_to != nullptr && edge.m_to->m_tile.y > node->m_tile.y);
        }
        if (any || !ladderDown) {
            return node;
        }
    }
    return nullptr;
}

fpVector2 TileMap::GetCellPosition(const iVector2& mapTile) const
{
    const fpVector2 position = m_physics.GetPosition();
    return {static_cast<float>(mapTile.x) * kTileWidth + position.x,
            static_cast<float>(mapTile.y) * kTileHeight + position.y};
}

void TileMap::BuildGraph(bool rebuild)
{
    iVector2 size;
    const TileMapLayer* layer = HasCurrentLayer() ? &GetCurrentLayer() : nullptr;
    // One node per cell: a layer without cells has none.
    if (layer != nullptr && layer->HasCell(0, 0)) {
        size = {layer->m_width, layer->m_height};
    }
    // Only the size is compared: when room bits change in a layer of unchanged size, the nodes
    // keep their old areas unless rebuild is set.
    if (!rebuild && size == m_graph.GetSize()) {
        return;
    }
    m_graph.Rebuild(size, GetTile());
    // Without a layer the graph has no nodes, so the null pointer is not dereferenced in the loop.
    for (GraphNode& node : m_graph.GetNodes()) {
        node.m_area = static_cast<int32_t>(TileWord::GetRoomIndex(layer->GetCell(node.m_cell.x, node.m_cell.y)));
    }
}

fpVector2 TileMap::GetShapeNormal(uint32_t word)
{
    // The diagonals of a 120 x 60 cell.
    constexpr float a = 0.447214f;
    constexpr float b = 0.894427f;
    // Unit normals at right angles to the diagonal: (a, -b) dotted with (120, 60) is about 53.67 -
    // 53.67 = 0. As y grows downward, floors get a negative y and ceilings a positive one.
    switch (word & TileWord::kShapeMask) {
    case 0x20000000u:
        return {a, b};
    case 0x60000000u:
        return {a, -b};
    case 0xA0000000u:
        return {-a, b};
    case 0xE0000000u:
        return {-a, -b};
    default:
        return {};
    }
}

} // namespace zov
