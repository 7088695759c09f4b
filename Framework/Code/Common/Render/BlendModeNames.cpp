/*
 * Turns a blend mode name into its enum value by comparing it with each row of a constant table
 * until one matches.
 */
#include "BlendModeNames.h"

namespace zov {

namespace {

struct BlendModeName
{
    std::string_view name;
    BlendMode mode;
};

// A name without a row here parses silently as kBlendAlpha, so a new mode needs its row before
// data can select it.
constexpr BlendModeName kNames[] = {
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
};

} // namespace

BlendMode ParseBlendMode(std::string_view name)
{
    for (const BlendModeName& entry : kNames) {
        if (entry.name == name) {
            return entry.mode;
        }
    }
    return kBlendAlpha;
}

} // namespace zov
