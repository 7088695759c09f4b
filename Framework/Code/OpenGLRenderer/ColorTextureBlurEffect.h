#pragma once

#include "IColorTextureBlur.h"
#include "OGLTextureEffect.h"
#include "fpVector2.h"

namespace zov {

// One direction of a separable blur over an odd number of taps along
// blurDirection. The kernel size and the clamping are fixed at construction
// (they are compiled into the program); the direction and clamp rectangle
// are written by the owner before each pass.
class ColorTextureBlurEffect : public OGLTextureEffect, public IColorTextureBlur
{
public:
    // kernelSize is made odd, an even size losing one (4 gives 3); sizes
    // below 1 give 1, a single tap. With clampUV every tap stays inside
    // uvClamp.
    ColorTextureBlurEffect(int kernelSize, bool clampUV);
    ~ColorTextureBlurEffect() override;

    // Uploads blurDirection and, when clamping, uvClamp.
    void Apply() override;

    int GetKernelSize() const override { return m_kernelSize; }
    void SetBlurDirection(const fpVector2& direction) override { blurDirection = direction; }
    void SetUVClamp(float minU, float minV, float maxU, float maxV) override
    {
        uvClamp[0] = minU;
        uvClamp[1] = minV;
        uvClamp[2] = maxU;
        uvClamp[3] = maxV;
    }
    ITextureEffect* GetTextureEffect() override { return this; }
    bool IsClampingUV() const { return m_clampUV; }

    // The step between taps, in texture coordinates: (s, 0) for a horizontal
    // pass, (0, s) for a vertical one.
    fpVector2 blurDirection;
    // Min u, min v, max u, max v: usually the centres of the first and last
    // texel of the area in use. Read only when clamping.
    float uvClamp[4] = {0.0f, 0.0f, 0.0f, 0.0f};

private:
    int m_kernelSize;
    bool m_clampUV;
    int m_blurUVDirLocation = -1;
    int m_uvClampLocation = -1;
};

} // namespace zov
