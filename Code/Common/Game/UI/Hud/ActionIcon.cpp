/*
 * Runs one action button on top of widgets found by name. The constructor looks up the parts and
 * remembers their unscaled rectangles, the setters push scale, cooldown, uses and selection into
 * them, and the last cooldown and uses set decide whether counters are drawn, with -1 for not set
 * yet. Drawing is split: Render hides counters that carry a value, and they appear once the owner
 * calls RenderCounters afterwards. A click travels from the inner button through OnClicked to the
 * select callback.
 */
#include "ActionIcon.h"

#include "Action.h"
#include "ActionDefinition.h"
#include "AssetHandler.h"
#include "Button.h"
#include "FrameTime.h"
#include "FrontEndLayout.h"
#include "GameUIComponents.h"
#include "ITextureBatch.h"
#include "Label.h"
#include "MenuComponents.h"
#include "MenuDefinition.h"
#include "PointerState.h"
#include "RenderContext.h"
#include "Sprite.h"
#include "TextLayoutState.h"
#include "UserInput.h"
#include "WorldState.h"

#include <string>
#include <string_view>

namespace zov {

ActionIcon::ActionIcon(MenuComponents* components, MenuItem* parent, const MenuItemDesc& desc, SpriteRef sprite,
                       ParticleManager* particles)
    : MenuItem(components, parent, desc, std::move(sprite), 0), m_effects(particles)
{
    // Without this part the constructor stops early; the widget pointers stay null and the other
    // methods test them before use.
    m_actionPart = FindChild("action");
    if (!m_actionPart) {
        return;
    }
    m_actionRect = m_actionPart->GetAbsoluteRect();
    m_button = m_actionPart->FindChild<Button>("button_action");
    if (m_button != nullptr) {
        // The raw pointers taken here and below do not keep their widgets alive, so a part must
        // stay in the tree under m_actionPart as long as the icon uses it.
        m_picturePanel = m_button->FindChild("panel_action_icon").get();
        m_button->m_clickCallback = [this] { OnClicked(); };
        // The bar plays its own selection sound.
        m_button->m_pressSound.clear();
        // A disabled action still reports its click, so the bar can explain why.
        m_button->m_inputWhileDisabled = true;
        m_button->m_clickWhileDisabled = true;
        m_buttonRect = m_button->GetAbsoluteRect();
    }
    m_cooldownLabel = m_actionPart->FindChild<Label>("label_action_cooldown");
    if (m_cooldownLabel != nullptr) {
        m_cooldownLabelRect = m_cooldownLabel->GetLocalRect();
    }
    m_consumablePanel = m_actionPart->FindChild("panel_action_consumable").get();
    if (m_consumablePanel != nullptr) {
        // Hidden until SetUses brings a number, so an action without a use limit shows no counter.
        m_consumablePanel->SetHidden(true);
    }
    m_consumableLabel = m_actionPart->FindChild<Label>("label_action_consumable");
    if (m_consumableLabel != nullptr) {
        m_consumableLabel->SetHidden(true);
        m_consumableLabelRect = m_consumableLabel->GetLocalRect();
    }
}

ActionIcon::~ActionIcon() = default;

void ActionIcon::SetAction(const boost::intrusive_ptr<Action>& action)
{
    // Emptied first, so a missing action, asset handler or icon name does not leave the previous
    // action's picture behind.
    m_picture = Texture();
    if (!action || m_components == nullptr || m_components->m_assetHandler == nullptr) {
        return;
    }
    const mapped_const_string_ref icon = action->GetDefinition().m_icon;
    if (icon.empty()) {
        return;
    }
    m_picture = m_components->m_assetHandler->GetTexture(const_string_range(std::string_view(icon.c_str())));
}

void ActionIcon::SetScale(float scale)
{
    // Stored before the early return, so effects scale even without the action part. A scale of 2
    // gives 1.5.
    m_effectScale = 0.75f * scale;
    if (!m_actionPart) {
        return;
    }
    // Rectangles taken at construction, so repeated scaling never accumulates.
    const auto scaled = [scale](const fpRect& rect) {
        // Used for the labels, whose offset inside the parent must grow with it: (10, 4, 20, 8) at
        // 1.5 becomes (15, 6, 30, 12).
        return fpRect(rect.x * scale, rect.y * scale, rect.w * scale, rect.h * scale);
    };
    if (m_consumableLabel != nullptr) {
        m_consumableLabel->Surface<MenuItem>::SetPosition(scaled(m_consumableLabelRect));
    }
    if (m_cooldownLabel != nullptr) {
        m_cooldownLabel->Surface<MenuItem>::SetPosition(scaled(m_cooldownLabelRect));
    }
    if (m_button != nullptr) {
        const fpRect& local = m_button->GetLocalRect();
        m_button->Surface<MenuItem>::SetPosition(
            fpRect(local.x, local.y, m_buttonRect.w * scale, m_buttonRect.h * scale));
    }
    if (Sprite* sprite = m_actionPart->GetSprite()) {
        if (sprite->scale.x != scale || sprite->scale.y != scale) {
            sprite->scale = fpVector2(scale, scale);
            sprite->dirty = true;
        }
    }
    // In place: each keeps its own corner and takes the scaled size.
    const fpRect& actionLocal = m_actionPart->GetLocalRect();
    m_actionPart->Surface<MenuItem>::SetPosition(
        fpRect(actionLocal.x, actionLocal.y, m_actionRect.w * scale, m_actionRect.h * scale));
    // The icon takes the action part's size rather than its own sprite's, so the bar's layout can
    // read a button's scaled width and height from the local rectangle right after this call.
    const fpRect& ownLocal = GetLocalRect();
    Surface<MenuItem>::SetPosition(fpRect(ownLocal.x, ownLocal.y, m_actionRect.w * scale, m_actionRect.h * scale));
}

void ActionIcon::SetCooldown(int32_t cooldown)
{
    // The shown value starts at -1, so a first 0 still gets through and hides the label. Later an
    // unchanged number returns here and does not blur the button again.
    if (m_cooldownLabel == nullptr || cooldown == m_cooldownShown) {
        return;
    }
    m_cooldownShown = cooldown;
    if (cooldown <= 0) {
        m_cooldownLabel->SetLiteralText(std::string());
        m_cooldownLabel->SetHidden(true);
        return;
    }
    if (m_button != nullptr) {
        // A changed cooldown drops the focus look, so a caller that wants the button selected must
        // call SetSelected after this.
        m_button->OnBlur();
    }
    m_toggled = false;
    m_cooldownLabel->SetLiteralText(std::to_string(cooldown));
    m_cooldownLabel->SetHidden(false);
}

void ActionIcon::SetUses(int32_t uses)
{
    if (m_consumableLabel == nullptr) {
        return;
    }
    // Render and RenderCounters test this value for being 0 or more, so a used-up action still
    // shows "x0".
    m_usesLeft = uses;
    m_consumableLabel->SetLiteralText("x" + std::to_string(uses));
    m_consumableLabel->SetHidden(false);
    if (m_consumablePanel != nullptr) {
        m_consumablePanel->SetHidden(false);
    }
    if (Sprite* sprite = m_consumableLabel->GetSprite()) {
        // Used up: the number takes the picture's (dimmed) colour.
        sprite->color = uses == 0 && m_picturePanel != nullptr ? m_picturePanel->GetColor() : Color4::White();
        sprite->dirty = true;
    }
}

void ActionIcon::SetSelected(bool selected)
{
    if (m_button != nullptr) {
        if (selected) {
            m_button->OnFocus();
        } else {
            m_button->OnBlur();
        }
    }
    if (!selected) {
        m_toggled = false;
    }
}

void ActionIcon::SetDisabled(bool disabled)
{
    MenuItem::SetDisabled(disabled);
    if (m_button != nullptr) {
        // The inner button has a disabled state of its own, so both are set; its clicks still
        // arrive because of the flags set in the constructor.
        m_button->SetDisabled(disabled);
    }
}

void ActionIcon::SetToggled(bool toggled)
{
    m_toggled = toggled;
}

bool ActionIcon::PlayEffect(const char* name, bool allowDuplicate)
{
    return m_effects.Add(name, allowDuplicate);
}

fpVector2 ActionIcon::GetEffectAnchor() const
{
    const Sprite* actionSprite = m_actionPart ? m_actionPart->GetSprite() : nullptr;
    if (m_picturePanel != nullptr && actionSprite != nullptr) {
        // SetScale does not resize the picture panel, so its half size is multiplied by the
        // sprite's scale here: a panel at x 100, 64 wide, at scale 1.5 has its centre at 148
        // before snapping.
        const fpRect& panel = m_picturePanel->GetAbsoluteRect();
        return SnapToPixelGrid(fpVector2(panel.x + panel.w * 0.5f * actionSprite->scale.x,
                                         panel.y + panel.h * 0.5f * actionSprite->scale.y));
    }
    const fpRect& own = GetAbsoluteRect();
    return fpVector2(own.x + own.w * 0.5f, own.y + own.h * 0.5f);
}

void ActionIcon::RenderPicture(RenderContext& context)
{
    if (!m_picture.texture || m_picturePanel == nullptr || context.quads == nullptr) {
        return;
    }
    const Sprite* actionSprite = m_actionPart ? m_actionPart->GetSprite() : nullptr;
    const fpVector2 spriteScale = actionSprite != nullptr ? actionSprite->scale : fpVector2(1.0f, 1.0f);
    const float textureScale = GetDefaultMenuDefinition().m_uiTextureScale[0];
    const uint32_t color = m_picturePanel->GetColor().ToPackedRGBA8();
    // The middle of the texture is the pivot, so the picture is centred on the anchor at whatever
    // scale; 64 by 48 gives (32, 24).
    const fpVector2 pivot(m_picture.rect.w * 0.5f, m_picture.rect.h * 0.5f);
    context.quads->DrawScaled(m_picture, GetEffectAnchor(), color, color, pivot, 0.0f, 0.0f,
                              fpVector2(textureScale * spriteScale.x, textureScale * spriteScale.y), 0);
}

void ActionIcon::RenderCounters(RenderContext& context)
{
    if (m_cooldownLabel != nullptr && m_cooldownShown > 0) {
        // Undoes the hiding done by Render, which must have run earlier in the same frame.
        m_cooldownLabel->SetHidden(false);
        m_cooldownLabel->Render(context);
    }
    if (m_usesLeft >= 0) {
        if (m_consumablePanel != nullptr) {
            m_consumablePanel->SetHidden(false);
            m_consumablePanel->Render(context);
        }
        if (m_consumableLabel != nullptr) {
            m_consumableLabel->SetHidden(false);
            m_consumableLabel->Render(context);
        }
    }
}

void ActionIcon::RenderEffects(RenderContext& context)
{
    m_effects.Render(context);
}

void ActionIcon::OnClicked()
{
    // The callback is optional, and calling an empty std::function would throw.
    if (m_selectCallback) {
        m_selectCallback();
    }
}

bool ActionIcon::HandleInput(UserInput& input)
{
    const PointerState& pointer = input.GetPointerState();
    // Tested before the base class gets the input, while the button still has its earlier pressed
    // state. A release counts if the button was pressed, a tap counts by itself.
    if (m_button != nullptr && ((pointer.WasReleased() && m_button->IsPressed()) || pointer.IsTap())) {
        const fpRect& rect = m_button->GetAbsoluteRect();
        const fpVector2& at = pointer.GetPosition();
        // The right and bottom edges lie outside: with x 10 and width 20, positions from 10 up to
        // but not including 30 are a hit.
        const bool inside = at.x >= rect.x && at.x < rect.x + rect.w && at.y >= rect.y && at.y < rect.y + rect.h;
        const GameUIComponents* game = GameUIComponents::Of(m_components);
        if (inside && game != nullptr && game->m_world != nullptr) {
            // The release that clicks the button must not also act in the world.
            game->m_world->StartActionDelay();
        }
    }
    return MenuItem::HandleInput(input);
}

void ActionIcon::Update(const FrameTime& frameTime)
{
    MenuItem::Update(frameTime);
    // The anchor is read again on each update, after the base class has run, so live effects
    // follow a button that was moved or rescaled.
    m_effects.SetPosition(GetEffectAnchor());
    m_effects.SetScale(m_effectScale);
    m_effects.Update(frameTime.m_step);
}

void ActionIcon::Render(RenderContext& context)
{
    // Counters with a value wait for RenderCounters, above every button's picture.
    if (m_cooldownLabel != nullptr && m_cooldownShown > 0) {
        m_cooldownLabel->SetHidden(true);
    }
    if (m_usesLeft >= 0) {
        if (m_consumablePanel != nullptr) {
            m_consumablePanel->SetHidden(true);
        }
        if (m_consumableLabel != nullptr) {
            m_consumableLabel->SetHidden(true);
        }
    }
    MenuItem::Render(context);
}

} // namespace zov
