#pragma once

#include "IColorTextureBlur.h"
#include "fpVector2.h"

#include <array>

namespace zov {

// The blur of runs without a window: it keeps what it is given and has no
// effect of its own to begin a pass with.
class NullColorTextureBlur : public IColorTextureBlur
{
public:
    explicit NullColorTextureBlur(int kernelSize) : m_kernelSize(kernelSize) {}

    int GetKernelSize() const override { return m_kernelSize; }
    void SetBlurDirection(const fpVector2& direction) override { m_direction = direction; }
    void SetUVClamp(float minU, float minV, float maxU, float maxV) override { m_uvClamp = {minU, minV, maxU, maxV}; }
    ITextureEffect* GetTextureEffect() override { return nullptr; }

    const fpVector2& GetBlurDirection() const { return m_direction; }
    const std::array<float, 4>& GetUVClamp() const { return m_uvClamp; }

private:
    int m_kernelSize;
    fpVector2 m_direction;
    std::array<float, 4> m_uvClamp{};
};

} // namespace zov
