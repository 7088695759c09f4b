/*
 * Holds the nodes one search reached, each with its cost and the edge that led to it, and answers
 * queries about them. The search adds entries, then Finish puts them in cost order. Lookups turn a
 * tile into a node through the graph and the node into an entry position through a tile grid,
 * built at the first lookup. BuildPath follows the back-links from entry to entry until it reaches
 * the start.
 */
#include "PathTree.h"

#include "Anchor.h"
#include "IDebugDraw.h"
#include "PackedColor.h"
#include "TileSize.h"
#include "fpRect.h"

#include <boost/format.hpp>

#include <algorithm>

namespace zov {

PathTree::PathTree(const PathRequest& request, IGraphMap* graph) : m_request(request), m_graph(graph)
{
    m_request.m_marker = 0;
}

void PathTree::Reset(const PathRequest& request, IGraphMap* graph)
{
    m_request = request;
    m_request.m_marker = 0;
    m_graph = graph;
    // The vector keeps its capacity, so a pooled tree refills with fewer allocations.
    m_sorted.clear();
    m_inOrder = true;
    m_lastCost = 0.0f;
    m_tileIndexMade = false;
}

bool PathTree::BuildPath(const iVector2& tile, Path& out) const
{
    out.Clear();
    // Set before any edge is appended, because AppendEdge prices each edge by this request. An
    // unreached tile thus leaves out with the request and no nodes; the start tile gives true with
    // an equally empty path.
    out.m_request = m_request;
    const GraphNode* node = m_graph ? m_graph->GetNode(tile) : nullptr;
    const uint32_t index = IndexOf(node);
    if (index == kNoEntry) {
        return false;
    }
    // Every node on the way was reached, so its entry exists; the start has no back-link.
    for (PathCursor back = m_sorted[index].m_backLink; back.IsValid();) {
        // Edges go in from the goal back toward the start, the same order FindPath produces.
        out.AppendEdge(back);
        const uint32_t from = IndexOf(back.GetEdge().m_from);
        if (from == kNoEntry) {
            break;
        }
        back = m_sorted[from].m_backLink;
    }
    return true;
}

bool PathTree::GetPathTo(const GraphNode* node, Entry& info) const
{
    const Entry* entry = FindEntry(node);
    if (entry == nullptr) {
        return false;
    }
    // Written only on success; a failed lookup leaves info untouched.
    info = *entry;
    return true;
}

uint32_t PathTree::IndexOf(const GraphNode* node) const
{
    if (node == nullptr) {
        return kNoEntry;
    }
    if (!m_tileIndexMade) {
        // Even a const lookup may build the index here, which writes to the tree's fields.
        BuildTileIndex();
    }
    const int32_t x = node->m_tile.x - m_boxOrigin.x;
    const int32_t y = node->m_tile.y - m_boxOrigin.y;
    if (x < 0 || y < 0 || x >= m_boxWidth || y >= m_boxHeight) {
        return kNoEntry;
    }
    const uint32_t index = m_byTile[static_cast<size_t>(y) * static_cast<size_t>(m_boxWidth) + static_cast<size_t>(x)];
    // An empty slot settles it: the first entry on a tile always takes the slot, so no shared
    // entry can exist there either. Otherwise the node must match, since several nodes can lie on
    // one tile.
    if (index == kNoEntry || m_sorted[index].m_node == node) {
        return index;
    }
    for (const uint32_t shared : m_sharedTiles) {
        if (m_sorted[shared].m_node == node) {
            return shared;
        }
    }
    return kNoEntry;
}

PathTree::Entry* PathTree::FindEntry(const GraphNode* node)
{
    const uint32_t index = IndexOf(node);
    return index == kNoEntry ? nullptr : &m_sorted[index];
}

const PathTree::Entry* PathTree::FindEntry(const GraphNode* node) const
{
    const uint32_t index = IndexOf(node);
    return index == kNoEntry ? nullptr : &m_sorted[index];
}

bool PathTree::GetPathToTile(const iVector2& tile, Entry& info) const
{
    const GraphNode* node = m_graph ? m_graph->GetNode(tile) : nullptr;
    return node != nullptr && GetPathTo(node, info);
}

bool PathTree::IsReached(const iVector2& tile) const
{
    const GraphNode* node = m_graph ? m_graph->GetNode(tile) : nullptr;
    // A tile without a node gives null, which IndexOf answers with kNoEntry.
    return IndexOf(node) != kNoEntry;
}

void PathTree::DebugDraw(IDebugDraw& draw, float lifetime) const
{
    for (const Entry& entry : m_sorted) {
        const fpRect rect(static_cast<float>(entry.m_node->m_tile.x) * kTileWidth,
                          static_cast<float>(entry.m_node->m_tile.y) * kTileHeight, kTileWidth, kTileHeight);
        draw.DrawRectOutline(rect, GetRedColor(), lifetime);
        draw.DrawMessage((boost::format("%1%") % entry.m_cost).str(), rect, static_cast<int32_t>(Anchor::Centre),
                         GetRedColor(), lifetime);
    }
}

void PathTree::Finish()
{
    // Reaching order already runs by cost; stable keeps ties in that order.
    if (!m_inOrder) {
        std::stable_sort(m_sorted.begin(), m_sorted.end(),
                         [](const Entry& a, const Entry& b) { return a.m_cost < b.m_cost; });
        m_inOrder = true;
    }
    // Sorting moves entries, so positions stored in an earlier index no longer hold; the next
    // lookup rebuilds it.
    m_tileIndexMade = false;
}

void PathTree::BuildTileIndex() const
{
    // Set before the early return, so an empty tree is not indexed again at each lookup. Its
    // zero-sized box then fails the range test in IndexOf for every tile.
    m_tileIndexMade = true;
    m_byTile.clear();
    m_sharedTiles.clear();
    m_boxWidth = 0;
    m_boxHeight = 0;
    if (m_sorted.empty()) {
        return;
    }
    iVector2 low = m_sorted.front().m_node->m_tile;
    iVector2 high = low;
    for (const Entry& entry : m_sorted) {
        const iVector2& tile = entry.m_node->m_tile;
        low.x = std::min(low.x, tile.x);
        low.y = std::min(low.y, tile.y);
        high.x = std::max(high.x, tile.x);
        high.y = std::max(high.y, tile.y);
    }
    m_boxOrigin = low;
    // Both corners belong to the box, hence the added one. Tiles (3,2) and (5,4) give a 3 by 3 box
    // with origin (3,2), and (5,4) lands in slot 2 * 3 + 2 = 8.
    m_boxWidth = high.x - low.x + 1;
    m_boxHeight = high.y - low.y + 1;
    m_byTile.assign(static_cast<size_t>(m_boxWidth) * static_cast<size_t>(m_boxHeight), kNoEntry);
    for (size_t i = 0; i < m_sorted.size(); ++i) {
        const iVector2& tile = m_sorted[i].m_node->m_tile;
        uint32_t& slot = m_byTile[static_cast<size_t>(tile.y - low.y) * static_cast<size_t>(m_boxWidth) +
                                  static_cast<size_t>(tile.x - low.x)];
        if (slot == kNoEntry) {
            slot = static_cast<uint32_t>(i);
        } else {
            // The slot keeps the earliest entry of a tile; later ones go on this list, which
            // IndexOf scans in full.
            m_sharedTiles.push_back(static_cast<uint32_t>(i));
        }
    }
}

} // namespace zov
