/*
 * Fills a banner's two texts once, at construction, and tells its owner from the current animation
 * when the intro is over.
 */
#include "BannerUI.h"

#include "BannerDefinition.h"
#include "HudArt.h"
#include "Label.h"

namespace zov {

namespace {


void BannerUIShowText(MenuItem& banner, const char* child, const std::string& text)
{
    // A sprite without this child simply goes without the text.
    if (Label* label = banner.FindChild<Label>(child)) {
        label->SetLiteralText(text);
    }
}

} // namespace

BannerUI::BannerUI(MenuComponents* components, const BannerDefinition& definition, const std::string& name,
                   const std::string& header, const std::string& body)
    : Menu(components, kHudSpriteSet, definition.m_sprite), m_name(name)
{
    // Runs after the Menu base is constructed, since the labels are looked up among its children.
    BannerUIShowText(*this, "label_header", header);
    BannerUIShowText(*this, "label_text", body);
}

BannerUI::~BannerUI() = default;

bool BannerUI::IsIdle() const
{
    // A sprite without an intro is idle from the start.
    return !HasAnimation("intro") || GetAnimationName() == "idle";
}

} // namespace zov
