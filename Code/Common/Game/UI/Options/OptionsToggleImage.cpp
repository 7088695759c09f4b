/*
 * Adds a picture to a toggle row, looked up once on construction and drawn in the middle of a
 * child panel.
 */
#include "OptionsToggleImage.h"

#include "AssetHandler.h"
#include "ITextureBatch.h"
#include "MenuComponents.h"
#include "RenderContext.h"
#include "TextLayoutState.h"

namespace zov {

OptionsToggleImage::OptionsToggleImage(MenuComponents* components, const std::string& labelKey,
                                       std::string descriptionKey, Getter getter, Setter setter,
                                       const std::string& textureName)
    : OptionsToggle(components, labelKey, std::move(descriptionKey), std::move(getter), std::move(setter),
                    kImageSprite)
{
    // The raw pointer does not keep the panel alive, so the child has to stay in the row as long
    // as Render may run.
    m_imagePanel = FindChild("panel_image").get();
    if (m_imagePanel != nullptr && !textureName.empty() && components != nullptr &&
        components->m_assetHandler != nullptr) {
        m_image = components->m_assetHandler->GetTexture(const_string_range(std::string_view(textureName)));
    }
}

OptionsToggleImage::~OptionsToggleImage() = default;

void OptionsToggleImage::Render(RenderContext& context)
{
    if (m_imagePanel != nullptr && m_image.texture != nullptr && context.quads != nullptr) {
        const fpRect& rect = m_imagePanel->GetAbsoluteRect();
        // Example: a panel at x 100 and 60 wide with a picture 20 wide gives 100 + 30 - 10 = 120
        // before snapping.
        const fpVector2 position = SnapToPixelGrid(
            fpVector2(rect.x + rect.w / 2 - m_image.rect.w / 2, rect.y + rect.h / 2 - m_image.rect.h / 2));
        const uint32_t white = 0xffffffffu;
        context.quads->DrawScaled(m_image, position, white, white, fpVector2(0.0f, 0.0f), 0.0f, 0.0f,
                                  fpVector2(1.0f, 1.0f), 0);
    }
    // Comes last, so the row's own drawing follows the picture.
    OptionsToggle::Render(context);
}

} // namespace zov
