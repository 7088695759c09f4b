#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include <zlib.h>

namespace zov::test {

// Writes small PNG files for tests, benchmarks and fuzz seeds, independently
// of libpng. samples holds the image's rows packed as the PNG stores them
// (bit depths below 8 packed high bits first, 16-bit samples big-endian),
// without filter bytes; every row is written with filter 0. Interlaced files
// need a bit depth of 8 or 16. Header-only; the user links zlib.
struct PngTestFile
{
    uint32_t width = 1;
    uint32_t height = 1;
    uint8_t bitDepth = 8;
    uint8_t colorType = 6; // 0 grey, 2 RGB, 3 palette, 4 grey+alpha, 6 RGBA
    bool interlaced = false;
    std::vector<uint8_t> samples;
    std::string palette;      // PLTE payload; written when not empty
    std::string transparency; // tRNS payload; written when not empty

    static int Channels(uint8_t colorType)
    {
        switch (colorType) {
        case 2:
            return 3;
        case 4:
            return 2;
        case 6:
            return 4;
        default:
            return 1;
        }
    }

    // An 8-bit grey image of one level all over: for callers that only want its size.
    static std::string Grey(uint32_t width, uint32_t height, uint8_t level)
    {
        PngTestFile png;
        png.width = width;
        png.height = height;
        png.colorType = 0;
        png.samples.assign(size_t(width) * height, level);
        return png.Build();
    }

    size_t RowBytes(uint32_t pixels) const { return (size_t(pixels) * Channels(colorType) * bitDepth + 7) / 8; }

    std::string Build() const
    {
        std::string ihdr;
        Put32(ihdr, width);
        Put32(ihdr, height);
        ihdr += static_cast<char>(bitDepth);
        ihdr += static_cast<char>(colorType);
        ihdr += '\0';
        ihdr += '\0';
        ihdr += static_cast<char>(interlaced ? 1 : 0);

        std::string png("\x89PNG\r\n\x1a\n", 8);
        png += Chunk("IHDR", ihdr);
        if (!palette.empty()) {
            png += Chunk("PLTE", palette);
        }
        if (!transparency.empty()) {
            png += Chunk("tRNS", transparency);
        }
        png += Chunk("IDAT", Compress(interlaced ? InterlacedRows() : PlainRows()));
        png += Chunk("IEND", "");
        return png;
    }

    // One chunk: length, type, data, CRC of type and data.
    static std::string Chunk(const char* type, const std::string& data)
    {
        std::string chunk;
        Put32(chunk, static_cast<uint32_t>(data.size()));
        std::string body = std::string(type, 4) + data;
        chunk += body;
        Put32(chunk, static_cast<uint32_t>(
                         crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
        return chunk;
    }

    static void Put32(std::string& out, uint32_t value)
    {
        for (int shift = 24; shift >= 0; shift -= 8) {
            out += static_cast<char>((value >> shift) & 0xff);
        }
    }

private:
    std::string PlainRows() const
    {
        const size_t row = RowBytes(width);
        if (samples.size() != row * height) {
            throw std::invalid_argument("PngTestFile: samples do not match the size");
        }
        std::string raw;
        for (uint32_t y = 0; y < height; ++y) {
            raw += '\0';
            raw.append(reinterpret_cast<const char*>(samples.data()) + y * row, row);
        }
        return raw;
    }

    // Adam7: seven reduced images, each with its own filtered rows.
    std::string InterlacedRows() const
    {
        if (bitDepth < 8) {
            throw std::invalid_argument("PngTestFile: interlacing needs whole bytes per pixel");
        }
        const size_t pixelBytes = size_t(Channels(colorType)) * bitDepth / 8;
        const size_t row = RowBytes(width);
        if (samples.size() != row * height) {
            throw std::invalid_argument("PngTestFile: samples do not match the size");
        }
        static const uint32_t kPasses[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                               {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
        std::string raw;
        for (const auto& pass : kPasses) {
            if (pass[0] >= width || pass[1] >= height) {
                continue;
            }
            for (uint32_t y = pass[1]; y < height; y += pass[3]) {
                raw += '\0';
                for (uint32_t x = pass[0]; x < width; x += pass[2]) {
                    raw.append(reinterpret_cast<const char*>(samples.data()) + y * row + x * pixelBytes, pixelBytes);
                }
            }
        }
        return raw;
    }

    static std::string Compress(const std::string& raw)
    {
        uLongf length = compressBound(raw.size());
        std::string out(length, '\0');
        if (compress2(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(raw.data()),
                      raw.size(), Z_BEST_COMPRESSION) != Z_OK) {
            throw std::runtime_error("PngTestFile: compress2 failed");
        }
        out.resize(length);
        return out;
    }
};

} // namespace zov::test
