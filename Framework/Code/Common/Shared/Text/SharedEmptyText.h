#pragma once

namespace zov {

// The one empty text that every empty interned handle and every empty string
// range points to. It is never entered in the intern table.
inline constexpr char kSharedEmptyText[1] = {'\0'};

} // namespace zov
