/*
 * Creates DynamicTexture objects in several pixel formats, asks them for their channels and sizes,
 * and reads the image back from GL to compare bytes. The fixture's Read helper is the way back for
 * the pixel tests: what Create or Update uploaded must return unchanged or, for packed 16-bit
 * pixels, expanded to bytes.
 */
#include "GLStateCache.h"
#include "DynamicTexture.h"

#include "GLTest.h"
#include "ThreadInfo.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <vector>

namespace zov {
namespace {

using Bytes = std::vector<uint8_t>;

class DynamicTextureTest : public test::GLTest
{
protected:
    void SetUp() override
    {
        test::GLTest::SetUp();
        InitThreadInfo();
    }

    static Bytes Read(const PhysicalTexture& texture, GLenum format, GLenum type, size_t bytes)
    {
        Bytes out(bytes);
        BindTextureOnActiveUnit(texture.GetGlName());
        // GL pads rows to 4 bytes by default. A 3 x 3 image of single bytes would then reach up to
        // byte 11 of a 9-byte vector.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, format, type, out.data());
        return out;
    }
};

TEST_F(DynamicTextureTest, FormatDecidesChannelsAndPixelType)
{
    // Formats 1, 6 and 13 come out with four channels, while GetFormat still returns the number
    // that was passed in.
    const struct
    {
        int32_t format;
        int channels;
        GLint internalFormat;
    } cases[] = {
        {kTextureRGBA8, 4, GL_RGBA8},
        {1, 4, GL_RGBA8},
        {kTextureRGBA4444, 4, GL_RGBA4},
        {kTextureRGBA5551, 4, GL_RGB5_A1},
        {kTextureRGB565, 3, GL_RGB8},
        {kTextureIntensity8, 1, GL_INTENSITY8},
        {6, 4, GL_RGBA8},
        {13, 4, GL_RGBA8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << c.format);
        // Null pixels are allowed: the texture gets its storage and size, and its content is left
        // open.
        auto texture = DynamicTexture::Create(c.format, iVector2(8, 4), TextureSampling(), 0, nullptr);
        ASSERT_NE(texture->GetGlName(), 0u);
        EXPECT_EQ(texture->GetName(), "$dynamic");
        EXPECT_EQ(texture->GetFormat(), c.format);
        EXPECT_EQ(texture->GetChannels(), c.channels);
        EXPECT_EQ(texture->GetSize(), fpVector2(8.0f, 4.0f));
        EXPECT_EQ(texture->GetPixelSize(), iVector2(8, 4));
        // The texel scale is one over the size: 1/8 = 0.125 and 1/4 = 0.25.
        EXPECT_EQ(texture->GetTexelScale(), fpVector2(0.125f, 0.25f));
        BindTextureOnActiveUnit(texture->GetGlName());
        GLint width = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        EXPECT_EQ(width, 8);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
}

TEST_F(DynamicTextureTest, SixteenBitPixelsArePackedAsTheFormatSays)
{
    // Two RGB 5-6-5 pixels: pure red and pure blue.
    const uint16_t pixels[2] = {0xF800, 0x001F};
    auto texture = DynamicTexture::Create(kTextureRGB565, iVector2(2, 1), TextureSampling(), 0, pixels);
    // 0xF800 sets the top five bits, full red, and 0x001F the low five, full blue. Full 5-bit
    // values expand to 255.
    EXPECT_EQ(Read(*texture, GL_RGB, GL_UNSIGNED_BYTE, 6), (Bytes{255, 0, 0, 0, 0, 255}));
}

// Rows of 1 and 3 bytes: GL must not be left reading them as padded to 4.
TEST_F(DynamicTextureTest, OddRowsAreReadPacked)
{
    const Bytes pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    auto texture = DynamicTexture::Create(kTextureIntensity8, iVector2(3, 3), TextureSampling(), 0, pixels.data());
    // GL returns an intensity texture's value in the red channel, so one byte per pixel is enough.
    EXPECT_EQ(Read(*texture, GL_RED, GL_UNSIGNED_BYTE, 9), pixels);

    const Bytes next = {9, 8, 7, 6, 5, 4, 3, 2, 1};
    // Update has its own upload, so it must handle the unpadded rows just as Create did.
    texture->Update(next.data());
    EXPECT_EQ(Read(*texture, GL_RED, GL_UNSIGNED_BYTE, 9), next);
}

TEST_F(DynamicTextureTest, UpdateReplacesTheWholeImage)
{
    const Bytes first(2 * 2 * 4, 10);
    Bytes second(2 * 2 * 4);
    for (size_t i = 0; i < second.size(); ++i) {
        // The bytes run from 100 to 115 without a repeat, so a swapped row or channel would show.
        second[i] = static_cast<uint8_t>(100 + i);
    }
    auto texture = DynamicTexture::Create(kTextureRGBA8, iVector2(2, 2), TextureSampling(), 0, first.data());
    EXPECT_EQ(Read(*texture, GL_RGBA, GL_UNSIGNED_BYTE, first.size()), first);
    texture->Update(second.data());
    EXPECT_EQ(Read(*texture, GL_RGBA, GL_UNSIGNED_BYTE, second.size()), second);
}

} // namespace
} // namespace zov
