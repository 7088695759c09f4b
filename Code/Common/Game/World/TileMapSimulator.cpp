/*
 * Runs the tile side of a world: it links the ships' path graphs, marks doors and actors in them,
 * lifts the fog and moves ships into and out of dock. Update advances travel speed and docking.
 * UpdateReveal is a separate step that spreads sight from the player's actors through a queue kept
 * on each map; ApplyObjectToTiles feeds the same queue when a door opens. A door's state lives in
 * two places, the graph (ApplyDoorToGraph) and the cell words (ApplyObjectToTiles). LinkGraphs
 * throws away the edges of the maps that stay, and RebuildGraphs then puts the doors' edge flags
 * back.
 */
#include "TileMapSimulator.h"

#include "Actor.h"
#include "ActorDefinition.h"
#include "Door.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "GameDebugDraw.h"
#include "IDebugDraw.h"
#include "GameObject.h"
#include "GameObjectDefinition.h"
#include "Ladder.h"
#include "PathFinder.h"
#include "SettingsHandler.h"
#include "ShapeObject.h"
#include "TileMap.h"
#include "TileMapLayer.h"
#include "TileSize.h"
#include "WorldState.h"

#include <algorithm>
#include <cmath>

namespace zov {

namespace {

// Seconds that docking motion stands still while the docking doors open on arrival or close before
// departure.
constexpr float kDockPause = 1.5f;
constexpr float kUndockDuration = 2.0f;
// World units around a departing ship's box that must also be out of view before the ship is
// removed.
constexpr float kViewMargin = 1000.0f;

// Copies the pointers out of the registry view, so a loop over the result does not depend on the
// view while it changes entities. The cast is unchecked: T has to match the type passed in.
template <class T>
std::vector<T*> CollectTileMapEntities(const WorldState& world, EntityType type)
{
    std::vector<T*> entities;
    for (const auto& [id, entity] : world.GetRegistry().GetView(type)) {
        entities.push_back(static_cast<T*>(entity));
    }
    return entities;
}

// The casts to Door in the docking door methods rely on this test being made first.
bool TileMapSimIsDoor(const GameObject& object)
{
    return object.GetSubkind() == 0 && object.GetDefinition().m_specialType == GameObjectType::Door;
}

// The cells under an entity's collision box, shifted by one unit so a box ending on a
// cell border does not reach into the next cell.
bool CoveredTiles(const GameObject& object, iVector2& from, iVector2& to)
{
    const fpVector2 position = object.m_physics.GetPosition();
    const fpRect& box = object.m_physics.m_bounds;
    const double minX = static_cast<double>(position.x) + box.x + 1.0;
    const double minY = static_cast<double>(position.y) + box.y + 1.0;
    // The range is half open: callers loop while x < to.x and y < to.y. A box from 0 to exactly
    // two tile widths starts at 1 after the shift, giving x0 = 0 and x1 = 2, so columns 0 and 1
    // are covered.
    const double x0 = std::floor(minX / kTileWidth);
    const double y0 = std::floor(minY / kTileHeight);
    const double x1 = std::floor((minX + box.w) / kTileWidth);
    const double y1 = std::floor((minY + box.h) / kTileHeight);
    constexpr double limit = 1 << 30;
    for (const double v : {x0, y0, x1, y1}) {
        // Converting a double outside the int32_t range is undefined, so a non-finite or huge box
        // is refused before the casts below.
        if (!std::isfinite(v) || std::fabs(v) > limit) {
            return false;
        }
    }
    from = {static_cast<int32_t>(x0), static_cast<int32_t>(y0)};
    to = {static_cast<int32_t>(x1), static_cast<int32_t>(y1)};
    // A save may hold any box: a door covers a few cells, never a whole ship grid.
    return int64_t(to.x) - from.x <= 4096 && int64_t(to.y) - from.y <= 4096;
}

} // namespace

TileMapSimulator::TileMapSimulator(Simulator* simulator, WorldState* world)
    : m_simulator(simulator)
    , m_world(world)
    , m_shipAcceleration(SettingsHandler::ReadFloat("Game.ShipAcceleration"))
    , m_shipSpeed(SettingsHandler::ReadFloat("Game.ShipSpeed"))
{
    // The path finder keeps a pointer to this simulator, so the world's path finder is tied to the
    // simulator's lifetime.
    m_world->m_pathFinder = std::make_shared<PathFinder>(this);
}

TileMapSimulator::~TileMapSimulator()
{
    // The path finder points at this simulator.
    if (m_world->m_pathFinder != nullptr && m_world->m_pathFinder.use_count() == 1) {
        m_world->m_pathFinder.reset();
    }
}

GraphNode* TileMapSimulator::GetNode(const iVector2& tile)
{
    TileMap* tileMap = m_world->GetTileMapAtTile(tile);
    return tileMap != nullptr ? tileMap->GetNodeAt(tile) : nullptr;
}

// Looks through every map instead of the single one GetTileMapAtTile picks, so where two ships
// overlap on a tile the node of the other ship can still be found. Maps being removed are passed
// over, as no new link should lead into them.
GraphNode* TileMapSimulator::GetStandableNodeBeyond(const iVector2& tile, const Graph& skip)
{
    for (const auto& [id, entity] : m_world->GetRegistry().GetView(EntityType::TileMap)) {
        auto* tileMap = static_cast<TileMap*>(entity);
        if (tileMap->GetRemovalState() != 0 || &tileMap->GetGraph() == &skip) {
            continue;
        }
        GraphNode* node = tileMap->GetNodeAt(tile);
        if (node != nullptr && (node->m_kind & NodeKind::kStandable) != 0) {
            return node;
        }
    }
    return nullptr;
}

void TileMapSimulator::CollectGraphs(std::vector<Graph*>& out)
{
    // Maps on their way out too: their nodes keep edges among themselves.
    for (const auto& [id, entity] : m_world->GetRegistry().GetView(EntityType::TileMap)) {
        out.push_back(&static_cast<TileMap*>(entity)->GetGraph());
    }
}

// Ladders and shapes of the whole world are handed to the builder, not just those of this map.
void TileMapSimulator::BuildGraph(TileMap& tileMap)
{
    const std::vector<Ladder*> ladders = CollectTileMapEntities<Ladder>(*m_world, EntityType::Ladder);
    const std::vector<ShapeObject*> shapes = CollectTileMapEntities<ShapeObject>(*m_world, EntityType::ShapeObject);
    Builder().BuildGraph(tileMap, ladders, shapes);
}

// A ship id of 0 means there is no player ship; the result is then null, and callers have to check
// for it.
TileMap* TileMapSimulator::FindPlayerShip() const
{
    return m_world->GetRosterRecord().m_playerShipId != 0
               ? m_world->FindTileMap(m_world->GetRosterRecord().m_playerShipId)
               : nullptr;
}

// Does nothing without a player ship, or when the map is the player ship itself, which would
// otherwise be paired with its own chains.
void TileMapSimulator::LinkPlayerShipCollision(TileMap& tileMap)
{
    TileMap* playerShip = FindPlayerShip();
    if (playerShip != nullptr && playerShip != &tileMap) {
        CopyChains(*playerShip, tileMap);
    }
}

// The order matters: linking makes new edges, and the door bits that ApplyDoorToGraph writes on
// climb edges would be lost if the doors were applied first.
void TileMapSimulator::RebuildGraphs()
{
    LinkGraphs();
    for (GameObject* object : CollectTileMapEntities<GameObject>(*m_world, EntityType::GameObject)) {
        ApplyDoorToGraph(*object, nullptr);
    }
}

void TileMapSimulator::LinkGraphs()
{
    std::vector<TileMap*> tileMaps;
    for (TileMap* tileMap : CollectTileMapEntities<TileMap>(*m_world, EntityType::TileMap)) {
        if (tileMap->GetRemovalState() == 0) {
            tileMaps.push_back(tileMap);
        }
    }
    // Links cross ships: every edge goes before any is made again.
    for (TileMap* tileMap : tileMaps) {
        const iVector2 origin = tileMap->GetTile();
        for (GraphNode& node : tileMap->GetGraph().GetNodes()) {
            // Pointers to a PathEdge, such as the one FindClimbEdgeBelow returns, are invalid from
            // here on.
            node.m_edges.clear();
            // The world tile is derived again because a ship may have moved since the last link: a
            // map at tile (10, 4) puts its cell (2, 3) at (12, 7). All maps need this before the
            // builder compares tiles across ships.
            node.m_tile = origin + node.m_cell;
        }
        tileMap->GetGraph().MarkEdgesChanged();
    }
    const TileGraphBuilder builder = Builder();
    for (TileMap* tileMap : tileMaps) {
        builder.LinkGraph(*tileMap);
    }
}

void TileMapSimulator::RemoveTileMap(TileMap& tileMap)
{
    RemoveChains(tileMap);
    LinkGraphs();
}

// Replaces both door bits together, so opening a door also drops an earlier locked bit. Other
// dynamic bits, such as kOccupied and kHidden, are kept.
void TileMapSimulator::ApplyDoorFlags(GraphNode& node, uint8_t flags)
{
    node.m_dynamicFlags =
        static_cast<uint8_t>((node.m_dynamicFlags & ~(NodeFlag::kDoorClosed | NodeFlag::kDoorLocked)) | flags);
}

// Writes the state of one actor or door into the graph and returns the node used, or null when the
// object stands on none. With a node passed in, a door marks that node alone; with null the node
// is looked up and the other cells under the door are marked too. The climb edge of a door in a
// ladder is updated in both cases.
GraphNode* TileMapSimulator::ApplyDoorToGraph(GameObject& object, GraphNode* node)
{
    const bool given = node != nullptr;
    if (node == nullptr) {
        node = GetNodeOf(object);
        if (node == nullptr) {
            return nullptr;
        }
    }
    if (object.IsActor()) {
        const Actor& actor = static_cast<const Actor&>(object);
        if (actor.GetActorDefinition().m_blocksPath) {
            // Only actors outside the faction whose turn is current block a node; members of that
            // faction, and actors being removed, clear the mark. The result therefore goes stale
            // when the current faction changes, and RefreshActorTiles works it out again.
            if (actor.GetRemovalState() != 0 || m_world->GetCurrentFaction() == actor.m_faction.c_str()) {
                node->m_dynamicFlags &= static_cast<uint8_t>(~NodeFlag::kOccupied);
            } else {
                node->m_dynamicFlags |= NodeFlag::kOccupied;
            }
            InvalidateMovement();
        }
        return node;
    }
    if (!TileMapSimIsDoor(object)) {
        return node;
    }
    const GameObject::Activation& activation = object.m_activation;
    uint8_t flags = 0;
    // An active door is open and gets no bits, even when it is not enabled. An inactive one is
    // closed, and also locked if it is not enabled.
    if (!activation.active) {
        flags |= NodeFlag::kDoorClosed;
        if (!activation.enabled) {
            flags |= NodeFlag::kDoorLocked;
        }
    }
    ApplyDoorFlags(*node, flags);
    iVector2 from;
    iVector2 to;
    if (!given && CoveredTiles(object, from, to)) {
        for (int32_t y = from.y; y < to.y; ++y) {
            for (int32_t x = from.x; x < to.x; ++x) {
                // A cell without a node has nothing to flag; the dummy stays empty.
                if (GraphNode* covered = GetNode({x, y})) {
                    ApplyDoorFlags(*covered, flags);
                }
            }
        }
    }
    // A door set in a ladder must stop climbing as well as walking, so its bits also go on the
    // climb edge that leads down past it.
    if (object.GetDefinition().m_interactable.m_inLadders) {
        if (PathEdge* edge = FindClimbEdgeBelow(object.GetTile())) {
            const uint32_t doorFlags = flags;
            edge->m_flags = (edge->m_flags & ~uint32_t{3}) | doorFlags;
            // The way back up is a separate edge held by the other node. Without the same bits
            // there, the door would block one direction only.
            for (PathEdge& back : edge->m_to->m_edges) {
                if (back.m_to == edge->m_from) {
                    back.m_flags = (back.m_flags & ~uint32_t{3}) | doorFlags;
                }
            }
            // The two ends can belong to different graphs, and each graph has to learn that its
            // edges changed.
            for (GraphNode* end : {edge->m_from, edge->m_to}) {
                if (end->m_owner != nullptr) {
                    end->m_owner->MarkEdgesChanged();
                }
            }
        }
    }
    InvalidateMovement();
    return node;
}

void TileMapSimulator::RefreshActorTiles()
{
    for (const auto& [id, entity] : m_world->GetRegistry().GetActorView()) {
        ApplyDoorToGraph(*static_cast<GameObject*>(entity), nullptr);
    }
}

// Carries a door's state into the cell words of the map's current layer, the data that the fog
// fill reads. It does nothing without a map or a current layer, or when the box is unusable.
void TileMapSimulator::ApplyObjectToTiles(GameObject& object)
{
    TileMap* tileMap = m_world->GetTileMapOf(object);
    iVector2 from;
    iVector2 to;
    if (tileMap == nullptr || !tileMap->HasCurrentLayer() || !CoveredTiles(object, from, to)) {
        return;
    }
    TileMapLayer& layer = tileMap->GetCurrentLayer();
    const iVector2 origin = tileMap->GetTile() + layer.m_tileOffset;
    const bool open = object.m_activation.active;
    // World tiles become layer cells and are clipped to the grid. With an origin at column 10 and
    // a layer 8 wide, a door over tiles 16 to 19 gives columns 6 to 9, cut to 6 and 7.
    for (int32_t y = std::max(from.y - origin.y, 0); y < std::min(to.y - origin.y, layer.m_height); ++y) {
        for (int32_t x = std::max(from.x - origin.x, 0); x < std::min(to.x - origin.x, layer.m_width); ++x) {
            // The size alone does not prove that cells exist: a layer without a tileset has none,
            // and m_cells must not be indexed then.
            if (!layer.HasCell(x, y)) {
                continue;
            }
            uint32_t& word = layer.m_cells[static_cast<size_t>(y) * layer.m_width + x];
            if (open) {
                word &= ~TileWord::kClosedDoor;
                // The cell is only queued here; UpdateReveal decides whether sight reaches it. A
                // cell that still has another blocking bit is left out.
                if ((word & tileMap->m_blockingMask) == 0) {
                    tileMap->m_revealQueue.push_back({x, y});
                }
            } else {
                word |= TileWord::kClosedDoor;
            }
        }
    }
}

void TileMapSimulator::ResetFogOfWar()
{
    TileMap* ship = m_world->FindTileMap(m_world->GetEncounterRecord().m_encounterShipId);
    if (ship == nullptr || !ship->HasCurrentLayer()) {
        return;
    }
    for (uint32_t& word : ship->GetCurrentLayer().m_cells) {
        word &= ~TileWord::kRevealed;
    }
    // Cells queued under the old fog must not be filled in after the reset.
    ship->m_revealQueue.clear();
    ship->m_fogChanged = true;
}

// Puts back the fog over each room whose second flag is unset, and hides its standable nodes.
// Rooms are counted from 1, so cells with room index 0 are left as they are.
void TileMapSimulator::HideUnflaggedRooms()
{
    for (TileMap* tileMap : CollectTileMapEntities<TileMap>(*m_world, EntityType::TileMap)) {
        if (!tileMap->HasCurrentLayer()) {
            continue;
        }
        TileMapLayer& layer = tileMap->GetCurrentLayer();
        for (size_t room = 1; room < tileMap->m_rooms.size(); ++room) {
            const RoomInfo& info = tileMap->m_rooms[room];
            if (info.m_flags[1] || info.m_rect.h <= 0) {
                continue;
            }
            const int32_t x0 = std::max(info.m_rect.x, 0);
            const int32_t y0 = std::max(info.m_rect.y, 0);
            // The sum is made in 64 bits because a room's position plus its width could overflow
            // int32_t before being clipped to the layer.
            const int32_t x1 =
                static_cast<int32_t>(std::min<int64_t>(int64_t(info.m_rect.x) + info.m_rect.w, layer.m_width));
            const int32_t y1 =
                static_cast<int32_t>(std::min<int64_t>(int64_t(info.m_rect.y) + info.m_rect.h, layer.m_height));
            for (int32_t y = y0; y < y1; ++y) {
                for (int32_t x = x0; x < x1; ++x) {
                    if (!layer.HasCell(x, y)) {
                        continue;
                    }
                    uint32_t& word = layer.m_cells[static_cast<size_t>(y) * layer.m_width + x];
                    // Room rectangles may take in cells of a neighbouring room, so the index in
                    // the word decides, not the rectangle.
                    if (TileWord::GetRoomIndex(word) != room) {
                        continue;
                    }
                    word &= ~TileWord::kRevealed;
                    GraphNode* node = tileMap->GetGraph().GetNode({x, y});
                    if (node != nullptr && (node->m_kind & NodeKind::kStandable) != 0) {
                        node->m_dynamicFlags |= NodeFlag::kHidden;
                    }
                }
            }
        }
    }
    ActivateAlertedActors();
    // Cleared last, so the list is empty on return whatever ActivateAlertedActors did with it.
    m_world->m_turns.m_activeActors.clear();
}

void TileMapSimulator::RemoveLeavingShips()
{
    for (TileMap* tileMap : CollectTileMapEntities<TileMap>(*m_world, EntityType::TileMap)) {
        if (tileMap->m_dockingState == TileMap::DockingState::Leaving) {
            RemoveEntityLater(*tileMap);
        }
    }
    // Flushed after the loop, so no collected pointer is left dangling while the ships are still
    // being walked.
    FlushRemovals();
}

// Sends off at most one ship per call: it returns after the first that qualifies, and others wait
// for a later call. The player ship never leaves this way, and onlyFlagged limits the choice to
// ships with m_autoUndock.
void TileMapSimulator::UndockShips(bool onlyFlagged)
{
    const TileMap* playerShip = FindPlayerShip();
    for (TileMap* tileMap : CollectTileMapEntities<TileMap>(*m_world, EntityType::TileMap)) {
        if (tileMap->m_dockingState != TileMap::DockingState::Docked || (onlyFlagged && !tileMap->m_autoUndock) ||
            tileMap == playerShip) {
            continue;
        }
        bool keep = false;
        for (const uint32_t id : m_world->GetRosterRecord().m_crew) {
            const Actor* actor = m_world->FindActor(id);
            if (actor == nullptr) {
                continue;
            }
            // A ship is held while any of the crew would be cut off by its leaving: aboard it, or
            // still in the docking area of the player ship.
            if (actor->m_tileMap == tileMap->m_id ||
                (playerShip != nullptr && actor->m_tileMap == playerShip->m_id && IsInDockingArea(*actor))) {
                keep = true;
                break;
            }
        }
        if (keep) {
            continue;
        }
        tileMap->SetDockingMotion(TileMap::DockingState::Leaving, kUndockDuration, kUndockDuration);
        SendAnimationEvent("undock");
        Shake(0.5f, true);
        RemoveTileMap(*tileMap);
        EndEncounter();
        return;
    }
}

void TileMapSimulator::SetDockingDoorsActive(bool open)
{
    for (GameObject* object : CollectTileMapEntities<GameObject>(*m_world, EntityType::GameObject)) {
        if (TileMapSimIsDoor(*object) && static_cast<Door*>(object)->m_dockingDoor) {
            SetDoorOpen(*object, open);
        }
    }
}

// True when no docking door is closed, which includes a world that has no docking doors at all.
// UpdateDocking therefore also counts the open ones.
bool TileMapSimulator::AreDockingDoorsActive() const
{
    return CountDockingDoors(false) == 0;
}

int32_t TileMapSimulator::CountDockingDoors(bool open) const
{
    int32_t count = 0;
    for (GameObject* object : CollectTileMapEntities<GameObject>(*m_world, EntityType::GameObject)) {
        if (TileMapSimIsDoor(*object) && static_cast<Door*>(object)->m_dockingDoor &&
            object->m_activation.active == open) {
            ++count;
        }
    }
    return count;
}

void TileMapSimulator::Shake(float strength, bool kick)
{
    ShakePhysics({600.0f * strength, 0.0f}, 0x202);
    CameraShakeRecord& camera = m_world->m_tacticsCamera.m_shake;
    constexpr int32_t kQuadratic = 1;
    camera.Start(2.0f, 10.0f * strength, kQuadratic, ShakeMerge::Longer);
    if (kick) {
        camera.Kick(0.1f, -100.0f * strength, kQuadratic);
    }
}

void TileMapSimulator::Update(const FrameTime& time)
{
    const float dt = time.m_step;
    GameContext* context = m_world->GetContext();
    // Travel speed builds up only outside an encounter and is capped at the ship speed.
    // UpdateDocking sets it to 0 on arrival, so it climbs again from there once the encounter is
    // over.
    if (m_world->GetEncounterRecord().m_encounter == nullptr && context->m_travelSpeed < m_shipSpeed) {
        context->m_travelSpeed = std::min(context->m_travelSpeed + m_shipAcceleration * dt, m_shipSpeed);
    }
    if (!m_world->m_missionFlags[MissionFlag_Complete]) {
        UpdateDocking(dt);
    }
    DrawDebug();
}

// Moves each ship that is not docked along its path. An arriving ship glides in, snaps to its end
// point, opens the doors and waits for the pause before it counts as docked. A leaving ship first
// closes the doors and waits, then glides out until it is out of view. One timer serves all ships,
// and none of them moves while it runs.
void TileMapSimulator::UpdateDocking(float dt)
{
    GameContext* context = m_world->GetContext();
    if (context->GetState() != GameState::Tactics) {
        UndockShips(true);
    }
    bool timerExpired = false;
    if (m_world->m_encounterRecord.m_dockTimer > 0.0f) {
        m_world->m_encounterRecord.m_dockTimer -= dt;
        if (m_world->m_encounterRecord.m_dockTimer <= 0.0f) {
            // The expiry is noted for this one frame, as a timer at zero alone cannot tell a
            // finished pause from one that never began.
            m_world->m_encounterRecord.m_dockTimer = 0.0f;
            timerExpired = true;
        }
    }
    for (TileMap* tileMap : CollectTileMapEntities<TileMap>(*m_world, EntityType::TileMap)) {
        if (tileMap->m_dockingState == TileMap::DockingState::Docked) {
            continue;
        }
        // Glide time stands still during the pause, so a ship does not jump ahead when the doors
        // are done.
        if (m_world->m_encounterRecord.m_dockTimer <= 0.0f) {
            tileMap->m_dockingTimeLeft -= dt;
        }
        if (tileMap->m_dockingState == TileMap::DockingState::Leaving) {
            // The pause is for closing open doors: without any (a world without docking
            // doors counts as all open) it would start again every frame and hold the
            // ship at its berth for good.
            if (AreDockingDoorsActive() && CountDockingDoors(true) > 0) {
                m_world->m_encounterRecord.m_dockTimer = kDockPause;
                SetDockingDoorsActive(false);
            }
            // The time left is not stopped at zero for a leaving ship, so it keeps drifting past
            // its start point until its box, widened by the margin on each side, no longer
            // overlaps the view.
            if (tileMap->m_dockingTimeLeft <= 0.0f) {
                const fpRect& box = tileMap->m_physics.m_bounds;
                const fpRect& view = m_world->m_tacticsCamera.m_view.m_visibleRect;
                const float left = tileMap->m_referencePosition.x + box.x - kViewMargin;
                const float top = tileMap->m_referencePosition.y + box.y - kViewMargin;
                const float right = left + box.w + 2.0f * kViewMargin;
                const float bottom = top + box.h + 2.0f * kViewMargin;
                const bool overlapX = left < view.x + view.w && view.x < right;
                const bool overlapY = top < view.y + view.h && view.y < bottom;
                if (!overlapX || !overlapY) {
                    RemoveEntityLater(*tileMap);
                }
            }
        } else {
            tileMap->m_dockingTimeLeft = std::max(tileMap->m_dockingTimeLeft, 0.0f);
            if (tileMap->m_dockingTimeLeft == 0.0f) {
                context->m_travelSpeed = 0.0f;
                tileMap->m_referencePosition = tileMap->m_dockingEnd;
                // Arrival takes two visits: the first, with no pause running, starts the pause and
                // opens the doors; the second, in the frame the pause ends, marks the ship as
                // docked.
                if (timerExpired) {
                    tileMap->m_dockingState = TileMap::DockingState::Docked;
                } else if (m_world->m_encounterRecord.m_dockTimer <= 0.0f) {
                    // A ship placed at its berth without a glide makes no impact sound or shake,
                    // but still goes through the door pause.
                    if (tileMap->m_dockingDuration != 0.0f) {
                        m_world->PlaySound(InternString("docking_impact"), 1.0f, 1.0f);
                        Shake(0.1f, true);
                    }
                    m_world->m_encounterRecord.m_dockTimer = kDockPause;
                    SetDockingDoorsActive(true);
                }
            }
        }
        if (m_world->m_encounterRecord.m_dockTimer > 0.0f || tileMap->m_dockingState == TileMap::DockingState::Docked) {
            continue;
        }
        // A zero duration docks at once; it never glides.
        if (tileMap->m_dockingDuration == 0.0f) {
            continue;
        }
        // The fraction of the glide that is left, from 1 down to 0. It goes below 0 for a leaving
        // ship that is still in view.
        const float e = tileMap->m_dockingTimeLeft / tileMap->m_dockingDuration;
        float k = 0.0f;
        if (tileMap->m_dockingState == TileMap::DockingState::Leaving) {
            // Starts slowly from the berth and speeds up: e = 0.5 gives k = 0.25 and l = 0.75,
            // still near the end point. At e = 0 the ship is at its start point, and at e = -0.5 l
            // is -1.25, well beyond it.
            k = (e - 1.0f) * (e - 1.0f);
        } else {
            context->m_approachValue = e * 2000.0f;
            // m_nearDock makes this happen once per approach, in the last 3 percent of the glide:
            // the final 0.3 seconds of a ten-second one.
            if (e < 0.03f && tileMap->m_nearDock == 0) {
                tileMap->m_nearDock = 1;
                Shake(1.0f, true);
                SendAnimationEvent("dock");
            }
            // Slows down towards the berth: at half time e * e is 0.25, so three quarters of the
            // way is already covered.
            k = e * e;
        }
        const float l = 1.0f - k;
        tileMap->m_referencePosition = tileMap->m_dockingStart + (tileMap->m_dockingEnd - tileMap->m_dockingStart) * l;
    }
}

// Marks one cell as seen and queues its four direct neighbours that are neither blocked nor seen.
// The cell must lie in the grid of the map's current layer, since the index is not checked here.
void TileMapSimulator::RevealCell(TileMap& tileMap, const iVector2& cell)
{
    TileMapLayer& layer = tileMap.GetCurrentLayer();
    layer.m_cells[static_cast<size_t>(cell.y) * layer.m_width + cell.x] |= TileWord::kRevealed;
    const iVector2 neighbours[4] = {
        {cell.x, cell.y - 1}, {cell.x - 1, cell.y}, {cell.x + 1, cell.y}, {cell.x, cell.y + 1}};
    for (const iVector2& n : neighbours) {
        // A revealed cell is never queued again, whatever the saved mask says: the fill
        // then ends after each cell once.
        const uint32_t done = tileMap.m_blockingMask | TileWord::kRevealed;
        if (layer.HasCell(n.x, n.y) && (layer.GetCell(n.x, n.y) & done) == 0) {
            tileMap.m_revealQueue.push_back(n);
        }
    }
}

// Works in two passes. The first reveals the cell under the centre of each player actor, on every
// map whose box holds that centre; the second empties the queues, spreading from cell to cell
// until blocking cells stop it.
void TileMapSimulator::UpdateReveal()
{
    const std::vector<TileMap*> tileMaps = CollectTileMapEntities<TileMap>(*m_world, EntityType::TileMap);
    const std::string& playerFaction = m_world->GetPlayerFaction();
    for (const auto& [id, entity] : m_world->GetRegistry().GetActorView()) {
        const Actor& actor = *static_cast<const Actor*>(entity);
        if (playerFaction != actor.m_faction.c_str()) {
            continue;
        }
        const fpRect& box = actor.m_physics.m_bounds;
        const fpVector2 centre = actor.m_physics.GetPosition() + fpVector2(box.x + box.w * 0.5f, box.y + box.h * 0.5f);
        for (TileMap* tileMap : tileMaps) {
            if (!tileMap->HasCurrentLayer()) {
                continue;
            }
            const fpVector2 position = tileMap->m_physics.GetPosition();
            const fpRect& mapBox = tileMap->m_physics.m_bounds;
            const float left = position.x + mapBox.x;
            const float top = position.y + mapBox.y;
            // Written as a negated test so that a centre that is not a number fails it and is
            // skipped; the cell test below does the same before its casts.
            if (!(centre.x >= left && centre.x < left + mapBox.w && centre.y >= top && centre.y < top + mapBox.h)) {
                continue;
            }
            TileMapLayer& layer = tileMap->GetCurrentLayer();
            const fpVector2 local = centre - position - layer.m_offset;
            const float fx = std::floor(local.x / kTileWidth);
            const float fy = std::floor(local.y / kTileHeight);
            if (!(fx >= 0.0f && fy >= 0.0f && fx < static_cast<float>(layer.m_width) &&
                  fy < static_cast<float>(layer.m_height))) {
                continue;
            }
            const iVector2 cell{static_cast<int32_t>(fx), static_cast<int32_t>(fy)};
            if (layer.HasCell(cell.x, cell.y) && (layer.GetCell(cell.x, cell.y) & tileMap->m_blockingMask) == 0) {
                // Runs even if the cell was seen before, which queues neighbours that have opened
                // up since.
                RevealCell(*tileMap, cell);
            }
        }
    }

    bool revealed = false;
    for (TileMap* tileMap : tileMaps) {
        if (!tileMap->HasCurrentLayer()) {
            tileMap->m_revealQueue.clear();
            continue;
        }
        const TileMapLayer& layer = tileMap->GetCurrentLayer();
        while (!tileMap->m_revealQueue.empty()) {
            const iVector2 cell = tileMap->m_revealQueue.back();
            tileMap->m_revealQueue.pop_back();
            // Checked again on taking a cell out, because the same cell can be queued from several
            // sides and its word may have changed while it waited.
            if (!layer.HasCell(cell.x, cell.y) ||
                (layer.GetCell(cell.x, cell.y) & (tileMap->m_blockingMask | TileWord::kRevealed)) != 0) {
                continue;
            }
            const uint32_t near = layer.GetCell(cell.x, cell.y - 1) | layer.GetCell(cell.x, cell.y + 1) |
                                  layer.GetCell(cell.x - 1, cell.y) | layer.GetCell(cell.x + 1, cell.y);
            // A door opened in a part of the ship nobody has seen must not lift the fog there, so
            // a cell needs a seen neighbour. One dropped here is queued again when a neighbour is
            // revealed. On the border, GetCell gives 0 for the missing side.
            if ((near & TileWord::kRevealed) == 0) {
                continue;
            }
            RevealCell(*tileMap, cell);
            tileMap->m_fogChanged = true;
            revealed = true;
        }
    }
    // Hidden marks, actors and movement depend on the fog, so they are brought up to date only
    // when the fill revealed something, and the marks go first.
    if (revealed) {
        for (TileMap* tileMap : tileMaps) {
            TileGraphBuilder::UpdateHiddenMarks(*tileMap);
        }
        ActivateAlertedActors();
        InvalidateMovement();
    }
    for (const uint32_t id : m_world->m_pendingKnownTargets) {
        ShareKnownTarget(id);
    }
    m_world->m_pendingKnownTargets.clear();
}

void TileMapSimulator::DrawDebug()
{
    // The overlays are development aids that nothing switches on.
}

// A result of 0 can mean a tile word without bits or no map at this position.
uint32_t TileMapSimulator::GetTileFlagsAt(const fpVector2& position) const
{
    const TileMap* tileMap = m_world->GetTileMapAtPosition(position);
    return tileMap != nullptr ? tileMap->GetTileWordAt(position) : 0;
}

GraphNode* TileMapSimulator::GetNodeOf(const Entity& entity)
{
    return GetNode(entity.GetTile());
}

GraphNode* TileMapSimulator::GetNodeAtTile(const iVector2& tile, bool any, int32_t depth)
{
    TileMap* tileMap = m_world->GetTileMapAtTile(tile);
    return tileMap != nullptr ? tileMap->GetNodeAt(tile, any, depth) : nullptr;
}

GraphNode* TileMapSimulator::GetNodeAtPosition(const fpVector2& position, bool any, int32_t depth)
{
    // Rounds down instead of towards zero: half a tile left of the origin is tile -1, where a
    // plain cast would give 0.
    const float x = std::floor(position.x / kTileWidth);
    const float y = std::floor(position.y / kTileHeight);
    constexpr float limit = 1073741824.0f;
    // Also turns away values that are not numbers, as every comparison with them is false, and
    // keeps the casts below in range.
    if (!(std::fabs(x) < limit && std::fabs(y) < limit)) {
        return nullptr;
    }
    return GetNodeAtTile({static_cast<int32_t>(x), static_cast<int32_t>(y)}, any, depth);
}

// Built from the map's physics position and the node's cell, so it follows a map that is not
// aligned to whole tiles. For a node without an owner, or whose map is not found, the result is
// relative to the map's corner.
fpVector2 TileMapSimulator::GetNodePosition(const GraphNode& node) const
{
    const fpVector2 cell(static_cast<float>(node.m_cell.x) * kTileWidth,
                         static_cast<float>(node.m_cell.y) * kTileHeight);
    const TileMap* tileMap = node.m_owner != nullptr ? m_world->FindTileMap(node.m_owner->GetOwnerId()) : nullptr;
    return tileMap != nullptr ? tileMap->m_physics.GetPosition() + cell : cell;
}

// Searches up to 20 tiles straight up, starting above the given tile, as y grows downwards. If
// there is no ladder, the result is whatever node lies 20 tiles up, or null, so a non-null result
// alone does not prove a ladder; GetAreaBounds tests m_ladder as well.
GraphNode* TileMapSimulator::FindLadderNodeAbove(const iVector2& tile)
{
    GraphNode* node = nullptr;
    for (int32_t i = 1; i <= 20; ++i) {
        node = GetNode({tile.x, tile.y - i});
        if (node != nullptr && node->m_ladder != 0) {
            return node;
        }
    }
    if (IDebugDraw* draw = FindGameDebugDraw()) {
        draw->DrawRectOutline(fpRect(static_cast<float>(tile.x) * kTileWidth, static_cast<float>(tile.y) * kTileHeight,
                                     kTileWidth, kTileHeight),
                              0xff0000ffu, 60.0f);
    }
    return node;
}

// The result points into the ladder node's own edge list and is valid only until those edges are
// rebuilt, so use it at once and do not keep it.
PathEdge* TileMapSimulator::FindClimbEdgeBelow(const iVector2& tile)
{
    GraphNode* ladder = FindLadderNodeAbove(tile);
    if (ladder == nullptr) {
        return nullptr;
    }
    for (PathEdge& edge : ladder->m_edges) {
        if (edge.m_type == GraphEdge::kClimb && edge.GetDirection().y > 0) {
            return &edge;
        }
    }
    return nullptr;
}

// World rectangle around a node and the ladder it belongs to. A ladder node takes in all its climb
// targets, up and down. Any other node looks for a ladder above and adds that cell and the targets
// below it: from row 8, with a ladder at row 6 that leads down to row 9, the result spans rows 6
// to 9.
fpRect TileMapSimulator::GetAreaBounds(const GraphNode& node)
{
    auto cellRect = [](const GraphNode& n) {
        return fpRect(static_cast<float>(n.m_tile.x) * kTileWidth, static_cast<float>(n.m_tile.y) * kTileHeight,
                      kTileWidth, kTileHeight);
    };
    auto unite = [](fpRect a, const fpRect& b) {
        const float x0 = std::min(a.x, b.x);
        const float y0 = std::min(a.y, b.y);
        const float x1 = std::max(a.x + a.w, b.x + b.w);
        const float y1 = std::max(a.y + a.h, b.y + b.h);
        return fpRect(x0, y0, x1 - x0, y1 - y0);
    };
    fpRect bounds = cellRect(node);
    if (node.m_ladder != 0) {
        for (const PathEdge& edge : node.m_edges) {
            if (edge.m_type == GraphEdge::kClimb) {
                bounds = unite(bounds, cellRect(*edge.m_to));
            }
        }
        return bounds;
    }
    const GraphNode* ladder = FindLadderNodeAbove(node.m_tile);
    if (ladder == nullptr || ladder->m_ladder == 0) {
        return bounds;
    }
    bounds = unite(bounds, cellRect(*ladder));
    for (const PathEdge& edge : ladder->m_edges) {
        if (edge.m_type == GraphEdge::kClimb && edge.m_to->m_tile.y > ladder->m_tile.y) {
            bounds = unite(bounds, cellRect(*edge.m_to));
        }
    }
    return bounds;
}

// Lifts a flying actor's tile by up to m_minFlyHeight, stopping under the first tile that is not
// plain air. With a height of 3 and a ceiling two tiles up, the tile rises by 1. Actors that do
// not fly, and tiles without a node, come back unchanged.
iVector2 TileMapSimulator::RaiseTileForActor(const ActorDefinition& definition, const iVector2& tile)
{
    if (definition.m_minFlyHeight <= 0 || !definition.m_isFlying || GetNodeAtTile(tile, true, -1) == nullptr) {
        return tile;
    }
    iVector2 raised = tile;
    for (int32_t i = 0; i < definition.m_minFlyHeight; ++i) {
        const GraphNode* above = GetNode({raised.x, raised.y - 1});
        if (above == nullptr || above->m_kind != NodeKind::kAir) {
            break;
        }
        --raised.y;
    }
    return raised;
}

GraphNode* TileMapSimulator::FindGroundBelow(const iVector2& tile, int32_t& distance) const
{
    return Builder().FindGroundBelow(tile, distance);
}

} // namespace zov
