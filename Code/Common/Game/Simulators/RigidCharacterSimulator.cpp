#include "RigidCharacterSimulator.h"

namespace zov {

RigidCharacterSimulator::RigidCharacterSimulator(WorldState& world) : m_world(world) {}

RigidCharacterSimulator::~RigidCharacterSimulator() = default;

void RigidCharacterSimulator::AddEntity(Entity&) {}

void RigidCharacterSimulator::RemoveEntity(Entity&) {}

const PosedCharacter* RigidCharacterSimulator::FindPosedCharacter(uint32_t) const
{
    // Nothing is posed until the character rules arrive; bodies fall back to boxes.
    return nullptr;
}

void RigidCharacterSimulator::Update(const FrameTime& /*time*/) {}

void RigidCharacterSimulator::LateUpdate(const FrameTime& /*time*/) {}

} // namespace zov
