#pragma once

#include "ITextureDevice.h"

#include <memory>

namespace zov {

// Texture images as GL textures. Main thread, with the GL context current.
class GLTextureDevice : public ITextureDevice
{
public:
    uint32_t CreateImage(const iVector2& pixelSize, int32_t channels, const uint8_t* pixels,
                         const TextureSampling& sampling) override;
    void SetSampling(uint32_t name, const TextureSampling& sampling) override;
    void EnsureResident(uint32_t name) override;
    void DeleteImage(uint32_t name) override;
};

// The one GL device of the process, used by textures made while no device is
// set (SetTextureDevice) and by GL images the renderer makes itself.
const std::shared_ptr<ITextureDevice>& GetGLTextureDevice();

} // namespace zov
