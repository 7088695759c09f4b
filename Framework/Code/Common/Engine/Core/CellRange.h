#pragma once

#include <cstdint>

namespace zov {

// The cells of a CellSystem an object is entered in: a block of columns and
// rows, plus the outside cell when the object reaches beyond the grid.
// The empty range (no cells, not outside) means: not indexed.
struct CellRange
{
    int32_t col = 0;
    int32_t row = 0;
    int32_t cols = 0;
    int32_t rows = 0;
    bool outside = false;

    bool IsEmpty() const { return cols == 0 && rows == 0 && !outside; }
    friend bool operator==(const CellRange&, const CellRange&) = default;
};

} // namespace zov
