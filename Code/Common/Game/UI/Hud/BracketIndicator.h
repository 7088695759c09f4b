#pragma once

#include "MenuItem.h"
#include "fpRect.h"
#include "fpVector2.h"

#include <memory>

namespace zov {

class Indicator;

// The small bracket beside a HUD row of buttons, with the input glyph of the
// action that steps through the row (the sprite property "action") next to it.
// Widget kind "bracketindicator"; rows find it as "bracketindicator_default".
//
// The vertical scale of its own sprite at construction is its direction: the
// sign picks the side (negative: left of the anchor, the bracket mirrored to "]"
// at the right edge and the glyph row ending before it) and the value
// multiplies the offsets; the sprite itself is drawn upright. The glyph stands
// clear of the bracket's strokes on the side away from them. The owner calls Place after
// every layout of its row, hides it when it has no place and dims it when the
// row offers nothing to select. The components are not owned. Main thread only.
class BracketIndicator : public MenuItem
{
public:
    BracketIndicator(MenuComponents* components, MenuItem* parent, const MenuItemDesc& desc, SpriteRef sprite);
    ~BracketIndicator() override;

    // Beside the anchor at 0.7 of the scale, the bracket and the glyph vertically
    // centred on it.
    void Place(const fpVector2& anchor, float scale);
    // The glyphs and label; the zero rectangle without an indicator.
    fpRect GetIndicatorBounds() const;
    // Alpha 0.4 for the sprite, and through the colour copy for the glyph.
    void SetDimmed(bool dimmed);
    bool IsDimmed() const { return m_dimmed; }
    // Follows the widget's edge and colour.
    void UpdateIndicator(float dt);

    // Never consumes: the children first, else the glyph follows the device.
    bool HandleInput(UserInput& input) override;
    void Update(const FrameTime& frameTime) override;
    void Render(RenderContext& context) override;

    Indicator* GetIndicator() const { return m_indicator.get(); }
    MenuItem* GetBracketPanel() const { return m_bracketPanel; }
    float GetDirection() const { return m_direction; }

    // Distances of the placement at scale 1, before the 0.7 factor.
    static constexpr float kScaleFactor = 0.7f;
    static constexpr float kAnchorGap = 32.0f;
    static constexpr float kLeftSideShift = 100.0f;
    // The gap between the bracket's strokes and the glyph.
    static constexpr float kGlyphInset = 7.0f;
    static constexpr float kDimmedAlpha = 0.4f;

private:
    BracketIndicator(MenuComponents* components, MenuItem* parent, const MenuItemDesc& desc, SpriteRef sprite,
                     float direction);

    MenuItem* m_bracketPanel = nullptr;
    std::shared_ptr<Indicator> m_indicator;
    float m_direction = 1.0f;
    bool m_dimmed = false;
};

} // namespace zov
