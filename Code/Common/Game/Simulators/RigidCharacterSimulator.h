#pragma once

#include "Matrix4x3.h"
#include "fpVector3.h"

#include <cstdint>
#include <vector>

namespace zov {

class Entity;
class WorldState;
struct FrameTime;

// One collision part of a posed character: its vertices in the character's space and
// the index of the pose (a transform into world space) that places them.
struct PosedCharacterPart
{
    std::vector<fpVector3> m_vertices;
    int32_t m_poseIndex = 0;
};

// A character as it stands this frame: world transforms of its poses and its parts.
struct PosedCharacter
{
    std::vector<Matrix4x3> m_poses;
    std::vector<PosedCharacterPart> m_parts;
};

// The animated characters of the mission's game objects, actors and physical objects.
// Owned by the world state; the entity rules tell it of every entity that joins or
// leaves the world. Characters are not posed yet, so it knows no posed character and
// the body builder falls back to an entity's box.
class RigidCharacterSimulator
{
public:
    // world outlives the simulator (it owns it).
    explicit RigidCharacterSimulator(WorldState& world);
    virtual ~RigidCharacterSimulator();

    RigidCharacterSimulator(const RigidCharacterSimulator&) = delete;
    RigidCharacterSimulator& operator=(const RigidCharacterSimulator&) = delete;

    // Twice per update: before and after the shield-generator statuses.
    virtual void Update(const FrameTime& time);
    virtual void LateUpdate(const FrameTime& time);

    // Called when an entity joins the world, before its body is made.
    virtual void AddEntity(Entity& entity);
    // Called when an entity leaves the world, after its body is gone.
    virtual void RemoveEntity(Entity& entity);

    // The posed character of an entity, or null when it has none; valid until the next
    // update or removal.
    virtual const PosedCharacter* FindPosedCharacter(uint32_t entityId) const;

protected:
    WorldState& m_world;
};

} // namespace zov
