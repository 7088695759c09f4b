#include "Random.h"
#include "ScrambleStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace zov {
namespace {

// The fast stream must give exactly the bytes of the program's generator, for every
// start: inside the range where it jumps ahead, above it (it steps down first), and
// on the generator's fixed points, where it never jumps.
TEST(ScrambleStream, GivesTheGeneratorsBytes)
{
    constexpr uint32_t kModulus = 18000u * 65536u - 1u;
    struct Case
    {
        uint32_t z;
        uint64_t length;
    };
    const Case cases[] = {
        {0x12345678u, 0}, {0x12345678u, 1},      {0x12345678u, 1023},     {0x12345678u, 1024},  {0x12345678u, 100003},
        {1u, 4096},       {kModulus - 1u, 5000}, {kModulus + 1u, 5000},   {0xFFFFFFFFu, 70001}, {0u, 3000},
        {kModulus, 3000}, {2u * kModulus, 3000}, {0x9E3779B9u, 1u << 20},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> expected(c.length);
        for (uint64_t i = 0; i < c.length; ++i) {
            expected[i] = static_cast<uint8_t>(i * 131u + 7u);
        }
        std::vector<uint8_t> actual = expected;
        Random(c.z, 0x1F2E3D4Cu).XorLowBytes(expected.data(), expected.size());
        XorScrambleStream(actual.data(), actual.size(), c.z, 0x1F2E3D4Cu);
        EXPECT_EQ(actual, expected) << "z " << c.z << ", length " << c.length;
    }
}

} // namespace
} // namespace zov
