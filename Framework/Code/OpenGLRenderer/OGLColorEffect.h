#pragma once

#include "IColorEffect.h"
#include "Matrix4.h"

#include <memory>

namespace zov {

class OGLShader;

// Base of every effect: a shared program from the shader cache, the camera's
// matrices, and the locations of u_PMatrix, u_MVMatrix, a_position and
// a_color (-1 until found).
//
// Matrices reach the program in Matrix4's element order (row vectors), the
// projection as it is and the model-view with its upper-left 3 x 3 block
// transposed; the vertex shaders undo that transposition.
//
// Without a linked program every location stays -1 and Apply does nothing.
class OGLColorEffect : public virtual IColorEffect
{
public:
    OGLColorEffect() = default;
    ~OGLColorEffect() override = default;

    OGLColorEffect(const OGLColorEffect&) = delete;
    OGLColorEffect& operator=(const OGLColorEffect&) = delete;

    // Makes the program current, uploads both matrices and enables the
    // position and colour arrays.
    void Apply() override;
    void SetMatrices(const Camera& camera) override;

    virtual int GetPositionAttribute() const { return m_positionLocation; }
    virtual int GetColorAttribute() const { return m_colorLocation; }

    // Keeps the shader; when it is linked, looks up the base locations.
    void LoadLocations(const std::shared_ptr<OGLShader>& shader);

    // True when the effect has a linked program to draw with.
    bool IsUsable() const;
    const std::shared_ptr<OGLShader>& GetShaderProgram() const { return m_shader; }

protected:
    Matrix4 m_projection = Matrix4::Identity();
    Matrix4 m_modelView = Matrix4::Identity();
    std::shared_ptr<OGLShader> m_shader;
    int m_projectionLocation = -1;
    int m_modelViewLocation = -1;
    int m_positionLocation = -1;
    int m_colorLocation = -1;
};

} // namespace zov
