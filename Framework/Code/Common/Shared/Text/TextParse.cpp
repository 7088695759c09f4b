#include "TextParse.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "PackedColor.h"

namespace zov {

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

const char* SkipBlanks(const char* cursor)
{
    while (IsBlank(*cursor)) {
        ++cursor;
    }
    return cursor;
}

const char* NonNull(const char* text)
{
    return text != nullptr ? text : "";
}

// Optional '+', then optional '-'; true when the '-' was there.
bool ReadSigns(const char*& cursor)
{
    if (*cursor == '+') {
        ++cursor;
    }
    if (*cursor == '-') {
        ++cursor;
        return true;
    }
    return false;
}

// Between the components of every multi-component parse: blanks, one separator, blanks.
const char* SkipSeparator(const char* cursor)
{
    cursor = SkipBlanks(cursor);
    const char c = *cursor;
    if (c != '\0' && !IsDigit(c) && c != '+' && c != '-' && c != '.') {
        ++cursor;
    }
    return SkipBlanks(cursor);
}

// Count components, each taken by read, with SkipSeparator between them.
template <size_t Count, typename Value>
std::array<Value, Count> ReadComponents(const char* text, Value (*read)(const char*&))
{
    std::array<Value, Count> values{};
    const char* cursor = SkipBlanks(NonNull(text));
    for (size_t i = 0; i < Count; ++i) {
        if (i > 0) {
            cursor = SkipSeparator(cursor);
        }
        values[i] = read(cursor);
    }
    return values;
}

int64_t SaturatingAdd(int64_t a, int64_t b)
{
    int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) {
        return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    }
    return sum;
}

// Most callers narrow the result to float. When the correctly rounded double lies exactly
// halfway between two floats, narrowing it can pick the wrong one (7.038531e-26 is such a
// text), and a written float would then not read back. In that case the double moves one
// step toward the float nearest to the text itself, which stays within one unit of the
// last place of the exact value.
bool LiesHalfwayBetweenFloats(double value)
{
    const float narrowed = static_cast<float>(value);
    if (!std::isfinite(narrowed) || static_cast<double>(narrowed) == value) {
        return false;
    }
    const float neighbour = std::nextafter(narrowed, value > narrowed ? std::numeric_limits<float>::infinity()
                                                                      : -std::numeric_limits<float>::infinity());
    return std::isfinite(neighbour) &&
           std::fabs(value - static_cast<double>(narrowed)) == std::fabs(static_cast<double>(neighbour) - value);
}

double SteerToNearestFloat(double value, const char* first, const char* last)
{
    if (!LiesHalfwayBetweenFloats(value)) {
        return value;
    }
    const float narrowed = static_cast<float>(value);
    float nearest = 0.0f;
    const auto result = std::from_chars(first, last, nearest);
    if (result.ec != std::errc() || nearest == narrowed) {
        return value;
    }
    return std::nextafter(value, static_cast<double>(nearest));
}

// Integer components are int32 in the data: they keep the low 32 bits of the reading.
int32_t ToInt32(int64_t value)
{
    return static_cast<int32_t>(static_cast<uint64_t>(value));
}

} // namespace

int64_t ReadDigits(const char*& cursor)
{
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    int64_t value = 0;
    while (IsDigit(*cursor)) {
        const int digit = *cursor - '0';
        value = value > (kMax - digit) / 10 ? kMax : value * 10 + digit;
        ++cursor;
    }
    return value;
}

int64_t ReadInteger(const char*& cursor)
{
    const bool negative = ReadSigns(cursor);
    const int64_t value = ReadDigits(cursor);
    return negative ? -value : value;
}

namespace {

// The powers of ten that a double holds exactly.
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The usual number of the data ("12", "-0.25", "800.5"): at most 15 significant digits
// and no exponent. Both the digits and the power of ten are then exact doubles, and one
// multiplication or division rounds correctly, as the full conversion does. False, with
// the cursor where it was, for anything else.
bool ReadShortDecimal(const char*& cursor, double& value)
{
    const char* at = cursor;
    uint64_t digits = 0;
    int64_t significant = 0;
    int64_t exponent = 0;
    const auto take = [&](char c) {
        if (significant > 0 || c != '0') {
            digits = digits * 10 + static_cast<uint64_t>(c - '0');
            ++significant;
        }
    };
    while (IsDigit(*at)) {
        take(*at++);
    }
    if (*at == '.') {
        ++at;
        while (IsDigit(*at)) {
            take(*at++);
            --exponent;
        }
    }
    if (significant > 15 || exponent < -22 || *at == 'e' || *at == 'E') {
        return false;
    }
    value = exponent < 0 ? static_cast<double>(digits) / kExactPowersOfTen[-exponent] : static_cast<double>(digits);
    if (LiesHalfwayBetweenFloats(value)) {
        return false; // the full conversion decides which float it stands for
    }
    cursor = at;
    return true;
}

} // namespace

double ReadNumber(const char*& cursor)
{
    const bool negative = ReadSigns(cursor);
    if (double value = 0.0; ReadShortDecimal(cursor, value)) {
        return negative ? -value : value;
    }

    // The significant digits go, without leading zeros, into one buffer that the standard
    // library converts with correct rounding; the decimal point becomes an exponent shift.
    std::string digits;
    int64_t exponent = 0;
    while (IsDigit(*cursor)) {
        if (!digits.empty() || *cursor != '0') {
            digits.push_back(*cursor);
        }
        ++cursor;
    }
    if (*cursor == '.') {
        ++cursor;
        while (IsDigit(*cursor)) {
            if (!digits.empty() || *cursor != '0') {
                digits.push_back(*cursor);
            }
            exponent = SaturatingAdd(exponent, -1);
            ++cursor;
        }
    }
    if (*cursor == 'e' || *cursor == 'E') {
        ++cursor;
        exponent = SaturatingAdd(exponent, ReadInteger(cursor));
    }

    double value = 0.0;
    if (!digits.empty()) {
        // Order of magnitude of the leading digit; decides overflow against underflow.
        const int64_t magnitude = SaturatingAdd(exponent, static_cast<int64_t>(digits.size()));
        constexpr int64_t kFarOutside = 100000000;
        if (magnitude > kFarOutside) {
            value = std::numeric_limits<double>::infinity();
        } else if (magnitude < -kFarOutside) {
            value = 0.0;
        } else {
            digits.push_back('e');
            digits += std::to_string(exponent);
            const char* first = digits.data();
            const char* last = first + digits.size();
            const auto result = std::from_chars(first, last, value);
            if (result.ec == std::errc::result_out_of_range) {
                value = magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
            } else {
                value = SteerToNearestFloat(value, first, last);
            }
        }
    }
    return negative ? -value : value;
}

double ParseFloat(const char* text)
{
    const char* cursor = SkipBlanks(NonNull(text));
    return ReadNumber(cursor);
}

int64_t ParseInt(const char* text)
{
    const char* cursor = SkipBlanks(NonNull(text));
    return ReadInteger(cursor);
}

bool ParseBool(const char* text)
{
    const char c = *SkipBlanks(NonNull(text));
    return c == '1' || c == 'T' || c == 't';
}

fpVector2 ParseVector2(const char* text)
{
    const auto v = ReadComponents<2>(text, ReadNumber);
    return {static_cast<float>(v[0]), static_cast<float>(v[1])};
}

fpVector3 ParseVector3(const char* text)
{
    const auto v = ReadComponents<3>(text, ReadNumber);
    return {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
}

fpRect ParseRect(const char* text)
{
    const auto v = ReadComponents<4>(text, ReadNumber);
    return {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]), static_cast<float>(v[3])};
}

Color4 ParseColor4(const char* text)
{
    const auto v = ReadComponents<4>(text, ReadNumber);
    return {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]), static_cast<float>(v[3])};
}

iVector2 ParseIntVector2(const char* text)
{
    const auto v = ReadComponents<2>(text, ReadInteger);
    return {ToInt32(v[0]), ToInt32(v[1])};
}

uint32_t ParseColorBytes(const char* text)
{
    const auto v = ReadComponents<4>(text, ReadInteger);
    return PackColor(static_cast<uint32_t>(v[0]), static_cast<uint32_t>(v[1]), static_cast<uint32_t>(v[2]),
                     static_cast<uint32_t>(v[3]));
}

std::array<int32_t, 4> ParseFourInts(const char* text)
{
    const auto v = ReadComponents<4>(text, ReadInteger);
    return {ToInt32(v[0]), ToInt32(v[1]), ToInt32(v[2]), ToInt32(v[3])};
}

} // namespace zov
