#pragma once

#include "CurveType.h"

namespace pugi {
class xml_node;
}

namespace zov {

// A camera shake or recoil: how far, how long, and the easing of its fade.
struct CameraShakeInfo
{
    float m_distance = 0.0f;
    float m_time = 0.0f;
    CurveType m_interpolation = CurveType::Linear;

    // Reads the attributes Distance, Time and Interpolation (a curve name; an unknown one
    // gives Zero); absent attributes keep the current values.
    void Read(const pugi::xml_node& element);

    bool operator==(const CameraShakeInfo&) const = default;
};

} // namespace zov
