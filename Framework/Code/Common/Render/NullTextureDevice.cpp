/*
 * Hands out image names from a counter and keeps the live ones in a set.
 */
#include "NullTextureDevice.h"

namespace zov {

uint32_t NullTextureDevice::CreateImage(const iVector2& /*pixelSize*/, int32_t /*channels*/, const uint8_t* /*pixels*/,
                                        const TextureSampling& /*sampling*/)
{
    // Counting up before use makes the first name 1; PhysicalTexture takes 0 to mean no image.
    ++m_lastName;
    m_live.insert(m_lastName);
    return m_lastName;
}

void NullTextureDevice::SetSampling(uint32_t /*name*/, const TextureSampling& /*sampling*/) {}

void NullTextureDevice::EnsureResident(uint32_t /*name*/) {}

void NullTextureDevice::DeleteImage(uint32_t name)
{
    m_live.erase(name);
}

} // namespace zov
