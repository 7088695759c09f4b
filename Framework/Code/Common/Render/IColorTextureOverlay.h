#pragma once

namespace zov {

class ITextureEffect;
class PhysicalTexture;
struct Matrix4;

// A textured effect that multiplies a second texture laid over the drawn
// positions (overlay coordinates = position x the tex-gen matrix), seen from
// above the renderer. Its effect goes to ITextureBatch::Begin. The owner sets
// texture and matrix before each pass that uses it and keeps the texture
// alive while the effect draws with it. Main thread.
class IColorTextureOverlay
{
public:
    virtual ~IColorTextureOverlay() = default;

    virtual void SetOverlayTexture(const PhysicalTexture& texture) = 0;
    virtual void SetOverlayTexGen(const Matrix4& texGen) = 0;
    // The effect to begin a pass with; null on a back end without effects
    // (the batch then uses its own).
    virtual ITextureEffect* GetTextureEffect() = 0;
};

} // namespace zov
