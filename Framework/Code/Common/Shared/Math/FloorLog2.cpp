/*
 * Finds the highest set bit by looking up the topmost non-zero byte in a table built at compile
 * time, then adding that byte's bit offset.
 */
#include "FloorLog2.h"

#include <array>

namespace zov {

namespace {

constexpr std::array<int8_t, 256> MakeLog2Table()
{
    std::array<int8_t, 256> table{};
    table[0] = -1;
    for (int i = 1; i < 256; ++i) {
        int log = 0;
        while ((i >> (log + 1)) != 0) {
            ++log;
        }
        table[i] = static_cast<int8_t>(log);
    }
    return table;
}

constexpr std::array<int8_t, 256> kLog2Table = MakeLog2Table();

} // namespace

int32_t FloorLog2(uint32_t x)
{
    if (x >= (1u << 24)) {
        return kLog2Table[x >> 24] + 24;
    }
    // For 0x50000 the index is 5, whose entry is 2, giving 18.
    if (x >= (1u << 16)) {
        return kLog2Table[x >> 16] + 16;
    }
    if (x >= (1u << 8)) {
        return kLog2Table[x >> 8] + 8;
    }
    return kLog2Table[x];
}

} // namespace zov
