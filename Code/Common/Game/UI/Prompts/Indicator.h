#pragma once

#include "Color4.h"
#include "ConnectionTag.h"
#include "FontLayout.h"
#include "IIndicator.h"
#include "KeyGlyph.h"
#include "fpVector2.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zov {

class Font;
class MenuComponents;
class SpriteManager;
class UserInput;
struct RenderContext;

// An input prompt: a row of glyphs for one or more input actions ("a / b"
// alternatives, "a + b" pressed together) with an optional label beside it.
// The glyphs come from the live bindings of the input context "controls" and
// the glyph set of the device in use (button pictures), else key frames around
// the keys' names. The row is laid out around the position by the alignment:
// 1 centred on it, 3 ending at it, 7 starting at it with the first glyph at the
// far end; any other alignment leaves the glyphs' offsets alone.
//
// The row is rebuilt when the step's input shows another device, and after
// the bindings or the fonts changed (the events only mark it dirty; the next
// OnInputEvent rebuilds). It is dirty from construction until the first
// OnInputEvent, and draws its text form only once placed away from (0, 0).
//
// Construction may run on a worker (a state's preparation); everything else on
// the main thread. The components are not owned and must outlive it.
class Indicator : public IIndicator
{
public:
    using KeyGlyph = zov::KeyGlyph;

    // The label text is already localized; alignment is an Anchor value,
    // bindingIndex chooses the first (0) or second (1) input of each action.
    Indicator(MenuComponents* components, const std::string& actionText, const std::string& labelText,
              int32_t alignment, int32_t bindingIndex);
    ~Indicator() override;

    // IIndicator.
    // The glyphs only, whatever the dirty flag.
    void Render(ITextureBatch& batch) override;
    // The union of the glyphs' rectangles; the position with zero size without glyphs.
    fpRect GetBounds() const override;
    void SetPosition(const fpVector2& position) override;
    void SetColor(uint32_t color) override;

    // A colour in SetColor's form: r | g << 8 | b << 16 | a << 24, not premultiplied.
    static uint32_t PackColor(const Color4& color);
    void SetColor(const Color4& color) { SetColor(PackColor(color)); }

    // Lays the row out again at the new scale.
    void SetScale(float scale);
    // Copies position, alpha and scale into every glyph and advances their sprites.
    void Update(float dt);
    // Replaces the label and rebuilds.
    void SetText(const std::string& labelText);
    // Replaces the action text and rebuilds.
    void SetActionText(const std::string& actionText);
    // Follows the input device of the step: a new device (or a dirty row) is
    // rebuilt. Never consumes the input.
    void OnInputEvent(const UserInput& input);

    // The glyphs' origins from the position; the glyphs' alpha from the colour.
    void ApplyPosition();
    void ApplyAlpha();
    void RefreshGlyphs();

    // Rectangles in the space of the position.
    fpRect GetTextPosition() const;
    fpRect GetTextBounds() const;
    fpRect GetBoundsWithText() const;
    // The glyphs and the label, grown by the margin on every side (hit areas).
    fpRect GetBoundsWithFrame() const;

    // The glyphs and the label into the context's open pass; nothing while
    // dirty or while the position is exactly (0, 0).
    void RenderWithText(RenderContext& context);
    // The same in a pass of its own; nothing at zero alpha.
    void RenderWithFrame(RenderContext& context);

    // Rebuild's parts, in the order it runs them.
    void Rebuild();
    void AddKeyGlyph(const std::string& inputName);
    void AddUnassignedGlyph();

    // Width of the margin around the glyphs and the label, in virtual units.
    static constexpr float kFrameMargin = 8.0f;

    MenuComponents* GetComponents() const { return m_components; }
    const std::string& GetActionText() const { return m_actionText; }
    const std::string& GetLabelText() const { return m_labelText; }
    const std::string& GetBoundInput() const { return m_boundInput; }
    const fpVector2& GetPosition() const { return m_position; }
    const Color4& GetColor() const { return m_color; }
    float GetScale() const { return m_scale; }
    int32_t GetAlignment() const { return m_alignment; }
    int32_t GetBindingIndex() const { return m_bindingIndex; }
    int32_t GetDeviceType() const { return m_deviceType; }
    bool IsDirty() const { return m_dirty; }
    const std::vector<KeyGlyph>& GetGlyphs() const { return m_glyphs; }
    const FontLayoutPtr& GetLabelLayout() const { return m_labelLayout; }

private:
    void Layout();
    void OnBindingsChanged();
    void OnFontsChanged();
    Font* FindFont(const char* name) const;

    fpVector2 m_position;
    Color4 m_color = Color4::White();
    MenuComponents* m_components;
    std::string m_actionText;
    std::string m_boundInput;
    std::vector<ConnectionTagPtr> m_connections;
    std::string m_labelText;
    bool m_dirty = true;
    int32_t m_deviceType;
    std::vector<KeyGlyph> m_glyphs;
    FontLayoutPtr m_labelLayout;
    int32_t m_alignment;
    float m_scale = 1.0f;
    int32_t m_bindingIndex;
    // The glyph set of the last rebuild; kept so its sprites' set stays loaded.
    std::shared_ptr<SpriteManager> m_glyphSet;
};

} // namespace zov
