/*
 * Fills an item card with texts and up to two images. SetInfo records the wanted main image by
 * name and loads it, in the background where possible; OnImageLoaded accepts a result only if that
 * name is still wanted, and Update releases the rejected ones and advances the fade that Render
 * applies. SetImage fetches the second image at once. It must be called after SetInfo, which
 * clears that image.
 */
#include "InfoPanel.h"

#include "AssetHandler.h"
#include "FrameTime.h"
#include "ITextureBatch.h"
#include "Label.h"
#include "LocalizationHandler.h"
#include "LocalizedFormat.h"
#include "MenuComponents.h"
#include "MenuDefinition.h"
#include "MenuItemDesc.h"
#include "RenderContext.h"
#include "SpriteManager.h"
#include "TextLayoutState.h"
#include "WorkQueues.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace zov {
namespace {

// The set's existence is tested before it is requested, and the sprite's before it is created. Any
// failure gives an empty sprite.
SpriteRef MakeInfoPanelSprite(MenuComponents* components, const char* spriteName)
{
    if (components == nullptr || components->m_assetHandler == nullptr ||
        !SpriteManager::SpriteSetExists(InfoPanel::kSpriteSet)) {
        // Without the art the card stays an empty item.
        return SpriteRef();
    }
    const std::shared_ptr<SpriteManager> set = components->m_assetHandler->GetSpriteSet(InfoPanel::kSpriteSet);
    return set != nullptr && set->HasSprite(spriteName) ? SpriteRef(set->CreateSprite(spriteName)) : SpriteRef();
}

TextureHandler* PanelTextures(MenuComponents* components)
{
    return components != nullptr ? components->m_assetHandler : nullptr;
}

// The sprite is marked dirty only when its colour differs, so showing an item of the same colour
// again leaves it untouched.
void TintPanelSprite(MenuItem* item, const Color4& colour)
{
    Sprite* sprite = item != nullptr ? item->GetSprite() : nullptr;
    if (sprite != nullptr && !(sprite->color == colour)) {
        sprite->color = colour;
        sprite->dirty = true;
    }
}

} // namespace

InfoPanel::InfoPanel(MenuComponents* components, const char* spriteName)
    : MenuItem(components, nullptr, MenuItemDesc::Empty(), MakeInfoPanelSprite(components, spriteName), 0)
{
    m_nameLabel = FindChild<Label>("label_name");
    m_classLabel = FindChild<Label>("label_class");
    m_descriptionLabel = FindChild<Label>("label_description");
    m_valueLabel = FindChild<Label>("label_value");
    m_imagePanel = FindChild("panel_image").get();
    m_secondaryImagePanel = FindChild("panel_portrait").get();
    // The second panel stays hidden until SetImage has a texture for it.
    if (m_secondaryImagePanel != nullptr) {
        m_secondaryImagePanel->SetHidden(true);
    }
    if (m_nameLabel != nullptr && m_nameLabel->GetSprite() != nullptr) {
        // Read before any tinting: this is the layout's own colour, handed to GetRarityColor for
        // each item. Read later, it could be the tint of an earlier item.
        m_nameDefaultColour = m_nameLabel->GetSprite()->color;
    }
}

InfoPanel::~InfoPanel()
{
    // No background load can be pending here, because its completion holds a shared pointer to the
    // panel.
    if (TextureHandler* textures = PanelTextures(GetComponents())) {
        textures->ReleaseTexture(m_image);
    }
}

// This panel has no details, so it reports them closed and OpenDetail does nothing.
bool InfoPanel::IsDetailOpen()
{
    return false;
}

void InfoPanel::OpenDetail() {}

void InfoPanel::SetInfo(const std::string& nameText, std::string_view classKey, std::string_view descriptionKey,
                        std::string_view portraitName, const Rarity& rarity, int32_t value)
{
    if (m_nameLabel != nullptr) {
        m_nameLabel->SetLiteralText(nameText);
        TintPanelSprite(m_nameLabel, GetRarityColor(rarity.m_type, m_nameDefaultColour));
    }
    if (m_descriptionLabel != nullptr) {
        m_descriptionLabel->SetText(std::string(descriptionKey).c_str());
    }
    if (m_classLabel != nullptr) {
        std::string classText;
        if (!classKey.empty()) {
            classText = LocalizationHandler::GetTextOrKey(std::string(classKey).c_str());
            // A negative tier means none and is left out, while tier 0 is shown. An empty class
            // key blanks the whole label, tier included.
            if (rarity.m_tier >= 0) {
                classText += " - " + (LocalizedFormat(InternString("weapon_tier")) % rarity.m_tier).Str();
            }
        }
        m_classLabel->SetLiteralText(classText);
    }
    if (m_valueLabel != nullptr) {
        // Zero and negative values blank the label instead of showing a number.
        if (value > 0) {
            m_valueLabel->SetText("info_value");
            m_valueLabel->SetArgument(0, std::to_string(value));
        } else {
            m_valueLabel->SetText("");
        }
    }
    // The second image belongs to the previous item. It is cleared ahead of the early returns
    // below, so it also goes when the main image stays the same.
    m_secondaryImage = Texture();
    if (m_secondaryImagePanel != nullptr) {
        m_secondaryImagePanel->SetHidden(true);
    }

    // The same name keeps the present image or the load already under way, and the fade does not
    // start over.
    if (portraitName == m_imageName) {
        return;
    }
    m_imageName = std::string(portraitName);
    if (m_image.texture != nullptr && std::string_view(m_image.name) == m_imageName) {
        return;
    }
    if (TextureHandler* textures = PanelTextures(GetComponents())) {
        // The old image is let go before the new one is requested, so the card shows no picture of
        // the wrong item while loading.
        textures->ReleaseTexture(m_image);
    }
    m_image = Texture();
    if (!m_imageName.empty()) {
        StartImageLoad();
    }
}

void InfoPanel::StartImageLoad()
{
    TextureHandler* textures = PanelTextures(GetComponents());
    if (textures == nullptr) {
        return;
    }
    PumpedWorkQueue* mainQueue = GetPumpedWorkQueue();
    // The lock gives null when no shared pointer owns the panel. Loading in the background needs
    // this pointer and both work queues; without any one of them the texture is fetched directly
    // and passed to the same OnImageLoaded, so the name check and the fade work alike.
    std::shared_ptr<InfoPanel> self = std::static_pointer_cast<InfoPanel>(weak_from_this().lock());
    if (mainQueue == nullptr || GetThreadedWorkQueue() == nullptr || self == nullptr) {
        // Tools and panels not held by a shared pointer load here and now.
        OnImageLoaded(textures->GetTexture(const_string_range(m_imageName)));
        return;
    }
    // The completion holds the panel until it has run on the main thread.
    textures->LoadTextureAsync(
        const_string_range(m_imageName), [self](const Texture& texture) { self->OnImageLoaded(texture); },
        mainQueue);
}

void InfoPanel::OnImageLoaded(const Texture& texture)
{
    if (std::string_view(texture.name) != m_imageName || texture.texture == nullptr) {
        // Overtaken by a newer request (or nothing loaded): dropped at the next update.
        m_releaseQueue.push_back(texture);
        return;
    }
    // Switching from A to B and back to A can deliver A twice. The second delivery changes
    // nothing, so the running fade is not restarted.
    if (texture.texture == m_image.texture && texture.rect == m_image.rect) {
        return;
    }
    m_image = texture;
    // The fade counts from the moment the image arrives, not from the request.
    m_fadeTime = 0.0f;
}

void InfoPanel::SetImage(std::string_view textureName)
{
    TextureHandler* textures = PanelTextures(GetComponents());
    // This fetch happens on the spot and has no fade. An empty name or a failed load leaves no
    // texture, and the panel is hidden.
    m_secondaryImage = textureName.empty() || textures == nullptr
                           ? Texture()
                           : textures->GetTexture(const_string_range(textureName));
    if (m_secondaryImagePanel != nullptr) {
        m_secondaryImagePanel->SetHidden(m_secondaryImage.texture == nullptr);
    }
}

void InfoPanel::SetColoredNumber(Label* label, int32_t number, int32_t colourKind)
{
    if (label == nullptr) {
        return;
    }
    static const Color4 kColours[] = {Color4(1, 1, 1, 1), Color4(1, 0, 0, 1), Color4(0, 1, 0, 1)};
    // Kind 0 is white, 1 red and 2 green. Other values are clamped into the table: -1 gives white
    // and 7 gives green.
    TintPanelSprite(label, kColours[std::clamp(colourKind, 0, 2)]);
    label->SetLiteralText(std::to_string(number));
}

void InfoPanel::Update(const FrameTime& frameTime)
{
    if (!m_releaseQueue.empty()) {
        if (TextureHandler* textures = PanelTextures(GetComponents())) {
            for (Texture& texture : m_releaseQueue) {
                textures->ReleaseTexture(texture);
            }
        }
        m_releaseQueue.clear();
    }
    // The time keeps growing after the fade is over; Render clamps the quotient, so the alpha
    // stays at 1.
    m_fadeTime += frameTime.m_step;
    MenuItem::Update(frameTime);
}

void InfoPanel::DrawCentred(RenderContext& context, const Texture& texture, const MenuItem& panel, float alpha)
{
    if (context.quads == nullptr || texture.texture == nullptr) {
        return;
    }
    const float scale = GetDefaultMenuDefinition().m_uiTextureScale[0];
    const fpRect& rect = panel.GetAbsoluteRect();
    // Centres the scaled texture: a panel at x 200 and 100 wide with an 80 wide texture at scale
    // 0.5 gives 200 + 50 - 20 = 230.
    const fpVector2 position =
        SnapToPixelGrid(fpVector2(rect.x + rect.w / 2 - texture.rect.w * scale / 2,
                                  rect.y + rect.h / 2 - texture.rect.h * scale / 2));
    const uint32_t colour = Color4(1.0f, 1.0f, 1.0f, alpha).ToPackedRGBA8();
    context.quads->DrawScaled(texture, position, colour, colour, fpVector2(0.0f, 0.0f), 0.0f, 0.0f,
                              fpVector2(scale, scale), 0);
}

void InfoPanel::Render(RenderContext& context)
{
    // The panel draws for screen index 0 alone; calls for other screens leave before the base item
    // is drawn.
    if (context.screenIndex != 0) {
        return;
    }
    MenuItem::Render(context);
    if (m_image.texture != nullptr && m_imagePanel != nullptr) {
        // Drawn after the base item, so the image covers the layout's art. At half of kFadeInTime
        // the alpha is 0.5.
        DrawCentred(context, m_image, *m_imagePanel, std::clamp(m_fadeTime / kFadeInTime, 0.0f, 1.0f));
    }
    if (m_secondaryImage.texture != nullptr && m_secondaryImagePanel != nullptr) {
        DrawCentred(context, m_secondaryImage, *m_secondaryImagePanel, 1.0f);
    }
}

} // namespace zov
