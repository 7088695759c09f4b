/*
 * Shows one crew member's state as handed in through setters, mostly by storing targets that
 * Update then works toward: the health bar eases, the fade becomes a tint and the modifier icons
 * take turns. Drawing is split into three passes that the owner calls in order. Render draws the
 * widget tree with the modifier panel and dead overlay hidden, RenderOverlay draws the portrait
 * and then those two above it, and RenderEffects draws the selection flash. m_healthFraction
 * decides the dead look in both SetHealth and the passes, and m_tint colours what RenderOverlay
 * draws by hand.
 */
#include "CrewIcon.h"

#include "Actor.h"
#include "AssetHandler.h"
#include "Bar.h"
#include "Button.h"
#include "FrameTime.h"
#include "FrontEndLayout.h"
#include "ITextureBatch.h"
#include "MenuComponents.h"
#include "MenuDefinition.h"
#include "ModifierDefinition.h"
#include "RenderContext.h"
#include "Sprite.h"
#include "TextLayoutState.h"

#include <algorithm>
#include <string_view>

namespace zov {

namespace {

// Repeats the value in all four bytes, alpha included, which is a premultiplied white: 0x80 gives
// 0x80808080.
uint32_t CrewIconGrey(uint8_t value)
{
    const uint32_t v = value;
    return v | (v << 8) | (v << 16) | (v << 24);
}

uint8_t CrewIconByte(uint32_t packed, int shift)
{
    return static_cast<uint8_t>((packed >> shift) & 0xffu);
}

} // namespace

CrewIcon::CrewIcon(MenuComponents* components, MenuItem* parent, const MenuItemDesc& desc, SpriteRef sprite,
                   ParticleManager* particles)
    : MenuItem(components, parent, desc, std::move(sprite), 0), m_effects(particles)
{
    m_crewIcon = FindChild("crew_icon");
    // Without the inner icon the part pointers stay null and m_baseRect stays at its default, so
    // the other methods test each part before using it.
    if (!m_crewIcon) {
        return;
    }
    m_baseRect = m_crewIcon->GetLocalRect();
    m_healthBar = m_crewIcon->FindChild<Bar>("bar_health_bar");
    if (m_healthBar != nullptr) {
        // The bar fills by cropping, never by picking frames, along its longer side.
        m_healthBar->m_frameMode = false;
        const fpRect& bar = m_healthBar->GetLocalRect();
        m_healthBar->m_horizontal = bar.w >= bar.h;
    }
    m_selectButton = m_crewIcon->FindChild<Button>("button_crewui");
    if (m_selectButton != nullptr) {
        m_selectButton->m_clickCallback = [this] { OnButtonClicked(); };
        m_selectButton->m_toggled = false;
        // The unscaled rectangle is kept because SetScale always computes from it; scaling the
        // current one would compound with each call.
        m_selectButtonRect = m_selectButton->GetLocalRect();
    }
    m_modifiersPanel = m_crewIcon->FindChild("panel_modifiers").get();
    m_frame = m_crewIcon->FindChild("panel_frame").get();
    m_deadFrame = m_crewIcon->FindChild("panel_frame_dead").get();
    m_deadOverlay = m_crewIcon->FindChild("panel_overlay_dead").get();
}

CrewIcon::~CrewIcon() = default;

void CrewIcon::SetPortrait(const char* name)
{
    TextureHandler* textures = m_components != nullptr ? m_components->m_assetHandler : nullptr;
    // Loaded when missing: a mission loaded from its save shows the strip before any
    // menu has loaded the crew's portraits.
    m_portrait = textures != nullptr && name != nullptr && name[0] != '\0'
                     ? textures->GetTexture(const_string_range(std::string_view(name)))
                     : Texture();
}

// The frames and the dead overlay switch at once, while the bar follows in Update unless immediate
// is set. With 3 of 4 points the fraction is 0.75; at 0 or below the member counts as dead.
void CrewIcon::SetHealth(int32_t current, int32_t maximum, bool immediate)
{
    // Without a maximum there is nothing to divide by: an empty bar, not a NaN that
    // would show the living and the dead frame at once.
    m_healthFraction = maximum > 0 ? static_cast<float>(current) / static_cast<float>(maximum) : 0.0f;
    if (immediate && m_healthBar != nullptr) {
        m_healthBar->SetValue(m_healthFraction);
    }
    const bool dead = m_healthFraction <= 0.0f;
    if (m_frame != nullptr) {
        m_frame->SetHidden(dead);
    }
    if (m_deadFrame != nullptr) {
        m_deadFrame->SetHidden(!dead);
    }
    if (m_deadOverlay != nullptr) {
        m_deadOverlay->SetHidden(!dead);
    }
}

void CrewIcon::ClearModifiers()
{
    m_modifierIcons.clear();
    m_modifierTime = 0.0f;
    m_modifierIndex = 0;
}

// The list is built anew on each call, but the turn's time and index are kept, so calling this
// every step does not hold the rotation at its first icon.
void CrewIcon::SetModifiers(const Actor& actor)
{
    m_modifierIcons.clear();
    TextureHandler* textures = m_components != nullptr ? m_components->m_assetHandler : nullptr;
    if (textures != nullptr) {
        for (const auto& [name, instances] : actor.m_modifiers) {
            // Several instances under one name share one icon, taken from the first instance's
            // definition.
            if (instances.empty() || instances.front().definition == nullptr) {
                continue;
            }
            const mapped_const_string_ref& icon = instances.front().definition->GetIcon();
            if (icon.empty()) {
                continue;
            }
            Texture texture = textures->FindTexture(const_string_range(std::string_view(icon.c_str())));
            if (texture.texture) {
                m_modifierIcons.push_back(std::move(texture));
            }
        }
    }
    // The list may have shrunk below the icon on show: index 2 with two icons left starts over at
    // 0, and so does an empty list.
    if (m_modifierIndex >= static_cast<int32_t>(m_modifierIcons.size())) {
        m_modifierTime = 0.0f;
        m_modifierIndex = 0;
    }
}

void CrewIcon::SetFade(float fade)
{
    // Clamped before the cast, because converting a float outside the byte's range is undefined.
    // The fraction is cut off, so a fade of 0.5 gives 127. The sprites take the value in the next
    // Update.
    m_brightness = static_cast<uint8_t>(std::clamp((1.0f - fade) * 255.0f, 0.0f, 255.0f));
}

void CrewIcon::SetSelected(bool selected)
{
    // Only the change from unselected to selected adds the effect; the strip repeats this call
    // every step and would otherwise flash without end.
    if (selected && !m_selected) {
        m_effects.Add(kSelectEffect, true);
    }
    m_selected = selected;
    if (m_selectButton != nullptr) {
        m_selectButton->m_toggled = selected;
    }
}

// Takes the width and height from the inner icon's creation rectangle and also resets the position
// to it, so a caller that lays icons out must set their positions after this call.
void CrewIcon::SetScale(float scale)
{
    Surface<MenuItem>::SetPosition(fpRect(m_baseRect.x, m_baseRect.y, m_baseRect.w * scale, m_baseRect.h * scale));
    if (m_crewIcon) {
        // The sprite is marked dirty only when its scale really changes.
        if (Sprite* sprite = m_crewIcon->GetSprite(); sprite != nullptr && sprite->scale != fpVector2(scale, scale)) {
            sprite->scale = fpVector2(scale, scale);
            sprite->dirty = true;
        }
    }
    if (m_selectButton != nullptr) {
        const fpRect& r = m_selectButtonRect;
        m_selectButton->Surface<MenuItem>::SetPosition(fpRect(r.x * scale, r.y * scale, r.w * scale, r.h * scale));
    }
    m_scale = scale;
}

void CrewIcon::OnButtonClicked()
{
    if (m_selectButton != nullptr) {
        // The button's toggle mirrors the selection, so a click sets it back to m_selected; it
        // changes when the owner answers with SetSelected.
        m_selectButton->m_toggled = m_selected;
    }
    if (m_clickCallback) {
        m_clickCallback();
    }
}

void CrewIcon::Update(const FrameTime& frameTime)
{
    const float dt = frameTime.m_step;
    MenuItem::Update(frameTime);
    if (m_healthBar != nullptr) {
        const float shown = m_healthBar->GetValue();
        // At 0.5 per second, going from 0.9 to 0.5 takes 0.8 s. The min and max stop the bar
        // exactly on its target, and a negative step counts as zero so that it cannot move away.
        const float step = kHealthEaseRate * std::max(dt, 0.0f);
        const float next = shown < m_healthFraction ? std::min(shown + step, m_healthFraction)
                                                    : std::max(shown - step, m_healthFraction);
        m_healthBar->SetValue(next);
    }
    // The tint's top byte tells which brightness was applied last, so the sprites are touched only
    // after a change.
    if (m_brightness != CrewIconByte(m_tint, 24)) {
        m_tint = CrewIconGrey(m_brightness);
        // The tint is premultiplied: the same look on a sprite is white at that alpha.
        const Color4 colour(1.0f, 1.0f, 1.0f, static_cast<float>(m_brightness) / 255.0f);
        // The cast gives both entries of the braced list the same type, which the loop needs to
        // deduce it.
        for (MenuItem* part : {m_frame, static_cast<MenuItem*>(m_healthBar)}) {
            if (part != nullptr && part->GetSprite() != nullptr) {
                part->GetSprite()->color = colour;
                part->GetSprite()->dirty = true;
            }
        }
    }
    // A single icon has nothing to alternate with, so its time stays at zero and a second one
    // starts with a full turn.
    if (m_modifierIcons.size() < 2) {
        m_modifierTime = 0.0f;
    } else {
        m_modifierTime += dt;
        if (m_modifierTime >= kModifierSeconds) {
            // Subtracting instead of zeroing carries the overshoot on: 1.6 s leaves 0.1 s for the
            // next icon. One update moves on by at most one icon.
            m_modifierTime -= kModifierSeconds;
            m_modifierIndex = (m_modifierIndex + 1) % static_cast<int32_t>(m_modifierIcons.size());
        }
    }
    const fpRect& own = GetAbsoluteRect();
    m_effects.SetScale(m_scale);
    m_effects.SetPosition(fpVector2(own.x + own.w * 0.5f, own.y + own.h * 0.5f));
    m_effects.Update(dt);
}

void CrewIcon::Render(RenderContext& context)
{
    // Drawn by RenderOverlay, above every icon's sprites.
    if (m_modifiersPanel != nullptr) {
        m_modifiersPanel->SetHidden(true);
    }
    if (m_deadOverlay != nullptr && m_healthFraction <= 0.0f) {
        m_deadOverlay->SetHidden(true);
    }
    MenuItem::Render(context);
}

// The strip calls this directly rather than through the widget tree, so the hidden state has to be
// tested here.
void CrewIcon::RenderOverlay(RenderContext& context)
{
    if (IsHidden()) {
        return;
    }
    const Sprite* own = GetSprite();
    const float alpha = own != nullptr ? own->color.a : 1.0f;
    // The tint is premultiplied, so the sprite's alpha has to scale all four bytes and not just
    // the top one: 127 at alpha 0.5 becomes 63 in each.
    const auto scaled = [&](int shift) {
        return static_cast<uint32_t>(static_cast<float>(CrewIconByte(m_tint, shift)) * std::clamp(alpha, 0.0f, 1.0f))
               << shift;
    };
    const uint32_t colour = scaled(0) | scaled(8) | scaled(16) | scaled(24);

    const Sprite* iconSprite = m_crewIcon ? m_crewIcon->GetSprite() : nullptr;
    const fpVector2 spriteScale = iconSprite != nullptr ? iconSprite->scale : fpVector2(1.0f, 1.0f);
    if (m_portrait.texture && m_frame != nullptr && m_frame->GetSprite() != nullptr && context.quads != nullptr) {
        const fpRect& frame = m_frame->GetAbsoluteRect();
        const fpVector2 centre = SnapToPixelGrid(
            fpVector2(frame.x + frame.w * 0.5f * spriteScale.x, frame.y + frame.h * 0.5f * spriteScale.y));
        const float textureScale = GetDefaultMenuDefinition().m_uiTextureScale[0];
        // The pivot is the middle of the texture's rectangle, so the portrait is centred on the
        // frame whatever its own size.
        const fpVector2 pivot(m_portrait.rect.w * 0.5f, m_portrait.rect.h * 0.5f);
        context.quads->DrawScaled(m_portrait, centre, colour, colour, pivot, 0.0f, 0.0f,
                                  fpVector2(textureScale * spriteScale.x, textureScale * spriteScale.y), 0);
    }
    // The range test also covers an empty list, in which case the panel is not drawn either.
    if (m_modifiersPanel != nullptr && m_modifierIndex >= 0 &&
        m_modifierIndex < static_cast<int32_t>(m_modifierIcons.size())) {
        m_modifiersPanel->SetHidden(false);
        m_modifiersPanel->Render(context);
        const Texture& icon = m_modifierIcons[static_cast<size_t>(m_modifierIndex)];
        if (context.quads != nullptr && icon.rect.h > 0.0f) {
            const fpRect& panel = m_modifiersPanel->GetAbsoluteRect();
            // Fitted by height, with the width following in proportion: an icon 64 high in a panel
            // 32 high is drawn at 0.5. The test for a positive height above keeps this from
            // dividing by zero.
            const float s = panel.h / icon.rect.h;
            context.quads->DrawScaled(icon, fpVector2(panel.x, panel.y), colour, colour, fpVector2(0.0f, 0.0f), 0.0f,
                                      0.0f, fpVector2(s, s), 0);
        }
    }
    // Drawn last so that it covers the portrait. It was hidden for Render and has to be shown
    // again first.
    if (m_deadOverlay != nullptr && m_healthFraction <= 0.0f) {
        m_deadOverlay->SetHidden(false);
        m_deadOverlay->Render(context);
    }
}

void CrewIcon::RenderEffects(RenderContext& context)
{
    if (!IsHidden()) {
        m_effects.Render(context);
    }
}

} // namespace zov
