// The tip fades to transparent: its colour is white premultiplied once by its opacity,
// so a half-faded tip is half as opaque and as bright as it would be over black, not darker.

#include "VisualizerAccess.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace zov {
namespace {

uint32_t Packed(uint32_t r, uint32_t g, uint32_t b, uint32_t a)
{
    return r | g << 8 | b << 16 | a << 24;
}

TEST(VisualizerTipFade, TheTipTurnsTransparentAsItFades)
{
    const struct
    {
        float alpha;
        uint32_t colour;
    } cases[] = {
        {1.0f, Packed(255, 255, 255, 255)},
        {0.5f, Packed(127, 127, 127, 127)},
        {0.25f, Packed(63, 63, 63, 63)},
        {0.0f, 0u},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(test::VisualizerAccess::GetTipColour(c.alpha), c.colour) << c.alpha;
    }
}

} // namespace
} // namespace zov
