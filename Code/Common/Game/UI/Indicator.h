#pragma once

#include "Color4.h"
#include "IIndicator.h"
#include "fpVector2.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zov {

class MenuComponents;
class UserInput;
struct RenderContext;

// An input prompt: a row of glyphs for one or more input actions ("a / b"
// alternatives, "a + b" pressed together) with an optional label beside it.
// The row is laid out around the position by the alignment: 1 centred on it,
// 3 ending at it, 7 starting at it with the first glyph at the far end; any
// other alignment leaves the glyphs' offsets alone.
//
// This unit holds the row's geometry (placement, scale, colour, bounds); the
// glyphs themselves (button pictures and key frames from the live bindings)
// are built by the HUD's glyph code, which the row starts without.
//
// Main thread only. The components are not owned and must outlive it.
class Indicator : public IIndicator
{
public:
    // One glyph's geometry in the row.
    struct KeyGlyph
    {
        float m_alpha = 1.0f;
        float m_scale = 1.0f;
        fpVector2 m_origin; // the indicator's position
        fpVector2 m_offset; // centre relative to the origin, from the layout
        fpVector2 m_size;   // unscaled
    };

    // The label text is already localized; alignment is an Anchor value,
    // bindingIndex chooses the first (0) or second (1) input of each action.
    Indicator(MenuComponents* components, const std::string& actionText, const std::string& labelText,
              int32_t alignment, int32_t bindingIndex);
    ~Indicator() override;

    // IIndicator.
    void Render(ITextureBatch& batch) override;
    // The union of the glyphs' rectangles; the position with zero size without glyphs.
    fpRect GetBounds() const override;
    void SetPosition(const fpVector2& position) override;
    void SetColor(uint32_t color) override;

    // Lays the row out again at the new scale.
    void SetScale(float scale);
    // Copies position, alpha and scale into every glyph.
    void Update(float dt);

    // Replaces the action text and lays the row out again.
    void SetActionText(const std::string& actionText);
    // Follows the input device of the step: a new device (or a dirty row) lays the row
    // out again. Never consumes the input.
    void OnInputEvent(const UserInput& input);
    // The glyph bounds grown by the background frame on every side.
    fpRect GetBoundsWithFrame() const;
    // The frame and the glyphs into the pass's quads; nothing at zero alpha.
    void RenderWithFrame(RenderContext& context);

    // Width of the background frame around the glyphs, in virtual units.
    static constexpr float kFrameMargin = 8.0f;

    MenuComponents* GetComponents() const { return m_components; }
    const std::string& GetActionText() const { return m_actionText; }
    const std::string& GetLabelText() const { return m_labelText; }
    const fpVector2& GetPosition() const { return m_position; }
    const Color4& GetColor() const { return m_color; }
    float GetScale() const { return m_scale; }
    int32_t GetAlignment() const { return m_alignment; }
    int32_t GetBindingIndex() const { return m_bindingIndex; }
    int32_t GetDeviceType() const { return m_deviceType; }
    bool IsDirty() const { return m_dirty; }
    const std::vector<KeyGlyph>& GetGlyphs() const { return m_glyphs; }

private:
    void Layout();

    fpVector2 m_position;
    Color4 m_color = Color4::White();
    MenuComponents* m_components;
    std::string m_actionText;
    std::string m_labelText;
    bool m_dirty = true;
    int32_t m_deviceType;
    std::vector<KeyGlyph> m_glyphs;
    int32_t m_alignment;
    float m_scale = 1.0f;
    int32_t m_bindingIndex;
};

} // namespace zov
