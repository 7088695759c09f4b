#pragma once

namespace zov {

class ITextureEffect;
struct fpVector2;

// One direction of a separable blur, seen from above the renderer. Its effect
// goes to ITextureBatch::Begin. The kernel size and the clamping are fixed when
// the device makes it; the owner sets the direction and the clamp rectangle
// before each pass. Main thread.
class IColorTextureBlur
{
public:
    virtual ~IColorTextureBlur() = default;

    // The taps per pass: odd, at least 1.
    virtual int GetKernelSize() const = 0;
    // The step between taps in texture coordinates: (s, 0) across, (0, s) down.
    virtual void SetBlurDirection(const fpVector2& direction) = 0;
    // Taps stay inside min u, min v, max u, max v (read only when clamping).
    virtual void SetUVClamp(float minU, float minV, float maxU, float maxV) = 0;
    // The effect to begin a pass with; null on a back end without effects
    // (the batch then uses its own).
    virtual ITextureEffect* GetTextureEffect() = 0;
};

} // namespace zov
