/*
 * Builds GLSL programs on a live GL context and checks what linking, the program cache and the
 * colour effects make of them. One fixture mounts the repository's Resources folder and expects
 * its shaders to link; the other mounts a small bundle with deliberately broken files and expects
 * failures to be reported but not cached. The cache outlives a single test, so tests that depend
 * on its contents purge it first or measure it relative to a starting count. Tests that check the
 * current program either bind through the renderer's UseProgram, which keeps its state cache in
 * step with GL, or query GL directly.
 */
#include "GLStateCache.h"
#include "Camera.h"
#include "ColorEffect.h"
#include "ColorTextureEffect.h"
#include "OGLShader.h"
#include "ShaderCache.h"
#include "TempBundle.h"

#include "GLTest.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zov {
namespace {

class ShaderFilesTest : public test::GLTest
{
protected:
    // A skip or fatal failure inside GLTest::SetUp only returns from that function, so it has to
    // be asked for here before any further setup runs.
    void SetUp() override
    {
        GLTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        // The second folder is a fresh temporary one, so files left by an earlier run cannot stand
        // in for the shipped shaders.
        test::TempBundle::MountFolder(test::SourceDir() / "Resources", test::FreshTempDir("shader-user"));
    }
};

// One program to build and the inputs it must expose. A GLSL linker may drop inputs that do not
// affect the result, so listing a name here claims that the shader really uses it under these
// defines, not just that it declares it.
struct ShaderPair
{
    const char* vertexFile;
    const char* fragmentFile;
    // Complete preprocessor lines, each ended by its own newline; an empty string builds the files
    // as they are.
    const char* defines;
    std::vector<const char*> attributes;
    std::vector<const char*> uniforms;
};

TEST_F(ShaderFilesTest, EveryShaderPairLinksWithItsNamedInputs)
{
    // Some files appear more than once because their defines change which uniforms stay active.
    // LightOverlayEffect, for instance, must expose u_kernelScale with AO, while the WRITE_DEPTH
    // row asks for no overlay uniforms. A new uniform or variant in a shader needs its row changed
    // or added here.
    const ShaderPair pairs[] = {
        {"BasicEffect_Color.vert",
         "BasicEffect_Color.frag",
         "",
         {"a_position", "a_color"},
         {"u_PMatrix", "u_MVMatrix"}},
        {"BasicEffect_ColorTexture.vert",
         "BasicEffect_ColorTexture.frag",
         "",
         {"a_position", "a_color", "a_texCoord"},
         {"u_PMatrix", "u_MVMatrix", "u_texture"}},
        {"SkinnedCharacterShader.vert",
         "SkinnedCharacterShader.frag",
         "#define NUM_BONES 24\n",
         {"a_position", "a_texCoord", "a_bones", "a_weights"},
         {"u_texture", "u_color", "u_transform", "u_bones"}},
        {"BasicEffect_ColorTexture.vert",
         "ColorTextureBloomBlend.frag",
         "",
         {"a_position", "a_color", "a_texCoord"},
         {"u_PMatrix", "u_MVMatrix", "u_texture", "u_textureTarget", "u_uvTargetTransform", "u_colorBlend"}},
        {"BasicEffect_ColorTexture.vert",
         "ColorTextureBlur.frag",
         "#define NUM_SAMPLES 2\n#define CLAMP_UV\n",
         {"a_position", "a_color", "a_texCoord"},
         {"u_PMatrix", "u_MVMatrix", "u_texture", "u_blurUVDir", "u_uvClamp"}},
        {"BasicEffect_ColorTexture.vert",
         "ColorTextureBlur.frag",
         "#define NUM_SAMPLES 0\n", // a single tap: no direction to read
         {"a_position", "a_color", "a_texCoord"},
         {"u_PMatrix", "u_MVMatrix", "u_texture"}},
        {"BasicEffect_ColorTexture.vert",
         "ColorTextureFakeNearest.frag",
         "",
         {"a_position", "a_color", "a_texCoord"},
         {"u_PMatrix", "u_MVMatrix", "u_texture", "u_filterInfo"}},
        {"BasicEffect_ColorTexture.vert",
         "ColorTextureGamma.frag",
         "",
         {"a_position", "a_color", "a_texCoord"},
         {"u_PMatrix", "u_MVMatrix", "u_texture", "u_power"}},
        {"ColorTextureOverlay.vert",
         "ColorTextureOverlay.frag",
         "",
         {"a_position", "a_color", "a_texCoord"},
         {"u_PMatrix", "u_MVMatrix", "u_texture", "u_overlayTexGen", "u_overlay"}},
        {"BasicEffect_ColorTexture.vert",
         "ColorTextureRescaleColor.frag",
         "",
         {"a_position", "a_color", "a_texCoord"},
         {"u_PMatrix", "u_MVMatrix", "u_texture", "u_colorTransform"}},
        {"FlatColor.vert",
         "FlatColor.frag",
         "",
         {"a_position", "a_color", "a_texCoord"},
         {"u_PMatrix", "u_MVMatrix", "u_texture", "u_color"}},
        {"LightOverlayEffect.vert",
         "LightOverlayEffect.frag",
         "",
         {"a_position", "a_color", "a_texCoord", "a_color2"},
         {"u_PMatrix", "u_MVMatrix", "u_texture", "u_overlayTexGen", "u_overlay", "u_lightSettingLut", "u_offsets"}},
        {"LightOverlayEffect.vert",
         "LightOverlayEffect.frag",
         "#define WRITE_DEPTH\n",
         {"a_position", "a_color", "a_texCoord", "a_color2"},
         {"u_PMatrix", "u_MVMatrix", "u_texture", "u_offsets"}},
        {"LightOverlayEffect.vert",
         "LightOverlayEffect.frag",
         "#define AO\n",
         {"a_position", "a_color", "a_texCoord", "a_color2"},
         {"u_PMatrix", "u_MVMatrix", "u_texture", "u_overlayTexGen", "u_overlay", "u_lightSettingLut", "u_offsets",
          "u_depthTexture", "u_randomRotationTexture", "u_kernelScale"}},
    };
    for (const ShaderPair& pair : pairs) {
        SCOPED_TRACE(pair.vertexFile);
        const OGLShader shader(pair.vertexFile, pair.fragmentFile, pair.defines);
        // A failed link ends the whole test, so the pairs after it are not tried; a missing name
        // below is only recorded and the loop goes on.
        ASSERT_TRUE(shader.IsLinked()) << shader.GetBuildLog();
        // The log must be empty even after a successful link, so text that a driver adds to it
        // would fail the test too.
        EXPECT_EQ(shader.GetBuildLog(), "");
        for (const char* name : pair.attributes) {
            EXPECT_GE(shader.GetAttributeLocation(name), 0) << name;
        }
        for (const char* name : pair.uniforms) {
            EXPECT_GE(shader.GetUniformLocation(name), 0) << name;
        }
        // An unknown name gives -1, which is why the checks above accept location 0 as found.
        EXPECT_EQ(shader.GetUniformLocation("u_absent"), -1);
    }
}

TEST_F(ShaderFilesTest, CacheSharesOneProgramPerFilesAndDefines)
{
    const auto first = GetShader("BasicEffect_Color.vert", "BasicEffect_Color.frag", "");
    const auto again = GetShader("BasicEffect_Color.vert", "BasicEffect_Color.frag", "");
    // Same two files, different defines text: that difference alone must produce another program.
    const auto defined = GetShader("BasicEffect_Color.vert", "BasicEffect_Color.frag", "#define NUM_SAMPLES 2\n");
    EXPECT_EQ(first, again);
    EXPECT_NE(first, defined);
    EXPECT_TRUE(defined->IsLinked());

    // Effects built separately take their program from the same cache, so both hold the very
    // object that GetShader returned above.
    ColorEffect effectA;
    ColorEffect effectB;
    EXPECT_EQ(effectA.GetShaderProgram(), effectB.GetShaderProgram());
    EXPECT_EQ(effectA.GetShaderProgram(), first);
}

TEST_F(ShaderFilesTest, PurgeKeepsProgramsStillInUse)
{
    // Drops entries that nobody holds any more, so the second purge can remove only what this test
    // adds. Programs still held elsewhere may remain, hence the counts relative to before.
    PurgeShaderCache();
    const size_t before = GetShaderCacheSize();
    ColorTextureEffect live;
    // The returned pointer is discarded at once, so only the cache keeps this program. With the
    // one held by live that makes before + 2, and the purge takes it back to before + 1. The
    // PURGED define gives it a key of its own.
    GetShader("BasicEffect_Color.vert", "BasicEffect_Color.frag", "#define PURGED\n");
    EXPECT_EQ(GetShaderCacheSize(), before + 2);
    PurgeShaderCache();
    EXPECT_EQ(GetShaderCacheSize(), before + 1);
    // Getting the same object back shows that the surviving entry is the one the effect uses, not
    // a rebuilt copy.
    EXPECT_EQ(GetShader("BasicEffect_ColorTexture.vert", "BasicEffect_ColorTexture.frag", ""), live.GetShaderProgram());
}

TEST_F(ShaderFilesTest, ColourEffectsFindTheirLocationsAndUploadTheirMatrices)
{
    ColorTextureEffect effect;
    ASSERT_TRUE(effect.IsUsable());
    EXPECT_GE(effect.GetPositionAttribute(), 0);
    EXPECT_GE(effect.GetColorAttribute(), 0);
    EXPECT_GE(effect.GetTexCoordAttribute(), 0);

    // A view rotated by a about the view axis reaches the shader as the
    // rotation by -a (the 3 x 3 block transposed), translation unchanged.
    Camera camera;
    // With an identity projection, only the view carries values worth checking. The entries below
    // are a quarter turn: m[1] = 1 and m[4] = -1 must arrive as -1 and 1, while the 5 in m[12]
    // stays. These numbers are exact in floating point, so plain equality is enough.
    camera.projection = Matrix4::Identity();
    camera.view = Matrix4::Identity();
    camera.view.m[0] = 0.0f;
    camera.view.m[1] = 1.0f;
    camera.view.m[4] = -1.0f;
    camera.view.m[5] = 0.0f;
    camera.view.m[12] = 5.0f;
    // The matrices are set before Apply because the checks read back what the program holds once
    // Apply has run.
    effect.SetMatrices(camera);
    effect.Apply();
    const GLuint program = effect.GetShaderProgram()->GetProgram();
    float uploaded[16] = {};
    // Reads the value from the program object itself, so it proves the upload and not merely what
    // the effect stored.
    glGetUniformfv(program, effect.GetShaderProgram()->GetUniformLocation("u_MVMatrix"), uploaded);
    EXPECT_EQ(uploaded[1], -1.0f);
    EXPECT_EQ(uploaded[4], 1.0f);
    EXPECT_EQ(uploaded[12], 5.0f);
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(static_cast<GLuint>(current), program);
    GLint activeUnit = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &activeUnit);
    EXPECT_EQ(activeUnit, GL_TEXTURE0);
    // Through the renderer's state cache, which would otherwise skip them later.
    UseProgram(0);
    DisableVertexArray(effect.GetPositionAttribute());
    DisableVertexArray(effect.GetColorAttribute());
    DisableVertexArray(effect.GetTexCoordAttribute());
}

// Runs against tiny shaders written for the purpose. File names passed to OGLShader and GetShader
// are bare, while the bundle keeps the files under Shaders/, the path that the build log is
// expected to show.
class BrokenShaderTest : public test::GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        // A valid vertex and fragment shader, used as partners so that each failing pair has just
        // one thing wrong with it.
        m_bundle.Write("Shaders/Plain.vert", "attribute vec4 a_position;\n"
                                             "void main() { gl_Position = a_position; }\n");
        m_bundle.Write("Shaders/Plain.frag", "void main() { gl_FragColor = vec4(1.0); }\n");
        // Fails to compile: the statement has no semicolon and assigns a vec3 to a vec4.
        m_bundle.Write("Shaders/Typo.frag", "void main() { gl_FragColor = vec3(1.0) }\n");
        // Compiles as a shader object but has no main, so the error appears only at the link step.
        m_bundle.Write("Shaders/NoMain.frag", "vec4 Shade() { return vec4(1.0); }\n");
        // Reads the first and last elements so that the array stays active after linking.
        m_bundle.Write("Shaders/Array.vert",
                       "attribute vec4 a_position;\n"
                       "uniform vec4 u_offsets[4];\n"
                       "void main() { gl_Position = a_position + u_offsets[0] + u_offsets[3]; }\n");
        m_bundle.Mount();
        // Programs cached from the real shader files must not answer here.
        PurgeShaderCache();
    }

    // A new fixture object is made for each test, so each test writes its own bundle, and it lives
    // until that test has ended.
    test::TempBundle m_bundle{"broken-shaders"};
};

TEST_F(BrokenShaderTest, FailuresKeepTheGlLogAndAreNotCached)
{
    const struct
    {
        const char* vertexFile;
        const char* fragmentFile;
        // Text that must occur somewhere in the build log: the path of the file at fault, or the
        // word link when both files compile.
        const char* logMentions;
    } cases[] = {
        {"Plain.vert", "Typo.frag", "Shaders/Typo.frag"},
        {"Plain.vert", "NoMain.frag", "link"},
        {"Missing.vert", "Plain.frag", "Shaders/Missing.vert"},
        {"Plain.vert", "Missing.frag", "Shaders/Missing.frag"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fragmentFile);
        const size_t cached = GetShaderCacheSize();
        const auto shader = GetShader(c.vertexFile, c.fragmentFile, "");
        EXPECT_FALSE(shader->IsLinked());
        EXPECT_NE(shader->GetBuildLog().find(c.logMentions), std::string::npos) << shader->GetBuildLog();
        EXPECT_EQ(GetShaderCacheSize(), cached);
        // The first failed shader is still held here, so a different pointer really means a second
        // build and not a reused address.
        EXPECT_NE(GetShader(c.vertexFile, c.fragmentFile, ""), shader);
        // Plain.vert declares a_position, yet a program that failed to link must report no
        // location for it.
        EXPECT_EQ(shader->GetAttributeLocation("a_position"), -1);
    }
}

TEST_F(BrokenShaderTest, MissingVertexFileAttachesNothing)
{
    // Constructed directly, without the cache. The count starts at -1, so reading 0 shows that GL
    // answered for a real program object with no shaders attached. The log must not mention the
    // fragment file, even though that file exists.
    const OGLShader shader("Missing.vert", "Plain.frag", "");
    GLint attached = -1;
    glGetProgramiv(shader.GetProgram(), GL_ATTACHED_SHADERS, &attached);
    EXPECT_EQ(attached, 0);
    EXPECT_EQ(shader.GetBuildLog().find("Plain.frag"), std::string::npos);
    shader.Use(); // does nothing
    GLint current = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_NE(static_cast<GLuint>(current), shader.GetProgram());
}

TEST_F(BrokenShaderTest, ArraysAreKnownByTheirBareName)
{
    const OGLShader shader("Array.vert", "Plain.frag", "");
    ASSERT_TRUE(shader.IsLinked()) << shader.GetBuildLog();
    // GL lists an active array uniform as u_offsets[0], and glGetUniformLocation accepts either
    // spelling. GetUniformLocation accepts only the bare one, so callers must leave the subscript
    // off.
    EXPECT_GE(shader.GetUniformLocation("u_offsets"), 0);
    EXPECT_EQ(shader.GetUniformLocation("u_offsets[0]"), -1);
}

TEST_F(BrokenShaderTest, EffectWithoutProgramLooksNothingUpAndAppliesNothing)
{
    ColorTextureEffect effect; // its files are not in this bundle
    EXPECT_FALSE(effect.IsUsable());
    EXPECT_EQ(effect.GetPositionAttribute(), -1);
    EXPECT_EQ(effect.GetColorAttribute(), -1);
    EXPECT_EQ(effect.GetTexCoordAttribute(), -1);
    // Starts from a known binding, so that finding 0 after Apply means the effect bound no
    // program.
    UseProgram(0); // through the renderer's state cache
    effect.Apply();
    GLint current = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(current, 0);
}

} // namespace
} // namespace zov
