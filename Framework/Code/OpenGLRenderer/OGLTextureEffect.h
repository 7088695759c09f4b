#pragma once

#include "ITextureEffect.h"
#include "OGLColorEffect.h"

namespace zov {

// Base of the textured effects: adds u_texture (always unit 0) and a_texCoord
// to the colour effect. Every textured effect derives from it and overrides
// Apply only, calling this Apply first.
class OGLTextureEffect : public OGLColorEffect, public ITextureEffect
{
public:
    OGLTextureEffect() = default;
    ~OGLTextureEffect() override = default;

    // The colour effect's Apply, then u_texture = 0, the texture-coordinate
    // array enabled, and unit 0 left active.
    void Apply() override;
    void SetMatrices(const Camera& camera) override { OGLColorEffect::SetMatrices(camera); }

    int GetPositionAttribute() const override { return m_positionLocation; }
    int GetColorAttribute() const override { return m_colorLocation; }
    void BindTexture(const PhysicalTexture& texture) override;
    int GetTexCoordAttribute() const override { return m_texCoordLocation; }

    // The colour effect's lookups, then u_texture and a_texCoord.
    void LoadLocations(const std::shared_ptr<OGLShader>& shader);

protected:
    int m_textureLocation = -1;
    int m_texCoordLocation = -1;
};

} // namespace zov
