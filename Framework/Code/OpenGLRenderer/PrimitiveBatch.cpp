/*
 * Draws the collected points, lines and triangles straight from client memory. Flush combines the
 * pass transform with the camera, applies the effect, points the attributes at m_vertices and
 * issues one draw call for each run that is not empty.
 */
#include "PrimitiveBatch.h"
#include "GLState.h"

#include "GLStateCache.h"
#include "ColorEffect.h"
#include "RenderCounters.h"

#include <GL/glew.h>

namespace zov {

PrimitiveBatch::PrimitiveBatch() : m_effect(std::make_unique<ColorEffect>()) {}

PrimitiveBatch::~PrimitiveBatch() = default;

void PrimitiveBatch::Flush()
{
    const int position = m_effect->GetPositionAttribute();
    // Without a usable program (no position attribute) nothing can be drawn.
    if (!m_vertices.empty() && position >= 0) {
        SetBlendMode(m_blendMode);
        SetGLDepthTest(false);
        SetGLDepthWrite(false);

        // Works on a copy because m_camera must keep its own view; written back, the transform
        // would be applied again at the next flush.
        Camera passCamera = m_camera;
        Matrix4::Multiply(passCamera.view, m_transform, m_camera.view);
        Matrix4::Multiply(passCamera.viewProjection, passCamera.view, passCamera.projection);
        m_effect->SetMatrices(passCamera);
        m_effect->Apply();

        const int color = m_effect->GetColorAttribute();
        constexpr int kStride = sizeof(PrimitiveVertex);
        // With buffer 0 bound the pointers below are client addresses; with another buffer the GL
        // would take them as offsets into it.
        BindArrayBuffer(0);
        SetVertexAttribute(position, 2, GL_FLOAT, false, kStride, &m_vertices[0].x);
        SetVertexAttribute(color, 4, GL_UNSIGNED_BYTE, true, kStride, &m_vertices[0].color);
        DisableVertexArraysExcept(VertexArrayBit(position) | VertexArrayBit(color));
        CountBufferUpload(m_vertices.size() * sizeof(PrimitiveVertex));

        for (size_t i = 0; i < m_runs.size(); ++i) {
            const size_t first = m_runs[i].firstVertex;
            // A run ends where the next one starts, and the last at the vertex count: with runs
            // starting at 0 and 6 and 10 vertices, they draw 6 and 4.
            const size_t end = i + 1 < m_runs.size() ? m_runs[i + 1].firstVertex : m_vertices.size();
            if (end <= first) {
                continue;
            }
            GLenum mode = GL_POINTS;
            if (m_runs[i].type == kTriangles) {
                mode = GL_TRIANGLES;
            } else if (m_runs[i].type == kLines) {
                mode = GL_LINES;
            }
            CountDrawCall();
            glDrawArrays(mode, static_cast<GLint>(first), static_cast<GLsizei>(end - first));
        }

        // Unlike the quad batches' buffers, these arrays point into
        // m_vertices, which may move or go before the next draw.
        DisableVertexArray(position);
        DisableVertexArray(color);
    }
    m_inBatch = 0;
}

} // namespace zov
