/*
 * Shows a texture region as a notification that can spin. Update advances the fade-in and the
 * angle, which Draw combines with the timer's value, so the image stays invisible until an Update
 * with a positive step.
 */
#include "TextureNotification.h"

#include "Color4.h"
#include "ITextureBatch.h"
#include "RenderContext.h"

#include <algorithm>

namespace zov {

namespace {

constexpr float kTextureFullTimeExtra = 1.7f;
constexpr float kTextureFadeInRate = 10.0f; // full after 0.1 s

} // namespace

TextureNotification::TextureNotification(const Texture& texture, float spinSpeed, float scale)
    : m_texture(texture), m_spinSpeed(spinSpeed), m_scale(scale)
{
    m_timer.Start(kTextureFullTimeExtra);
}

TextureNotification::~TextureNotification() = default;

void TextureNotification::Update(float dt)
{
    m_fadeIn = std::min(m_fadeIn + kTextureFadeInRate * dt, 1.0f);
    m_angle += dt * m_spinSpeed;
}

fpVector2 TextureNotification::GetSize() const
{
    return fpVector2(m_texture.rect.w * m_scale, m_texture.rect.h * m_scale);
}

void TextureNotification::Draw(const fpVector2& topLeft, RenderContext& context)
{
    if (!context.quads) {
        return;
    }
    const fpVector2 size = GetSize();
    // The centre uses the scaled size, the pivot the unscaled region: 64x32 at scale 2 with its
    // top left at (10, 10) gives centre (74, 42) and pivot (32, 16).
    const fpVector2 centre(topLeft.x + size.x * 0.5f, topLeft.y + size.y * 0.5f);
    const fpVector2 pivot(m_texture.rect.w * 0.5f, m_texture.rect.h * 0.5f);
    const uint32_t color = Color4(1.0f, 1.0f, 1.0f, GetAlpha()).ToPackedRGBA8();
    const uint32_t noSecondColor = 0;
    context.quads->DrawRegion(m_texture, centre, m_texture.rect, color, noSecondColor, pivot, m_angle, 0.0f,
                              fpVector2(m_scale, m_scale), 0);
}

float TextureNotification::GetAlpha() const
{
    return m_timer.GetValue() * m_fadeIn;
}

} // namespace zov
