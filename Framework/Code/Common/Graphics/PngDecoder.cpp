#include "PngDecoder.h"

#include <png.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace zov {

namespace {

constexpr png_uint_32 kMaxDimension = 16384;
constexpr uint64_t kMaxPixelBytes = uint64_t(256) << 20;
// Larger ancillary chunks (text, profiles) are refused by libpng.
constexpr png_alloc_size_t kMaxChunkBytes = 8u << 20;

struct MemoryInput
{
    const uint8_t* data;
    uint64_t size;
    uint64_t pos;
    bool failed;
};

// libpng's read callback. A request that does not fit is an error: libpng
// must never go on with bytes we did not supply.
void ReadPngFromMemory(png_structp png, png_bytep out, png_size_t count)
{
    auto* input = static_cast<MemoryInput*>(png_get_io_ptr(png));
    if (input->failed || count > input->size - input->pos) {
        input->failed = true;
        png_error(png, "unexpected end of PNG data");
    }
    std::memcpy(out, input->data + input->pos, count);
    input->pos += count;
}

// Everything the long jump out of libpng may leave behind is plain data
// here; the caller frees it.
struct PngDecodeState
{
    png_structp png = nullptr;
    png_infop info = nullptr;
    png_infop endInfo = nullptr;
    MemoryInput input{};
    uint32_t flags = 0;
    uint8_t* pixels = nullptr; // malloc'ed
    png_bytep* rows = nullptr; // malloc'ed
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t paddedWidth = 0;
    uint32_t paddedHeight = 0;
    int32_t channels = 0;
    int32_t bitDepth = 0;
};

uint32_t NextPowerOfTwo(uint32_t value)
{
    uint32_t power = 1;
    while (power < value) {
        power <<= 1;
    }
    return power;
}

// The one frame that holds setjmp: nothing in it has a destructor, so an
// error raised by libpng skips none.
bool DecodeRows(PngDecodeState& state)
{
    if (setjmp(png_jmpbuf(state.png)) != 0) {
        return false;
    }
    png_structp png = state.png;
    png_infop info = state.info;
    png_set_read_fn(png, &state.input, ReadPngFromMemory);
    png_set_user_limits(png, kMaxDimension, kMaxDimension);
    png_set_chunk_malloc_max(png, kMaxChunkBytes);

    png_read_info(png, info);
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colorType = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, nullptr, nullptr, nullptr);
    const bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;

    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        png_set_palette_to_rgb(png);
    }
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) {
        png_set_expand_gray_1_2_4_to_8(png);
    } else if (bitDepth < 8) {
        png_set_expand(png);
    }
    if (transparency) {
        png_set_tRNS_to_alpha(png);
    }
    if (bitDepth == 16) {
        png_set_strip_16(png);
    }
    // Grey with alpha, from the file or from tRNS, is handed out as RGBA.
    const bool grey = colorType == PNG_COLOR_TYPE_GRAY && !transparency;
    if (colorType == PNG_COLOR_TYPE_GRAY_ALPHA || (colorType == PNG_COLOR_TYPE_GRAY && transparency)) {
        png_set_gray_to_rgb(png);
    }
    const bool alpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0 || transparency;
    if (!grey) {
        if ((state.flags & kPngBgr) != 0) {
            png_set_bgr(png);
        }
        if (!alpha && (state.flags & kPngFiller) != 0) {
            png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
        }
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);

    // The row layout is libpng's, not a guess from the colour type.
    const uint64_t rowBytes = png_get_rowbytes(png, info);
    const int channels = png_get_channels(png, info);
    if (png_get_bit_depth(png, info) != 8 || (channels != 1 && channels != 3 && channels != 4) ||
        rowBytes != uint64_t(width) * uint64_t(channels)) {
        return false;
    }

    const bool pad = (state.flags & kPngPowerOfTwo) != 0;
    const uint32_t paddedWidth = pad ? NextPowerOfTwo(width) : width;
    const uint32_t paddedHeight = pad ? NextPowerOfTwo(height) : height;
    // Both at most 16384 (user limits), so these cannot overflow 64 bits.
    const uint64_t stride = uint64_t(paddedWidth) * uint64_t(channels);
    const uint64_t total = stride * uint64_t(paddedHeight);
    if (total == 0 || total > kMaxPixelBytes) {
        return false;
    }
    state.pixels = static_cast<uint8_t*>(pad ? std::calloc(total, 1) : std::malloc(total));
    state.rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * height));
    if (state.pixels == nullptr || state.rows == nullptr) {
        return false;
    }
    for (uint32_t row = 0; row < height; ++row) {
        state.rows[row] = state.pixels + uint64_t(row) * stride;
    }
    png_read_image(png, state.rows);
    png_read_end(png, state.endInfo);

    state.width = width;
    state.height = height;
    state.paddedWidth = paddedWidth;
    state.paddedHeight = paddedHeight;
    state.channels = channels;
    state.bitDepth = bitDepth;
    return true;
}

// Repeats the last column and row once into the enlarged area, so that
// filtering at the image's edge does not blend in the padding.
void ReplicateEdges(const PngDecodeState& state)
{
    const uint64_t channels = uint64_t(state.channels);
    const uint64_t stride = uint64_t(state.paddedWidth) * channels;
    if (state.paddedWidth > state.width) {
        for (uint32_t row = 0; row < state.height; ++row) {
            uint8_t* line = state.pixels + uint64_t(row) * stride;
            std::memcpy(line + uint64_t(state.width) * channels, line + uint64_t(state.width - 1) * channels, channels);
        }
    }
    if (state.paddedHeight > state.height) {
        std::memcpy(state.pixels + uint64_t(state.height) * stride, state.pixels + uint64_t(state.height - 1) * stride,
                    stride);
    }
}

} // namespace

bool DecodePngFromMemory(const uint8_t* data, uint64_t size, uint32_t flags, SharedByteArray& pixels,
                         PngImageInfo& info)
{
    if (data == nullptr || size < 8 || png_sig_cmp(data, 0, 8) != 0) {
        return false;
    }
    PngDecodeState state;
    state.input = MemoryInput{data, size, 0, false};
    state.flags = flags;
    state.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (state.png == nullptr) {
        return false;
    }
    state.info = png_create_info_struct(state.png);
    state.endInfo = png_create_info_struct(state.png);
    const bool decoded = state.info != nullptr && state.endInfo != nullptr && DecodeRows(state);
    png_destroy_read_struct(&state.png, state.info != nullptr ? &state.info : nullptr,
                            state.endInfo != nullptr ? &state.endInfo : nullptr);
    std::free(state.rows);
    if (!decoded) {
        std::free(state.pixels);
        return false;
    }
    ReplicateEdges(state);

    // Should the control block not be had, the deleter frees the pixels.
    SharedByteArray result(state.pixels, [](uint8_t* block) { std::free(block); });
    info.width = static_cast<float>(state.width);
    info.height = static_cast<float>(state.height);
    info.paddedWidth = static_cast<int32_t>(state.paddedWidth);
    info.paddedHeight = static_cast<int32_t>(state.paddedHeight);
    info.channels = state.channels;
    info.bitDepth = state.bitDepth;
    pixels = std::move(result);
    return true;
}

} // namespace zov
