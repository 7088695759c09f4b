#pragma once

#include "Matrix4.h"
#include "fpRect.h"
#include "fpVector2.h"

#include <cstdint>
#include <memory>

namespace zov {

class PhysicalTexture;

// Flag bits of QuadDescription::flags.
constexpr uint32_t kQuadFlipHorizontal = 1; // swap u
constexpr uint32_t kQuadFlipVertical = 2;   // swap v
constexpr uint32_t kQuadSnapToUnits = 4;    // round x and y to whole units

// The argument record of ITextureBatch::AddQuad. The texture pointer is
// borrowed for the call; the batch keeps its own reference until it flushes.
struct QuadDescription
{
    Matrix4 transform; // a local corner (x, y) lands on (x, y, 0, 1) x transform
    fpRect source;     // texture region in logical units; also the local size
    fpVector2 pivot;   // point of the source, from its top-left, put on the origin
    const std::shared_ptr<PhysicalTexture>* texture = nullptr;
    uint32_t color = 0; // packed premultiplied RGBA of all four vertices
    uint32_t flags = 0;
};

} // namespace zov
