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

bool PathTree::BuildPath(const iVector2& tile, Path& out) const
{
    out.Clear();
    out.m_request = m_request;
    const GraphNode* node = m_graph ? m_graph->GetNode(tile) : nullptr;
    auto it = node ? m_entries.find(node) : m_entries.end();
    if (it == m_entries.end()) {
        return false;
    }
    // Every node on the way was reached, so its entry exists; the start has no back-link.
    for (PathCursor back = m_sorted[it->second].m_backLink; back.IsValid();) {
        out.AppendEdge(back);
        const auto from = m_entries.find(back.GetEdge().m_from);
        if (from == m_entries.end()) {
            break;
        }
        back = m_sorted[from->second].m_backLink;
    }
    return true;
}

bool PathTree::GetPathTo(const GraphNode* node, Entry& info) const
{
    const Entry* entry = FindEntry(node);
    if (entry == nullptr) {
        return false;
    }
    info = *entry;
    return true;
}

PathTree::Entry* PathTree::FindEntry(const GraphNode* node)
{
    const auto it = m_entries.find(node);
    return it == m_entries.end() ? nullptr : &m_sorted[it->second];
}

const PathTree::Entry* PathTree::FindEntry(const GraphNode* node) const
{
    const auto it = m_entries.find(node);
    return it == m_entries.end() ? nullptr : &m_sorted[it->second];
}

bool PathTree::GetPathToTile(const iVector2& tile, Entry& info) const
{
    const GraphNode* node = m_graph ? m_graph->GetNode(tile) : nullptr;
    return node != nullptr && GetPathTo(node, info);
}

bool PathTree::IsReached(const iVector2& tile) const
{
    const GraphNode* node = m_graph ? m_graph->GetNode(tile) : nullptr;
    return node != nullptr && m_entries.contains(node);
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

void PathTree::AddEntry(const Entry& entry)
{
    // A search reaches each node once.
    m_entries[entry.m_node] = static_cast<uint32_t>(m_sorted.size());
    m_sorted.push_back(entry);
}

void PathTree::Finish()
{
    // Reaching order already runs by cost; stable keeps ties in that order.
    const auto byCost = [](const Entry& a, const Entry& b) { return a.m_cost < b.m_cost; };
    if (std::is_sorted(m_sorted.begin(), m_sorted.end(), byCost)) {
        return;
    }
    std::stable_sort(m_sorted.begin(), m_sorted.end(), byCost);
    for (size_t i = 0; i < m_sorted.size(); ++i) {
        m_entries[m_sorted[i].m_node] = static_cast<uint32_t>(i);
    }
}

} // namespace zov
