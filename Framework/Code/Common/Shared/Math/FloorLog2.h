#pragma once

#include <cstdint>

namespace zov {

// floor(log2 x); -1 for 0. Picks power-of-two size classes.
int32_t FloorLog2(uint32_t x);

} // namespace zov
