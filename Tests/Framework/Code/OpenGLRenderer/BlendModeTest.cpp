/*
 * Checks blend modes in two ways: by drawing a rectangle over a cleared target and comparing one
 * pixel with a formula worked out on the CPU, and by reading back the GL state that SetBlendMode
 * leaves. The drawing path runs from a render target through a PrimitiveBatch to a framebuffer
 * read. The state tests matter because a mode can change the colour mask and the blend equation,
 * which last until another mode sets them.
 */
#include "BlendMode.h"
#include "GLState.h"
#include "Camera.h"
#include "PackedColor.h"
#include "PrimitiveBatch.h"
#include "RenderTarget.h"
#include "TempBundle.h"
#include "TextureSampling.h"

#include "GLTest.h"
#include "GLTestImage.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

namespace zov {
namespace {

using Rgba = std::array<float, 4>;

class BlendModeTest : public test::GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        test::TempBundle::MountFolder(test::SourceDir() / "Resources", test::FreshTempDir("blend-user"));
    }

    // Clears an 8 x 8 target to the destination, fills it through the
    // primitive batch with the source in the mode, and reads the centre.
    std::array<int, 4> Blend(BlendMode mode, uint32_t source, uint32_t destination)
    {
        RenderTarget target(iVector2(8, 8), 0, TextureSampling{0, 0, 0, 0, 0.0f, 0.0f});
        EXPECT_TRUE(target.IsComplete());
        target.Bind(true);
        RenderTarget::Clear(true, destination, false, 0, 1.0f);
        PrimitiveBatch batch;
        // The camera spans 8 x 8 units over 8 x 8 pixels, so the rectangle below covers the whole
        // target.
        batch.SetCamera(Camera(Matrix4::Identity(), fpVector2(8.0f, 8.0f), true, -1024.0f, 1024.0f));
        batch.Begin(mode, nullptr, Matrix4::Identity());
        batch.AddFilledRect(fpRect(0.0f, 0.0f, 8.0f, 8.0f), source);
        // The batch must be flushed before the framebuffer is read, or the pixel could still show
        // the clear colour.
        batch.Flush();
        const test::GLTestImage image = test::ReadFramebuffer(4, 4, 1, 1);
        const uint8_t* pixel = image.At(0, 0);
        return {pixel[0], pixel[1], pixel[2], pixel[3]};
    }
};

TEST_F(BlendModeTest, EachModeMatchesItsFormula)
{
    // A premultiplied source (colour (1, 0.5, 0.25) at alpha 0.5) over opaque blue.
    const uint32_t source = PackColor(128, 64, 32, 128);
    const uint32_t blue = PackColor(0, 0, 255, 255);
    const Rgba s = {128 / 255.0f, 64 / 255.0f, 32 / 255.0f, 128 / 255.0f};
    const Rgba d = {0.0f, 0.0f, 1.0f, 1.0f};
    // The position in this array is the numeric value of the mode. In blue, mode 1 gives 32 + 255
    // x (1 - 128/255) = 159, while mode 5 scales the source too and gives 16 + 127 = 143.
    const std::function<float(int)> each[] = {
        /* 0 opaque */ [&](int c) { return s[c]; },
        /* 1 alpha */ [&](int c) { return s[c] + d[c] * (1.0f - s[3]); },
        /* 2 additive */ [&](int c) { return s[c] + d[c]; },
        /* 3 additive_premultiplied */ [&](int c) { return s[c] + d[c]; },
        /* 4 subtractive */ [&](int c) { return d[c] - s[c]; },
        /* 5 non_premultiplied */ [&](int c) { return s[c] * s[3] + d[c] * (1.0f - s[3]); },
        /* 6 premultiplied */ [&](int c) { return s[c] + d[c] * (1.0f - s[3]); },
        /* 7 multiplicative */ [&](int c) { return s[c] * d[c]; },
        /* 8 multiplicativex2 */ [&](int c) { return 2.0f * s[c] * d[c]; },
        /* 9 max */ [&](int c) { return std::max(s[c], d[c]); },
        /* 10 max_alpha */ [&](int c) { return c == 3 ? std::max(s[c], d[c]) : d[c]; },
    };
    for (int mode = 0; mode <= 10; ++mode) {
        SCOPED_TRACE(mode);
        const std::array<int, 4> actual = Blend(static_cast<BlendMode>(mode), source, blue);
        for (int c = 0; c < 4; ++c) {
            // The clamp mirrors what an 8-bit target can store: additive blue is 32 + 255 = 287
            // and becomes 255, subtractive red is 0 - 128 and becomes 0. One step of difference is
            // left for rounding.
            const int expected = static_cast<int>(std::lround(std::clamp(each[mode](c), 0.0f, 1.0f) * 255.0f));
            EXPECT_NEAR(actual[c], expected, 1) << "channel " << c;
        }
    }
}

TEST_F(BlendModeTest, MaxAlphaNarrowsTheColourMaskUntilTheNextMode)
{
    SetBlendMode(kBlendMaxAlpha);
    GLboolean mask[4] = {};
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    EXPECT_EQ(mask[0], GL_FALSE);
    EXPECT_EQ(mask[3], GL_TRUE);

    // Opaque has to undo what max_alpha changed. With the narrowed mask left in place, later draws
    // would write no colour, even with blending off.
    SetBlendMode(kBlendOpaque);
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    EXPECT_EQ(mask[0], GL_TRUE);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    GLint equation = 0;
    glGetIntegerv(GL_BLEND_EQUATION_RGB, &equation);
    EXPECT_EQ(equation, GL_FUNC_ADD);
}

TEST_F(BlendModeTest, UnknownModeKeepsTheFactorsAndAdds)
{
    SetBlendMode(kBlendMultiplicative);
    // No mode has the value 42. Multiplicative is set first so that its source factor can show
    // that the unknown mode left the factors as they were.
    SetBlendMode(static_cast<BlendMode>(42));
    GLint source = 0;
    GLint equation = 0;
    glGetIntegerv(GL_BLEND_SRC_RGB, &source);
    glGetIntegerv(GL_BLEND_EQUATION_RGB, &equation);
    EXPECT_EQ(source, GL_DST_COLOR);
    EXPECT_EQ(equation, GL_FUNC_ADD);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
}

} // namespace
} // namespace zov
