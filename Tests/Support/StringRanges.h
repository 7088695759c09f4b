#pragma once

#include "const_string_range.h"

#include <string>

namespace zov::test {

// A view of a test string, and the string a view covers.
inline const_string_range R(const std::string& text)
{
    return const_string_range(text.data(), text.size());
}

inline std::string S(const_string_range range)
{
    return std::string(range.data(), range.size());
}

} // namespace zov::test
