/*
 * Checks PNG decoding by building small files in memory, decoding them and comparing whole pixel
 * buffers and the reported image information. The image helpers chain by value: one describes the
 * samples, and others add a palette, transparency or interlacing before Build produces the bytes.
 * Valid images run through a table of colour types, depths and flags, with a separate test for
 * power-of-two padding. Damaged or unsupported files must be refused without touching the outputs,
 * and the last test reads through a mounted bundle instead of memory.
 */
#include "PngDecoder.h"

#include "PngTestFile.h"
#include "TempBundle.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace zov {
namespace {

using test::PngTestFile;
using Bytes = std::vector<uint8_t>;

// The samples are packed rows as PNG stores them, not one byte per value: five 2-bit grey pixels
// take two bytes, and a 16-bit channel takes two bytes with the high one first.
PngTestFile Image(uint32_t width, uint32_t height, uint8_t colorType, uint8_t bitDepth, Bytes samples)
{
    PngTestFile file;
    file.width = width;
    file.height = height;
    file.colorType = colorType;
    file.bitDepth = bitDepth;
    file.samples = std::move(samples);
    return file;
}

PngTestFile WithPalette(PngTestFile file, std::string transparency = {})
{
    // Three entries: red, green, blue. The explicit length of 9 is needed because the literal
    // contains zero bytes, and the first of them would otherwise end the string.
    file.palette = std::string("\xff\x00\x00"
                               "\x00\xff\x00"
                               "\x00\x00\xff",
                               9);
    file.transparency = std::move(transparency);
    return file;
}

PngTestFile WithTransparency(PngTestFile file, std::string transparency)
{
    file.transparency = std::move(transparency);
    return file;
}

PngTestFile Interlaced(PngTestFile file)
{
    file.interlaced = true;
    return file;
}

// 9 x 9 RGB, every pixel different, so that a misplaced Adam7 pass shows.
Bytes Gradient9x9()
{
    // The largest values are 8 * 20 = 160 and 8 * 9 + 8 = 80, so no channel wraps around in a
    // byte.
    Bytes samples;
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 9; ++x) {
            samples.push_back(static_cast<uint8_t>(x * 20));
            samples.push_back(static_cast<uint8_t>(y * 20));
            samples.push_back(static_cast<uint8_t>(x * 9 + y));
        }
    }
    return samples;
}

// Hands over the string's full size, so zero bytes inside the PNG do not cut it short.
bool Decode(const std::string& png, uint32_t flags, SharedByteArray& pixels, PngImageInfo& info)
{
    return DecodePngFromMemory(reinterpret_cast<const uint8_t*>(png.data()), png.size(), flags, pixels, info);
}

struct DecodeCase
{
    const char* label;
    PngTestFile file;
    uint32_t flags;
    int channels;
    // The depth stored in the file, not that of the output: a 16-bit image reports 16 although its
    // decoded rows hold one byte per channel.
    int bitDepth;
    int paddedWidth;
    int paddedHeight;
    Bytes expected; // the whole buffer
};

TEST(PngDecoder, DecodesEveryColourTypeToEightBitRows)
{
    // Some expected values, worked out. 0x1B is 00 01 10 11 in binary, so 2-bit grey gives 0, 85,
    // 170, 255. The 4-bit palette bytes 0x01 0x20 hold indices 0, 1, 2 and a padding nibble; the
    // transparency string gives alpha 0 and 128 to the first two entries, and the third stays at
    // 255. A 16-bit sample keeps its high byte, 0x1234 becoming 0x12. Padding a 5-pixel RGB row to
    // 8 gives six columns of 7, the sixth a repeat, then two of zero.
    const DecodeCase cases[] = {
        {"grey", Image(3, 2, 0, 8, {0, 100, 255, 7, 8, 9}), 0, 1, 8, 3, 2, {0, 100, 255, 7, 8, 9}},
        {"grey 2-bit", Image(5, 1, 0, 2, {0x1B, 0x00}), 0, 1, 2, 5, 1, {0, 85, 170, 255, 0}},
        {"grey with alpha", Image(2, 1, 4, 8, {10, 20, 30, 40}), 0, 4, 8, 2, 1, {10, 10, 10, 20, 30, 30, 30, 40}},
        {"grey with transparent value",
         WithTransparency(Image(3, 1, 0, 8, {5, 9, 200}), std::string("\x00\x09", 2)),
         0,
         4,
         8,
         3,
         1,
         {5, 5, 5, 255, 9, 9, 9, 0, 200, 200, 200, 255}},
        {"palette", WithPalette(Image(3, 1, 3, 8, {2, 0, 1})), 0, 3, 8, 3, 1, {0, 0, 255, 255, 0, 0, 0, 255, 0}},
        {"palette 4-bit with transparency",
         WithPalette(Image(3, 1, 3, 4, {0x01, 0x20}), std::string("\x00\x80", 2)),
         0,
         4,
         4,
         3,
         1,
         {255, 0, 0, 0, 0, 255, 0, 128, 0, 0, 255, 255}},
        {"RGB", Image(3, 1, 2, 8, {1, 2, 3, 4, 5, 6, 7, 8, 9}), 0, 3, 8, 3, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"RGB with transparent colour",
         WithTransparency(Image(2, 1, 2, 8, {1, 2, 3, 4, 5, 6}), std::string("\x00\x01\x00\x02\x00\x03", 6)),
         0,
         4,
         8,
         2,
         1,
         {1, 2, 3, 0, 4, 5, 6, 255}},
        {"RGBA", Image(1, 2, 6, 8, {1, 2, 3, 4, 5, 6, 7, 8}), 0, 4, 8, 1, 2, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"RGBA 16-bit",
         Image(1, 1, 6, 16, {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0}),
         0,
         4,
         16,
         1,
         1,
         {0x12, 0x56, 0x9A, 0xDE}},
        {"grey 16-bit", Image(2, 1, 0, 16, {0xAB, 0xCD, 0x01, 0x02}), 0, 1, 16, 2, 1, {0xAB, 0x01}},
        {"interlaced RGB", Interlaced(Image(9, 9, 2, 8, Gradient9x9())), 0, 3, 8, 9, 9, Gradient9x9()},
        {"BGR order", Image(1, 1, 2, 8, {1, 2, 3}), kPngBgr, 3, 8, 1, 1, {3, 2, 1}},
        {"filler byte", Image(1, 1, 2, 8, {1, 2, 3}), kPngFiller, 4, 8, 1, 1, {1, 2, 3, 255}},
        {"BGR with filler, palette",
         WithPalette(Image(1, 1, 3, 8, {0})),
         kPngBgr | kPngFiller,
         4,
         8,
         1,
         1,
         {0, 0, 255, 255}},
        {"no filler with alpha", Image(1, 1, 6, 8, {1, 2, 3, 4}), kPngFiller | kPngBgr, 4, 8, 1, 1, {3, 2, 1, 4}},
        {"grey ignores order and filler", Image(1, 1, 0, 8, {42}), kPngBgr | kPngFiller, 1, 8, 1, 1, {42}},
        {"power of two: one column and one row repeated",
         Image(3, 3, 0, 8, {1, 2, 3, 4, 5, 6, 7, 8, 9}),
         kPngPowerOfTwo,
         1,
         8,
         4,
         4,
         {1, 2, 3, 3, 4, 5, 6, 6, 7, 8, 9, 9, 7, 8, 9, 9}},
        {"power of two: far area stays zero",
         Image(5, 1, 2, 8, Bytes(15, 7)),
         kPngPowerOfTwo,
         3,
         8,
         8,
         1,
         {7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 0, 0, 0, 0, 0, 0}},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.label);
        SharedByteArray pixels;
        PngImageInfo info;
        ASSERT_TRUE(Decode(c.file.Build(), c.flags, pixels, info));
        ASSERT_NE(pixels, nullptr);
        EXPECT_EQ(info.width, static_cast<float>(c.file.width));
        EXPECT_EQ(info.height, static_cast<float>(c.file.height));
        EXPECT_EQ(info.paddedWidth, c.paddedWidth);
        EXPECT_EQ(info.paddedHeight, c.paddedHeight);
        EXPECT_EQ(info.channels, c.channels);
        EXPECT_EQ(info.bitDepth, c.bitDepth);
        // The size is asserted before the buffer is read, so a wrong size stops the test instead
        // of running past the end of the pixels.
        const size_t size = size_t(info.paddedWidth) * info.paddedHeight * info.channels;
        ASSERT_EQ(size, c.expected.size());
        EXPECT_EQ(Bytes(pixels.get(), pixels.get() + size), c.expected);
    }
}

TEST(PngDecoder, PowerOfTwoPaddingRepeatsTheLastColumnAndRow)
{
    // 100 x 30 grey, each pixel (x + 2y) mod 256.
    Bytes samples;
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 100; ++x) {
            samples.push_back(static_cast<uint8_t>(x + 2 * y));
        }
    }
    SharedByteArray pixels;
    PngImageInfo info;
    // 100 rounds up to 128 and 30 to 32.
    ASSERT_TRUE(Decode(Image(100, 30, 0, 8, samples).Build(), kPngPowerOfTwo, pixels, info));
    ASSERT_EQ(info.paddedWidth, 128);
    ASSERT_EQ(info.paddedHeight, 32);
    const uint8_t* p = pixels.get();
    for (int y = 0; y < 30; ++y) {
        // Column 100 is the first one outside the image and must equal column 99, the last inside
        // it.
        EXPECT_EQ(p[y * 128 + 100], p[y * 128 + 99]) << "row " << y;
    }
    // Row 30 is compared with row 29 over all 128 bytes, so the repeated row includes the padded
    // columns too.
    EXPECT_EQ(Bytes(p + 30 * 128, p + 31 * 128), Bytes(p + 29 * 128, p + 30 * 128));
}

std::string Damaged(std::string png, size_t offset)
{
    // XOR with a nonzero constant is certain to change the byte, whatever it held.
    png[offset] = static_cast<char>(png[offset] ^ 0x5A);
    return png;
}

// The offset of a chunk's type in a file.
size_t ChunkType(const std::string& png, const char* type)
{
    // The type follows a 4-byte length, so the chunk itself starts at this offset minus 4 and its
    // data at this offset plus 4.
    const size_t at = png.find(type);
    EXPECT_NE(at, std::string::npos) << type;
    return at;
}

TEST(PngDecoder, RefusesWhatIsNotAWholeSoundPngAndLeavesTheOutputsAlone)
{
    // 4 x 4 RGBA pixels need 64 sample bytes.
    const std::string good = Image(4, 4, 6, 8, Bytes(64, 0x33)).Build();
    const size_t idat = ChunkType(good, "IDAT");
    const size_t iend = ChunkType(good, "IEND");
    PngTestFile tooWide = Image(16385, 1, 0, 8, Bytes(16385, 1));
    PngTestFile zeroWidth = Image(0, 1, 0, 8, {});
    PngTestFile badColourType = Image(1, 1, 5, 8, {1});
    PngTestFile paletteWithoutPalette = Image(1, 1, 3, 8, {0});

    // How the offsets are reached: the header's CRC begins after the 8-byte signature, 8 bytes of
    // length and type and 13 bytes of data, at 29. The end chunk starts at iend - 4, so iend - 5
    // is the last CRC byte of the chunk before it. idat + 6 is the third byte of the image data,
    // and cutting at idat - 4 drops the image chunk together with its length field.
    const struct
    {
        const char* label;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"signature only, 7 bytes", good.substr(0, 7)},
        {"signature only", good.substr(0, 8)},
        {"wrong signature", Damaged(good, 1)},
        {"truncated in the image data", good.substr(0, idat + 10)},
        {"truncated before the end chunk", good.substr(0, iend - 4)},
        {"bad CRC of the image data", Damaged(good, iend - 5)},
        {"bad CRC of the header", Damaged(good, 8 + 8 + 13)},
        {"damaged image data", Damaged(good, idat + 6)},
        {"wider than the limit", tooWide.Build()},
        {"zero width", zeroWidth.Build()},
        {"unknown colour type", badColourType.Build()},
        {"palette image without palette", paletteWithoutPalette.Build()},
        {"no image data", good.substr(0, idat - 4) + PngTestFile::Chunk("IEND", "")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The outputs are filled with recognisable values first, so that a refused decode which
        // replaced the array or wrote to the info would show.
        SharedByteArray pixels(new uint8_t[1]{0xEE});
        uint8_t* const before = pixels.get();
        PngImageInfo info;
        info.paddedWidth = -7;
        EXPECT_FALSE(Decode(c.bytes, 0, pixels, info));
        EXPECT_EQ(pixels.get(), before);
        EXPECT_EQ(info.paddedWidth, -7);
        // channels was not set above, so 0 is its initial value.
        EXPECT_EQ(info.channels, 0);
    }
}

TEST(PngDecoder, DecodePngReadsTheGameData)
{
    test::TempBundle bundle("PngDecoderBundle");
    bundle.Write("UI/dot.png", Image(1, 1, 2, 8, {9, 8, 7}).Build());
    bundle.Mount();

    SharedByteArray pixels;
    PngImageInfo info;
    ASSERT_TRUE(DecodePng("UI/dot.png", 0, pixels, info));
    EXPECT_EQ(info.channels, 3);
    EXPECT_EQ(Bytes(pixels.get(), pixels.get() + 3), (Bytes{9, 8, 7}));

    // A missing file must return false and leave the array null.
    SharedByteArray untouched;
    EXPECT_FALSE(DecodePng("UI/missing.png", 0, untouched, info));
    EXPECT_EQ(untouched, nullptr);
}

} // namespace
} // namespace zov
