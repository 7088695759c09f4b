/*
 * Keeps a row of glyph rectangles placed, scaled and faded together. Layout derives each glyph's
 * offset from the summed widths and runs again when the scale, the action text or the input device
 * changes; position and alpha are copied straight into the glyphs without a layout. GetBounds
 * turns origins, offsets and sizes back into one rectangle, which the frame bounds then extend.
 */
#include "Indicator.h"

#include "BlendMode.h"
#include "ITextureBatch.h"
#include "Matrix4.h"
#include "RenderContext.h"
#include "System.h"
#include "UserInput.h"

#include <algorithm>

namespace zov {

Indicator::Indicator(MenuComponents* components, const std::string& actionText, const std::string& labelText,
                     int32_t alignment, int32_t bindingIndex)
    : m_components(components)
    , m_actionText(actionText)
    , m_labelText(labelText)
    , m_deviceType(System::GetInputDeviceType())
    , m_alignment(alignment)
    , m_bindingIndex(bindingIndex)
{
    Layout();
}

Indicator::~Indicator() = default;

void Indicator::Render(ITextureBatch&)
{
    // Glyphs without pictures or key texts add no quads.
}

fpRect Indicator::GetBounds() const
{
    if (m_glyphs.empty()) {
        return fpRect(m_position.x, m_position.y, 0.0f, 0.0f);
    }
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    bool first = true;
    for (const KeyGlyph& glyph : m_glyphs) {
        // The offset points at the glyph's centre, so half the scaled size lies on either side of
        // it.
        const float halfWidth = glyph.m_size.x * glyph.m_scale * 0.5f;
        const float halfHeight = glyph.m_size.y * glyph.m_scale * 0.5f;
        const float centreX = glyph.m_origin.x + glyph.m_offset.x;
        const float centreY = glyph.m_origin.y + glyph.m_offset.y;
        // The first glyph seeds the rectangle. Merging it with the initial zeros would stretch the
        // bounds to the screen's origin.
        if (first) {
            left = centreX - halfWidth;
            top = centreY - halfHeight;
            right = centreX + halfWidth;
            bottom = centreY + halfHeight;
            first = false;
            continue;
        }
        left = std::min(left, centreX - halfWidth);
        top = std::min(top, centreY - halfHeight);
        right = std::max(right, centreX + halfWidth);
        bottom = std::max(bottom, centreY + halfHeight);
    }
    return fpRect(left, top, right - left, bottom - top);
}

void Indicator::SetPosition(const fpVector2& position)
{
    m_position = position;
    for (KeyGlyph& glyph : m_glyphs) {
        glyph.m_origin = m_position;
    }
}

void Indicator::SetColor(uint32_t color)
{
    // The lowest byte is the first channel and the highest is alpha: 0x80FFFFFF gives an alpha of
    // 128 / 255, about 0.5.
    m_color =
        Color4(static_cast<float>(color & 0xFFu) / 255.0f, static_cast<float>((color >> 8) & 0xFFu) / 255.0f,
               static_cast<float>((color >> 16) & 0xFFu) / 255.0f, static_cast<float>((color >> 24) & 0xFFu) / 255.0f);
    for (KeyGlyph& glyph : m_glyphs) {
        glyph.m_alpha = m_color.a;
    }
}

void Indicator::SetScale(float scale)
{
    m_scale = scale;
    Layout();
}

void Indicator::Update(float)
{
    for (KeyGlyph& glyph : m_glyphs) {
        glyph.m_origin = m_position;
        glyph.m_alpha = m_color.a;
        glyph.m_scale = m_scale;
    }
}

void Indicator::SetActionText(const std::string& actionText)
{
    m_actionText = actionText;
    Layout();
}

void Indicator::OnInputEvent(const UserInput& input)
{
    const int32_t deviceType = static_cast<int32_t>(input.GetDeviceType());
    // m_dirty starts true, so the first event lays the row out even when the device is the one
    // found at construction.
    if (deviceType == m_deviceType && !m_dirty) {
        return;
    }
    m_deviceType = deviceType;
    m_dirty = false;
    Layout();
}

fpRect Indicator::GetBoundsWithFrame() const
{
    const fpRect bounds = GetBounds();
    // The margin counts twice in the size: bounds of 100 by 20 become 116 by 36.
    return fpRect(bounds.x - kFrameMargin, bounds.y - kFrameMargin, bounds.w + 2.0f * kFrameMargin,
                  bounds.h + 2.0f * kFrameMargin);
}

void Indicator::RenderWithFrame(RenderContext& context)
{
    if (m_color.a <= 0.0f || context.quads == nullptr) {
        return;
    }
    // The frame's art comes with the HUD's glyph pictures; until then the glyphs alone.
    ITextureBatch& quads = *context.quads;
    quads.Begin(kBlendAlpha, nullptr, Matrix4::Identity());
    Render(quads);
    quads.Flush();
}

// The first pass sums the scaled widths, the second walks a cursor along them and stores centres.
// With widths 20 and 30 the row is 50 wide: alignment 1 gives -15 and 10, alignment 3 gives -40
// and -15, and alignment 7 gives 40 and 15. Only the horizontal offset is written.
void Indicator::Layout()
{
    float rowWidth = 0.0f;
    for (const KeyGlyph& glyph : m_glyphs) {
        rowWidth += glyph.m_size.x * m_scale;
    }
    float cursor = 0.0f;
    for (KeyGlyph& glyph : m_glyphs) {
        const float width = glyph.m_size.x * m_scale;
        switch (m_alignment) {
        case 1:
            glyph.m_offset.x = -rowWidth * 0.5f + cursor + width * 0.5f;
            break;
        case 3:
            glyph.m_offset.x = -rowWidth + cursor + width * 0.5f;
            break;
        case 7:
            glyph.m_offset.x = rowWidth - cursor - width * 0.5f;
            break;
        default:
            break;
        }
        // Advances for unhandled alignments too, and position and scale below are still refreshed
        // for them.
        cursor += width;
        glyph.m_origin = m_position;
        glyph.m_scale = m_scale;
    }
}

} // namespace zov
