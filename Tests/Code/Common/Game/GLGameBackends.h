#pragma once

#include "GLRenderState.h"
#include "GLTextureDevice.h"
#include "PlatformComponents.h"
#include "PrimitiveBatch.h"
#include "QuadBatch.h"

#include <memory>

namespace zov::test {

// The GL back ends for the frame's batches and the textures, as the program has them,
// with sound left on the null back end. They need a current GL context.
inline PlatformBackends MakeGLBackends()
{
    PlatformBackends backends;
    backends.m_createQuadBatch = [](int maxQuads) { return std::make_unique<QuadBatch>(maxQuads); };
    backends.m_createPrimitiveBatch = [] { return std::make_unique<PrimitiveBatch>(); };
    backends.m_textureDevice = GetGLTextureDevice();
    backends.m_renderState = GetGLRenderState();
    return backends;
}

} // namespace zov::test
