#pragma once

#include "fpRect.h"
#include "fpVector2.h"
#include "iVector2.h"

#include <box2d/b2_world_callbacks.h>

#include <cstdint>
#include <vector>

class b2Body;
class b2Contact;
struct b2ContactImpulse;

namespace zov {

class Actor;
class Entity;
class GameObject;
class GameObjectDefinition;
class PhysicalObject;
class PhysicsObject;
class Simulator;
class TileMap;
class UserInput;
class WorldState;
struct FrameTime;

// Joins the entities of a mission to Box2D: makes and destroys their bodies (ships get
// the chains of their inner walls), steps the world with a fixed step and interpolates
// what is drawn, keeps the world's active-object list, applies the game's forces,
// answers tile and rectangle queries, and as the world's contact listener lets debris
// out of walls and plays impact sounds. Positions are in world units.
//
// Made by the mission's Simulator with the world, which both outlive it. Bodies and
// fixtures are only made or destroyed outside b2World::Step (Box2D forbids it while the
// world is locked); the contact callbacks only toggle contacts and queue sounds. Main
// thread only.
class PhysicsSimulator : public b2ContactListener
{
public:
    // Not 1/30: the value the game has always stepped with.
    static constexpr float kFixedStep = 0.033427488f;

    struct DeferredRadialForce
    {
        fpVector2 m_centre;
        float m_radius = 0.0f;
        float m_strength = 0.0f;
        int32_t m_mask = 0;
        int32_t m_curve = 0;
    };

    struct DeferredForce
    {
        uint32_t m_entityId = 0;
        fpVector2 m_force;
        fpVector2 m_point;
    };

    // simulator may be null (tests and tools without the rule simulators); the entity
    // rules it holds are then not reached. Becomes the world's contact listener.
    PhysicsSimulator(Simulator* simulator, WorldState& world);
    ~PhysicsSimulator() override;
    PhysicsSimulator(const PhysicsSimulator&) = delete;
    PhysicsSimulator& operator=(const PhysicsSimulator&) = delete;

    // Per frame, in the Simulator's order: early, in the middle, and last.
    void CollectActiveObjects();
    void Update(const FrameTime& time);
    void FlushDeferredForces();
    bool IsBusy() const { return false; }
    // The debug body drag comes with the debug tools.
    void HandleInput(UserInput& input);

    // Bodies. CreatePhysics when an entity enters the world, DestroyPhysics when it
    // leaves; neither while the world steps.
    void CreatePhysics(Entity& entity);
    void DestroyPhysics(Entity& entity);
    // (Re)builds the chains of a ship's inner walls on its body, and refreshes the copies
    // other tile maps carry of them.
    void BuildTileMapCollision(TileMap& tileMap);
    // Gives target's body a copy of source's wall chains; nothing for the same map.
    void CopyTileMapChains(TileMap& source, TileMap& target);
    // Destroys, on every other tile map's body, the chains that belong to tileMap.
    void RemoveTileMapChains(TileMap& tileMap);
    // Sets (on) or clears bits in the entity's category and its main fixture's filter.
    // The entity needs a main fixture; without one only the stored bits change.
    void SetCollisionCategory(Entity& entity, uint32_t bits, bool on);
    void SetCollisionMask(Entity& entity, uint32_t mask);
    // Replaces the main fixture by a box of rect plus the margin, keeping its material
    // and filter.
    void ResizeCollisionBox(Entity& entity, const fpRect& rect);

    // Forces in world units. Deferred ones act from FlushDeferredForces on; a deferred
    // force whose entity is gone by then is dropped.
    void ApplyRadialForce(const fpVector2& centre, uint32_t mask, int32_t curve, bool deferred, float radius,
                          float strength);
    void ApplyForce(Entity& entity, const fpVector2& force, const fpVector2& point, bool deferred);
    void ApplyForceAtCentre(Entity& entity, const fpVector2& force, bool deferred);
    // Pushes every object of mask near the view in a random direction.
    void Shake(const fpVector2& force, uint32_t mask);
    // The wave that sways hanging objects near the view, with a 5-second period.
    void Sway(float stepTime, double time, uint32_t mask);

    // Tile (x, y) covers the world rectangle (120x, 60y, 120, 60).
    bool FindEntityInTileExcept(const iVector2& tile, uint32_t mask, uint32_t exceptId, uint32_t& id) const;
    bool FindEntityInTile(const iVector2& tile, uint32_t mask, uint32_t& id) const;
    bool IsEntityInTile(const iVector2& tile, uint32_t mask) const;
    Actor* FindActorInTile(const iVector2& tile) const;
    // A door stands there, an actor other than excluded stands there, or the tile word
    // stops projectiles without being a slope.
    bool IsTileBlocked(const iVector2& tile, const Entity* excluded) const;
    bool IsTileOccupiedAt(const fpVector2& position, const GameObjectDefinition& definition) const;
    void GetGameObjectsInTile(const iVector2& tile, std::vector<GameObject*>& out) const;
    void GetInteractiveObjectsInRect(const fpRect& rect, std::vector<GameObject*>& out) const;
    bool GetActorsInRect(const fpRect& rect, std::vector<Actor*>& out) const;
    bool GetEntitiesInRect(const fpRect& rect, uint32_t mask, std::vector<Entity*>& out) const;
    bool OverlapsRect(const fpRect& rect, uint32_t mask) const;
    // The world point at p of the entity's collision box (p in the box's unit square).
    static fpVector2 GetAttachmentPoint(const Entity& entity, const fpVector2& p);

    // The debug toggle "physics" and the command "shake"; no menu sets them yet. The
    // program-wide "physics" toggle also turns the drawing on (DebugToggles.h).
    void SetDebugDrawEnabled(bool enabled) { m_debugDraw = enabled; }
    // Declares the "physics" toggle; the game's start-up calls it so that the command
    // line can raise it before a mission exists.
    static void DeclareDebugToggles();
    void RequestShake() { m_shakeRequested = true; }

    float GetAccumulator() const { return m_accumulator; }
    double GetSimulationTime() const { return m_simulationTime; }

    // Contact listener, called by Box2D inside b2World::Step.
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override;
    // Queues the object's collision sound at its box centre, for a physical object with
    // one, when the impact is strong and fast enough and the cooldown has passed.
    void PlayImpactSound(PhysicsObject& object, const fpVector2& point, float strength);

private:
    void CreatePhysicalObjectFixtures(PhysicalObject& object);
    void ApplyRadialForceNow(const DeferredRadialForce& force);
    void ApplyForceNow(Entity& entity, const fpVector2& force, const fpVector2& point);
    void RemoveEntity(Entity& entity);
    // Without the mission's simulator (which spawns the replacement) the object stays.
    void ReplaceWhenStill(PhysicalObject& object);
    void DebugDraw() const;
    fpRect GetViewRectGrownBy(float margin) const;

    std::vector<DeferredRadialForce> m_deferredRadialForces;
    std::vector<DeferredForce> m_deferredForces;
    // The entities near the view that the physics keeps awake, gathered each update.
    std::vector<uint32_t> m_activeObjects;
    Simulator* m_simulator;
    WorldState& m_world;
    // Reused by the tile queries.
    mutable std::vector<PhysicsObject*> m_queryScratch;
    float m_accumulator = 0.0f;
    double m_simulationTime = 0.0;
    bool m_debugDraw = false;
    bool m_shakeRequested = false;
};

} // namespace zov
