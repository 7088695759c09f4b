#include "GLTest.h"

#include "GLLightOverlayDevice.h"
#include "GLRenderState.h"
#include "GLSkinnedMeshDevice.h"
#include "GLTestContext.h"
#include "GLTextureDevice.h"
#include "TestEnvironment.h"
#include "ThreadInfo.h"

#include <GL/glew.h>

namespace zov::test {

GLTestContext& GLTest::Context()
{
    // Kept to the end of the process: tearing down the context unloads the
    // driver, whose remaining allocations would then show as leaks of an
    // unknown module.
    static GLTestContext* const context = new GLTestContext();
    return *context;
}

void GLTest::MarkMainThread()
{
    static const bool marked = (InitThreadInfo(), true);
    (void)marked;
}

void GLTest::CopyShaders(const std::filesystem::path& bundleFolder)
{
    std::filesystem::copy(SourceDir() / "Resources" / "Bundle" / "Shaders", bundleFolder / "Shaders",
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
}

void GLTest::SetUp()
{
    GLTestContext& context = Context();
    if (!context.IsValid()) {
        if (RunningInCI()) {
            FAIL() << "No OpenGL context in CI: " << context.GetError();
        }
        GTEST_SKIP() << "No OpenGL context: " << context.GetError();
    }
    ASSERT_TRUE(context.MakeCurrent());
    // An earlier test may have left other back ends (or none) behind.
    SetTextureDevice(GetGLTextureDevice());
    SetRenderState(GetGLRenderState());
    SetLightOverlayDevice(GetGLLightOverlayDevice());
    SetSkinnedMeshDevice(GetGLSkinnedMeshDevice());
    // Errors left by an earlier test are not this test's.
    while (glGetError() != GL_NO_ERROR) {}
}

} // namespace zov::test
