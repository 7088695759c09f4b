#pragma once

#include <charconv>
#include <cstdint>
#include <string_view>

namespace zov {

// A whole text that is exactly an optionally signed decimal int32 ("+" or "-", digits,
// nothing else, in range). Unlike the lenient readers, blanks and trailing text fail.
inline bool ParseStrictInt32(std::string_view text, int32_t& value)
{
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return false;
        }
    }
    if (text.empty()) {
        return false;
    }
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return result.ec == std::errc() && result.ptr == end;
}

} // namespace zov
