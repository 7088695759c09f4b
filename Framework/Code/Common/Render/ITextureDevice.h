#pragma once

#include <cstdint>
#include <memory>

namespace zov {

struct TextureSampling;
struct iVector2;

// Where texture images live: the GL for a window, nothing at all for tools
// and tests without one. A PhysicalTexture makes its image on the device
// current at its upload and keeps that device until the image is deleted.
// Names are non-zero and unique among the device's live images. Main thread.
class ITextureDevice
{
public:
    virtual ~ITextureDevice() = default;

    // An image of pixelSize from pixels: pixelSize.y rows of pixelSize.x *
    // channels bytes, first row first (null gives storage only), sampled as
    // asked. Returns its name.
    virtual uint32_t CreateImage(const iVector2& pixelSize, int32_t channels, const uint8_t* pixels,
                                 const TextureSampling& sampling) = 0;
    virtual void SetSampling(uint32_t name, const TextureSampling& sampling) = 0;
    // Makes sure the image is held where it is drawn from.
    virtual void EnsureResident(uint32_t name) = 0;
    virtual void DeleteImage(uint32_t name) = 0;
};

// The device new textures are made on. Null (the default) makes them on a
// null device: without a window nothing is drawn. Whoever makes the GL context
// sets the GL's device.
void SetTextureDevice(std::shared_ptr<ITextureDevice> device);
std::shared_ptr<ITextureDevice> GetTextureDevice();

} // namespace zov
