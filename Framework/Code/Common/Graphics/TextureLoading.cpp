/*
 * Turns a named PNG of the game data into a texture that is returned with its sizes set, even when
 * its upload has to wait for the main thread. The decoded pixels live in one shared array: they
 * are premultiplied there in place, then uploaded directly or kept by a queued job. Premultiplying
 * has to come first, because the upload reads the array as it stands.
 */
#include "TextureLoading.h"

#include "PhysicalTexture.h"
#include "PngDecoder.h"
#include "ThreadInfo.h"
#include "WorkQueues.h"

#include <boost/algorithm/string/trim.hpp>

#include <cstring>
#include <string_view>
#include <utility>

namespace zov {

namespace {

// False when the tag list between the name's last '[' and last ']' holds
// "nonpremul".
bool WantsPremultipliedAlpha(const std::string& name)
{
    // The two brackets are sought separately, so a name like "a]b[c" yields close before open and
    // counts as untagged.
    const std::size_t open = name.rfind('[');
    const std::size_t close = name.rfind(']');
    if (open == std::string::npos || close == std::string::npos || close < open) {
        return true;
    }
    std::string_view tags(name.data() + open + 1, close - open - 1);
    while (!tags.empty()) {
        const std::size_t comma = tags.find(',');
        std::string tag(tags.substr(0, comma));
        boost::algorithm::trim(tag);
        if (tag == "nonpremul") {
            return false;
        }
        tags = comma == std::string_view::npos ? std::string_view() : tags.substr(comma + 1);
    }
    return true;
}

// In place over the image's width x height RGBA pixels: colour times
// (alpha + 1) / 256, fully transparent pixels become 0.
void PremultiplyAlpha(uint8_t* pixels, const PngImageInfo& info)
{
    const auto width = static_cast<uint64_t>(info.width);
    const auto height = static_cast<uint64_t>(info.height);
    // Rows lie paddedWidth pixels apart, although just the image's own width and height are
    // walked.
    const uint64_t stride = uint64_t(info.paddedWidth) * 4;
    for (uint64_t row = 0; row < height; ++row) {
        uint8_t* pixel = pixels + row * stride;
        for (uint64_t column = 0; column < width; ++column, pixel += 4) {
            uint32_t word;
            std::memcpy(&word, pixel, 4);
            // Adding 1 to alpha below keeps opaque pixels exact: 255 gives 256 / 256, while alpha
            // 127 turns 200 into 200 * 128 >> 8 = 100. Red and blue can share one product because
            // each result stays within its own 16 bits.
            const uint32_t alpha = word >> 24;
            if (alpha == 0) {
                word = 0;
            } else {
                // Red and blue together, then green.
                const uint32_t redBlue = (((word & 0x00FF00FFu) * (alpha + 1)) >> 8) & 0x00FF00FFu;
                const uint32_t green = (((word & 0x0000FF00u) * (alpha + 1)) >> 8) & 0x0000FF00u;
                word = redBlue | green | (alpha << 24);
            }
            std::memcpy(pixel, &word, 4);
        }
    }
}

} // namespace

std::shared_ptr<PhysicalTexture> LoadPhysicalTexture(const std::string& name, const TextureSampling& sampling,
                                                     uint32_t /*flags*/, float scale)
{
    SharedByteArray pixels;
    PngImageInfo info;
    if (!DecodePng(name + ".png", 0, pixels, info)) {
        return nullptr;
    }
    if (info.channels == 4 && WantsPremultipliedAlpha(name)) {
        PremultiplyAlpha(pixels.get(), info);
    }

    const iVector2 pixelSize(info.paddedWidth, info.paddedHeight);
    const fpVector2 size = fpVector2(info.width, info.height) * scale;
    // Takes logical units to texture coordinates, so scale cancels out: 100 pixels padded to 128
    // at scale 2 give size 200 and texel scale 1 / 256, and 200 / 256 equals 100 / 128.
    const fpVector2 texelScale(1.0f / (static_cast<float>(pixelSize.x) * scale),
                               1.0f / (static_cast<float>(pixelSize.y) * scale));
    auto texture = std::make_shared<PhysicalTexture>(name, size, pixelSize, texelScale, info.channels, sampling);

    if (IsMainThread()) {
        texture->Upload(pixels.get(), sampling);
    } else if (PumpedWorkQueue* queue = GetPumpedWorkQueue()) {
        // The job holds the texture and the pixels until it has run.
        queue->Push([texture, pixels, sampling] { texture->Upload(pixels.get(), sampling); });
    }
    return texture;
}

} // namespace zov
