#include "SdlInput.h"

#include "PngDecoder.h"

#include <SDL.h>

#include <vector>

namespace zov {

namespace {

// SDL cursors larger than this are not portable.
constexpr int32_t kMaxCursorSize = 64;

} // namespace

SDL_Cursor* CreateColorCursor(const std::string& imagePath, int hotspotX, int hotspotY)
{
    if (imagePath.empty()) {
        return nullptr;
    }
    SharedByteArray pixels;
    PngImageInfo info;
    if (!DecodePng(imagePath, 0, pixels, info) || !pixels) {
        return nullptr;
    }
    const int32_t width = info.paddedWidth;
    const int32_t height = info.paddedHeight;
    if (width <= 0 || height <= 0 || width > kMaxCursorSize || height > kMaxCursorSize) {
        return nullptr;
    }

    // The decoder gives grey, RGB or RGBA bytes with 8 bits per sample
    // (16-bit files included); the surface takes RGBA bytes in memory order.
    const int32_t channels = info.channels;
    if (channels != 1 && channels != 3 && channels != 4) {
        return nullptr;
    }
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
    for (size_t pixel = 0; pixel < size_t(width) * size_t(height); ++pixel) {
        const uint8_t* source = pixels.get() + pixel * size_t(channels);
        uint8_t* target = rgba.data() + pixel * 4;
        target[0] = source[0];
        target[1] = channels == 1 ? source[0] : source[1];
        target[2] = channels == 1 ? source[0] : source[2];
        target[3] = channels == 4 ? source[3] : 0xFF;
    }

    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        return nullptr;
    }
    SDL_Cursor* cursor = SDL_CreateColorCursor(surface, hotspotX, hotspotY);
    SDL_FreeSurface(surface);
    return cursor;
}

} // namespace zov
