#pragma once

#include "MenuItem.h"
#include "Texture.h"
#include "UIEffectList.h"
#include "fpRect.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace zov {

class Actor;
class Bar;
class Button;
class ParticleManager;

// One icon of the crew strip: a crew member's portrait over its frame, a health bar
// that eases toward the member's health, the status modifiers in effect (one at a
// time, taking turns every kModifierSeconds), a dimmed look while the member is done
// for the turn, a dead look, and a selected look with a flash when the member becomes
// the current actor. It shows what the strip tells it and reports clicks.
//
// Built from the sprite "crew_icon_wrapper", whose child "crew_icon" holds the parts
// "panel_frame", "panel_frame_dead", "bar_health_bar", "button_crewui",
// "panel_modifiers" and "panel_overlay_dead"; any may be missing and is then skipped.
//
// The portrait, the modifier and the dead overlay are drawn by RenderOverlay and the
// effects by RenderEffects, which the strip runs over all icons after their sprites.
//
// Owned by the strip's widget tree; the components and the particle manager are not
// owned and must outlive it. Main thread only.
class CrewIcon : public MenuItem
{
public:
    static constexpr float kModifierSeconds = 1.5f;
    // Share of the bar the shown health moves per second.
    static constexpr float kHealthEaseRate = 0.5f;
    static constexpr const char* kSelectEffect = "button_crew_select";

    CrewIcon(MenuComponents* components, MenuItem* parent, const MenuItemDesc& desc, SpriteRef sprite,
             ParticleManager* particles);
    ~CrewIcon() override;

    // An already loaded texture only; an unknown name leaves no portrait.
    void SetPortrait(const char* name);
    // current / maximum; immediate shows it on the bar at once, else the bar eases
    // there. A maximum of 0 or less reads as an empty bar.
    void SetHealth(int32_t current, int32_t maximum, bool immediate);
    void ClearModifiers();
    // One icon per modifier, in the table's order, for those whose definition names a
    // loaded texture.
    void SetModifiers(const Actor& actor);
    // 0 full brightness, 1 black.
    void SetFade(float fade);
    // Turning on flashes the icon.
    void SetSelected(bool selected);
    // The icon at its creation size times s.
    void SetScale(float scale);
    // The select button's click.
    void OnButtonClicked();

    void RenderOverlay(RenderContext& context);
    void RenderEffects(RenderContext& context);

    void Update(const FrameTime& frameTime) override;
    void Render(RenderContext& context) override;

    void SetClickCallback(std::function<void()> callback) { m_clickCallback = std::move(callback); }

    MenuItem* GetCrewIconPart() const { return m_crewIcon.get(); }
    Bar* GetHealthBar() const { return m_healthBar; }
    Button* GetSelectButton() const { return m_selectButton; }
    MenuItem* GetModifiersPanel() const { return m_modifiersPanel; }
    MenuItem* GetFrame() const { return m_frame; }
    MenuItem* GetDeadFrame() const { return m_deadFrame; }
    MenuItem* GetDeadOverlay() const { return m_deadOverlay; }
    const Texture& GetPortrait() const { return m_portrait; }
    const std::vector<Texture>& GetModifierIcons() const { return m_modifierIcons; }
    const UIEffectList& GetEffects() const { return m_effects; }
    float GetHealthFraction() const { return m_healthFraction; }
    int32_t GetModifierIndex() const { return m_modifierIndex; }
    float GetModifierTime() const { return m_modifierTime; }
    uint32_t GetTint() const { return m_tint; }
    uint8_t GetBrightness() const { return m_brightness; }
    bool IsSelected() const { return m_selected; }
    float GetScale() const { return m_scale; }

private:
    std::function<void()> m_clickCallback;
    std::shared_ptr<MenuItem> m_crewIcon;
    fpRect m_baseRect;
    Texture m_portrait;
    std::vector<Texture> m_modifierIcons;
    Bar* m_healthBar = nullptr;
    Button* m_selectButton = nullptr;
    fpRect m_selectButtonRect;
    MenuItem* m_modifiersPanel = nullptr;
    MenuItem* m_frame = nullptr;
    MenuItem* m_deadFrame = nullptr;
    MenuItem* m_deadOverlay = nullptr;
    UIEffectList m_effects;
    float m_scale = 1.0f;
    float m_healthFraction = 1.0f;
    float m_modifierTime = 0.0f;
    int32_t m_modifierIndex = 0;
    uint32_t m_tint = 0xffffffffu;
    uint8_t m_brightness = 255;
    bool m_selected = false;
};

} // namespace zov
