/*
 * Turns the current actor's walk range and route into what the path display draws: reach tiles, a
 * walk line, a run line and an end marker. Update drives it: when the range is marked dirty it
 * rebuilds the reach tiles from the path tree, and when the range, the route or the target changed
 * it rebuilds the line over those tiles. Each reach tile carries a 3 by 3 lattice of sub-points
 * linked along its floor or slope strokes, and the line is a search through these links, tile by
 * tile from the goal back to the start. The reach tiles must therefore be current before a line is
 * built.
 */
#include "PathVisualizer.h"

#include "ActionRoam.h"
#include "ActionWalk.h"
#include "Actor.h"
#include "AssetHandler.h"
#include "GameContext.h"
#include "HudArt.h"
#include "IColorTextureOverlay.h"
#include "SpriteManager.h"
#include "TileMap.h"
#include "TileSize.h"
#include "WorldState.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace zov {

namespace {

constexpr const char* kNoShootSprite = "path_marker_running_main";
constexpr const char* kAimHandleSprite = "aim_gizmo";

// The stroke of each shape, left to right.
using Stroke = std::array<PathVisualizer::SubPoint, 3>;
// Each point is {column, row} on the tile's 3 by 3 lattice; row 2 lies at the larger y. The floor
// runs along row 2, and the slopes cross at {1, 1}.
constexpr Stroke kFloorStroke = {{{0, 2}, {1, 2}, {2, 2}}};
constexpr Stroke kRisingStroke = {{{0, 2}, {1, 1}, {2, 0}}};
constexpr Stroke kFallingStroke = {{{0, 0}, {1, 1}, {2, 2}}};

constexpr int32_t SubPointIndex(PathVisualizer::SubPoint point)
{
    // Maps the lattice to 0..8, so a tile's sub-points fit nine bits of a mask: {2, 0} becomes 6
    // and {1, 2} becomes 5. SubPointAt is the inverse.
    return point.column * 3 + point.row;
}

constexpr PathVisualizer::SubPoint SubPointAt(int32_t index)
{
    return {index / 3, index % 3};
}

bool IsOnLattice(PathVisualizer::SubPoint point)
{
    return point.column >= 0 && point.column <= 2 && point.row >= 0 && point.row <= 2;
}

int32_t Sign(int32_t value)
{
    // Gives -1, 0 or 1. Callers add 1 to turn a direction into a lattice column: 0 left, 1 middle,
    // 2 right.
    return (value > 0) - (value < 0);
}

uint64_t TileKey(const iVector2& tile)
{
    // The casts to 32 bits keep a negative y from spreading its sign over x: tile (1, -1) gives
    // 0x00000001FFFFFFFF.
    return uint64_t(uint32_t(tile.x)) << 32 | uint32_t(tile.y);
}

bool AddUniquePoint(std::vector<PathPoint>& list, const PathPoint& point)
{
    // Only the last point is compared, so neighbouring tiles do not double the point on their
    // shared edge, while a line may still come back to an earlier place.
    if (!list.empty() && list.back().x == point.x && list.back().y == point.y) {
        return false;
    }
    list.push_back(point);
    return true;
}

} // namespace

uint64_t PathVisualizer::TileKeyHash::operator()(uint64_t key) const
{
    // The identity would put every column of a row in one run.
    key ^= key >> 33;
    // Shift-xor and multiplication by an odd number can both be undone in 64 bits, so different
    // keys keep different hashes.
    key *= 0xff51afd7ed558ccdull;
    key ^= key >> 33;
    return key;
}

const std::vector<std::pair<uint32_t, const char*>>& PathVisualizer::GetMarkerTable()
{
    // The keys are a marker kind, with the run flag added for the running variant. The forbidden
    // marker has no running variant.
    static const std::vector<std::pair<uint32_t, const char*>> table = {
        {PathMarker_Forbidden, "path_marker_forbidden_main"},
        {PathMarker_Plain, "path_marker_main"},
        {PathMarker_Cover, "path_cover_main"},
        {PathMarker_Interaction, "path_interaction_main"},
        {PathMarker_Melee, "path_melee_main"},
        {PathMarker_Plain | PathMarker_Run, "path_marker_run"},
        {PathMarker_Cover | PathMarker_Run, "path_cover_run"},
        {PathMarker_Interaction | PathMarker_Run, "path_interaction_run"},
        {PathMarker_Melee | PathMarker_Run, "path_melee_run"},
    };
    return table;
}

PathVisualizer::PathVisualizer(AssetHandler* handler, WorldState& world) : m_handler(handler), m_world(world)
{
    // Connected before the handler is tested, so a display without assets still hears of range
    // changes.
    m_connections.push_back(world.MoveRangeChanged.Connect(this, &PathVisualizer::OnPathTreeChanged));
    if (handler == nullptr) {
        return;
    }
    // Without the widget kit the display draws its lines and boxes but no sprites.
    m_uiSprites = handler->GetSpriteSet(kHudSpriteSet);
    if (const std::shared_ptr<SpriteManager>& sprites = m_uiSprites) {
        for (const auto& [key, name] : GetMarkerTable()) {
            // A sprite that cannot be made is left out of the map, so a lookup has to expect a
            // missing key, as the roaming branch of Update does.
            if (SpritePtr sprite = sprites->CreateSprite(name)) {
                sprite->Rewind();
                m_markerSprites.emplace(key, std::move(sprite));
            }
        }
        m_noShootIcon = sprites->CreateSprite(kNoShootSprite);
        if (m_noShootIcon) {
            m_noShootIcon->Rewind();
        }
        if (sprites->HasSprite(kAimHandleSprite)) {
            m_aimHandle = sprites->CreateSprite(kAimHandleSprite);
        }
    }
    // Taken from the loaded textures only: the in-game asset set loads them.
    const std::pair<Texture*, const char*> textures[] = {
        {&m_lineActiveWalk, "Textures/Path/line_active_walk"},
        {&m_lineActiveRun, "Textures/Path/line_active_run"},
        {&m_linePassiveWalk, "Textures/Path/line_passive_walk"},
        {&m_linePassiveRun, "Textures/Path/line_passive_run"},
        {&m_lineOverlayActive, "Textures/Path/line_overlay_active"},
        {&m_lineOverlayPassive, "Textures/Path/line_overlay_passive"},
        {&m_boxActionCorner, "Textures/Path/box_action_corner"},
        {&m_boxSprintCorner, "Textures/Path/box_sprint_corner"},
        {&m_boxAction, "Textures/Path/box_action"},
        {&m_boxSprint, "Textures/Path/box_sprint"},
    };
    // The table holds pointers to the members, so the loop writes each found texture straight into
    // its field.
    for (const auto& [texture, name] : textures) {
        *texture = handler->FindTexture(const_string_range(std::string_view(name)));
    }
}

PathVisualizer::~PathVisualizer() = default;

Actor* PathVisualizer::GetCurrentActor() const
{
    Actor* actor = m_world.GetCurrentActor();
    // An actor whose removal has begun counts as no actor, so callers need only the null test.
    return actor != nullptr && actor->GetRemovalState() == 0 ? actor : nullptr;
}

const PathTree::Entry* PathVisualizer::FindTreeEntry(const iVector2& tile) const
{
    const PathTree* tree = m_world.m_walkRange.get();
    if (tree == nullptr) {
        return nullptr;
    }
    // Several tile maps may have a node at the same coordinates; the first one whose node is in
    // the tree wins.
    for (const auto& [id, entity] : m_world.GetRegistry().GetView(EntityType::TileMap)) {
        GraphNode* node = static_cast<TileMap&>(*entity).GetNodeAt(tile);
        if (const PathTree::Entry* entry = node != nullptr ? tree->FindEntry(node) : nullptr) {
            return entry;
        }
    }
    return nullptr;
}

void PathVisualizer::Update(float dt)
{
    // Written as a negation so that a NaN step is refused along with zero and negative ones.
    if (!(dt > 0.0f)) {
        return;
    }
    m_time += dt;
    // These two run ahead of the early returns below, so they advance in every game state and
    // without an actor.
    UpdateZoneSlots(dt);
    UpdateAimHandle(dt);

    Actor* actor = GetCurrentActor();
    const GameContext* context = m_world.GetContext();
    if (context != nullptr && context->GetState() == GameState::Roaming) {
        // The roaming render draws whatever marker there is, so it goes with the route it
        // marks: also when the walker is gone or between two nodes, and when the marker
        // was left from the tactics view.
        const auto* roam = actor != nullptr ? dynamic_cast<const ActionRoam*>(actor->m_currentAction.get()) : nullptr;
        if (roam == nullptr || roam->m_path.m_nodes.empty() || roam->m_path.m_nodes.front().m_node == nullptr) {
            m_endMarker.reset();
            return;
        }
        const auto plain = m_markerSprites.find(PathMarker_Plain);
        if (plain == m_markerSprites.end()) {
            m_endMarker.reset();
            return;
        }
        // The frame is chosen only when the marker changes hands; the position below is set on
        // every update, since the destination can change.
        if (m_endMarker != plain->second) {
            m_endMarker = plain->second;
            m_endMarker->ShowFrame("active");
        }
        // The front node is the destination, because the list runs from the goal back.
        m_endMarker->position = GetMarkerPosition(roam->m_path.m_nodes.front().m_node->m_tile);
        m_endMarker->Update(dt);
        return;
    }
    // Returning here leaves m_dirty as it is, so a pending rebuild is made up for once the actor
    // stands on a node again.
    if (actor == nullptr || actor->m_currentNode == nullptr) {
        return;
    }

    const PathTree* tree = m_world.m_walkRange.get();
    if (tree == nullptr || m_world.GetCurrentFaction() != m_world.GetPlayerFaction()) {
        m_startRun = false;
        m_goalRun = false;
        return;
    }
    // Stands in when the actor is not walking. A walk that has ended then differs from the cached
    // path, and the rebuild clears its line.
    static const Path kNoPath;
    const auto* walk = dynamic_cast<const ActionWalk*>(actor->m_currentAction.get());
    const Path& path = walk != nullptr ? walk->GetPath() : kNoPath;
    const uint32_t target = walk != nullptr ? walk->GetInteractTargetId() : 0;

    bool rebuild = m_dirty;
    if (m_dirty) {
        m_cachedPath.Clear();
        // Must come before BuildPathLine, which reads shapes, run flags and arrival kinds from the
        // reach tiles.
        RebuildReachArea();
        // When the start has no entry in the tree, m_startRun keeps its former value.
        if (const PathTree::Entry* start = FindTreeEntry(tree->GetRequest().m_start)) {
            m_startRun = (start->m_rangeFlags & kEntryRun) != 0;
        }
    } else {
        const auto sameNode = [](const PathNode& a, const PathNode& b) { return a.m_node == b.m_node; };
        // This form of std::equal also compares the lengths, so a route that grew or shrank counts
        // as changed. Nodes are compared by identity alone.
        rebuild = target != m_cachedTarget || !std::equal(path.m_nodes.begin(), path.m_nodes.end(),
                                                          m_cachedPath.m_nodes.begin(), m_cachedPath.m_nodes.end(),
                                                          sameNode);
    }
    if (rebuild) {
        m_dirty = false;
        m_cachedTarget = target;
        m_cachedPath = path;
        ClearLine();
        if (!path.m_nodes.empty()) {
            // The node list runs from the destination back; the line wants start first.
            m_lineTiles.clear();
            // The start tile is added by hand and the nodes follow in reverse: start A with nodes
            // D, C, B gives A, B, C, D.
            m_lineTiles.push_back(tree->GetRequest().m_start);
            for (auto node = path.m_nodes.rbegin(); node != path.m_nodes.rend(); ++node) {
                if (node->m_node != nullptr) {
                    m_lineTiles.push_back(node->m_node->m_tile);
                }
            }
            BuildPathLine(m_lineTiles);
        }
        // The start's flag is the fallback when there is no route or its goal has no entry in the
        // tree.
        m_goalRun = m_startRun;
        const PathTree::Entry* goal = nullptr;
        if (!path.m_nodes.empty() && path.m_nodes.front().m_node != nullptr) {
            goal = tree->FindEntry(path.m_nodes.front().m_node);
            if (goal != nullptr) {
                m_goalRun = (goal->m_rangeFlags & kEntryRun) != 0;
            }
        }
        // Also called for an empty path, with a null goal, so that both can follow a route that
        // has gone.
        UpdateEndMarker(path, target, goal);
        UpdateNoShootIcon(*actor, path, goal);
    }
    if (m_endMarker) {
        m_endMarker->Update(dt);
    }
    UpdateNoShootPulse(dt);
}

void PathVisualizer::RebuildReachArea()
{
    // The containers are emptied before the tree is tested, so losing the range also clears the
    // area.
    m_reachTiles.clear();
    m_reachIndex.clear();
    m_walkBoxes.clear();
    m_sprintBoxes.clear();
    const PathTree* tree = m_world.m_walkRange.get();
    if (tree == nullptr) {
        return;
    }
    AddReachTile(tree->GetRequest().m_start);
    for (const PathTree::Entry& entry : tree->GetEntries()) {
        if (entry.m_node != nullptr) {
            AddReachTile(entry.m_node->m_tile);
        }
    }
}

void PathVisualizer::AddReachTile(const iVector2& tile)
{
    // The caller must have checked that there is a walk range; it is dereferenced here without a
    // test.
    const PathTree& tree = *m_world.m_walkRange;
    for (const auto& [id, entity] : m_world.GetRegistry().GetView(EntityType::TileMap)) {
        GraphNode* node = static_cast<TileMap&>(*entity).GetNodeAt(tile);
        const PathTree::Entry* entry = node != nullptr ? tree.FindEntry(node) : nullptr;
        if (entry == nullptr || (entry->m_rangeFlags & kEntryHidden) != 0) {
            continue;
        }
        // An entry without a usable back link, such as one no edge leads to, gets arrival kind 0
        // and no previous tile.
        const bool arrived = entry->m_backLink.IsValid() && entry->m_backLink.m_index >= 0;
        const uint32_t shape = node->m_kind & (kShapeFloor | kShapeRising | kShapeFalling);
        // A node with no shape bit gets no reach tile, but its box targets are still collected
        // below.
        if (shape != 0) {
            ReachTile& reach = FindOrAddReachTile(tile);
            // When maps overlap on a tile, the later node overwrites these fields, while the
            // strokes added below accumulate.
            reach.run = (entry->m_rangeFlags & kEntryRun) != 0;
            reach.nodeShape = shape;
            reach.arrivalKind = arrived ? entry->m_backLink.GetEdge().m_type : 0;
            reach.previousTile.reset();
            if (arrived && entry->m_backLink.GetEdge().m_from != nullptr) {
                reach.previousTile = entry->m_backLink.GetEdge().m_from->m_tile;
            }
            for (const auto& [bit, stroke] : {std::pair{kShapeFloor, kFloorStroke}, std::pair{kShapeRising, kRisingStroke},
                                              std::pair{kShapeFalling, kFallingStroke}}) {
                if ((shape & bit) != 0) {
                    AddTileStroke(reach, stroke);
                }
            }
        }
        CollectBoxTargets(*entry);
    }
}

PathVisualizer::ReachTile& PathVisualizer::FindOrAddReachTile(const iVector2& tile)
{
    // Indexing inserts a zero for an unknown key, which marks it as new. The first tile is stored
    // as 1 and read back from m_reachTiles[0].
    uint32_t& index = m_reachIndex[TileKey(tile)];
    if (index == 0) {
        // Indices are stored one up, so a fresh entry reads 0.
        m_reachTiles.emplace_back().tile = tile;
        index = static_cast<uint32_t>(m_reachTiles.size());
    }
    return m_reachTiles[index - 1];
}

const PathVisualizer::ReachTile* PathVisualizer::FindReachTile(const iVector2& tile) const
{
    uint32_t index = 0;
    // TryGet inserts nothing, so asking for an unknown tile gives null and leaves the index
    // unchanged.
    return m_reachIndex.TryGet(TileKey(tile), index) ? &m_reachTiles[index - 1] : nullptr;
}

void PathVisualizer::AddTileStroke(ReachTile& reach, const Stroke& stroke)
{
    // Links each point to its neighbours on the stroke in both directions. The floor uses indices
    // 2, 5 and 8, so links[5] gets bits 2 and 8. Because bits are only added, strokes that share a
    // point become connected there.
    for (size_t i = 0; i < stroke.size(); ++i) {
        const int32_t at = SubPointIndex(stroke[i]);
        reach.subPoints |= uint16_t(1u << at);
        if (i > 0) {
            reach.links[size_t(at)] |= uint16_t(1u << SubPointIndex(stroke[i - 1]));
        }
        if (i + 1 < stroke.size()) {
            reach.links[size_t(at)] |= uint16_t(1u << SubPointIndex(stroke[i + 1]));
        }
    }
}

PathPoint PathVisualizer::PointOf(const iVector2& tile, SubPoint point)
{
    // Sub-points lie half a tile apart: column 1 of tile x = 3 is at 3.5 tile widths, and column 2
    // is at 4, the left edge of the next tile.
    return PathPoint{kTileWidth * float(tile.x) + kTileWidth / 2.0f * float(point.column),
                     kTileHeight * float(tile.y) + kTileHeight / 2.0f * float(point.row), 0xFFFFFFFFu};
}

PathVisualizer::SubPoint PathVisualizer::GetFacingSubPoint(uint32_t shape, const iVector2& from, const iVector2& to)
{
    // Picks the sub-point of the tile at from that faces to. Towards the same or a larger y the
    // floor is preferred; towards a smaller y the slopes are. From (4, 3) to (5, 2), a tile with
    // both floor and rising bits gives c = 2 and the slope's end {2, 0}; towards (5, 3) it gives
    // the floor's end {2, 2}.
    const int32_t c = Sign(to.x - from.x) + 1;
    if (from.y <= to.y) {
        if ((shape & kShapeFloor) != 0) {
            return {c, 2};
        }
        if ((shape & kShapeFalling) != 0) {
            return {c, c};
        }
        return {c, c != 2 ? 2 : 0};
    }
    if ((shape & kShapeFalling) != 0) {
        return {c, c};
    }
    if ((shape & kShapeRising) != 0) {
        return {c, c != 2 ? 2 : 0};
    }
    return {c, 2};
}

PathVisualizer::SubPoint PathVisualizer::GetDepartureSubPoint(const ReachTile& reach, const iVector2& own,
                                                              const iVector2& other)
{
    // Finds where the line leaves a tile towards the one before it on the route. Kinds 1 and 3 use
    // the middle column whatever the direction. On a tile with both floor and slope, kind 1 takes
    // the floor point {1, 2} and kind 3 the slope point {1, 1}.
    if (reach.arrivalKind == 1) {
        return {1, (reach.nodeShape & kShapeFloor) != 0 ? 2 : 1};
    }
    if (reach.arrivalKind == 3) {
        return {1, (reach.nodeShape & (kShapeRising | kShapeFalling)) != 0 ? 1 : 2};
    }
    return GetFacingSubPoint(reach.nodeShape, own, other);
}

PathVisualizer::SubPoint PathVisualizer::GetArrivalSubPoint(const ReachTile& reach, uint32_t previousShape,
                                                            const iVector2& own, const iVector2& previous)
{
    // The result lies on the previous tile, while the kind is read from the later one, since the
    // tile arrived at stores how it was reached.
    if (reach.arrivalKind == 4) {
        return {1, (previousShape & kShapeFloor) != 0 ? 2 : 1};
    }
    return GetFacingSubPoint(previousShape, previous, own);
}

void PathVisualizer::AppendWholeStroke(const ReachTile& reach, std::vector<PathPoint>& list)
{
    // One stroke is taken even when the tile has several: floor first, then falling, and rising
    // for whatever is left.
    const Stroke& stroke = (reach.nodeShape & kShapeFloor) != 0     ? kFloorStroke
                           : (reach.nodeShape & kShapeFalling) != 0 ? kFallingStroke
                                                                    : kRisingStroke;
    for (const SubPoint& point : stroke) {
        list.push_back(PointOf(reach.tile, point));
    }
}

bool PathVisualizer::FindSubPointRoute(const ReachTile& reach, SubPoint from, SubPoint to,
                                       std::vector<SubPoint>& route)
{
    route.clear();
    // The search can only begin on a point that a stroke covers. The goal just has to be on the
    // lattice; if no link leads there, the search ends with false.
    if (!IsOnLattice(from) || !IsOnLattice(to) || (reach.subPoints & (1u << SubPointIndex(from))) == 0) {
        return false;
    }
    // The open set is a bit set taken lowest bit first: by column, then row. Taking it
    // in any order that depends on where the nodes live gives another line per run.
    std::array<int8_t, 9> parent;
    parent.fill(-1);
    uint32_t open = 1u << SubPointIndex(from);
    uint32_t visited = 0;
    const int32_t goal = SubPointIndex(to);
    while (open != 0) {
        const int32_t at = std::countr_zero(open);
        open &= ~(1u << at);
        if (at == goal) {
            // Follows the parents from the goal until the -1 of the first point, hence the
            // reversal. With all three strokes, going from 2 to 8 takes point 4 before 5, so the
            // route is 2, 4, 8, through the tile's centre.
            for (int32_t step = at; step >= 0; step = parent[size_t(step)]) {
                route.push_back(SubPointAt(step));
            }
            std::reverse(route.begin(), route.end());
            return true;
        }
        visited |= 1u << at;
        // Points already open or visited are left out, so each point gets its parent once and the
        // walk back cannot loop.
        const uint32_t fresh = reach.links[size_t(at)] & ~visited & ~open;
        for (uint32_t bits = fresh; bits != 0; bits &= bits - 1) {
            parent[size_t(std::countr_zero(bits))] = int8_t(at);
        }
        open |= fresh;
    }
    return false;
}

void PathVisualizer::AppendTileRoute(const ReachTile& reach, SubPoint goalSide, SubPoint startSide, bool nextRun)
{
    // Without a route the tile adds nothing, not even the joining point below.
    if (!FindSubPointRoute(reach, goalSide, startSide, m_route)) {
        return;
    }
    std::vector<PathPoint>& list = reach.run ? m_runLine : m_walkLine;
    for (const SubPoint& point : m_route) {
        AddUniquePoint(list, PointOf(reach.tile, point));
    }
    // The run line ends where the walk line begins.
    if (!reach.run && nextRun) {
        AddUniquePoint(m_runLine, PointOf(reach.tile, goalSide));
    }
}

void PathVisualizer::ClearLine()
{
    m_walkLine.clear();
    m_runLine.clear();
    m_startStroke.clear();
    m_goalStroke.clear();
}

void PathVisualizer::BuildPathLine(const std::vector<iVector2>& tiles)
{
    // Cleared ahead of the length test, so a route of fewer than two tiles leaves no old line
    // behind.
    ClearLine();
    const size_t n = tiles.size();
    if (n < 2) {
        return;
    }
    // Tiles off the reach area join it bare, as the strokes of nothing.
    for (const iVector2& tile : tiles) {
        // All tiles are added before the references below are taken, because adding one may move
        // the stored elements. It also guarantees that reachOf finds each tile.
        FindOrAddReachTile(tile);
    }
    const auto reachOf = [this](const iVector2& tile) -> const ReachTile& { return *FindReachTile(tile); };

    const ReachTile& destination = reachOf(tiles[n - 1]);
    SubPoint goalSide;
    if (destination.arrivalKind == 1 || destination.arrivalKind == 3) {
        goalSide = {1, (destination.nodeShape & kShapeFloor) != 0 ? 2 : 1};
        AppendWholeStroke(destination, m_goalStroke);
    } else {
        // The line is carried on to the far side of the last tile: arriving from x = 4 at x = 5
        // gives c = 2, and on a floor the goal side is {2, 2}.
        const int32_t c = Sign(tiles[n - 1].x - tiles[n - 2].x) + 1;
        const uint32_t shape = destination.nodeShape;
        goalSide = {c, (shape & kShapeFloor) != 0 ? 2 : (shape & kShapeFalling) != 0 ? c : (c != 2 ? 2 : 0)};
    }
    bool nextRun = false;
    // Goes back from the goal, with k from n - 2 down to 0. For three floor tiles at x = 3, 4 and
    // 5 with arrival kind 0, the line runs from 6 tile widths down to 4 here, and the start tile
    // brings it to 3 after the loop.
    for (size_t k = n - 1; k-- > 0;) {
        const ReachTile& a = reachOf(tiles[k + 1]);
        const ReachTile& b = reachOf(tiles[k]);
        const SubPoint startSide = GetDepartureSubPoint(a, tiles[k + 1], tiles[k]);
        AppendTileRoute(a, goalSide, startSide, nextRun);
        // Updated only after the tile's route is appended, because that call needs the flag of the
        // tile nearer the goal.
        nextRun = a.run;
        goalSide = GetArrivalSubPoint(a, b.nodeShape, tiles[k + 1], tiles[k]);
    }
    const ReachTile& start = reachOf(tiles[0]);
    const ReachTile& second = reachOf(tiles[1]);
    // The start has no tile before it, so the direction from the second tile to the start is
    // reused. That picks the start's far side, and the line crosses the whole tile.
    AppendTileRoute(start, goalSide, GetDepartureSubPoint(start, tiles[1], tiles[0]), nextRun);
    if (second.arrivalKind == 1 || second.arrivalKind == 4) {
        AppendWholeStroke(start, m_startStroke);
    }
}

} // namespace zov
