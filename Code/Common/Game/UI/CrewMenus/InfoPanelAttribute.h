#pragma once

#include "MenuItem.h"
#include "Texture.h"

#include <string>
#include <string_view>

namespace zov {

class Label;

// One badge of the crew card's attribute row: an icon and a number, from the sprite
// "attribute_item" of "Menus/info". The crew card makes and places them.
class InfoPanelAttribute : public MenuItem
{
public:
    static constexpr const char* kSpriteName = "attribute_item";

    explicit InfoPanelAttribute(MenuComponents* components);
    ~InfoPanelAttribute() override;

    void Render(RenderContext& context) override;

    // The icon (loaded now; a name the texture handler lacks draws nothing) and the text.
    void Set(std::string_view iconName, const std::string& text);

    const Texture& GetIcon() const { return m_icon; }
    Label* GetAttributeLabel() const { return m_attributeLabel; }

private:
    Texture m_icon;
    Label* m_attributeLabel = nullptr;
    MenuItem* m_iconPanel = nullptr;
};

} // namespace zov
