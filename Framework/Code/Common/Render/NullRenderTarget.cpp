/*
 * Stands in for a drawable surface by owning one texture made without pixel data, which the
 * constructor uploads at once so that GetTexture can hand it out from the start.
 */
#include "NullRenderTarget.h"

#include "PhysicalTexture.h"
#include "TextureSampling.h"

namespace zov {

NullRenderTarget::NullRenderTarget(const iVector2& size) : m_size(size)
{
    const fpVector2 logical(static_cast<float>(size.x), static_cast<float>(size.y));
    m_texture = std::make_shared<PhysicalTexture>("$target", logical, size, fpVector2(1.0f, 1.0f), 4,
                                                  TextureSampling());
    // The shared pointer must own the texture before this call, because Upload posts its residency
    // check through weak_from_this.
    m_texture->Upload(nullptr, TextureSampling());
}

NullRenderTarget::~NullRenderTarget() = default;

fpRect NullRenderTarget::GetBounds() const
{
    return fpRect(0.0f, 0.0f, static_cast<float>(m_size.x), static_cast<float>(m_size.y));
}

Texture NullRenderTarget::GetTexture() const
{
    return Texture(m_texture);
}

void NullRenderTarget::Bind(bool /*setViewport*/) const
{
    ++m_binds;
}

void NullRenderTarget::ClearBound(bool /*clearColor*/, uint32_t /*packedColor*/, bool /*clearDepthStencil*/,
                                  uint8_t /*stencil*/, float /*depth*/) const
{
}

} // namespace zov
