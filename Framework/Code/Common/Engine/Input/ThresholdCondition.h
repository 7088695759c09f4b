#pragma once

#include <string>
#include <string_view>

namespace zov {

// A comparison of an analogue value with a threshold, as definition files
// write it: an operator ("<" or ">") and a number.
struct ThresholdCondition
{
    static constexpr int kLess = 0;
    static constexpr int kGreater = 1;

    int m_comparison = kLess;
    float m_threshold = 0.0f;

    // False (condition unchanged) for any other operator or a number that does not parse.
    bool Parse(std::string_view op, std::string_view number);
    // " < 0.5" or " > 0.5".
    std::string Format() const;
    // x < threshold or x > threshold; false for an unknown comparison.
    bool Test(float x) const;
};

} // namespace zov
