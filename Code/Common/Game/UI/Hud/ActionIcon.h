#pragma once

#include "MenuItem.h"
#include "Texture.h"
#include "UIEffectList.h"
#include "fpRect.h"
#include "fpVector2.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <functional>
#include <memory>

namespace zov {

class Action;
class Button;
class Label;
class ParticleManager;

// One button of the action bar: the picture of one action, its cooldown number,
// its uses counter ("x" and a number), UI particle effects over the picture and
// a selected and a toggled look. It shows what the bar tells it and reports
// clicks; it decides nothing about actions.
//
// Built from the sprite "action_wrapper", which must have the child "action";
// inside it "button_action" (with "panel_action_icon"), "label_action_cooldown",
// "panel_action_consumable" and "label_action_consumable" are each optional and
// every operation skips a missing one.
//
// The picture, the counters and the effects are not drawn by Render: the bar
// runs RenderPicture, RenderCounters and RenderEffects over all its buttons
// after every button's sprite, so numbers sit above every picture. Render
// hides the counters while they carry a value for the same reason.
//
// Owned by the bar's widget tree; the components and the particle manager are
// not owned and must outlive it. Main thread only.
class ActionIcon : public MenuItem
{
public:
    ActionIcon(MenuComponents* components, MenuItem* parent, const MenuItemDesc& desc, SpriteRef sprite,
               ParticleManager* particles);
    ~ActionIcon() override;

    // The picture is the texture the action definition's icon names; an
    // unknown name leaves it empty and nothing is drawn.
    void SetAction(const boost::intrusive_ptr<Action>& action);
    // Grows the action part in place by the factor, labels with it; effects
    // are drawn at 0.75 of it.
    void SetScale(float scale);
    // 0 or less hides the number; a positive value clears the selected look and
    // the toggled flag.
    void SetCooldown(int32_t cooldown);
    // "x" and the number, white, or in the picture panel's colour at 0.
    void SetUses(int32_t uses);
    // False also clears toggled.
    void SetSelected(bool selected);
    void SetDisabled(bool disabled);
    bool IsToggled() const { return m_toggled; }
    void SetToggled(bool toggled);
    // False when the name is live already and duplicates are not allowed.
    bool PlayEffect(const char* name, bool allowDuplicate);
    // The picture's centre on the pixel grid; this item's centre without picture panel.
    fpVector2 GetEffectAnchor() const;

    // The bar's later passes, in this order over all buttons.
    void RenderPicture(RenderContext& context);
    void RenderCounters(RenderContext& context);
    void RenderEffects(RenderContext& context);

    // The button's click: the select callback, when set.
    void OnClicked();

    bool HandleInput(UserInput& input) override;
    void Update(const FrameTime& frameTime) override;
    void Render(RenderContext& context) override;

    void SetSelectCallback(std::function<void()> callback) { m_selectCallback = std::move(callback); }

    Button* GetButton() const { return m_button; }
    Label* GetCooldownLabel() const { return m_cooldownLabel; }
    Label* GetConsumableLabel() const { return m_consumableLabel; }
    MenuItem* GetConsumablePanel() const { return m_consumablePanel; }
    MenuItem* GetPicturePanel() const { return m_picturePanel; }
    MenuItem* GetActionPart() const { return m_actionPart.get(); }
    const Texture& GetPicture() const { return m_picture; }
    int32_t GetCooldownShown() const { return m_cooldownShown; }
    int32_t GetUsesLeft() const { return m_usesLeft; }
    float GetEffectScale() const { return m_effectScale; }
    const UIEffectList& GetEffects() const { return m_effects; }

private:
    std::function<void()> m_selectCallback;
    UIEffectList m_effects;
    std::shared_ptr<MenuItem> m_actionPart;
    fpRect m_actionRect;
    Button* m_button = nullptr;
    fpRect m_buttonRect;
    Label* m_cooldownLabel = nullptr;
    MenuItem* m_consumablePanel = nullptr;
    fpRect m_cooldownLabelRect;
    Label* m_consumableLabel = nullptr;
    fpRect m_consumableLabelRect;
    MenuItem* m_picturePanel = nullptr;
    Texture m_picture;
    int32_t m_cooldownShown = -1;
    int32_t m_usesLeft = -1;
    float m_effectScale = 1.0f;
    bool m_toggled = false;
};

} // namespace zov
