/*
 * Times zov::Crc32 against zlib's crc32 over the same one-MiB buffer, so their bytes-per-second
 * figures compare directly. Both cases fetch the buffer from Data before their timed loop, so
 * filling it on first use is not measured.
 */
#include "Crc32.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <vector>

namespace {

constexpr size_t kMiB = 1u << 20;

const std::vector<uint8_t>& Data()
{
    static const std::vector<uint8_t> data = [] {
        std::vector<uint8_t> bytes(kMiB);
        // The xorshift state must start nonzero: from zero every step yields zero again. A fixed
        // seed gives each run the same bytes.
        uint32_t x = 2463534242u;
        for (uint8_t& b : bytes) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            b = static_cast<uint8_t>(x);
        }
        return bytes;
    }();
    return data;
}

void BM_Crc32(benchmark::State& state)
{
    const std::vector<uint8_t>& data = Data();
    for (auto _ : state) {
        benchmark::DoNotOptimize(zov::Crc32(data.data(), data.size()));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.size()));
}
BENCHMARK(BM_Crc32);

void BM_ZlibCrc32(benchmark::State& state)
{
    const std::vector<uint8_t>& data = Data();
    for (auto _ : state) {
        benchmark::DoNotOptimize(crc32(0, data.data(), static_cast<uInt>(data.size())));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.size()));
}
BENCHMARK(BM_ZlibCrc32);

} // namespace
