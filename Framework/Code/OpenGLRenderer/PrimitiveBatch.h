#pragma once

#include "CommonPrimitiveBatch.h"

#include <memory>

namespace zov {

class ColorEffect;

// The frame's primitive batch: draws its vertices from client-side arrays
// with its own ColorEffect. Construct, flush and destroy on the main thread
// with the GL context current.
class PrimitiveBatch : public CommonPrimitiveBatch
{
public:
    PrimitiveBatch();
    ~PrimitiveBatch() override;

    // Draws every run with the camera and the pass's model transform (model
    // transform first, then the camera's view). Only x and y reach the GL.
    void Flush() override;

private:
    std::unique_ptr<ColorEffect> m_effect;
};

} // namespace zov
