/*
 * Checks the life of a GL texture object: an empty description, a single upload, sampling changes,
 * and deletion on the last release. Uploading also posts a residency check to the pumped work
 * queue, and that entry holds a reference until the queue is pumped. The deletion tests therefore
 * pump first, so that the reference they drop is really the last one. Results are read back from
 * GL itself, not only from the texture's own getters.
 */
#include "GLStateCache.h"
#include "PhysicalTexture.h"

#include "Assert.h"
#include "GLTest.h"
#include "GLTestImage.h"
#include "ThreadInfo.h"
#include "WorkQueues.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace zov {
namespace {

using Bytes = std::vector<uint8_t>;

// Derives the texel size from the pixel size, so the two always agree. Nothing reaches GL until
// Upload is called.
std::shared_ptr<PhysicalTexture> MakeTexture(int width, int height, int channels, const TextureSampling& sampling = {})
{
    return std::make_shared<PhysicalTexture>("Test/texture", fpVector2(float(width), float(height)),
                                             iVector2(width, height),
                                             fpVector2(1.0f / float(width), 1.0f / float(height)), channels, sampling);
}

// Level 0 of the bound texture in the given client format.
Bytes ReadLevel0(GLuint name, GLenum format, int width, int height, int channels)
{
    Bytes out(size_t(width) * height * channels);
    BindTextureOnActiveUnit(name);
    // GL pads rows to 4 bytes by default. A 3 x 3 RGB image has rows of 9 bytes, which would be
    // spaced 12 apart and run past the 27 bytes of the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, format, GL_UNSIGNED_BYTE, out.data());
    return out;
}

class PhysicalTextureTest : public test::GLTest
{
protected:
    // The base class sets up first. The queues must exist before a test uploads, because Upload
    // posts work to them.
    void SetUp() override
    {
        test::GLTest::SetUp();
        InitThreadInfo();
        CreateWorkQueues();
    }
    void TearDown() override { DestroyWorkQueues(); }
};

TEST_F(PhysicalTextureTest, NewTextureDescribesNothing)
{
    PhysicalTexture texture;
    EXPECT_EQ(texture.GetName(), "");
    EXPECT_EQ(texture.GetSize(), fpVector2());
    EXPECT_EQ(texture.GetPixelSize(), iVector2());
    EXPECT_EQ(texture.GetGlName(), 0u);
    EXPECT_EQ(texture.GetChannels(), 0);
    EXPECT_EQ(texture.GetFormat(), 0);
    EXPECT_EQ(texture.GetSampling(), TextureSampling());
}

// Texel-exact round trips, including rows whose length is no multiple of 4.
TEST_F(PhysicalTextureTest, UploadKeepsEveryTexel)
{
    const struct
    {
        const char* label;
        int width;
        int height;
        int channels;
        GLenum readFormat;
    } cases[] = {
        {"RGBA", 3, 2, 4, GL_RGBA},
        {"RGB, odd rows", 3, 3, 3, GL_RGB},
        {"RGB, aligned rows", 4, 2, 3, GL_RGB},
        {"grey as intensity", 5, 3, 1, GL_RED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Bytes pixels(size_t(c.width) * c.height * c.channels);
        for (size_t i = 0; i < pixels.size(); ++i) {
            // The cast wraps at 256, so byte 7 is 270 - 256 = 14. The odd factor keeps the values
            // distinct within each of these small images, so a shifted or swapped byte shows up.
            pixels[i] = static_cast<uint8_t>(i * 37 + 11);
        }
        auto texture = MakeTexture(c.width, c.height, c.channels);
        texture->Upload(pixels.data(), TextureSampling());
        ASSERT_NE(texture->GetGlName(), 0u);
        EXPECT_EQ(ReadLevel0(texture->GetGlName(), c.readFormat, c.width, c.height, c.channels), pixels);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
}

TEST_F(PhysicalTextureTest, GreyIsStoredAsIntensity)
{
    const Bytes pixels = {10, 20, 30, 40};
    auto texture = MakeTexture(2, 2, 1);
    texture->Upload(pixels.data(), TextureSampling());
    BindTextureOnActiveUnit(texture->GetGlName());
    GLint internalFormat = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &internalFormat);
    // A driver may report either the generic or the sized form of the format.
    EXPECT_TRUE(internalFormat == GL_INTENSITY || internalFormat == GL_INTENSITY8) << internalFormat;
}

TEST_F(PhysicalTextureTest, MipmappedSamplingBuildsMipLevels)
{
    Bytes pixels(4 * 4 * 4, 200);
    TextureSampling sampling;
    // This setting asks for mip levels; level 1 of a 4 x 4 image must then be 2 wide.
    sampling.mipmap = 2;
    sampling.maxLod = 1.0f;
    sampling.lodBias = 0.5f;
    auto texture = MakeTexture(4, 4, 4, sampling);
    texture->Upload(pixels.data(), sampling);
    BindTextureOnActiveUnit(texture->GetGlName());
    GLint level1 = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &level1);
    EXPECT_EQ(level1, 2);
    GLfloat maxLod = 0;
    glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_LOD, &maxLod);
    // Read from GL to show that the sampling limits were passed on and not just stored.
    EXPECT_EQ(maxLod, 1.0f);
    EXPECT_EQ(texture->GetSampling(), sampling);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(PhysicalTextureTest, UploadPostsTheResidencyCheckAndASecondUploadIsRefused)
{
    Bytes pixels(4, 1);
    auto texture = MakeTexture(1, 1, 4);
    texture->Upload(pixels.data(), TextureSampling());
    EXPECT_TRUE(GetPumpedWorkQueue()->HasWork());
    PumpWorkQueues();
    EXPECT_FALSE(GetPumpedWorkQueue()->HasWork());
    // GoogleTest runs the death statement in a child process, so the failed second upload does not
    // end this one.
    EXPECT_DEATH(texture->Upload(pixels.data(), TextureSampling()), "Texture uploaded twice");
}

TEST_F(PhysicalTextureTest, SetSamplingChangesTheGlTexture)
{
    Bytes pixels(4, 1);
    auto texture = MakeTexture(1, 1, 4);
    texture->Upload(pixels.data(), TextureSampling());
    TextureSampling nearestRepeat;
    // Filter 0 selects nearest and wrap 1 selects repeat, as the GL values below confirm. The
    // change applies to the uploaded texture without a new upload.
    nearestRepeat.filter = 0;
    nearestRepeat.wrapU = 1;
    texture->SetSampling(nearestRepeat);
    EXPECT_EQ(texture->GetSampling(), nearestRepeat);
    BindTextureOnActiveUnit(texture->GetGlName());
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &value);
    EXPECT_EQ(value, GL_NEAREST);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &value);
    EXPECT_EQ(value, GL_REPEAT);
}

TEST_F(PhysicalTextureTest, LastReleaseOnMainThreadDeletesAtOnce)
{
    Bytes pixels(4, 1);
    auto texture = MakeTexture(1, 1, 4);
    texture->Upload(pixels.data(), TextureSampling());
    const GLuint name = texture->GetGlName();
    PumpWorkQueues(); // the residency check holds a reference until then
    texture.reset();
    // No pump comes between the reset and this check, so the deletion must have happened inside
    // the release.
    EXPECT_FALSE(glIsTexture(name));
}

// GL belongs to the main thread: a worker's last release leaves the deletion
// to the next pump.
TEST_F(PhysicalTextureTest, LastReleaseOnAnotherThreadDeletesAtTheNextPump)
{
    Bytes pixels(4, 1);
    auto texture = MakeTexture(1, 1, 4);
    texture->Upload(pixels.data(), TextureSampling());
    const GLuint name = texture->GetGlName();
    PumpWorkQueues();

    // Moving the pointer into the lambda leaves the main thread without a reference, so the reset
    // on the worker is the last release. The lambda is mutable because reset changes the captured
    // pointer.
    std::thread worker([held = std::move(texture)]() mutable { held.reset(); });
    worker.join();
    // The worker has been joined, so its release is complete, yet the name is still alive until
    // the main thread pumps.
    EXPECT_TRUE(glIsTexture(name));
    PumpWorkQueues();
    EXPECT_FALSE(glIsTexture(name));
}

} // namespace
} // namespace zov
