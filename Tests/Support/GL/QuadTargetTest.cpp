/*
 * Gives each test a cleared render target and a quad batch whose orthographic camera spans it, and
 * releases both in TearDown.
 */
#include "QuadTargetTest.h"

#include "GLTestTextures.h"
#include "Matrix4.h"
#include "VertexBufferPool.h"

#include <GL/glew.h>

namespace zov::test {

void QuadTargetTest::OpenQuadTarget(int width, int height)
{
    m_target = std::make_unique<RenderTarget>(iVector2(width, height), kTextureRGBA8, Nearest());
    // A failed assertion leaves just this function, with no batch made, so callers check
    // HasFatalFailure before drawing.
    ASSERT_TRUE(m_target->IsComplete());
    m_target->Bind(true);
    RenderTarget::Clear(true, 0, false, 0, 1.0f);
    m_batch = std::make_unique<QuadBatch>(2047);
    m_batch->camera.SetOrtho(Matrix4::Identity(), fpVector2(float(width), float(height)), true, -1024.0f, 1024.0f);
}

void QuadTargetTest::ShowOnTarget(const fpRect& view)
{
    m_batch->camera.SetOrtho(Matrix4::Identity(), view, true, -1024.0f, 1024.0f);
}

void QuadTargetTest::TearDown()
{
    // The batch goes first, while the target still exists.
    m_batch.reset();
    if (!m_target) {
        return; // skipped, or failed before: no GL work to undo
    }
    DeleteRenderTarget(m_target);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    RecycleVertexBuffers();
    DestroyVertexBufferPool();
}

} // namespace zov::test
