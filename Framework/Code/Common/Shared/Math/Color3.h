#pragma once

namespace zov {

// Float RGB colour; serves as a parse target for colour texts without alpha.
struct Color3
{
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;

    constexpr Color3() = default;
    constexpr Color3(float red, float green, float blue) : r(red), g(green), b(blue) {}

    friend constexpr bool operator==(const Color3&, const Color3&) = default;
};

} // namespace zov
