#include "WindowSettings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace zov {

namespace {

constexpr iVector2 kFallbackWindowSize{960, 540};
constexpr float kSmallestWindowSide = 16.0f;

// A decimal int at the front of text (an optional sign, then digits); the
// rest of the text stays in text.
bool TakeInt(std::string_view& text, int& value)
{
    const char* end = text.data() + text.size();
    const char* begin = text.data();
    if (begin != end && *begin == '+') {
        ++begin;
    }
    const std::from_chars_result result = std::from_chars(begin, end, value);
    if (result.ec != std::errc() || (begin != text.data() && *begin == '-')) {
        return false;
    }
    text.remove_prefix(static_cast<size_t>(result.ptr - text.data()));
    return true;
}

} // namespace

bool ParseScreenSize(std::string_view text, iVector2& size)
{
    int width = 0;
    int height = 0;
    if (!TakeInt(text, width) || text.empty()) {
        return false;
    }
    text.remove_prefix(1); // the separator, whatever it is
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
        text.remove_prefix(1);
    }
    if (!TakeInt(text, height) || !text.empty()) {
        return false;
    }
    size = {width, height};
    return true;
}

int ChooseDisplayIndex(int setting, int displayCount)
{
    return std::max(std::min(setting, displayCount - 1), 0);
}

iVector2 ChooseWindowSize(const fpVector2& setting)
{
    // Written so that a NaN component also falls back.
    if (!(setting.x >= kSmallestWindowSide) || !(setting.y >= kSmallestWindowSide)) {
        return kFallbackWindowSize;
    }
    // Sizes beyond any display are clamped before the conversion, which would
    // otherwise be undefined for them.
    constexpr float kLargestSide = 1 << 24;
    return {static_cast<int>(std::min(std::trunc(setting.x), kLargestSide)),
            static_cast<int>(std::min(std::trunc(setting.y), kLargestSide))};
}

} // namespace zov
