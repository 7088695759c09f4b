/*
 * Converts between portal slot characters and a 64-bit mask with one bit per slot. ParsePortalIds
 * splits a text at '+' and ORs together what PortalIdFromChar gives for each piece;
 * PortalIdsToString walks the mask the other way through PortalCharFromBit. Both directions share
 * the same bit boundaries, so these must change together.
 */
#include "PortalIds.h"

#include "Assert.h"

namespace zov {

namespace {

constexpr int kDigitBits = 9;
constexpr int kLowerBits = 26;
constexpr int kFirstLowerBit = kDigitBits;
// 9 + 26 = 35, the bit of 'A'.
constexpr int kFirstUpperBit = kDigitBits + kLowerBits;

// Inverse of PortalIdFromChar for bits 0 to 60: bit 10 is 1 past 'a' and gives 'b'.
char PortalCharFromBit(int bit)
{
    if (bit < kFirstLowerBit) {
        return static_cast<char>('1' + bit);
    }
    if (bit < kFirstUpperBit) {
        return static_cast<char>('a' + (bit - kFirstLowerBit));
    }
    return static_cast<char>('A' + (bit - kFirstUpperBit));
}

} // namespace

uint64_t PortalIdFromChar(char character)
{
    if (character == ' ' || character == '0') {
        return 0;
    }
    if (character >= '1' && character <= '9') {
        return uint64_t(1) << (character - '1');
    }
    if (character >= 'a' && character <= 'z') {
        return uint64_t(1) << (kFirstLowerBit + (character - 'a'));
    }
    if (character >= 'A' && character <= 'Z') {
        // The one must be 64 bits wide before shifting, as 'Z' lands on bit 60.
        return uint64_t(1) << (kFirstUpperBit + (character - 'A'));
    }
    ASSERT_RELEASE(false, "Invalid portal id: " << character << ". Must be a sequence of character 1-9, a-z, A-Z.");
    return 0;
}

uint64_t ParsePortalIds(std::string_view text)
{
    if (text.empty()) {
        return 0;
    }
    // A lone "+" is reported here as an invalid character, not as an invalid string.
    if (text.size() == 1) {
        return PortalIdFromChar(text[0]);
    }
    uint64_t ids = 0;
    size_t start = 0;
    while (true) {
        const size_t plus = text.find('+', start);
        const size_t end = plus == std::string_view::npos ? text.size() : plus;
        // In "a+" the last search starts at the end of the text, so the piece has length 0 and is
        // refused.
        ASSERT_RELEASE(end - start == 1, "Invalid portal string: "
                                             << text
                                             << ". Must be a sequence of character 1-9, a-z, A-Z, separated by a '+'.");
        // "1+c" gives bit 0 and bit 11, which is 2049. Repeated characters change nothing.
        ids |= PortalIdFromChar(text[start]);
        if (plus == std::string_view::npos) {
            return ids;
        }
        start = plus + 1;
    }
}

std::string PortalIdsToString(uint64_t ids)
{
    if (ids == 0) {
        return "0";
    }
    std::string text;
    // Going upward fixes the order, so "c+1" comes back as "1+c".
    for (int bit = 0; bit < 64; ++bit) {
        if ((ids & (uint64_t(1) << bit)) == 0) {
            continue;
        }
        if (!text.empty()) {
            text += '+';
        }
        text += PortalCharFromBit(bit);
    }
    return text;
}

} // namespace zov
