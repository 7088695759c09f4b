#pragma once

#include "Button.h"
#include "Texture.h"

#include <string>

namespace zov {

class Panel;

// One entry of the profile and difficulty lists: a button on the slot sprite of the
// owning menu's set whose texts are its child labels (the button's own text is not
// drawn), with an optional icon drawn centred on its child "panel_icon".
class ProfileSlot : public Button
{
public:
    // An empty slot (no sprite) when the set or the sprite is missing.
    ProfileSlot(MenuComponents* components, MenuItem* parent, const std::string& spriteSet,
                const std::string& spriteName);
    ~ProfileSlot() override;

    void Render(RenderContext& context) override;

    // Takes the texture at once; an unknown name leaves no icon.
    void SetIcon(const std::string& textureName);
    const Texture& GetIcon() const { return m_iconTexture; }

private:
    Texture m_iconTexture;
    MenuItem* m_iconPanel = nullptr;
};

} // namespace zov
