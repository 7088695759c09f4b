#include "Graph.h"

#include "Assert.h"

#include <atomic>
#include <cstdint>
#include <limits>

namespace zov {

namespace {

int32_t Sign(int32_t v)
{
    return (v > 0) - (v < 0);
}

// Graphs are built on the worker thread too, hence the atomic.
std::atomic<uint64_t> g_graphVersions{0};

} // namespace

const PathEdge& PathCursor::GetEdge() const
{
    ASSERT_PROGRAMMER(m_edges != nullptr && m_index >= 0 && static_cast<size_t>(m_index) < m_edges->size(),
                      "Path cursor does not name an edge");
    return (*m_edges)[static_cast<size_t>(m_index)];
}

iVector2 PathEdge::GetDirection() const
{
    const iVector2 delta = m_to->m_tile - m_from->m_tile;
    return {Sign(delta.x), Sign(delta.y)};
}

IGraphMap::~IGraphMap() = default;

GraphNode* IGraphMap::GetStandableNodeBeyond(const iVector2& /*tile*/, const Graph& /*skip*/)
{
    return nullptr;
}

Graph::~Graph() = default;

void Graph::CollectGraphs(std::vector<Graph*>& out)
{
    out.push_back(this);
}

void Graph::MarkEdgesChanged()
{
    m_version = g_graphVersions.fetch_add(1, std::memory_order_relaxed) + 1;
}

GraphNode* Graph::GetNode(const iVector2& tile)
{
    if (tile.x < 0 || tile.y < 0 || tile.x >= m_size.x || tile.y >= m_size.y) {
        return nullptr;
    }
    return &m_nodes[static_cast<size_t>(tile.y) * static_cast<size_t>(m_size.x) + static_cast<size_t>(tile.x)];
}

void Graph::Rebuild(const iVector2& size, const iVector2& originTile)
{
    m_size = size;
    if (!ASSERT_PROGRAMMER(size.x >= 0 && size.y >= 0, "Graph size must not be negative")) {
        m_size = {};
    }
    // A map placed so far out that its last tile would pass the int range (a damaged
    // save, a stray position) gets no nodes rather than tiles that wrapped around.
    const auto fits = [](int32_t origin, int32_t extent) {
        return static_cast<int64_t>(origin) + extent - 1 <= std::numeric_limits<int32_t>::max();
    };
    if (!fits(originTile.x, m_size.x) || !fits(originTile.y, m_size.y)) {
        m_size = {};
    }
    MarkEdgesChanged();
    m_nodes.clear();
    m_nodes.resize(static_cast<size_t>(m_size.x) * static_cast<size_t>(m_size.y));
    for (int32_t y = 0; y < m_size.y; ++y) {
        for (int32_t x = 0; x < m_size.x; ++x) {
            GraphNode& node = m_nodes[static_cast<size_t>(y) * static_cast<size_t>(m_size.x) + static_cast<size_t>(x)];
            node.m_cell = {x, y};
            node.m_tile = originTile + node.m_cell;
            node.m_owner = this;
        }
    }
}

} // namespace zov
