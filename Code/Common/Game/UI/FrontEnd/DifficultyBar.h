#pragma once

#include "MenuItem.h"

#include <cstdint>
#include <string>

namespace zov {

class Label;

// A level gauge of the difficulty description ("difficultybar_..."): the sprite's
// frames are the levels, and its child "label_description" names what it measures.
// Not focusable.
class DifficultyBar : public MenuItem
{
public:
    DifficultyBar(MenuComponents* components, MenuItem* parent, const MenuItemDesc& desc, SpriteRef sprite);
    ~DifficultyBar() override;

    // Shows frame level, held to the sprite's last frame, and stops there.
    void SetLevel(uint32_t level);
    // The caption; nothing without "label_description".
    void SetLiteralText(const std::string& text);
    void SetTextKey(const std::string& key);

    // The frame shown; 0 without a sprite.
    uint32_t GetShownFrame() const;
    Label* GetDescriptionLabel() const { return m_descriptionLabel; }

private:
    Label* m_descriptionLabel = nullptr;
};

} // namespace zov
