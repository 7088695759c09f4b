#pragma once

#include <cstdint>

namespace zov {

// Selector of the GL blend state every batch pass names. Colours reaching the
// batches are premultiplied, hence GL_ONE as the usual source factor. The
// names in comments are the ones effect files use. Values above kBlendMaxAlpha
// are accepted: they blend with the previous factors and the add equation.
enum BlendMode : int32_t
{
    kBlendOpaque = 0,                // blending off
    kBlendAlpha = 1,                 // "alpha": ONE, ONE_MINUS_SRC_ALPHA
    kBlendAdditive = 2,              // "additive": ONE, ONE
    kBlendAdditivePremultiplied = 3, // "additive_premultiplied": as additive
    kBlendSubtractive = 4,           // "subtractive": destination minus source
    kBlendNonPremultiplied = 5,      // "non_premultiplied": SRC_ALPHA, ONE_MINUS_SRC_ALPHA
    kBlendPremultiplied = 6,         // "premultiplied": as alpha
    kBlendMultiplicative = 7,        // "multiplicative": DST_COLOR, ZERO
    kBlendMultiplicativeX2 = 8,      // "multiplicativex2": DST_COLOR, SRC_COLOR
    kBlendMax = 9,                   // "max": per-channel maximum
    kBlendMaxAlpha = 10,             // "max_alpha": maximum, alpha channel only
};

// Applies the mode's row to the GL: the colour mask is opened, blending
// enabled and the equation set to add first, then the row is applied. Main
// thread, with a current context. Nothing when the mode is already applied
// (see GLStateCache.h).
void SetBlendMode(BlendMode mode);

} // namespace zov
