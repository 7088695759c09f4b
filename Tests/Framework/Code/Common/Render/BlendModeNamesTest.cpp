/*
 * Checks that a table of blend mode names parses to the matching modes, and that near misses, a
 * digit and the empty name fall back to alpha instead of failing.
 */
#include "BlendModeNames.h"

#include <gtest/gtest.h>

namespace zov {
namespace {

TEST(BlendModeNames, EachNameGivesItsModeAndAnythingElseAlpha)
{
    const struct
    {
        const char* name;
        BlendMode mode;
    } cases[] = {
        {"opaque", kBlendOpaque},
        {"alpha", kBlendAlpha},
        {"additive", kBlendAdditive},
        {"additive_premultiplied", kBlendAdditivePremultiplied},
        {"subtractive", kBlendSubtractive},
        {"non_premultiplied", kBlendNonPremultiplied},
        {"premultiplied", kBlendPremultiplied},
        {"multiplicative", kBlendMultiplicative},
        {"multiplicativex2", kBlendMultiplicativeX2},
        {"max", kBlendMax},
        {"max_alpha", kBlendMaxAlpha},
        // Exact comparison: case, blanks and prefixes of a longer name do not match.
        {"Additive", kBlendAlpha},
        {"OPAQUE", kBlendAlpha},
        {" opaque", kBlendAlpha},
        {"opaque ", kBlendAlpha},
        {"multiplicativex", kBlendAlpha},
        {"max_alph", kBlendAlpha},
        {"2", kBlendAlpha},
        {"", kBlendAlpha},
    };
    for (const auto& c : cases) {
        // The quotes make leading and trailing blanks, as well as the empty name, visible in a
        // failure message.
        EXPECT_EQ(ParseBlendMode(c.name), c.mode) << '"' << c.name << '"';
    }
}

} // namespace
} // namespace zov
