#pragma once

#include "CellRange.h"
#include "fpRect.h"

#include <cstdint>

namespace zov {

// An object a CellSystem indexes. The system stores the range it entered the
// object with in the object itself (SetCellRange) and reads it back to move or
// remove it, so an object belongs to at most one cell system at a time and
// starts with the empty range.
class ICellObject
{
public:
    virtual ~ICellObject() = default;

    virtual fpRect GetBounds() const = 0;
    // Tested against a query's mask: the object is found when they share a bit.
    virtual uint32_t GetCategoryMask() const = 0;
    virtual CellRange GetCellRange() const = 0;
    virtual void SetCellRange(const CellRange& range) = 0;
};

} // namespace zov
