/*
 * Shows one crew member's values without keeping any count: the caller picks ShowProgress or
 * ShowMax, and both write straight to the labels and the bar. The constructor finds the child
 * items by name, and since a child may be missing, each use checks for null. The portrait is a
 * plain texture and not a child item, so Render draws it by hand, using the alpha that SetAlpha
 * stored.
 */
#include "ExperienceRow.h"

#include "AssetHandler.h"
#include "Bar.h"
#include "CrewMenuData.h"
#include "Label.h"
#include "MenuComponents.h"
#include "MenuItemDesc.h"
#include "RenderContext.h"
#include "SpriteManager.h"

#include <algorithm>
#include <string_view>

namespace zov {

namespace {

constexpr const char* kMaxTextKey = "menu_experience_remaining_exp_max";

SpriteRef MakeExperienceRowSprite(SpriteManager* sprites)
{
    return sprites != nullptr && sprites->HasSprite(ExperienceRow::kSpriteName)
               ? SpriteRef(sprites->CreateSprite(ExperienceRow::kSpriteName))
               : SpriteRef();
}

// Marks the sprite dirty only when the alpha really changes, so repeating the same value costs no
// refresh.
void SetItemAlpha(MenuItem* item, float alpha)
{
    if (item != nullptr && item->GetSprite() != nullptr && item->GetSprite()->color.a != alpha) {
        item->GetSprite()->color.a = alpha;
        item->GetSprite()->dirty = true;
    }
}

} // namespace

ExperienceRow::ExperienceRow(MenuComponents* components, MenuItem* parent, SpriteManager* sprites,
                             const fpVector2& position, const std::string& portrait, bool present)
    : MenuItem(components, parent, MenuItemDesc::Empty(), MakeExperienceRowSprite(sprites), MenuItemNotFocusable)
    , m_portraitName(portrait)
    , m_present(present)
{
    const fpRect& own = GetAbsoluteRect();
    // Moves the row but keeps the size it got from its sprite.
    SetPosition(fpRect(position.x, position.y, own.w, own.h));
    if (!m_portraitName.empty() && components != nullptr && components->m_assetHandler != nullptr) {
        // The name passed on views m_portraitName, the row's own copy, and not the caller's
        // argument, which may be a temporary.
        m_portrait = components->m_assetHandler->GetTexture(const_string_range(std::string_view(m_portraitName)));
    }
    if (!m_present) {
        m_portraitColor = Color4(1.0f, 1.0f, 1.0f, 0.5f);
    }
    m_crewFrame = FindChild("panel_frame_crew").get();
    m_deadFrame = FindChild("panel_frame_crew_dead").get();
    m_deadOverlay = FindChild("panel_overlay_dead").get();
    m_expLabel = FindChild<Label>("label_exp");
    m_levelLabel = FindChild<Label>("label_level");
    m_bar = FindChild<Bar>("bar_exp");
    if (m_bar != nullptr) {
        m_bar->m_horizontal = true;
    }
    // Without a portrait neither the normal frame nor the dead frame and overlay are shown. With
    // one, m_present picks which of the two sets is visible.
    const bool portraitShown = HasPortrait();
    if (m_crewFrame != nullptr) {
        m_crewFrame->SetHidden(!(m_present && portraitShown));
    }
    for (MenuItem* dead : {m_deadFrame, m_deadOverlay}) {
        if (dead != nullptr) {
            dead->SetHidden(!(!m_present && portraitShown));
        }
    }
}

ExperienceRow::~ExperienceRow() = default;

void ExperienceRow::SetLevel(int32_t level)
{
    if (m_levelLabel != nullptr) {
        m_levelLabel->SetArgument(0, std::to_string(level));
    }
}

void ExperienceRow::ShowProgress(int32_t start, int32_t next, int32_t level, float shown)
{
    if (m_expLabel != nullptr) {
        // Cuts the fraction, so 99.9 reads as 99, and never shows more than the threshold.
        const int32_t at = std::min(next, static_cast<int32_t>(shown));
        m_expLabel->SetLiteralText(std::to_string(at) + " / " + std::to_string(next));
    }
    SetLevel(level);
    if (m_bar != nullptr) {
        m_bar->SetDisabled(false);
        // The bar fills as the counter beside it reads ("100 / 250" is 40 %): filled from
        // the level's start, a member just at it showed an empty bar beside a count well on
        // its way. A flat or falling step has no span to fill: shown full.
        (void)start;
        // The test on next also keeps a threshold of 0 from being divided by. The clamp covers a
        // count that has passed the threshold: 260 of 250 stays at 1.
        m_bar->SetValue(next > 0 && next > start ? std::clamp(shown / static_cast<float>(next), 0.0f, 1.0f) : 1.0f);
    }
}

void ExperienceRow::ShowMax(int32_t level)
{
    if (m_expLabel != nullptr) {
        m_expLabel->SetText(kMaxTextKey);
    }
    SetLevel(level);
    if (m_bar != nullptr) {
        // ShowProgress enables the bar again, so the two methods can be called in either order.
        m_bar->SetDisabled(true);
        m_bar->SetValue(1.0f);
    }
}

// The portrait has no item to set, so the value is kept in m_alpha for Render.
void ExperienceRow::SetAlpha(float alpha)
{
    m_alpha = alpha;
    for (MenuItem* item : {static_cast<MenuItem*>(this), static_cast<MenuItem*>(m_expLabel),
                           static_cast<MenuItem*>(m_levelLabel), static_cast<MenuItem*>(m_bar), m_deadOverlay}) {
        SetItemAlpha(item, alpha);
    }
}

// For a bar at x 200, 100 wide and filled to 0.4, the fill point is 240 and the centre 250.
// Without a bar the row's own centre is used.
fpVector2 ExperienceRow::GetBarPoint(bool atFill) const
{
    if (m_bar == nullptr) {
        const fpRect& own = GetAbsoluteRect();
        return fpVector2(own.x + own.w / 2.0f, own.y + own.h / 2.0f);
    }
    const fpRect& bar = m_bar->GetAbsoluteRect();
    const float x = atFill ? bar.x + bar.w * m_bar->GetValue() : bar.x + bar.w / 2.0f;
    return fpVector2(x, bar.y + bar.h / 2.0f);
}

void ExperienceRow::Render(RenderContext& context)
{
    if (IsHidden()) {
        return;
    }
    // The overlay goes over the portrait, so it is drawn after it.
    const bool overlayHidden = m_deadOverlay == nullptr || m_deadOverlay->IsHidden();
    // Hidden only for the base render, which would otherwise draw it beneath the portrait; the
    // saved state is put back right after.
    if (m_deadOverlay != nullptr) {
        m_deadOverlay->SetHidden(true);
    }
    MenuItem::Render(context);
    if (m_deadOverlay != nullptr) {
        m_deadOverlay->SetHidden(overlayHidden);
    }
    if (HasPortrait() && m_crewFrame != nullptr) {
        Color4 colour = m_portraitColor;
        // The fade multiplies the portrait's own alpha: a dead member's 0.5 halfway down at
        // m_alpha 0.5 is drawn at 0.25.
        colour.a *= m_alpha;
        // The crew frame gives the portrait its place even when the frame itself is hidden, as it
        // is for a member who did not come back.
        DrawMenuTexture(context, m_portrait, m_crewFrame->GetAbsoluteRect(), colour.ToPackedRGBA8());
    }
    if (!m_present && m_deadOverlay != nullptr && !overlayHidden) {
        m_deadOverlay->Render(context);
    }
}

} // namespace zov
