#pragma once

#include "fpRect.h"
#include "fpVector2.h"
#include "iRect.h"
#include "iVector2.h"

#include <cstdint>

namespace zov {

// One entry of the screen table: where a screen sits in its render target and
// how the fixed virtual coordinate space is scaled and centred into it.
//
// The derived fields (visibleRect, offset, scale) are written only by Update,
// which the three setters call. An entry whose target, viewport or virtual
// size is missing or not positive keeps its previous derived fields.
//
// A virtual point p lands on pixel viewport origin + offset + p * scale of the
// target (y downward).
struct ScreenLayout
{
    iVector2 targetSize;   // pixels of the render target (the window)
    iRect viewport;        // pixel rect of the screen in the target, y downward
    fpRect visibleRect;    // virtual units the viewport shows
    fpVector2 virtualSize; // extent of the virtual space
    fpVector2 offset;      // pixels from the viewport corner to virtual (0, 0)
    float scale = 0.0f;    // pixels per virtual unit
    int32_t scaleMode = 0; // 2 mean ratio, 3 whole steps, 4 fixed 1, else height ratio
    float userScale = 1.0f;

    ScreenLayout() = default;
    // Target and a viewport covering all of it.
    explicit ScreenLayout(const iVector2& targetSize);

    void SetTarget(const iVector2& target, const iRect& viewportRect);
    void SetVirtualSize(const fpVector2& size, int mode, float userScaleFactor);
    void Update();
};

} // namespace zov
