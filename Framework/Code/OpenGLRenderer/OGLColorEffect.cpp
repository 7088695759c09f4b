/*
 * Readies the GL state for a coloured draw without drawing anything. LoadLocations has to hand
 * over a linked shader first; after that SetMatrices only stores the camera's matrices, and they
 * reach the program at the next Apply.
 */
#include "OGLColorEffect.h"

#include "Camera.h"
#include "GLStateCache.h"
#include "OGLShader.h"

namespace zov {

void OGLColorEffect::Apply()
{
    if (!IsUsable()) {
        return;
    }
    m_shader->Use();
    m_shader->SetUniformMatrix4(m_projectionLocation, m_projection.m);

    // Upper-left 3 x 3 block transposed, translation row and the rest unchanged.
    const float* m = m_modelView.m;
    // The diagonal at 0, 5 and 10 stays put, while the pairs 1/4, 2/8 and 6/9 swap. Reading from
    // m_modelView keeps a write here from spoiling a later read.
    Matrix4 uploaded = m_modelView;
    uploaded.m[1] = m[4];
    uploaded.m[2] = m[8];
    uploaded.m[4] = m[1];
    uploaded.m[6] = m[9];
    uploaded.m[8] = m[2];
    uploaded.m[9] = m[6];
    m_shader->SetUniformMatrix4(m_modelViewLocation, uploaded.m);

    EnableVertexArray(m_positionLocation);
    EnableVertexArray(m_colorLocation);
}

void OGLColorEffect::SetMatrices(const Camera& camera)
{
    m_projection = camera.projection;
    m_modelView = camera.view;
}

void OGLColorEffect::LoadLocations(const std::shared_ptr<OGLShader>& shader)
{
    m_shader = shader;
    if (!IsUsable()) {
        return;
    }
    m_projectionLocation = m_shader->GetUniformLocation("u_PMatrix");
    m_modelViewLocation = m_shader->GetUniformLocation("u_MVMatrix");
    m_positionLocation = m_shader->GetAttributeLocation("a_position");
    m_colorLocation = m_shader->GetAttributeLocation("a_color");
}

bool OGLColorEffect::IsUsable() const
{
    return m_shader != nullptr && m_shader->IsLinked();
}

} // namespace zov
