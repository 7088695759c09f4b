#pragma once

#include <cstdint>

namespace zov {

// Float RGBA colour. Channels are nominally 0..1 and are not clamped on storage;
// only the packed conversions clamp.
struct Color4
{
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    constexpr Color4() = default;
    constexpr Color4(float red, float green, float blue, float alpha) : r(red), g(green), b(blue), a(alpha) {}

    // Function-local statics, safe to use from other static initialisers.
    static const Color4& White();       // (1, 1, 1, 1)
    static const Color4& Black();       // (0, 0, 0, 1)
    static const Color4& Transparent(); // (0, 0, 0, 0)

    // Straight packed colour (r | g<<8 | b<<16 | a<<24): each channel * 255,
    // clamped to 0..255, truncated.
    uint32_t ToRGBA8() const;
    // Premultiplied packed colour, the form renderers and the UI take:
    // r*a*255, g*a*255, b*a*255, a*255, each clamped to 0..255 and truncated.
    uint32_t ToPackedRGBA8() const;

    friend constexpr bool operator==(const Color4&, const Color4&) = default;
};

// (1, 0, 0, 1), from a function-local static.
const Color4& GetRedColorF();

} // namespace zov
