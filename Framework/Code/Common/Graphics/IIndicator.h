#pragma once

#include "fpRect.h"
#include "fpVector2.h"

#include <cstdint>

namespace zov {

class ITextureBatch;

// An input-prompt glyph row that can stand inside a line of text: the text
// layout places it, tints it and has it draw its quads into the open pass.
class IIndicator
{
public:
    virtual ~IIndicator() = default;

    // Adds the indicator's quads to the batch (a pass is open).
    virtual void Render(ITextureBatch& batch) = 0;
    // The indicator's rectangle; the text layout uses only its size.
    virtual fpRect GetBounds() const = 0;
    // The indicator's centre.
    virtual void SetPosition(const fpVector2& position) = 0;
    // Packed premultiplied RGBA.
    virtual void SetColor(uint32_t color) = 0;
};

} // namespace zov
