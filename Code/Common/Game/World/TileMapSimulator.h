#pragma once

#include "Graph.h"
#include "TileGraphBuilder.h"
#include "fpRect.h"
#include "fpVector2.h"
#include "iVector2.h"

#include <cstdint>
#include <vector>

namespace zov {

class ActorDefinition;
class Entity;
class GameObject;
class PhysicsObject;
class Simulator;
class TileMap;
class WorldState;
struct FrameTime;

// The rule simulator of a mission's ships: moves ships in to dock and out again, builds
// and links the walk graphs of all ships into one network, keeps door and actor flags on
// the nodes, reveals the ship through the fog of war, and is the graph map through
// which the path finder sees all ships as one.
//
// Its own state is the two ship settings, the dummy node and the scratch list; all else
// lives in the world and its tile maps. Owned by the Simulator, which must outlive it
// with its sibling simulators; the world must outlive it too. Main thread only.
class TileMapSimulator : public IGraphMap
{
public:
    // Makes the world's path finder over this simulator.
    TileMapSimulator(Simulator* simulator, WorldState* world);
    ~TileMapSimulator() override;

    // Ship movement and docking, then the debug overlays.
    void Update(const FrameTime& time);
    // The fog-of-war reveal around the player's actors.
    void UpdateReveal();

    // IGraphMap over world tiles.
    GraphNode* GetNode(const iVector2& tile) override;
    void CollectGraphs(std::vector<Graph*>& out) override;
    GraphNode* GetStandableNodeBeyond(const iVector2& tile, const Graph& skip) override;

    void BuildGraph(TileMap& tileMap);
    void LinkPlayerShipCollision(TileMap& tileMap);
    void RebuildGraphs();
    void LinkGraphs();
    void RemoveTileMap(TileMap& tileMap);
    // Updates the dynamic flags for a door or a path-blocking actor; without a node, the
    // object's own node (a door: every node under its box). Returns the node used.
    GraphNode* ApplyDoorToGraph(GameObject& object, GraphNode* node);
    // At each faction's turn start: the tiles of path-blocking actors are marked occupied
    // for every faction but the one whose turn it now is.
    void RefreshActorTiles();
    void ApplyObjectToTiles(GameObject& object);
    void HideUnflaggedRooms();
    // Hides the encounter ship's tiles again; the reveal then starts over from the
    // player's actors. Nothing without an encounter ship.
    void ResetFogOfWar();
    void RemoveLeavingShips();
    void UndockShips(bool onlyFlagged);

    void SetDockingDoorsActive(bool open);
    bool AreDockingDoorsActive() const;
    void Shake(float strength, bool kick);

    uint32_t GetTileFlagsAt(const fpVector2& position) const;
    GraphNode* GetNodeOf(const Entity& entity);
    GraphNode* GetNodeAtTile(const iVector2& tile, bool any, int32_t depth);
    GraphNode* GetNodeAtPosition(const fpVector2& position, bool any, int32_t depth);
    fpVector2 GetNodePosition(const GraphNode& node) const;
    // May be null: without a ladder node within 20 cells, the node 20 cells up.
    GraphNode* FindLadderNodeAbove(const iVector2& tile);
    // Null when the ladder node above has no downward climb edge (or there is none).
    PathEdge* FindClimbEdgeBelow(const iVector2& tile);
    // Without a ladder node above, the node's own cell.
    fpRect GetAreaBounds(const GraphNode& node);
    iVector2 RaiseTileForActor(const ActorDefinition& definition, const iVector2& tile);
    GraphNode* FindGroundBelow(const iVector2& tile, int32_t& distance) const;

    // The dummy node that stands in for a tile without one.
    const GraphNode& GetDummyNode() const { return m_dummyNode; }

private:
    void UpdateDocking(float dt);
    // The docking doors of the world that are open (or closed).
    int32_t CountDockingDoors(bool open) const;
    void DrawDebug();
    void ApplyDoorFlags(GraphNode& node, uint8_t flags);
    void RevealCell(TileMap& tileMap, const iVector2& cell);
    TileMap* FindPlayerShip() const;
    // The builder only reads the graph map through GetNode.
    TileGraphBuilder Builder() const { return TileGraphBuilder(const_cast<TileMapSimulator&>(*this), m_dummyNode); }

    // The sibling rules reached through the Simulator; without one (tools, tests of the
    // graph alone) these do nothing.
    void RemoveEntityLater(Entity& entity);
    void FlushRemovals();
    void SendAnimationEvent(const char* name);
    void EndEncounter();
    void SetDoorOpen(GameObject& door, bool open);
    void ShakePhysics(const fpVector2& force, uint32_t mask);
    void CopyChains(TileMap& source, TileMap& target);
    void RemoveChains(TileMap& tileMap);
    void InvalidateMovement();
    void ActivateAlertedActors();
    void ShareKnownTarget(uint32_t actorId);
    bool IsInDockingArea(const Entity& actor) const;

    Simulator* m_simulator;
    WorldState* m_world;
    std::vector<PhysicsObject*> m_objectScratch;
    int32_t m_counter = 0;
    mutable GraphNode m_dummyNode;
    float m_shipAcceleration = 0.0f;
    float m_shipSpeed = 0.0f;
};

} // namespace zov
