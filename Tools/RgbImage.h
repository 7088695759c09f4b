/*
 * Callers size the pixel buffer, paint with Set and Line, then pass the picture to WritePng. Line
 * plots through Set, so clipping happens in one place. WritePng compresses the rows in memory and
 * frames them with AppendChunk before it opens the file.
 */
#pragma once

// The inspection tools' picture: an RGB image written as a PNG through zlib.

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace zov::tools {

// RGB image with filter-0 rows, written as a PNG through zlib.
struct Image
{
    int32_t width = 0;
    int32_t height = 0;
    // Rows from the top, three bytes a pixel, no padding. The caller sizes it to width * height *
    // 3 before Set or WritePng uses it.
    std::vector<uint8_t> rgb;

    // Takes 0xRRGGBB; points outside the picture are ignored.
    void Set(int32_t x, int32_t y, uint32_t colour)
    {
        if (x >= 0 && y >= 0 && x < width && y < height) {
            uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
            p[0] = static_cast<uint8_t>(colour >> 16);
            p[1] = static_cast<uint8_t>(colour >> 8);
            p[2] = static_cast<uint8_t>(colour);
        }
    }
    void Line(float x0, float y0, float x1, float y1, uint32_t colour)
    {
        // The extra step keeps a zero-length line from dividing by zero. From (0,0) to (3,1) there
        // are 4 steps, which set x to 0, 1, 2, 2, 3.
        const int32_t steps = static_cast<int32_t>(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0))) + 1;
        for (int32_t i = 0; i <= steps; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            Set(static_cast<int32_t>(std::lround(x0 + (x1 - x0) * t)),
                static_cast<int32_t>(std::lround(y0 + (y1 - y0) * t)), colour);
        }
    }
};

// The length counts the body alone, the checksum covers type and body; both go out high byte
// first.
inline void AppendChunk(std::string& png, const char* type, const std::string& body)
{
    const uint32_t length = static_cast<uint32_t>(body.size());
    const char lengthBytes[4] = {static_cast<char>(length >> 24), static_cast<char>(length >> 16),
                                 static_cast<char>(length >> 8), static_cast<char>(length)};
    png.append(lengthBytes, 4);
    const std::string typed = std::string(type, 4) + body;
    png += typed;
    const uint32_t crc =
        static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size())));
    const char crcBytes[4] = {static_cast<char>(crc >> 24), static_cast<char>(crc >> 16), static_cast<char>(crc >> 8),
                              static_cast<char>(crc)};
    png.append(crcBytes, 4);
}

inline bool WritePng(const Image& image, const std::string& path)
{
    std::string raw;
    for (int32_t y = 0; y < image.height; ++y) {
        raw.push_back('\0');
        raw.append(reinterpret_cast<const char*>(&image.rgb[static_cast<size_t>(y) * image.width * 3]),
                   static_cast<size_t>(image.width) * 3);
    }
    // Room for the worst case; compress then lowers size to the bytes written, and the resize cuts
    // the rest off.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(size, '\0');
    if (compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
                 static_cast<uLong>(raw.size())) != Z_OK) {
        return false;
    }
    packed.resize(size);
    std::string header;
    for (const uint32_t value : {static_cast<uint32_t>(image.width), static_cast<uint32_t>(image.height)}) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            header.push_back(static_cast<char>(value >> shift));
        }
    }
    // The explicit count keeps the zero bytes, which would otherwise end the literal, and brings
    // the header to IHDR's 13 bytes.
    header += std::string("\x08\x02\x00\x00\x00", 5);
    std::string png("\x89PNG\r\n\x1a\n", 8);
    AppendChunk(png, "IHDR", header);
    AppendChunk(png, "IDAT", packed);
    AppendChunk(png, "IEND", "");
    std::ofstream out(path, std::ios::binary);
    out.write(png.data(), static_cast<std::streamsize>(png.size()));
    return static_cast<bool>(out);
}

} // namespace zov::tools
