#pragma once

#include "CurveTimer.h"
#include "Entity.h"
#include "fpVector2.h"
#include "mapped_const_string_ref.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace zov {

class PhysicalObjectDefinition;

// A loose body of the mission world: debris, crates, knocked-off hats and body parts.
// Holds its definition for as long as it lives. The names, block, points and flag are
// carried for the rule simulators and kept in the record unchanged.
class PhysicalObject : public Entity
{
public:
    struct RopeLink
    {
        fpVector2 end;
        fpVector2 anchor;
        bool operator==(const RopeLink&) const = default;
    };

    // The definition must not be null.
    explicit PhysicalObject(std::shared_ptr<const PhysicalObjectDefinition> definition);
    ~PhysicalObject() override;

    void Save(OutputArchive& archive) const override;
    // Reads versions 0 and 1; the saved motion goes to the physics part once it is
    // known to be finite ("Invalid entity motion", "Invalid entity scale").
    void Load(InputArchive& archive) override;

    const PhysicalObjectDefinition& GetDefinition() const { return *m_definition; }

    std::vector<RopeLink> m_ropes;
    mapped_const_string_ref m_name1;
    fpVector2 m_scale{1.0f, 1.0f};
    mapped_const_string_ref m_name2;
    std::array<uint8_t, 48> m_block{};
    int32_t m_renderPriority = 0;
    std::vector<fpVector2> m_points;
    CurveTimer m_fadeTimer;
    bool m_flag = true;
    bool m_replaceWhenStill = false;
    mapped_const_string_ref m_name3;
    double m_lastImpactTime = 0.0; // not saved

private:
    std::shared_ptr<const PhysicalObjectDefinition> m_definition;
};

} // namespace zov
