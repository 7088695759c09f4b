#pragma once

#include "ConnectionTag.h"

#include <vector>

namespace zov {

class SpaceActor;
class SpaceWorld;

// Moves every ship of the space world along its route: a route edge takes a quarter
// second whatever its length, the drawn position eases after the point on the edge at
// the definition's MaxSpeed, and the ship tilts towards its travel direction within the
// definition's limits. A ship the world adds is placed on its nearest node at once.
//
// Owned by the SpaceSimulator; the world outlives it. Main thread only.
class SpaceActorMover
{
public:
    explicit SpaceActorMover(SpaceWorld* world);
    ~SpaceActorMover();

    SpaceActorMover(const SpaceActorMover&) = delete;
    SpaceActorMover& operator=(const SpaceActorMover&) = delete;

    void UpdateAll(float dt);
    // Finds the actor's node when it has none, moves it, then tilts it.
    void UpdateActor(float dt, SpaceActor& actor);
    // Advances the route and the drawn position.
    void MoveStep(float dt, SpaceActor& actor);

private:
    SpaceWorld* m_world;
    std::vector<ConnectionTagPtr> m_connections;
};

} // namespace zov
