#pragma once

#include "GLTest.h"
#include "QuadBatch.h"
#include "RenderTarget.h"

#include <memory>

namespace zov::test {

// A GL test that draws through a quad batch into a render target, point
// sampled, cleared to transparent black, under a top-left camera over the whole
// target. TearDown gives back the batch, the target and the frame's vertex buffers.
class QuadTargetTest : public GLTest
{
protected:
    // After the test's own set-up: the batch's shaders come from the mounted bundle.
    void OpenQuadTarget(int width, int height);
    void OpenQuadTarget(int size) { OpenQuadTarget(size, size); }
    // The target shows this part of the screen (top-left origin, y down) instead of its
    // own pixels: a 1920 x 1080 layout drawn into a small target, say.
    void ShowOnTarget(const fpRect& view);
    void ShowOnTarget(const fpVector2& size) { ShowOnTarget(fpRect(0.0f, 0.0f, size.x, size.y)); }
    void TearDown() override;

    std::unique_ptr<RenderTarget> m_target;
    std::unique_ptr<QuadBatch> m_batch;
};

} // namespace zov::test
