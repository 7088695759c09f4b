#include "ActorMovementSimulator.h"

#include "Actor.h"

namespace zov {

ActorMovementSimulator::ActorMovementSimulator(Simulator* simulator, WorldState& world)
    : m_simulator(simulator), m_world(world)
{
    (void)m_simulator;
    (void)m_world;
}

void ActorMovementSimulator::Update(const FrameTime&, Actor&) {}
void ActorMovementSimulator::HandleInput(UserInput&) {}
bool ActorMovementSimulator::UpdateSkip(UserInput&)
{
    return false;
}
bool ActorMovementSimulator::CanSkip() const
{
    return false;
}
bool ActorMovementSimulator::IsSkipSafe() const
{
    return true;
}

void ActorMovementSimulator::StopMovement(Actor& actor)
{
    actor.m_path.Clear();
}

void ActorMovementSimulator::PlaceActor(Actor&, const fpVector2&) {}
bool ActorMovementSimulator::SnapToGraph(Actor&)
{
    return false;
}
bool ActorMovementSimulator::SnapToGraphAt(Actor&, const fpVector2&)
{
    return false;
}
void ActorMovementSimulator::UpdateTileMap(Actor&) {}
bool ActorMovementSimulator::IsOnLadder(const Actor& actor) const
{
    return actor.m_pathCursor.IsValid() && actor.m_pathCursor.GetEdge().m_type == kEdgeLadder;
}
int32_t ActorMovementSimulator::GetCover(const iVector2&, int32_t) const
{
    return 0;
}
int32_t ActorMovementSimulator::GetCoverWithObjects(const iVector2&, uint32_t&, uint32_t&, int32_t) const
{
    return 0;
}
bool ActorMovementSimulator::IsWallCover(const iVector2&) const
{
    return false;
}
std::vector<iVector2> ActorMovementSimulator::GetDoorSideTiles(const Door&) const
{
    return {};
}
float ActorMovementSimulator::GetEdgeDuration(const PathEdge&, float, float)
{
    return 0.0f;
}
fpVector2 ActorMovementSimulator::GetEdgePosition(const fpVector2&, const fpVector2& to, int32_t, float, float)
{
    return to;
}

} // namespace zov
