/*
 * Parses the atlas map and atlas description lines without copying text: names come back as views
 * into the input. ParseAtlasMap carries the current atlas from line to line, while
 * ParseAtlasRegion handles a single line and reads its numbers through ReadInt, which clamps
 * instead of failing.
 */
#include "AtlasReader.h"

#include "StringHelpers.h"

#include <cstdint>
#include <limits>

namespace zov {

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Optional sign and decimal digits at pos (no digits read as 0), clamped to
// the int range.
int32_t ReadInt(const_string_range text, uint64_t pos)
{
    bool negative = false;
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) {
        negative = text[pos] == '-';
        ++pos;
    }
    int64_t value = 0;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
        // Digits stop counting once the value exceeds the int range, so it peaks at 2147483647 *
        // 10 + 9 = 21474836479 and the 64-bit sum cannot overflow.
        if (value <= std::numeric_limits<int32_t>::max()) {
            value = value * 10 + (text[pos] - '0');
        }
    }
    value = negative ? -value : value;
    if (value > std::numeric_limits<int32_t>::max()) {
        return std::numeric_limits<int32_t>::max();
    }
    if (value < std::numeric_limits<int32_t>::min()) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(value);
}

} // namespace

void ParseAtlasMap(const_string_range text, std::vector<AtlasMapEntry>& out)
{
    const_string_range atlas;
    for (const const_string_range line : SplitLines(text)) {
        if (line.empty()) {
            continue;
        }
        if (line[0] == ':') {
            atlas = line.substr(1);
            continue;
        }
        const uint64_t separator = line.find(" = ", 3);
        out.push_back({separator == const_string_range::npos ? line : line.substr(0, separator), atlas});
    }
}

bool ParseAtlasRegion(const_string_range line, const_string_range& name, fpRect& pixels)
{
    const uint64_t equals = line.find("=", 1);
    if (equals == const_string_range::npos) {
        return false;
    }
    int32_t numbers[4];
    uint64_t pos = equals + 1;
    for (int32_t& number : numbers) {
        // ReadInt does not move pos, so this loop steps over the number just read. On the first
        // pass it skips whatever is stuck to the '='.
        while (pos < line.size() && !IsBlank(line[pos])) {
            ++pos;
        }
        while (pos < line.size() && IsBlank(line[pos])) {
            ++pos;
        }
        if (pos >= line.size()) {
            return false;
        }
        number = ReadInt(line, pos);
    }
    // Outputs are written only now that all four numbers are read. For "hero = 10 20 32 48" the
    // '=' is at 5, the name is the first 4 characters, "hero", and the rectangle is 10, 20, 32,
    // 48.
    name = line.substr(0, equals == 0 ? 0 : equals - 1);
    pixels = fpRect(static_cast<float>(numbers[0]), static_cast<float>(numbers[1]), static_cast<float>(numbers[2]),
                    static_cast<float>(numbers[3]));
    return true;
}

} // namespace zov
