/*
 * Shows a value from 0 to 1 by cropping an image inside the bar's sprite. SetValue stores the
 * clamped value, picks a timeline frame in frame mode, then crops. With an end cap, the crop and
 * the cap's position are worked out together so that the two meet.
 */
#include "Bar.h"

#include "MenuItemDesc.h"

#include <algorithm>

namespace zov {

namespace {

constexpr const char* kBarChild = "bar";
constexpr const char* kEndCapWidget = "bar_endcap";

void SetCrop(Sprite& sprite, const fpVector2& origin, const fpVector2& size)
{
    sprite.cropOrigin = origin;
    sprite.cropSize = size;
    sprite.dirty = true;
}

} // namespace

Bar::Bar(MenuComponents* components, MenuItem* parent, const MenuItemDesc& desc, SpriteRef sprite, int creationFlags)
    : MenuItem(components, parent, desc, std::move(sprite), creationFlags)
{
    m_endCap = FindChild<MenuItem>(kEndCapWidget);
}

void Bar::SetValue(float value)
{
    if (value == m_value) {
        return;
    }
    m_value = std::clamp(value, 0.0f, 1.0f);
    if (GetSprite() == nullptr) {
        return;
    }
    // The frame is chosen first, because ApplyCrop works on the image found at the current frame.
    if (m_frameMode) {
        ApplyFrame();
    }
    ApplyCrop();
}

void Bar::ApplyFrame()
{
    Sprite& sprite = *GetSprite();
    // With endFrame 10 and value 0.25 this is 7.5, cut down to frame 7.
    const float shown = static_cast<float>(sprite.endFrame) * (1.0f - m_value);
    sprite.frame = std::min(sprite.endFrame, static_cast<uint32_t>(shown));
    sprite.time = static_cast<float>(sprite.frame) * sprite.frameTime;
    sprite.tweenFraction = 0.0f;
    sprite.playing = false;
    sprite.playOnce = false;
    // A zero step applies the chosen frame without advancing time.
    sprite.Update(0.0f);
}

void Bar::ApplyCrop()
{
    Sprite* bar = GetSprite()->FindActiveChild(kBarChild);
    Sprite* image = bar != nullptr ? bar->GetChildAtCurrentFrame() : nullptr;
    if (image == nullptr) {
        return;
    }
    // A value of 0.25 crops from y 0.75 with height 0.25, the lowest quarter.
    if (!m_horizontal) {
        // Fills from the bottom.
        SetCrop(*image, fpVector2(0.0f, 1.0f - m_value), fpVector2(1.0f, m_value));
        return;
    }
    if (m_endCap == nullptr) {
        SetCrop(*image, fpVector2(0.0f, 0.0f), fpVector2(m_value, 1.0f));
        return;
    }

    const float barWidth = GetAbsoluteRect().w;
    const fpRect& capRect = m_endCap->GetAbsoluteRect();
    const float capWidth = capRect.w;
    float capOrigin = 0.0f;
    float capShift = 0.0f;
    Sprite* capSprite = m_endCap->GetSprite();
    if (Sprite* capImage = capSprite != nullptr ? capSprite->GetChildAtCurrentFrame() : nullptr) {
        // While the fill is shorter than the cap, the cap shows only its right part.
        const float shown = capWidth > 0.0f ? std::min(1.0f, barWidth * m_value / capWidth) : 1.0f;
        // For a bar 200 wide, a cap 20 wide and value 0.05, the fill is 10 long, so shown is 0.5
        // and the crop keeps the cap's right half.
        SetCrop(*capImage, fpVector2(1.0f - shown, 0.0f), fpVector2(shown, 1.0f));
        capOrigin = capImage->origin.x;
        capShift = std::max(capOrigin, (capImage->texture.rect.w * capImage->scale.x - capOrigin) * (1.0f - shown));
    }
    // A bar without width has no room for the cap: the fill is the value alone.
    const float fill = barWidth > 0.0f ? (1.0f - (capWidth - capOrigin) / barWidth) * m_value : m_value;
    // With bar width 200, cap width 20, cap origin 4 and value 1, fill is 1 - 16 / 200 = 0.92. If
    // the cap is fully shown, it lands at 184 - 4 - 0.5 = 179.5, next to the cropped fill's end at
    // 184.
    m_endCap->Surface<MenuItem>::SetPosition(fpRect(barWidth * fill - capShift - 0.5f, 0.0f, capWidth, capRect.h));
    SetCrop(*image, fpVector2(0.0f, 0.0f), fpVector2(fill, 1.0f));
}

} // namespace zov
