#pragma once

#include <span>

namespace zov {

class PhysicalTexture;
struct Matrix4;

// The parameters of a light overlay effect seen from above the renderer: the
// light map laid over the drawn positions through a tex-gen matrix, the
// light-setting table whose row each quad's environment byte picks, and the
// sixteen light offsets. Textures are held by name only: their owner keeps
// them alive while the effect draws with them. Main thread.
class ILightOverlayEffect
{
public:
    virtual ~ILightOverlayEffect() = default;

    virtual void SetOverlayTexture(const PhysicalTexture& texture) = 0;
    virtual void SetLightSettingLut(const PhysicalTexture& texture) = 0;
    virtual void SetOverlayTexGen(const Matrix4& texGen) = 0;
    virtual void SetOffsets(std::span<const float, 16> offsets) = 0;
    virtual std::span<const float, 16> GetOffsets() const = 0;
};

} // namespace zov
