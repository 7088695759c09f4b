/*
 * Checks how TextureSampling values turn into OpenGL texture parameters, and that the struct
 * compares and hashes field by field. Each fixture test gets a fresh texture bound on the active
 * unit. ApplyTextureSampling is given no texture, so the test relies on that binding, and
 * Parameter reads the result back through the same one. The last test looks only at values and
 * does without the GL fixture.
 */
#include "GLStateCache.h"
#include "GLTextureSampling.h"
#include "TextureSampling.h"

#include "GLTest.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>

namespace zov {
namespace {

class TextureSamplingTest : public test::GLTest
{
protected:
    void SetUp() override
    {
        test::GLTest::SetUp();
        // A skip or fatal failure in the base SetUp doesn't leave this function by itself, so it
        // is checked before any GL call is made.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        glGenTextures(1, &m_name);
        BindTextureOnActiveUnit(m_name);
    }
    void TearDown() override
    {
        // The name is still 0 when SetUp returned early, and then there is nothing to delete.
        // ForgetTexture comes before the delete because GL may hand a deleted name out again.
        if (m_name != 0) {
            ForgetTexture(m_name);
            glDeleteTextures(1, &m_name);
        }
    }

    static GLint Parameter(GLenum name)
    {
        GLint value = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
        return value;
    }

    GLuint m_name = 0;
};

TEST_F(TextureSamplingTest, FiltersFollowFilterAndMipmapMode)
{
    // Mipmap mode affects only the minifying filter. Values outside the known ones fall back to
    // GL_NEAREST: mipmap 3 loses linear minification but keeps linear magnification, while filter
    // 2 or -1 makes both nearest, whatever the mipmap mode.
    const struct
    {
        int32_t filter;
        int32_t mipmap;
        GLint mag;
        GLint min;
    } cases[] = {
        {0, 0, GL_NEAREST, GL_NEAREST},
        {1, 0, GL_LINEAR, GL_LINEAR},
        {0, 1, GL_NEAREST, GL_NEAREST_MIPMAP_NEAREST},
        {1, 1, GL_LINEAR, GL_LINEAR_MIPMAP_NEAREST},
        {0, 2, GL_NEAREST, GL_NEAREST_MIPMAP_LINEAR},
        {1, 2, GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR},
        {1, 3, GL_LINEAR, GL_NEAREST},
        {2, 0, GL_NEAREST, GL_NEAREST},
        {2, 2, GL_NEAREST, GL_NEAREST},
        {-1, 1, GL_NEAREST, GL_NEAREST},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "filter " << c.filter << ", mipmap " << c.mipmap);
        TextureSampling sampling;
        sampling.filter = c.filter;
        sampling.mipmap = c.mipmap;
        ApplyTextureSampling(sampling);
        EXPECT_EQ(Parameter(GL_TEXTURE_MAG_FILTER), c.mag);
        EXPECT_EQ(Parameter(GL_TEXTURE_MIN_FILTER), c.min);
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(TextureSamplingTest, AnyNonZeroWrapRepeats)
{
    const struct
    {
        int32_t wrapU;
        int32_t wrapV;
        GLint s;
        GLint t;
    } cases[] = {
        {0, 0, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE},
        {1, 0, GL_REPEAT, GL_CLAMP_TO_EDGE},
        {0, 5, GL_CLAMP_TO_EDGE, GL_REPEAT},
        {-1, 1, GL_REPEAT, GL_REPEAT},
    };
    for (const auto& c : cases) {
        TextureSampling sampling;
        sampling.wrapU = c.wrapU;
        sampling.wrapV = c.wrapV;
        ApplyTextureSampling(sampling);
        EXPECT_EQ(Parameter(GL_TEXTURE_WRAP_S), c.s);
        EXPECT_EQ(Parameter(GL_TEXTURE_WRAP_T), c.t);
    }
}

TEST(TextureSampling, DefaultsAndHash)
{
    const TextureSampling defaults;
    EXPECT_EQ(defaults.filter, 1);
    EXPECT_EQ(defaults.mipmap, 0);
    EXPECT_EQ(defaults.wrapU, 0);
    EXPECT_EQ(defaults.wrapV, 0);
    EXPECT_EQ(defaults.lodBias, 0.0f);
    // std::isinf also accepts negative infinity, so the sign is tested separately.
    EXPECT_TRUE(std::isinf(defaults.maxLod) && defaults.maxLod > 0);

    EXPECT_EQ(HashTextureSampling(defaults), HashTextureSampling(TextureSampling()));
    // Each field takes part in the hash.
    TextureSampling changed[6] = {defaults, defaults, defaults, defaults, defaults, defaults};
    // Each entry differs from the defaults in one field, so a field left out of the hash or of
    // operator== fails its own entry.
    changed[0].filter = 0;
    changed[1].mipmap = 2;
    changed[2].wrapU = 1;
    changed[3].wrapV = 1;
    changed[4].lodBias = -0.5f;
    changed[5].maxLod = 3.0f;
    for (const TextureSampling& sampling : changed) {
        EXPECT_NE(HashTextureSampling(sampling), HashTextureSampling(defaults));
        EXPECT_FALSE(sampling == defaults);
    }
    // wrapU and wrapV are hashed in order, not as a set.
    TextureSampling uOnly;
    uOnly.wrapU = 1;
    TextureSampling vOnly;
    vOnly.wrapV = 1;
    EXPECT_NE(HashTextureSampling(uOnly), HashTextureSampling(vOnly));
}

} // namespace
} // namespace zov
