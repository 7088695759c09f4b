/*
 * Turns a sprite into a gauge by freezing it on the frame that equals the level. The caption child
 * is looked up once, on construction, and both text setters write to that same label.
 */
#include "DifficultyBar.h"

#include "Label.h"
#include "Sprite.h"

#include <algorithm>

namespace zov {

DifficultyBar::DifficultyBar(MenuComponents* components, MenuItem* parent, const MenuItemDesc& desc, SpriteRef sprite)
    : MenuItem(components, parent, desc, std::move(sprite), MenuItemNotFocusable)
{
    m_descriptionLabel = FindChild<Label>("label_description");
}

DifficultyBar::~DifficultyBar() = default;

void DifficultyBar::SetLevel(uint32_t level)
{
    Sprite* sprite = GetSprite();
    if (sprite == nullptr) {
        return;
    }
    // With an end frame of 5, level 7 shows frame 5. The time is set to match the frame, and
    // playing and tweening are switched off so the gauge rests there.
    sprite->frame = std::min(level, sprite->endFrame);
    sprite->time = static_cast<float>(sprite->frame) * sprite->frameTime;
    sprite->tweenFraction = 0.0f;
    sprite->playing = false;
    sprite->playOnce = false;
    sprite->dirty = true;
}

uint32_t DifficultyBar::GetShownFrame() const
{
    const Sprite* sprite = GetSprite();
    return sprite != nullptr ? sprite->frame : 0;
}

void DifficultyBar::SetLiteralText(const std::string& text)
{
    if (m_descriptionLabel != nullptr) {
        m_descriptionLabel->SetLiteralText(text);
    }
}

void DifficultyBar::SetTextKey(const std::string& key)
{
    if (m_descriptionLabel != nullptr) {
        m_descriptionLabel->SetText(key.c_str());
    }
}

} // namespace zov
