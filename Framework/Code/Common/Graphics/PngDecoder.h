#pragma once

#include "ByteBuffer.h"

#include <cstdint>
#include <string>

namespace zov {

// What DecodePng made of an image.
struct PngImageInfo
{
    float width = 0.0f;       // pixels
    float height = 0.0f;      // pixels
    int32_t paddedWidth = 0;  // pixels per row of the pixel buffer
    int32_t paddedHeight = 0; // rows of the pixel buffer
    int32_t channels = 0;     // bytes per pixel: 1, 3 or 4
    int32_t bitDepth = 0;     // as in the file's header, before 16-bit samples become 8-bit
};

// Bits of the flags of DecodePng.
enum PngDecodeFlags : uint32_t
{
    kPngBgr = 2,        // colour bytes in blue-green-red order
    kPngFiller = 4,     // images without alpha get a fourth byte 0xFF
    kPngPowerOfTwo = 8, // buffer width and height raised to powers of two
};

// Decodes a PNG file of the game data (read whole through FileHandler, bundle
// root, not required) into 8-bit pixel rows: see DecodePngFromMemory.
bool DecodePng(const std::string& path, uint32_t flags, SharedByteArray& pixels, PngImageInfo& info);

// Decodes a PNG held in memory into one new buffer of paddedHeight rows of
// paddedWidth * channels bytes, top row first, no gap between rows.
//
// Pixels come out as grey (1 byte), RGB (3) or RGBA (4): palettes and low bit
// depths are expanded, 16-bit samples reduced to 8 bits; grey with alpha and
// any image with a transparency chunk become RGBA. With kPngPowerOfTwo the
// last column and row of the image are repeated once beyond it and the rest
// of the enlarged area is zero.
//
// Returns false, writing neither output, for anything that is not a whole,
// sound PNG: fewer than 8 bytes, a wrong signature, a truncated file, a bad
// CRC of a critical chunk, any other error libpng raises, and images wider
// or taller than 16384 pixels or needing more than 256 MiB. libpng reports
// its errors and warnings on the standard error stream. Safe to call from
// several threads at once.
bool DecodePngFromMemory(const uint8_t* data, uint64_t size, uint32_t flags, SharedByteArray& pixels,
                         PngImageInfo& info);

} // namespace zov
