#include "PathFinder.h"

#include "Graph.h"
#include "NavigationFlags.h"
#include "Path.h"
#include "WalkArcs.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <functional>

namespace zov {

namespace {

constexpr uint32_t kNoNode = WalkArcs::kNoNode;
constexpr int32_t kJumpUpEdge = 4;
// Few movers share one world (a walker, a flyer, their variants); a search for one more
// drops the one left unused longest.
constexpr size_t kMaxMovers = 8;
// Trees handed out and still held stay out of the pool; a range, a preview and an AI
// query at once are the most a frame holds.
constexpr size_t kTreePoolSize = 4;

bool IsGroundMover(const PathRequest& request)
{
    return (request.m_forbidden & NavigationFlags::kAir) != 0;
}

// The flyer's estimate: the distance to the goal in tile widths.
float Heuristic(const iVector2& node, const iVector2& goal)
{
    const float dx = static_cast<float>(goal.x - node.x);
    const float dy = 0.5f * static_cast<float>(goal.y - node.y);
    return std::sqrt(dx * dx + dy * dy);
}

// Buckets hold a few keys each: insertion sort beats std::sort's set-up there.
template <class Key>
void SortBucket(std::vector<Key>& keys)
{
    if (keys.size() > 24) {
        std::sort(keys.begin(), keys.end());
        return;
    }
    Key* first = keys.data();
    Key* last = first + keys.size();
    for (Key* i = first + 1; i < last; ++i) {
        const Key key = *i;
        Key* j = i;
        for (; j > first && key < j[-1]; --j) {
            *j = j[-1];
        }
        *j = key;
    }
}

} // namespace

WalkArcs::Mover::Mover(WalkArcs& owner, uint32_t forbidden, int32_t jumpHeight)
    : m_owner(&owner), m_forbidden(forbidden), m_jumpHeight(jumpHeight), m_slots(owner.m_nodes.size())
{
}

void WalkArcs::Mover::Grow(size_t nodeCount)
{
    if (m_slots.size() < nodeCount) {
        m_slots.resize(nodeCount);
    }
}

void WalkArcs::Mover::Make(uint32_t node)
{
    // The checks every search made of each edge before costing it, made once: they
    // depend on the edge and the mover only.
    PathRequest mover;
    mover.m_forbidden = m_forbidden;
    mover.m_jumpHeight = m_jumpHeight;
    const GraphNode& from = *m_owner->m_nodes[node];
    const auto begin = static_cast<uint32_t>(m_arcs.size());
    for (size_t i = 0; i < from.m_edges.size(); ++i) {
        const PathEdge& edge = from.m_edges[i];
        if ((edge.m_flags & m_forbidden) != 0) {
            // The builder lists flying moves last, so a forbidden one ends the node's list.
            if ((edge.m_flags & NavigationFlags::kAir) != 0) {
                break;
            }
            continue;
        }
        if (edge.m_type == kJumpUpEdge && std::abs(edge.m_to->m_tile.y - edge.m_from->m_tile.y) > m_jumpHeight) {
            continue;
        }
        // May number a stray node, which grows every mover's slots (this one's too).
        const uint32_t to = m_owner->IndexOf(edge.m_to);
        m_arcs.push_back({to, Path::GetEdgeCost(mover, edge), static_cast<uint32_t>(i)});
    }
    Slot& slot = m_slots[node];
    slot.begin = begin;
    slot.end = static_cast<uint32_t>(m_arcs.size());
    slot.edges = from.m_edges.data();
    slot.edgeCount = from.m_edges.size();
}

void WalkArcs::Sync(IGraphMap& map)
{
    m_collected.clear();
    map.CollectGraphs(m_collected);
    std::erase_if(m_collected, [](const Graph* graph) { return graph->GetNodes().empty(); });
    bool same = m_collected.size() == m_spans.size();
    for (size_t i = 0; same && i < m_collected.size(); ++i) {
        const Graph* graph = m_collected[i];
        const auto span =
            std::find_if(m_spans.begin(), m_spans.end(), [graph](const Span& s) { return s.graph == graph; });
        same = span != m_spans.end() && span->version == graph->GetVersion() &&
               span->first == graph->GetNodes().data() && span->count == graph->GetNodes().size();
    }
    if (same) {
        return;
    }

    // Node arrays never overlap, so ordering the graphs by their first node orders all
    // nodes by address.
    std::sort(m_collected.begin(), m_collected.end(), [](const Graph* a, const Graph* b) {
        return std::less<const GraphNode*>()(a->GetNodes().data(), b->GetNodes().data());
    });
    m_collected.erase(std::unique(m_collected.begin(), m_collected.end()), m_collected.end());
    m_spans.clear();
    m_nodes.clear();
    m_tiles.clear();
    m_strays.clear();
    m_movers.clear();
    for (Graph* graph : m_collected) {
        std::vector<GraphNode>& nodes = graph->GetNodes();
        m_spans.push_back(
            {graph, nodes.data(), nodes.size(), graph->GetVersion(), static_cast<uint32_t>(m_nodes.size())});
        for (GraphNode& node : nodes) {
            m_nodes.push_back(&node);
            m_tiles.push_back(node.m_tile);
        }
    }
}

WalkArcs::Mover& WalkArcs::GetMover(const PathRequest& request)
{
    ++m_useClock;
    for (Mover& mover : m_movers) {
        if (mover.Matches(request.m_forbidden, request.m_jumpHeight)) {
            mover.m_lastUse = m_useClock;
            return mover;
        }
    }
    if (m_movers.size() >= kMaxMovers) {
        m_movers.erase(std::min_element(m_movers.begin(), m_movers.end(),
                                        [](const Mover& a, const Mover& b) { return a.m_lastUse < b.m_lastUse; }));
    }
    Mover& mover = m_movers.emplace_back(*this, request.m_forbidden, request.m_jumpHeight);
    mover.m_lastUse = m_useClock;
    return mover;
}

uint32_t WalkArcs::IndexOf(const GraphNode* node)
{
    for (const Span& span : m_spans) {
        if (std::greater_equal<const GraphNode*>()(node, span.first) &&
            std::less<const GraphNode*>()(node, span.first + span.count)) {
            return span.offset + static_cast<uint32_t>(node - span.first);
        }
    }
    if (node == nullptr) {
        return kNoNode;
    }
    const auto found = m_strays.find(node);
    return found != m_strays.end() ? found->second : AddStray(const_cast<GraphNode*>(node));
}

uint32_t WalkArcs::AddStray(GraphNode* node)
{
    const auto index = static_cast<uint32_t>(m_nodes.size());
    m_strays.emplace(node, index);
    m_nodes.push_back(node);
    m_tiles.push_back(node->m_tile);
    for (Mover& mover : m_movers) {
        mover.Grow(m_nodes.size());
    }
    return index;
}

PathFinder::PathFinder(IGraphMap* graph)
    : m_graph(graph), m_arcsOwned(std::make_unique<WalkArcs>()), m_arcs(*m_arcsOwned)
{
}

PathFinder::~PathFinder() = default;

void PathFinder::Grow()
{
    const size_t count = m_arcs.GetNodeCount();
    if (m_state.size() < count) {
        m_state.resize(count, NodeState{0, 0.0f, kNoNode, 0});
    }
}

void PathFinder::BeginSearch()
{
    Grow();
    if (m_openMark >= UINT32_MAX - 2) {
        for (NodeState& state : m_state) {
            state.mark = 0;
        }
        m_openMark = 0;
    }
    // Marks of earlier searches fall below the new stamp: no pass over the nodes.
    m_openMark += 2;
    // Buckets before the current one were emptied as they were spent.
    for (uint32_t b = m_flyCurrent; b < m_flyBuckets.size() && b <= m_flyHighest; ++b) {
        m_flyBuckets[b].clear();
    }
    m_flyLate.clear();
    m_flyAt = 0;
    m_flyEntries = 0;
    for (std::vector<uint32_t>& bucket : m_buckets) {
        bucket.clear();
    }
    m_bucketCost = 0;
    m_bucketAt = 0;
    m_bucketEntries = 0;
}

PathCursor PathFinder::BackLinkOf(uint32_t node) const
{
    const NodeState& back = m_state[node];
    if (back.from == kNoNode) {
        return {};
    }
    return {&m_arcs.NodeAt(back.from)->m_edges, static_cast<int32_t>(back.edge)};
}

void PathFinder::PushAside(uint32_t bucket, uint64_t key)
{
    if (bucket <= m_flyCurrent) {
        m_flyLate.push_back(key);
        std::push_heap(m_flyLate.begin(), m_flyLate.end(), std::greater<uint64_t>());
        return;
    }
    m_flyBuckets.resize(bucket + 1);
    m_flyBuckets[bucket].push_back(key);
    ++m_flyEntries;
    m_flyHighest = std::max(m_flyHighest, bucket);
}

uint64_t PathFinder::TakeSmallerFront()
{
    const std::vector<uint64_t>& bucket = m_flyBuckets[m_flyCurrent];
    if (m_flyAt < bucket.size() && bucket[m_flyAt] < m_flyLate.front()) {
        return bucket[m_flyAt++];
    }
    std::pop_heap(m_flyLate.begin(), m_flyLate.end(), std::greater<uint64_t>());
    const uint64_t key = m_flyLate.back();
    m_flyLate.pop_back();
    return key;
}

bool PathFinder::NextFlyBucket()
{
    m_flyBuckets[m_flyCurrent].clear();
    m_flyAt = 0;
    if (m_flyEntries == 0) {
        return false;
    }
    do {
        ++m_flyCurrent;
    } while (m_flyBuckets[m_flyCurrent].empty());
    std::vector<uint64_t>& next = m_flyBuckets[m_flyCurrent];
    m_flyEntries -= next.size();
    SortBucket(next);
    return true;
}

void PathFinder::StartFlyer(float f)
{
    m_flyCurrent = FlyBucketOf(f);
    m_flyHighest = m_flyCurrent;
    if (m_flyCurrent >= m_flyBuckets.size()) {
        m_flyBuckets.resize(m_flyCurrent + 1);
    }
}

bool PathFinder::NextBucket()
{
    m_buckets[m_bucketCost & 3u].clear();
    m_bucketAt = 0;
    if (m_bucketEntries == 0) {
        return false;
    }
    // Steps cost 1 to 3, so nothing joins a bucket once the one before it is taken:
    // sorted now, it pops in the order of node addresses.
    ++m_bucketCost;
    std::vector<uint32_t>& next = m_buckets[m_bucketCost & 3u];
    if (next.size() > 1) {
        SortBucket(next);
    }
    return true;
}

void PathFinder::OpenStart(uint32_t start)
{
    m_state[start] = {m_openMark, 0.0f, kNoNode, 0};
}

template <bool Ground>
void PathFinder::PushNext(float f, uint32_t node)
{
    if constexpr (Ground) {
        PushBucket(f, node);
    } else {
        Push(f, node);
    }
}

template <bool Ground>
uint32_t PathFinder::PopNext()
{
    if constexpr (Ground) {
        return PopBucket();
    } else {
        return PopOpen();
    }
}

template <bool Ground, bool Tree, class Mover>
void PathFinder::Search(const PathRequest& request, uint32_t start, uint32_t goal, Mover& mover, PathTree* tree)
{
    // A tree has no goal and so no estimate; a ground mover's estimate is 0.
    const iVector2 goalTile = Tree ? iVector2() : m_arcs.TileAt(goal);
    const auto estimate = [&](uint32_t node) {
        return Ground || Tree ? 0.0f : Heuristic(m_arcs.TileAt(node), goalTile);
    };
    const uint32_t forbidden = request.m_forbidden;
    const float budget = request.m_budget;
    const uint32_t openMark = m_openMark;

    OpenStart(start);
    if constexpr (!Ground) {
        StartFlyer(0.0f + estimate(start));
    }
    PushNext<Ground>(0.0f + estimate(start), start);
    // Held by raw pointer so that the pushes in the loop do not make the compiler reload
    // it; only numbering a stray node grows the array.
    NodeState* states = m_state.data();
    for (uint32_t n = PopNext<Ground>(); n != kNoNode && (Tree || n != goal); n = PopNext<Ground>()) {
        states[n].mark = openMark + 1;
        const float gn = states[n].g;
        if constexpr (Tree) {
            tree->AddEntry(m_arcs.NodeAt(n), BackLinkOf(n), gn);
        }
        const WalkArcs::ArcRange arcs = mover.ArcsOf(n);
        if (m_state.size() < m_arcs.GetNodeCount()) [[unlikely]] {
            Grow();
            states = m_state.data();
        }
        // Making the arcs may have numbered a node, moving the list.
        GraphNode* const* nodes = m_arcs.GetNodes();
        for (const WalkArcs::Arc* arc = arcs.begin; arc != arcs.end; ++arc) {
            const uint32_t m = arc->to;
            NodeState& state = states[m];
            const uint32_t mark = state.mark;
            const bool open = mark == openMark;
            // An open node passed the flag check when it was reached; flags do not change
            // during a search.
            if (mark == openMark + 1 || (!open && (nodes[m]->m_dynamicFlags & forbidden) != 0)) {
                continue;
            }
            const float g = gn + arc->cost;
            // The tree keeps within the budget and takes only a strictly better way; the
            // path search cuts to the budget only when it walks back.
            const bool skip = Tree ? g > budget || (open && g >= state.g) : open && state.g <= g;
            if (skip) {
                continue;
            }
            state = {openMark, g, n, arc->edge};
            PushNext<Ground>(g + estimate(m), m);
        }
    }
}

void PathFinder::FindPath(const PathRequest& request, Path& out)
{
    GraphNode* startNode = m_graph->GetNode(request.m_start);
    GraphNode* goalNode = m_graph->GetNode(request.m_goal);
    if (startNode == nullptr || goalNode == nullptr) {
        return;
    }
    out.Clear();
    out.m_request = request;
    out.m_request.m_marker = 0;
    m_arcs.Sync(*m_graph);
    const uint32_t start = m_arcs.IndexOf(startNode);
    const uint32_t goal = m_arcs.IndexOf(goalNode);
    WalkArcs::Mover& mover = m_arcs.GetMover(request);
    BeginSearch();
    if (IsGroundMover(request)) {
        Search<true, false>(request, start, goal, mover, nullptr);
    } else {
        Search<false, false>(request, start, goal, mover, nullptr);
    }
    if (!IsSeen(goal)) {
        return;
    }
    // The goal was taken from the open set: back to the start, keeping the steps whose
    // end lies within the budget.
    for (uint32_t m = goal; m_state[m].from != kNoNode; m = m_state[m].from) {
        if (m_state[m].g <= request.m_budget) {
            out.AppendEdge(BackLinkOf(m));
        }
    }
}

PathTreePtr PathFinder::AcquireTree(const PathRequest& request)
{
    for (const PathTreePtr& pooled : m_treePool) {
        if (pooled.use_count() == 1) {
            pooled->Reset(request, m_graph);
            return pooled;
        }
    }
    auto tree = std::make_shared<PathTree>(request, m_graph);
    if (m_treePool.size() < kTreePoolSize) {
        m_treePool.push_back(tree);
    }
    return tree;
}

PathTreePtr PathFinder::BuildPathTree(const PathRequest& request)
{
    PathTreePtr tree = AcquireTree(request);
    GraphNode* startNode = m_graph->GetNode(request.m_start);
    if (startNode == nullptr) {
        return tree;
    }
    m_arcs.Sync(*m_graph);
    const uint32_t start = m_arcs.IndexOf(startNode);
    WalkArcs::Mover& mover = m_arcs.GetMover(request);
    BeginSearch();
    if (IsGroundMover(request)) {
        Search<true, true>(request, start, kNoNode, mover, tree.get());
    } else {
        Search<false, true>(request, start, kNoNode, mover, tree.get());
    }
    tree->Finish();
    return tree;
}

} // namespace zov
