// Decoding a 2048 x 2048 texture atlas: our decoder against libpng's own
// simplified reading API, on the same bytes in memory.
#include "PngDecoder.h"

#include <benchmark/benchmark.h>
#include <png.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace {

// The sheet is 2048 / 64 = 32 cells on a side, so cell indices run from 0 to 31 and the colours
// made from them below stay within a byte: 31 * 8 = 248.
constexpr int kSize = 2048;
constexpr int kCell = 64;

// Sprites on a transparent sheet: a soft disc per cell, its colour varying
// over the sheet, a gradient band, and empty cells as real atlases have.
std::vector<uint8_t> AtlasPixels()
{
    std::vector<uint8_t> pixels(size_t(kSize) * kSize * 4, 0);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const int cellX = x / kCell;
            const int cellY = y / kCell;
            // Leaves one cell in eleven along a row fully transparent, with the zeros the vector
            // was filled with. In row 0 these are columns 0, 11 and 22; in row 1, column 9 is one,
            // as 9 * 7 + 3 = 66.
            if ((cellX * 7 + cellY * 3) % 11 == 0) {
                continue;
            }
            // The half pixel centres the disc between the two middle columns, so the offsets run
            // evenly from -31.5 to 31.5.
            const float dx = float(x % kCell) - kCell / 2.0f + 0.5f;
            const float dy = float(y % kCell) - kCell / 2.0f + 0.5f;
            const float distance = std::sqrt(dx * dx + dy * dy) / (kCell / 2.0f);
            // Beyond the disc the alpha formula would go negative, which must not be cast to an
            // unsigned byte.
            if (distance > 1.0f) {
                continue;
            }
            uint8_t* p = &pixels[(size_t(y) * kSize + x) * 4];
            p[0] = static_cast<uint8_t>(cellX * 8);
            p[1] = static_cast<uint8_t>(cellY * 8);
            p[2] = static_cast<uint8_t>(255 - (x % kCell) * 4);
            p[3] = static_cast<uint8_t>(255.0f * (1.0f - distance * distance));
        }
    }
    return pixels;
}

// Encodes the atlas on the first call and keeps it, so both benchmarks read the same bytes and
// neither times the encoding.
const std::vector<uint8_t>& AtlasPng()
{
    static const std::vector<uint8_t> file = [] {
        const std::vector<uint8_t> pixels = AtlasPixels();
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = kSize;
        image.height = kSize;
        image.format = PNG_FORMAT_RGBA;
        png_alloc_size_t size = 0;
        // With no buffer, libpng only reports the size needed; the second call then writes into a
        // buffer of that size and sets size to the bytes written.
        if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr)) {
            throw std::runtime_error("png_image_write_to_memory: size");
        }
        std::vector<uint8_t> out(size);
        if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr)) {
            throw std::runtime_error("png_image_write_to_memory");
        }
        out.resize(size);
        return out;
    }();
    return file;
}

void BM_DecodePngFromMemory(benchmark::State& state)
{
    const std::vector<uint8_t>& file = AtlasPng();
    for (auto _ : state) {
        zov::SharedByteArray pixels;
        zov::PngImageInfo info;
        if (!zov::DecodePngFromMemory(file.data(), file.size(), 0, pixels, info)) {
            state.SkipWithError("decode failed");
            break;
        }
        benchmark::DoNotOptimize(pixels.get());
    }
    // Counts decoded RGBA bytes, 2048 * 2048 * 4 = 16,777,216 an iteration, not the compressed
    // size, so the two decoders' rates compare directly.
    state.SetBytesProcessed(state.iterations() * int64_t(kSize) * kSize * 4);
}
BENCHMARK(BM_DecodePngFromMemory)->Unit(benchmark::kMillisecond);

void BM_LibpngSimplifiedRead(benchmark::State& state)
{
    const std::vector<uint8_t>& file = AtlasPng();
    for (auto _ : state) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) {
            state.SkipWithError("begin read failed");
            break;
        }
        // Must follow the begin call, which fills in the file's own format, and precede
        // PNG_IMAGE_SIZE, which is worked out from the format.
        image.format = PNG_FORMAT_RGBA;
        auto* pixels = static_cast<uint8_t*>(std::malloc(PNG_IMAGE_SIZE(image)));
        if (!png_image_finish_read(&image, nullptr, pixels, 0, nullptr)) {
            std::free(pixels);
            state.SkipWithError("finish read failed");
            break;
        }
        benchmark::DoNotOptimize(pixels);
        std::free(pixels);
    }
    state.SetBytesProcessed(state.iterations() * int64_t(kSize) * kSize * 4);
}
BENCHMARK(BM_LibpngSimplifiedRead)->Unit(benchmark::kMillisecond);

} // namespace
