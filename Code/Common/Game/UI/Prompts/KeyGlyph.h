#pragma once

#include "FontLayout.h"
#include "Sprite.h"
#include "fpVector2.h"

#include <memory>
#include <string>

namespace zov {

class Font;
class Frame;
class ITextureBatch;
class MenuComponents;
class Polygon;
class SpriteManager;
struct RenderContext;

// One glyph of an input prompt: either a button picture from the device's
// glyph set, or a key frame around the input's display name. The plus glyph
// between combined actions is a picture only.
//
// The geometry (origin, offset, scale, alpha) is written by the owning
// Indicator; the glyph copies it into its sprite. Building may run on a worker
// (the sprite and text are not shared yet); drawing is main thread only.
class KeyGlyph
{
public:
    // A glyph for an input name: the set's sprite of that name when there is
    // one, else the key frame around the handler's display text. An empty
    // name shows the localized "unassigned". glyphSet and font may be null.
    KeyGlyph(MenuComponents* components, const std::string& inputName, SpriteManager* glyphSet, Font* font);
    // The set's "plus" sprite, 1.5 times its size; empty (size 0) without one.
    static KeyGlyph MakePlus(SpriteManager* glyphSet);
    // A key frame around the localized "unassigned".
    static KeyGlyph MakeUnassigned(MenuComponents* components, Font* font);

    // Sprite position = origin + offset, sprite scale = glyph scale.
    void UpdateTransform();
    // UpdateTransform, the alpha into the sprite, then the sprite advances by dt.
    void Update(float dt);
    void ApplyAlpha();
    void Refresh();
    // Into a pass the caller has begun.
    void Draw(ITextureBatch& batch);
    void Draw(RenderContext& context);

    // The key texts go through the markup-parsing layout: braces become
    // literal and an invalid UTF-8 tail is cut, so no display text can
    // insert markup or stop the layout.
    static std::string ToLayoutText(const std::string& displayText);

    float m_alpha = 1.0f;
    float m_scale = 1.0f;
    fpVector2 m_origin; // the indicator's position
    fpVector2 m_offset; // centre relative to the origin, from the layout
    fpVector2 m_size;   // unscaled
    std::shared_ptr<Frame> m_keyFrame;
    fpVector2 m_frameBorder; // left + right piece widths, top + bottom piece heights
    SpritePtr m_sprite;
    FontLayoutPtr m_text;
    std::shared_ptr<Polygon> m_bounds;

private:
    KeyGlyph() = default;
    // From the sprite's "bounds" marker (else its polygon marker), else its image.
    void MeasureSprite();
};

} // namespace zov
