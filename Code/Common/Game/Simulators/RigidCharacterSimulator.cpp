#include "RigidCharacterSimulator.h"

#include "IRigidCharacterFactory.h"

namespace zov {

RigidCharacterSimulator::RigidCharacterSimulator(WorldState& world) : m_world(world) {}

RigidCharacterSimulator::RigidCharacterSimulator(std::shared_ptr<IRigidCharacterFactory> factory, WorldState& world,
                                                 Simulator* simulator)
    : m_world(world), m_factory(std::move(factory)), m_simulator(simulator)
{
}

RigidCharacterSimulator::~RigidCharacterSimulator() = default;

void RigidCharacterSimulator::AddEntity(Entity&) {}

void RigidCharacterSimulator::RemoveEntity(Entity&) {}

const PosedCharacter* RigidCharacterSimulator::FindPosedCharacter(uint32_t) const
{
    return nullptr;
}

bool RigidCharacterSimulator::FindPoint(uint32_t, std::string_view, Matrix4x3&, int32_t) const
{
    return false;
}

void RigidCharacterSimulator::Update(const FrameTime& /*time*/) {}

void RigidCharacterSimulator::LateUpdate(const FrameTime& /*time*/) {}

} // namespace zov
