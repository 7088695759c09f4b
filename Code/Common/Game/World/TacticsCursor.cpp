/*
 * Moves a tile cursor by key steps or by the pointer, and picks the tile that a directional step
 * lands on. Activate must come before HandleInput in a step, because HandleInput uses up the
 * activation and switches the cursor off when there was none. HandleInput then sends a key step to
 * Step or, without one, leaves the cursor to HandlePointer; both write the target tile, the shown
 * tile and the position together. Outside free movement a step goes through FindNextTile, which
 * first follows the graph edges of the move range and falls back to scoring scattered tiles by
 * direction and distance. The free functions at the end read the four move actions and keep one
 * snapshot of the held direction.
 */
#include "TacticsCursor.h"

#include "ActorActionSimulator.h"
#include "Actor.h"
#include "ActorDefinition.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "Graph.h"
#include "MenuDefinition.h"
#include "PathTree.h"
#include "ScreenTable.h"
#include "SettingsHandler.h"
#include "TileMap.h"
#include "UserInput.h"
#include "WorldState.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zov {

namespace {

// Range flag of a tile the walk does not stop on.
constexpr uint32_t kCursorNotWalkTarget = 2;
// Edge flag bits that close an edge to the cursor (doors).
constexpr uint32_t kCursorClosedEdgeFlags = 3;
// Node kinds an actor can stand on.
constexpr uint32_t kCursorStandKinds = 0x1c;
// Caps the edges FindPathStep examines: a start node with more is not walked at all, and the work
// list stops growing at this size.
constexpr size_t kCursorMaxPathStepEdges = 50;

iVector2 g_heldMoveSnapshot{0, 0};

// Opposite keys cancel out: left and right together give x = 0. Y grows downwards, so up alone
// gives {0, -1}.
iVector2 CursorDirection(bool left, bool right, bool up, bool down)
{
    return {int32_t(right) - int32_t(left), int32_t(down) - int32_t(up)};
}

int32_t CursorSign(int32_t value)
{
    return (value > 0) - (value < 0);
}

uint32_t CursorRangeFlags(const PathTree::Entry& entry)
{
    return entry.m_rangeFlags;
}

// The tile-weighted distance with a penalty for going off the pressed axis.
float CursorScore(const iVector2& delta, const fpVector2& d)
{
    // For a step right, the tile {1, 0} scores 0 + 90 = 90, the diagonal {1, 1} scores 60 + 108 =
    // 168 and {2, 0} scores 180. A near diagonal thus beats a straight tile two columns away.
    // Lower is better.
    const float a = 90.0f * float(delta.x);
    const float b = 60.0f * float(delta.y);
    return std::sqrt((b * d.x) * (b * d.x) + (a * d.y) * (a * d.y)) + std::sqrt(a * a + b * b);
}

bool CursorActorCanFly(const Actor& actor)
{
    return actor.GetActorDefinition().m_isFlying;
}

// Mid-walk: the current action is a walk that still has a path or a use target ahead.
bool CursorActorIsWalking(const Actor& actor)
{
    return ActorActionSimulator::HasPlannedWalk(actor);
}

bool CursorMouseControlEnabled()
{
    const SettingsHandler* settings = SettingsHandler::TryGet();
    // Without a settings store the cursor keeps the setting's default, which is on.
    if (settings == nullptr || !settings->HasKey("TacticsCursor.MouseControl")) {
        return true;
    }
    return settings->GetBool("TacticsCursor.MouseControl");
}

} // namespace

TacticsCursor::TacticsCursor(WorldState* world) : m_world(world) {}

fpVector2 TacticsCursor::GetTileCentre(const iVector2& tile)
{
    return {(float(tile.x) + 0.5f) * kTileWidth, (float(tile.y) + 0.5f) * kTileHeight};
}

void TacticsCursor::Tick(const FrameTime& time)
{
    // The held flag lasts for one tick, so whoever wants to keep the pointer off the cursor has to
    // set it again after this call.
    m_held = false;
    if (m_stepDelay > 0.0f) {
        m_stepDelay -= time.m_step;
    }
}

void TacticsCursor::Activate(uint32_t mode)
{
    m_mode = mode;
    // The walk mode 60 is 4 + 8 + 16 + 32: it leaves free movement off, turns list mode off and
    // sets m_modeFlag4. List mode is simply the absence of kModePathTree.
    m_freeMovement = (mode & kModeFree) != 0;
    m_listMode = (mode & kModePathTree) == 0;
    m_modeFlag4 = (mode & kModeFlag4) != 0;
    if (!m_active) {
        const Actor* actor = m_world->GetCurrentActor();
        // Centring happens only on the change from inactive to active and only for a different
        // actor, so a cursor that was switched off for a while returns to the tile the player had
        // chosen.
        if (actor != nullptr && actor->GetRemovalState() == 0 && actor->m_id != m_centredActor) {
            m_centredActor = actor->m_id;
            if (actor->m_currentNode != nullptr) {
                m_targetTile = actor->m_currentNode->m_tile;
                m_position = GetTileCentre(m_targetTile);
            } else {
                // An actor without a current node has no tile to snap to, so the cursor takes its
                // exact position and derives the tile from that.
                m_position = actor->m_physics.GetPosition();
                m_targetTile = TileAt(m_position);
            }
            m_currentTile = m_targetTile;
        }
    }
    m_active = true;
    m_activatedThisStep = true;
}

void TacticsCursor::Reset()
{
    m_active = false;
    m_activatedThisStep = false;
    m_atTarget = false;
    m_freeMovement = false;
    m_modeFlag4 = false;
    m_held = false;
    m_listMode = true;
    m_highlightTiles.clear();
    // Without this the next Activate would take the same actor as already centred and leave the
    // cursor on its old tile.
    m_centredActor = 0;
}

void TacticsCursor::SetHighlightTiles(const std::vector<iVector2>& tiles)
{
    m_highlightTiles = tiles;
}

bool TacticsCursor::HandleInput(UserInput& input)
{
    // The simulator calls this first in its input pass, so "activated this step" tells
    // whether the last pass's action kept the cursor on, and the moves and click below
    // are what every handler of this pass sees.
    if (!m_activatedThisStep) {
        // Switching off here leaves the target tile and m_centredActor alone, which is what lets a
        // later activation for the same actor resume in place.
        m_active = false;
        m_clicked = false;
        return false;
    }
    m_activatedThisStep = false;
    m_clicked = false;
    if (!m_active) {
        return false;
    }

    // Letting go of the move keys drops any remaining delay, so the next press steps at once.
    if (GetMoveDirectionHeld(input) == iVector2{0, 0}) {
        m_stepDelay = 0.0f;
    }
    // The press is only peeked at, and before the repeat query, which consumes the actions. Both
    // are needed to tell a fresh press from an auto-repeat.
    iVector2 pressed = GetMoveDirectionPressed(input);
    iVector2 step = GetMoveDirectionRepeat(input);
    // Horizontal wins over vertical.
    if (step.x != 0) {
        step.y = 0;
    }
    if (step == iVector2{0, 0}) {
        HandlePointer(input);
        return false;
    }
    // Reduces a diagonal press in the same way as the step, or the two would differ and a fresh
    // press would pass for a repeat. Left and up together give {-1, 0} for both.
    if (pressed.x != 0 && pressed.y != 0) {
        pressed.y = 0;
    }
    if (m_stepDelay <= 0.0f) {
        // A step that differs from the press is an auto-repeat.
        Step(step, step != pressed);
    }
    // Keys take the cursor over even when the delay held the step back; the pointer gets it again
    // once it is active in a step without a key step.
    m_pointerDriven = 0;
    return false;
}

void TacticsCursor::HandlePointer(UserInput& input)
{
    // The pointer is ignored while the cursor is held, when the mode or the setting forbids it,
    // and when it is on a screen other than index 0.
    if (m_held || (m_mode & kModeNoPointer) != 0 || !CursorMouseControlEnabled() || GetPointerScreenIndex() != 0) {
        return;
    }
    const PointerState& pointer = input.GetPointerState();
    const bool moved = pointer.IsActive();
    if (moved && m_pointerDriven == 0) {
        m_pointerDriven = 1;
    }
    if (m_pointerDriven == 0 || !moved) {
        return;
    }
    // With tap-to-confirm, hovering must not move the cursor: only a pointer that is down or has
    // just tapped does.
    if (GetDefaultMenuDefinition().m_tapToConfirmMove && !pointer.IsDown() && !pointer.IsTap()) {
        return;
    }
    // Unlike a key step, the pointer keeps its exact world position here instead of the tile's
    // centre.
    m_position = m_world->m_tacticsCamera.m_view.ScreenToWorld(pointer.GetPosition());
    m_targetTile = TileAt(m_position);
    // Like a key step, the shown tile follows.
    m_currentTile = m_targetTile;
    m_clicked = pointer.IsTap();
}

void TacticsCursor::Step(const iVector2& direction, bool repeated)
{
    // Free movement checks neither the map nor the move range, so the target may be a tile without
    // a node.
    if (m_freeMovement) {
        m_targetTile += direction;
    } else {
        m_targetTile = FindNextTile(direction, repeated);
    }
    m_currentTile = m_targetTile;
    m_position = GetTileCentre(m_targetTile);
}

iVector2 TacticsCursor::FindNextTile(const iVector2& direction, bool repeated) const
{
    // Returning the current target means "no move"; Step then only snaps the position back to the
    // tile's centre.
    const Actor* actor = m_world->GetCurrentActor();
    if (actor == nullptr || actor->GetRemovalState() != 0) {
        return m_targetTile;
    }
    const fpVector2 d{float(direction.x), float(direction.y)};
    const iVector2 actorTile = actor->GetTile();
    const PathTree* tree = m_world->m_walkRange.get();
    float bestScore = std::numeric_limits<float>::max();
    iVector2 result = m_targetTile;

    // In path mode a target inside the move range is left along graph edges. A target outside it
    // jumps back to the actor's tile, unless the actor is walking, when the wider search below
    // starts from the target.
    if (!m_listMode) {
        if (tree != nullptr && tree->IsReached(m_targetTile)) {
            FindPathStep(direction, *tree, *actor, bestScore, result);
        } else if (!CursorActorIsWalking(*actor)) {
            result = actorTile;
        }
        // A held key stops where the edges end; only a fresh press may jump to an unconnected tile
        // through the search below.
        if (repeated) {
            return result;
        }
    }

    std::vector<iVector2> candidates;
    if (m_listMode) {
        // In path mode the list stays empty once the edge walk or the jump to the actor has
        // changed the tile, so the passes below cannot replace that result.
        candidates = m_highlightTiles;
    } else if (result == m_targetTile) {
        if (tree != nullptr) {
            candidates.reserve(tree->GetEntries().size() + m_highlightTiles.size());
            for (const PathTree::Entry& entry : tree->GetEntries()) {
                candidates.push_back(entry.m_node->m_tile);
            }
        }
        candidates.insert(candidates.end(), m_highlightTiles.begin(), m_highlightTiles.end());
    }

    struct SearchPass
    {
        // The threshold is the cosine of the angle between the pressed direction and the
        // candidate, and must be exceeded: 0.5 admits less than 60 degrees to either side, 0.0 the
        // whole half-plane ahead.
        float threshold;
        int32_t maxDx; // -1: no limit
        int32_t maxDy;
    };
    const bool vertical = direction.x == 0;
    SearchPass passes[2] = {{0.5f, -1, -1}, {0.0f, -1, -1}};
    int passCount = 1;
    if ((m_mode & kModeNarrowCone) != 0) {
        passCount = 2;
        // A vertical press first looks in a tight cone at most two columns wide to either side,
        // then in a wider one. Pressing up, the tile {1, -2} has cosine 0.89 and passes at once,
        // while {1, -1} has 0.71 and waits for the second pass.
        passes[0] = vertical ? SearchPass{0.8f, 2, -1} : SearchPass{0.0f, 5, 5};
        passes[1] = vertical ? SearchPass{0.6f, 7, -1} : SearchPass{0.5f, 7, 5};
    }

    for (int pass = 0; pass < passCount; ++pass) {
        const SearchPass& limits = passes[pass];
        bool found = false;
        for (const iVector2& candidate : candidates) {
            // Skipping the current target also keeps the length below from being zero, which would
            // make the division invalid.
            if (candidate == m_targetTile) {
                continue;
            }
            const iVector2 delta = candidate - m_targetTile;
            if ((limits.maxDx >= 0 && std::abs(delta.x) > limits.maxDx) ||
                (limits.maxDy >= 0 && std::abs(delta.y) > limits.maxDy)) {
                continue;
            }
            const float length = std::sqrt(float(delta.x) * float(delta.x) + float(delta.y) * float(delta.y));
            if ((float(delta.x) * d.x + float(delta.y) * d.y) / length <= limits.threshold) {
                continue;
            }
            const float score = CursorScore(delta, d);
            if (score >= bestScore) {
                continue;
            }
            // Checked last because it needs a path lookup. The actor's own tile is exempt, so the
            // cursor can always be brought back to it.
            if ((m_mode & kModeSkipNoTarget) != 0 && candidate != actorTile && tree != nullptr) {
                PathTree::Entry entry;
                if (tree->GetPathToTile(candidate, entry) && (CursorRangeFlags(entry) & kCursorNotWalkTarget) != 0) {
                    continue;
                }
            }
            bestScore = score;
            result = candidate;
            found = true;
        }
        // A hit in the narrower pass ends the search, even if the wider one holds a tile with a
        // lower score.
        if (found) {
            break;
        }
    }
    return result;
}

void TacticsCursor::FindPathStep(const iVector2& direction, const PathTree& tree, const Actor& actor, float& bestScore,
                                 iVector2& best) const
{
    // Works as a queue of edges: it starts with those leaving the target's node and grows when a
    // tile may be passed through but not stopped on. Tiles that can be stopped on compete by score
    // and are not walked beyond.
    PathTree::Entry startEntry;
    if (!tree.GetPathToTile(m_targetTile, startEntry) || startEntry.m_node == nullptr) {
        return;
    }
    const GraphNode* start = startEntry.m_node;
    if (start->m_edges.empty() || start->m_edges.size() > kCursorMaxPathStepEdges) {
        return;
    }
    const iVector2 actorTile = actor.GetTile();
    const bool canFly = CursorActorCanFly(actor);
    const bool skipNoTarget = (m_mode & kModeSkipNoTarget) != 0;

    std::vector<const PathEdge*> work;
    work.reserve(kCursorMaxPathStepEdges);
    for (const PathEdge& edge : start->m_edges) {
        work.push_back(&edge);
    }
    std::vector<iVector2> secondaryTiles;
    bool haveBest = false;
    bool bestSecondary = false;

    for (size_t i = 0; i < work.size(); ++i) {
        const PathEdge& edge = *work[i];
        const iVector2 edgeDelta = edge.m_to->m_tile - edge.m_from->m_tile;
        // For a horizontal press each edge of the walk must lead to the pressed side, which also
        // rules out edges that go straight up or down.
        if (direction.x != 0 && CursorSign(edgeDelta.x) != direction.x) {
            continue;
        }
        if ((edge.m_flags & kCursorClosedEdgeFlags) != 0) {
            continue;
        }
        // These limits apply to the first edge only; edges added behind a passed tile are free to
        // bend, which a vertical press needs to get round such tiles.
        if (edge.m_from == start) {
            if (edge.m_type == 5 && !canFly) {
                continue;
            }
            if (direction.x == 0 && (edge.m_type == 0 || edge.m_type == 2)) {
                continue;
            }
            if (direction.y == 0 && edge.m_type == 1) {
                continue;
            }
            // The edge must have a part along the press: pressing right keeps {1, 1} with a
            // product of 1, pressing up drops {1, 0} with 0.
            if (edgeDelta.x * direction.x + edgeDelta.y * direction.y <= 0) {
                continue;
            }
        }

        const iVector2 tile = edge.m_to->m_tile;
        const iVector2 fromTile = edge.m_from->m_tile;
        const bool fromSecondary =
            std::find(secondaryTiles.begin(), secondaryTiles.end(), fromTile) != secondaryTiles.end();
        // For a vertical press a tile that ends up level with the start, or on the wrong side of
        // it, is second choice. From row 10 pressing up, row 10 gives 0 and is secondary, row 9
        // gives 1 and is primary.
        bool secondary = (direction.y != 0 && (tile.y - start->m_tile.y) * direction.y <= 0) || fromSecondary;

        PathTree::Entry entry;
        const bool hasPath = tree.GetPathTo(edge.m_to, entry);
        // An edge of type 3 or 4 stays primary only if the move range itself uses it, that is, if
        // one end's back link comes from the other end.
        if (!secondary && !fromSecondary && (edge.m_type == 3 || edge.m_type == 4) && hasPath) {
            PathTree::Entry fromEntry;
            if (tree.GetPathTo(edge.m_from, fromEntry)) {
                const bool candidateFromStart =
                    entry.m_backLink.IsValid() && entry.m_backLink.GetEdge().m_from == edge.m_from;
                const bool startFromCandidate =
                    fromEntry.m_backLink.IsValid() && fromEntry.m_backLink.GetEdge().m_from == edge.m_to;
                secondary = !candidateFromStart && !startFromCandidate;
            }
        }
        // Only tiles of the move range.
        if (!hasPath) {
            continue;
        }
        if (tile != actorTile && skipNoTarget && (CursorRangeFlags(entry) & kCursorNotWalkTarget) != 0) {
            // Walk on through it.
            for (const PathEdge& next : edge.m_to->m_edges) {
                if (work.size() >= kCursorMaxPathStepEdges) {
                    break;
                }
                if (next.m_to->m_tile == fromTile || (next.m_type == 5 && !canFly)) {
                    continue;
                }
                // Listing a destination node once keeps loops in the graph from filling the capped
                // work list with repeats.
                const bool listed = std::any_of(work.begin(), work.end(),
                                                [&next](const PathEdge* other) { return other->m_to == next.m_to; });
                if (!listed) {
                    work.push_back(&next);
                }
            }
            continue;
        }
        if (secondary) {
            secondaryTiles.push_back(tile);
        }
        const float score = CursorScore(tile - m_targetTile, {float(direction.x), float(direction.y)});
        bool take = false;
        // The rank is compared before the score, so the best score may rise: a primary tile at 90
        // replaces a secondary one at 60.
        if (!haveBest) {
            take = true;
        } else if (secondary != bestSecondary) {
            // A primary candidate always beats a secondary one.
            take = !secondary;
        } else {
            take = score < bestScore;
        }
        if (take) {
            haveBest = true;
            bestSecondary = secondary;
            bestScore = score;
            best = tile;
        }
    }
}

GraphNode* TacticsCursor::FindStandTile(const iVector2& tile, uint32_t mask) const
{
    TileMap* map = m_world->GetTileMapAtTile(tile);
    if (map == nullptr) {
        return nullptr;
    }
    GraphNode* node = map->GetNodeAt(tile);
    if (node != nullptr && (node->m_kind & kCursorStandKinds) != 0) {
        return node;
    }
    // A node that meets the mask without being standable skips the tiles above and goes straight
    // to the depth search.
    if (node == nullptr || (node->m_dynamicFlags2 & mask) == 0) {
        for (int32_t i = 0; i < m_reach; ++i) {
            GraphNode* above = map->GetNodeAt({tile.x, tile.y - 1 - i});
            if (above != nullptr &&
                ((above->m_kind & kCursorStandKinds) != 0 || (above->m_dynamicFlags2 & mask) != 0)) {
                return above;
            }
        }
    }
    if (m_searchDepth > 0) {
        return map->GetNodeAt(tile, true, m_searchDepth);
    }
    return nullptr;
}

iRect TacticsCursor::GetSnappedTile() const
{
    if (m_world->GetTileMapAtTile(m_targetTile) != nullptr) {
        if (const GraphNode* node = FindStandTile(m_targetTile, 1)) {
            // With the default depth 4 and reach 1, a stand node in row 10 gives y = 6 and height
            // 6, so the area covers rows 6 to 11.
            return {node->m_tile.x, node->m_tile.y - m_searchDepth, 1, m_searchDepth + m_reach + 1};
        }
    }
    return {m_targetTile.x, m_targetTile.y, 1, 1};
}

iVector2 GetMoveDirectionHeld(const UserInput& input)
{
    return CursorDirection(input.PeekDown("move_left"), input.PeekDown("move_right"), input.PeekDown("move_up"),
                           input.PeekDown("move_down"));
}

iVector2 GetMoveDirectionHeldConsume(UserInput& input)
{
    // Separate locals fix the order of the consuming queries; as function arguments they would run
    // in an unspecified order.
    const bool left = input.IsDown("move_left");
    const bool right = input.IsDown("move_right");
    const bool up = input.IsDown("move_up");
    const bool down = input.IsDown("move_down");
    return CursorDirection(left, right, up, down);
}

iVector2 GetMoveDirectionPressed(const UserInput& input)
{
    return CursorDirection(input.PeekPressed("move_left"), input.PeekPressed("move_right"),
                           input.PeekPressed("move_up"), input.PeekPressed("move_down"));
}

iVector2 GetMoveDirectionPressedConsume(UserInput& input)
{
    const bool left = input.WasPressed("move_left");
    const bool right = input.WasPressed("move_right");
    const bool up = input.WasPressed("move_up");
    const bool down = input.WasPressed("move_down");
    return CursorDirection(left, right, up, down);
}

iVector2 GetMoveDirectionRepeat(UserInput& input)
{
    const bool left = input.IsRepeat("move_left");
    const bool right = input.IsRepeat("move_right");
    const bool up = input.IsRepeat("move_up");
    const bool down = input.IsRepeat("move_down");
    return CursorDirection(left, right, up, down);
}

void ClearHeldMoveSnapshot()
{
    g_heldMoveSnapshot = {0, 0};
}

void SnapshotHeldMove(UserInput& input, GameState state, bool menusDeclined)
{
    // When the condition fails the previous snapshot stays, so it has to be cleared separately
    // before a new step to avoid reusing an old direction.
    if (state == GameState::Roaming && menusDeclined) {
        g_heldMoveSnapshot = GetMoveDirectionHeldConsume(input);
    }
}

iVector2 GetHeldMoveSnapshot()
{
    return g_heldMoveSnapshot;
}

} // namespace zov
