#pragma once

#include "Button.h"
#include "Texture.h"

#include <functional>
#include <memory>
#include <string>

namespace zov {

class Frame;
class Indicator;

// One button of an indicator bar: a glyph row with its label (labelled
// entries) or a small texture (back and pause entries), a glow frame that
// lights while pressed and pulses while the entry is highlighted. Made and
// laid out only by its IndicatorBar, whose child it is. Main thread only.
class IndicatorBarButton : public Button
{
public:
    static constexpr float kGlowMax = 0.15f;
    static constexpr float kPulseDelay = 0.5f;
    static constexpr float kGlyphRowPadding = 60.0f;
    static constexpr float kGlowInset = 26.0f;

    IndicatorBarButton(MenuComponents* components, MenuItem* parent, const Texture& glyphTexture);
    ~IndicatorBarButton() override;

    bool HandleInput(UserInput& input) override;
    void Update(const FrameTime& frameTime) override;
    void Render(RenderContext& context) override;
    void UpdateVisualState() override;

    // A new glyph row for the action and label, unless the current one shows
    // both already; none when either is empty. Resets the look.
    void SetContent(const std::string& action, const std::string& label, int32_t glyphAnchor);
    // The glyph row's width with its frame, plus padding; 0 without a row.
    float GetNaturalWidth() const;
    // Places the glyph row in the button by its anchor.
    void PlaceIndicator();
    void RefreshIndicator();

    // The bar's tint, taken each update.
    void SetTint(const Color4& color) { m_color = color; }

    Indicator* GetIndicator() const { return m_indicator.get(); }
    const std::string& GetTriggerAction() const { return m_triggerAction; }
    float GetGlow() const { return m_glow; }
    double GetPulseStart() const { return m_pulseStart; }

    int32_t m_kind = 2;
    bool m_peekInput = false;
    std::function<void()> m_onPress;
    std::function<void()> m_onRelease;

private:
    std::unique_ptr<Frame> m_frame;
    std::unique_ptr<Indicator> m_indicator;
    std::string m_triggerAction;
    int32_t m_glyphAnchor = 0;
    Texture m_glyphTexture;
    float m_glow = 0.0f;
    double m_pulseStart = 0.0;
};

} // namespace zov
