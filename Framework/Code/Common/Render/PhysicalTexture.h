#pragma once

#include "TextureSampling.h"
#include "fpVector2.h"
#include "iVector2.h"

#include <cstdint>
#include <memory>
#include <string>

namespace zov {

class ITextureDevice;

// One texture image, shared by every Texture handle that points into it;
// always owned through std::shared_ptr.
//
// Upload makes the image on the texture device current at that time
// (ITextureDevice: the GL for a window; a null device, whose images are names
// only, while none is set), which keeps it until the end. A back end's own
// images (the GL renderer's dynamic textures) set their name and device
// themselves.
//
// The description (name, sizes, channels, format) is fixed at construction,
// before the image exists: a texture decoded on the worker has its final
// sizes while its glName is still 0, until the upload posted to the
// main-thread queue has run.
//
// Threading: Upload, EnsureResident and SetSampling call the device and
// belong to the main thread. The last owner may let go on any thread: off the
// main thread the image is deleted by a job on the main-thread queue (at its
// next pump).
class PhysicalTexture : public std::enable_shared_from_this<PhysicalTexture>
{
public:
    // Empty name, zero sizes, no GL image, default sampling.
    PhysicalTexture() = default;
    // texelScale: texture-coordinate units per logical unit.
    PhysicalTexture(std::string name, const fpVector2& size, const iVector2& pixelSize, const fpVector2& texelScale,
                    int32_t channels, const TextureSampling& sampling, int32_t format = 0);
    virtual ~PhysicalTexture();
    PhysicalTexture(const PhysicalTexture&) = delete;
    PhysicalTexture& operator=(const PhysicalTexture&) = delete;

    // Main thread. Creates the device's image from pixels: pixelSize.y rows of
    // pixelSize.x * channels bytes, first row first, no gap between rows
    // (null gives storage only). Generates mipmaps when sampling asks for them
    // and posts EnsureResident to the main-thread queue. A second upload of
    // the same texture is a programmer error.
    void Upload(const uint8_t* pixels, const TextureSampling& sampling);

    // Main thread: makes sure the driver holds the image in video memory.
    void EnsureResident();

    // Main thread: stores the sampling and applies it to the device's image.
    void SetSampling(const TextureSampling& sampling);

    // "$dynamic" for a DynamicTexture, else the file path without extension.
    const std::string& GetName() const { return m_name; }
    // Logical size: pixel size times the load scale.
    const fpVector2& GetSize() const { return m_size; }
    const iVector2& GetPixelSize() const { return m_pixelSize; }
    const fpVector2& GetTexelScale() const { return m_texelScale; }
    // The device's name of the image; 0 until the image is uploaded.
    uint32_t GetGlName() const { return m_glName; }
    // Bytes per pixel of the pixel data: 1, 3 or 4.
    int32_t GetChannels() const { return m_channels; }
    // The TexturePixelFormat of a DynamicTexture; 0 for images from files.
    int32_t GetFormat() const { return m_format; }
    const TextureSampling& GetSampling() const { return m_sampling; }

protected:
    std::string m_name;
    fpVector2 m_size;
    iVector2 m_pixelSize;
    fpVector2 m_texelScale;
    uint32_t m_glName = 0;
    int32_t m_channels = 0;
    int32_t m_format = 0;
    TextureSampling m_sampling;
    // The device the image was made on; unset until then.
    std::shared_ptr<ITextureDevice> m_device;
};

} // namespace zov
