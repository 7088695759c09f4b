/*
 * Shows a prepared text layout as a notification whose opacity is the timer's value times a
 * fade-in that Update advances. Without a layout it takes no space and draws nothing.
 */
#include "FontLayoutNotification.h"

#include "Color4.h"
#include "ITextureBatch.h"
#include "Matrix4.h"
#include "RenderContext.h"

#include <algorithm>
#include <utility>

namespace zov {

namespace {

constexpr float kTextFullTimeExtra = 1.7f;
constexpr float kTextFadeInRate = 10.0f; // full after 0.1 s

} // namespace

FontLayoutNotification::FontLayoutNotification(FontLayoutPtr layout) : m_layout(std::move(layout))
{
    m_timer.Start(kTextFullTimeExtra);
}

FontLayoutNotification::~FontLayoutNotification() = default;

void FontLayoutNotification::Update(float dt)
{
    // Capped at full: 0.05 s gives 0.5, and a long frame cannot overshoot. Until the first Update
    // the factor is 0, so the text starts invisible.
    m_fadeIn = std::min(m_fadeIn + kTextFadeInRate * dt, 1.0f);
}

fpVector2 FontLayoutNotification::GetSize() const
{
    if (!m_layout) {
        return fpVector2(0.0f, 0.0f);
    }
    const fpRect& bounds = m_layout->GetBounds();
    return fpVector2(bounds.w, bounds.h);
}

void FontLayoutNotification::Draw(const fpVector2& topLeft, RenderContext& context)
{
    if (!m_layout || !context.quads) {
        return;
    }
    const fpRect& bounds = m_layout->GetBounds();
    const uint32_t color = Color4(1.0f, 1.0f, 1.0f, GetAlpha()).ToPackedRGBA8();
    // Subtracting the bounds' origin cancels any offset inside the layout: with bounds.x = -3 and
    // topLeft.x = 100 the shift is 103.
    m_layout->Draw(*context.quads, color, Matrix4::Translation(topLeft.x - bounds.x, topLeft.y - bounds.y, 0.0f));
}

float FontLayoutNotification::GetAlpha() const
{
    return m_timer.GetValue() * m_fadeIn;
}

} // namespace zov
