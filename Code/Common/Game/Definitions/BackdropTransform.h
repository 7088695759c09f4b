#pragma once

#include "fpVector2.h"

namespace pugi {
class xml_node;
}

namespace zov {

// Where a backdrop body is placed: position, scale, rotation (radians) and depth.
struct BackdropTransform
{
    fpVector2 m_pos{0.0f, 0.0f};
    fpVector2 m_scale{1.0f, 1.0f};
    float m_rotation = 0.0f;
    float m_depth = 0.0f;

    // From the attributes Pos, Scale, Rot (in degrees) and Depth of node, over the current
    // values: absent attributes, or a null node, change nothing.
    void Read(const pugi::xml_node& node);

    bool operator==(const BackdropTransform&) const = default;
};

} // namespace zov
