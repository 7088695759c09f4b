#pragma once

#include <type_traits>

namespace zov {

// One sample of a resampled spline: the curve parameter, the distance along the
// curve from its start, and the point. Stored raw in save files (16 and 20 bytes).
struct SplineSample2
{
    float param = 0.0f;
    float length = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
};

struct SplineSample3
{
    float param = 0.0f;
    float length = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

static_assert(sizeof(SplineSample2) == 16 && std::is_trivially_copyable_v<SplineSample2>);
static_assert(sizeof(SplineSample3) == 20 && std::is_trivially_copyable_v<SplineSample3>);

} // namespace zov
