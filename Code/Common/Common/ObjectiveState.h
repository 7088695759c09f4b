#pragma once

#include "fpVector2.h"
#include "mapped_const_string_ref.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace zov {

class InputArchive;
class OutputArchive;

// The progress of one objective of a quest or a mission.
struct ObjectiveState
{
    static constexpr int32_t kCompleted = 3;

    // A MissionObjectiveDefinition name.
    mapped_const_string_ref m_name;
    int32_t m_id = 0;
    // 0 to 3; only kCompleted counts towards reputation.
    int32_t m_state = 0;
    int32_t m_value = 0;
    int32_t m_progress = 0;
    int32_t m_targetCount = 0;
    std::vector<int32_t> m_values;
    bool m_hidden = false;
    // (+inf, +inf) means no position.
    fpVector2 m_position{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()};

    void Save(OutputArchive& archive) const;
    // Throws InputArchive::CorruptData ("Invalid objective definition", "Invalid objective state", ...).
    void Load(InputArchive& archive);

    friend bool operator==(const ObjectiveState&, const ObjectiveState&) = default;
};

} // namespace zov
