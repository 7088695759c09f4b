#pragma once

#include "fpVector2.h"

#include <cstdint>
#include <memory>

namespace zov {

class InputArchive;
class OutputArchive;
class SpaceActorDefinition;

// A ship on the space map. Only its id, facing and tilt are saved: the route and the
// drawn position are rebuilt from the campaign's current node when the map opens.
class SpaceActor
{
public:
    SpaceActor(std::shared_ptr<const SpaceActorDefinition> definition, int32_t id, const fpVector2& position);

    SpaceActor(const SpaceActor&) = delete;
    SpaceActor& operator=(const SpaceActor&) = delete;

    void Save(OutputArchive& archive) const;
    // Throws InputArchive::CorruptData ("Invalid version").
    void Load(InputArchive& archive);

    const SpaceActorDefinition& GetDefinition() const { return *m_definition; }
    int32_t GetId() const { return m_id; }
    const fpVector2& GetPosition() const { return m_position; }
    const fpVector2& GetFacing() const { return m_facing; }
    void SetFacing(const fpVector2& facing) { m_facing = facing; }
    float GetAngle() const { return m_angle; }
    void SetAngle(float angle) { m_angle = angle; }

private:
    std::shared_ptr<const SpaceActorDefinition> m_definition;
    int32_t m_id;
    fpVector2 m_position;
    fpVector2 m_facing{1.0f, 0.0f};
    float m_angle = 0.0f;
};

} // namespace zov
