#pragma once

#include "Color4.h"
#include "MenuItem.h"
#include "Rarity.h"
#include "Texture.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zov {

class Label;

// One card of the info screen: a name in its rarity's colour, a class line with the
// tier, a description, a value, a large portrait that loads in the background and
// fades in, and a small secondary image. Built from a sprite of "Menus/info"; every
// child may be missing and is then skipped.
//
// Owned through a shared pointer (make_shared): a background portrait load holds the
// panel until its completion has run. image, imageName and the release queue are
// only touched on the main thread; a load overtaken by a newer SetInfo lands in the
// release queue and is dropped at the next update.
class InfoPanel : public MenuItem
{
public:
    static constexpr const char* kSpriteSet = "Menus/info";
    static constexpr float kFadeInTime = 0.15f;

    InfoPanel(MenuComponents* components, const char* spriteName);
    // Releases the portrait through the texture handler.
    ~InfoPanel() override;

    void Update(const FrameTime& frameTime) override;
    void Render(RenderContext& context) override;
    // The detail view of the card (the crew card's ability menu); none here.
    virtual bool IsDetailOpen();
    virtual void OpenDetail();

    // Fills the card. classKey and portraitName may be empty; tier < 0 shows no tier;
    // value <= 0 shows no value. A new portrait name starts a background load.
    void SetInfo(const std::string& nameText, std::string_view classKey, std::string_view descriptionKey,
                 std::string_view portraitName, const Rarity& rarity, int32_t value);
    // Completion of a portrait load (main thread).
    void OnImageLoaded(const Texture& texture);
    // The small image, loaded now; an empty name clears it.
    void SetImage(std::string_view textureName);
    // White (0), red (1) or green (2) number.
    static void SetColoredNumber(Label* label, int32_t number, int32_t colourKind);

    const Texture& GetImage() const { return m_image; }
    const std::string& GetImageName() const { return m_imageName; }
    const Texture& GetSecondaryImage() const { return m_secondaryImage; }
    float GetFadeTime() const { return m_fadeTime; }
    size_t GetReleaseQueueSize() const { return m_releaseQueue.size(); }

protected:
    // The texture centred on the panel's middle, scaled by the UI texture scale.
    static void DrawCentred(RenderContext& context, const Texture& texture, const MenuItem& panel, float alpha);

    Label* m_nameLabel = nullptr;
    Label* m_classLabel = nullptr;
    Label* m_descriptionLabel = nullptr;
    Label* m_valueLabel = nullptr;
    MenuItem* m_imagePanel = nullptr;
    MenuItem* m_secondaryImagePanel = nullptr;
    Color4 m_nameDefaultColour = Color4::White();
    Texture m_secondaryImage;
    Texture m_image;
    std::string m_imageName;
    float m_fadeTime = 0.0f;
    std::vector<Texture> m_releaseQueue;

private:
    void StartImageLoad();
};

} // namespace zov
