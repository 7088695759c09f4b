#include "ScreenLayout.h"

#include <cmath>

namespace zov {

namespace {

// Scale mode 3: whole multiples at or above 0.75, else the nearest unit
// fraction 1/n (n >= 2), ties going to the larger fraction.
float WholeStepScale(float mean)
{
    if (mean >= 0.75f) {
        return std::round(mean);
    }
    // 1/n shrinks towards 0, so the distance to mean stops falling once 1/n
    // passes below it; the loop is bounded for any positive mean.
    int n = 2;
    while (std::fabs(1.0f / static_cast<float>(n) - mean) > std::fabs(1.0f / static_cast<float>(n + 1) - mean)) {
        ++n;
    }
    return 1.0f / static_cast<float>(n);
}

} // namespace

ScreenLayout::ScreenLayout(const iVector2& target) : targetSize(target), viewport(0, 0, target.x, target.y)
{
    Update();
}

void ScreenLayout::SetTarget(const iVector2& target, const iRect& viewportRect)
{
    targetSize = target;
    viewport = viewportRect;
    Update();
}

void ScreenLayout::SetVirtualSize(const fpVector2& size, int mode, float userScaleFactor)
{
    virtualSize = size;
    scaleMode = mode;
    userScale = userScaleFactor;
    Update();
}

void ScreenLayout::Update()
{
    if (targetSize == iVector2(0, 0) || (viewport.x == 0 && viewport.y == 0 && viewport.w == 0 && viewport.h == 0)) {
        return;
    }
    if (virtualSize == fpVector2(0.0f, 0.0f)) {
        return;
    }
    if (viewport.w <= 0 || viewport.h <= 0 || !(virtualSize.x > 0.0f) || !(virtualSize.y > 0.0f)) {
        return;
    }
    const float viewW = static_cast<float>(viewport.w);
    const float viewH = static_cast<float>(viewport.h);
    const float rw = viewW / virtualSize.x;
    const float rh = viewH / virtualSize.y;
    const float mean = (rw + rh) * 0.5f;

    float base = rh;
    switch (scaleMode) {
    case 2:
        base = mean;
        break;
    case 3:
        base = WholeStepScale(mean);
        break;
    case 4:
        base = 1.0f;
        break;
    default:
        break;
    }
    scale = base * userScale;
    offset.x = (viewW - virtualSize.x * scale) * 0.5f;
    offset.y = (viewH - virtualSize.y * scale) * 0.5f;
    visibleRect = fpRect(-offset.x / scale, -offset.y / scale, viewW / scale, viewH / scale);
}

} // namespace zov
