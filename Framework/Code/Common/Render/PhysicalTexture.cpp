#include "PhysicalTexture.h"

#include "Assert.h"
#include "ITextureDevice.h"
#include "NullTextureDevice.h"
#include "ThreadInfo.h"
#include "WorkQueues.h"

#include <utility>

namespace zov {

PhysicalTexture::PhysicalTexture(std::string name, const fpVector2& size, const iVector2& pixelSize,
                                 const fpVector2& texelScale, int32_t channels, const TextureSampling& sampling,
                                 int32_t format)
    : m_name(std::move(name))
    , m_size(size)
    , m_pixelSize(pixelSize)
    , m_texelScale(texelScale)
    , m_channels(channels)
    , m_format(format)
    , m_sampling(sampling)
{
}

PhysicalTexture::~PhysicalTexture()
{
    if (m_glName == 0 || !m_device) {
        return;
    }
    std::shared_ptr<ITextureDevice> device = m_device;
    if (IsMainThread()) {
        device->DeleteImage(m_glName);
        return;
    }
    // Without a main-thread queue there is no thread left to own the context:
    // the name goes with it.
    if (PumpedWorkQueue* queue = GetPumpedWorkQueue()) {
        const uint32_t name = m_glName;
        queue->Push([device, name] { device->DeleteImage(name); });
    }
}

void PhysicalTexture::Upload(const uint8_t* pixels, const TextureSampling& sampling)
{
    if (!ASSERT_PROGRAMMER(m_glName == 0, "Texture uploaded twice: " << m_name)) {
        return; // the first upload stays
    }
    m_sampling = sampling;
    m_device = GetTextureDevice();
    if (!m_device) {
        // No window: the image is a name only.
        static const std::shared_ptr<ITextureDevice> nullDevice = std::make_shared<NullTextureDevice>();
        m_device = nullDevice;
    }
    m_glName = m_device->CreateImage(m_pixelSize, m_channels, pixels, sampling);

    // The check holds the texture weakly: a texture given back before the next
    // pump needs no residency, and a queued check must not make the texture
    // handler think someone still uses it (its release would then keep the image).
    PumpedWorkQueue* queue = GetPumpedWorkQueue();
    std::weak_ptr<PhysicalTexture> self = weak_from_this();
    if (queue != nullptr && !self.expired()) {
        queue->Push([self] {
            if (const std::shared_ptr<PhysicalTexture> texture = self.lock()) {
                texture->EnsureResident();
            }
        });
    }
}

void PhysicalTexture::EnsureResident()
{
    if (m_device) {
        m_device->EnsureResident(m_glName);
    }
}

void PhysicalTexture::SetSampling(const TextureSampling& sampling)
{
    m_sampling = sampling;
    if (m_device) {
        m_device->SetSampling(m_glName, sampling);
    }
}

} // namespace zov
