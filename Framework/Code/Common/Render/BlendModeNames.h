#pragma once

#include "BlendMode.h"

#include <string_view>

namespace zov {

// The blend mode of a name as data files write it ("opaque", "alpha", "additive", ...,
// the names beside the BlendMode values). Names are compared exactly, so "Additive"
// is unknown; an unknown or empty name gives kBlendAlpha.
BlendMode ParseBlendMode(std::string_view name);

} // namespace zov
