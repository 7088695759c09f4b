#pragma once

#include "OptionsToggle.h"
#include "Texture.h"

#include <string>

namespace zov {

// A toggle row with a picture ("options_toggle_image"): the named texture is drawn
// at its own size centred on the child "panel_image". Without that child or with an
// empty name no picture is drawn.
class OptionsToggleImage : public OptionsToggle
{
public:
    static constexpr const char* kImageSprite = "options_toggle_image";

    OptionsToggleImage(MenuComponents* components, const std::string& labelKey, std::string descriptionKey,
                       Getter getter, Setter setter, const std::string& textureName);
    ~OptionsToggleImage() override;

    void Render(RenderContext& context) override;

    const Texture& GetImage() const { return m_image; }

private:
    MenuItem* m_imagePanel = nullptr;
    Texture m_image;
};

} // namespace zov
