// The PNG decoder over arbitrary bytes, with and without every option.
#include "PngDecoder.h"

#include <cstddef>
#include <cstdint>

// Compiled in a batch with the other targets: its names stay in here.
namespace PngDecodeFuzzTarget {

namespace {

uint32_t BigEndian32(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | uint32_t(bytes[3]);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Large images are legal and only cost time and memory here; the limits
    // themselves are covered by the tests.
    if (size >= 24 && (BigEndian32(data + 16) > 1024 || BigEndian32(data + 20) > 1024)) {
        return 0;
    }
    for (uint32_t flags : {0u, uint32_t(zov::kPngBgr | zov::kPngFiller | zov::kPngPowerOfTwo)}) {
        zov::SharedByteArray pixels;
        zov::PngImageInfo info;
        if (zov::DecodePngFromMemory(data, size, flags, pixels, info)) {
            // Touch the whole buffer so that a short one shows.
            const size_t bytes = size_t(info.paddedWidth) * size_t(info.paddedHeight) * size_t(info.channels);
            volatile uint8_t sum = 0;
            for (size_t i = 0; i < bytes; ++i) {
                sum = static_cast<uint8_t>(sum + pixels[i]);
            }
        }
    }
    return 0;
}

} // namespace PngDecodeFuzzTarget
