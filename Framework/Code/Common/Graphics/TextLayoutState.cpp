/*
 * Holds the values that text layout shares across the program: a loading flag, a replaceable
 * indicator factory and the pixel snap size. Only the flag is atomic; its release store pairs with
 * the acquire load, so a thread that sees a new value also sees what was written before it.
 */
#include "TextLayoutState.h"

#include <atomic>
#include <cmath>
#include <utility>

namespace zov {
namespace {

// True at start: nothing may be drawn before the first fonts are in.
std::atomic<bool> g_fontsLoading{true};
float g_pixelSnapSize = 0.0f;

InlineIndicatorFactory& IndicatorFactorySlot()
{
    static InlineIndicatorFactory factory;
    return factory;
}

} // namespace

bool IsFontsLoading()
{
    return g_fontsLoading.load(std::memory_order_acquire);
}

void SetFontsLoading(bool loading)
{
    g_fontsLoading.store(loading, std::memory_order_release);
}

void SetInlineIndicatorFactory(InlineIndicatorFactory factory)
{
    IndicatorFactorySlot() = std::move(factory);
}

const InlineIndicatorFactory& GetInlineIndicatorFactory()
{
    return IndicatorFactorySlot();
}

float GetPixelSnapSize()
{
    return g_pixelSnapSize;
}

void SetPixelSnapSize(float size)
{
    g_pixelSnapSize = size;
}

float SnapToPixelGridScalar(float value)
{
    const float size = g_pixelSnapSize;
    if (size == 0.0f) {
        return value;
    }
    const float steps = value / size;
    // With a size of 0.5, 1.3 is 2.6 steps, floor(3.1) is 3, giving 1.5; -1.25 is -2.5 steps,
    // ceil(-3.0) is -3, giving -1.5.
    return steps > 0.0f ? std::floor(steps + 0.5f) * size : std::ceil(steps - 0.5f) * size;
}

fpVector2 SnapToPixelGrid(const fpVector2& point)
{
    return {SnapToPixelGridScalar(point.x), SnapToPixelGridScalar(point.y)};
}

} // namespace zov
