#pragma once

#include "Color4.h"
#include "OGLTextureEffect.h"

#include <cstdint>
#include <memory>

namespace zov {

struct fpVector2;

// Texture times vertex colour plus a second texture (the bloom target, bound
// to unit 1) times colorBlend. The target texture and its transform have no
// meaningful value until set, and must be set before the first Apply.
class ColorTextureBloomBlend : public OGLTextureEffect
{
public:
    ColorTextureBloomBlend();
    ~ColorTextureBloomBlend() override;

    // Binds the target to unit 1, then uploads the target unit, the target
    // transform and colorBlend; unit 0 stays active.
    void Apply() override;

    // Keeps the texture's GL name only (0 for an empty pointer, which leaves
    // unit 1 unbound); the owner keeps the texture alive.
    void SetTargetTexture(const std::shared_ptr<PhysicalTexture>& texture);
    // Target coordinates = main coordinates x scale + offset.
    void SetTargetTransform(const fpVector2& scale, const fpVector2& offset);

    // Per-channel weight of the target; written by the owner between draws.
    Color4 colorBlend{0.0f, 0.0f, 1.0f, 1.0f};

private:
    uint32_t m_targetTexture = 0;
    float m_targetTransform[4] = {1.0f, 1.0f, 0.0f, 0.0f};
    int m_textureTargetLocation = -1;
    int m_uvTargetTransformLocation = -1;
    int m_colorBlendLocation = -1;
};

} // namespace zov
