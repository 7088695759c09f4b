#pragma once

#include <charconv>
#include <string_view>
#include <system_error>

// Text rules shared by the readers of the user-editable "key = value" files:
// ConfigFile's entries and the binding values InputContext reads from them.
namespace zov::ConfigText {

// The white space trimmed around keys, values and list parts.
inline constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";

inline std::string_view Trim(std::string_view text)
{
    const size_t first = text.find_first_not_of(kWhiteSpace);
    if (first == std::string_view::npos) {
        return {};
    }
    const size_t last = text.find_last_not_of(kWhiteSpace);
    return text.substr(first, last - first + 1);
}

// A whole decimal Number (integer or floating point) and nothing else around
// it. One leading '+' is taken, which std::from_chars does not; a second sign
// after it is refused. out is set only on success.
template <typename Number>
bool ParseWhole(std::string_view text, Number& out)
{
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
            return false;
        }
    }
    Number value{};
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end) {
        return false;
    }
    out = value;
    return true;
}

} // namespace zov::ConfigText
