/*
 * Checks Crc32 in two ways: against fixed answers for short texts, and against a plain bit-by-bit
 * computation over about 70000 generated bytes, read from aligned and odd starting points.
 */
#include "Crc32.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace zov {
namespace {

TEST(Crc32, KnownAnswers)
{
    struct Case
    {
        const char* text;
        uint32_t crc;
    };
    const Case cases[] = {
        {"", 0x00000000u},
        {"a", 0xE8B7BE43u},
        {"123456789", 0xCBF43926u},
        {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Crc32(c.text, std::strlen(c.text)), c.crc) << '"' << c.text << '"';
    }
}

TEST(Crc32, MatchesTheBytewiseRegisterOnLongUnalignedData)
{
    // The byte-at-a-time register with the reflected polynomial, written out.
    auto bytewise = [](const uint8_t* data, size_t length) {
        uint32_t r = 0xFFFFFFFFu;
        for (size_t i = 0; i < length; ++i) {
            r ^= data[i];
            for (int bit = 0; bit < 8; ++bit) {
                // The bracket 0u - (r & 1u) is all ones when the low bit is set and zero
                // otherwise, so the polynomial is mixed in without a branch.
                r = (r >> 1) ^ (0xEDB88320u & (0u - (r & 1u)));
            }
        }
        return ~r;
    };
    std::vector<uint8_t> data(70001);
    for (size_t i = 0; i < data.size(); ++i) {
        // The shifted term changes every 128 bytes; i * 131 alone would repeat every 256 bytes.
        data[i] = static_cast<uint8_t>(i * 131 + (i >> 7));
    }
    for (size_t offset : {0u, 1u, 3u}) {
        const size_t length = data.size() - offset;
        EXPECT_EQ(Crc32(data.data() + offset, length), bytewise(data.data() + offset, length));
    }
}

} // namespace
} // namespace zov
