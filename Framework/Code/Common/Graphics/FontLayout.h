#pragma once

#include "Anchor.h"
#include "PooledObjectThreadSafe.h"
#include "Texture.h"
#include "fpRect.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zov {

class Font;
class FontInternal;
class IIndicator;
class ITextureBatch;
class TextureHandler;
struct Glyph;
struct Matrix4;

// The colour markup in force: hasColor false means the draw colour.
struct TextColorState
{
    uint32_t color = 0; // packed premultiplied RGBA
    bool hasColor = false;
};

// One element of a layout: a glyph, an inline image or an inline indicator.
struct LayoutGlyph
{
    const Glyph* glyph = nullptr; // null for an image or an indicator
    Texture image;                // empty unless an inline image
    std::shared_ptr<IIndicator> indicator;
    // Layout space before alignment: a glyph's top-left corner; the centre of
    // an image or an indicator.
    float x = 0.0f;
    float y = 0.0f;
    // Set by alignment; the element is drawn at (x + offsetX, y + offsetY).
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    uint32_t color = 0;
    bool hasColor = false;
    int32_t line = 0;
    float scale = 1.0f;    // an image's Scale; 1 otherwise
    bool tintable = false; // images only: whether the text colour applies
};

class FontLayout;
using FontLayoutPtr = boost::intrusive_ptr<FontLayout>;

// A text laid out once with one font inside a box: every character becomes a
// positioned glyph quad. Markup in braces changes the colour ({color r,g,b,a},
// {color reset}), inserts images ({image name}, a TextItemDefinition) and
// input prompts ({indicator action}); "{{" is a literal brace.
//
// Builders: CreateLine (one line), CreateLines (explicit breaks, breaking at
// any character at the box's right edge), CreateWrapped (word wrapping with
// ellipsis and reports), CreateFitted (CreateWrapped at decreasing sizes).
//
// Ownership: layouts come from the thread-safe pools and are shared through
// FontLayoutPtr (intrusive, unsynchronised count: build, draw and release on
// the main thread). A layout points at its Font without owning it (fonts
// outlive layouts) and keeps the font data it was built from, so its glyph
// pointers stay valid across a font swap; it draws the old glyphs until it is
// rebuilt.
//
// After its builder returns a layout changes only by Realign (offsets and
// bounds), SetVisibleCount and its reference count.
class FontLayout : public PooledObjectThreadSafe
{
public:
    // One line, no wrapping: a newline is an ordinary character. While
    // IsFontsLoading() the layout is empty and unaligned. The whole text is
    // decoded strictly: invalid UTF-8 throws the UTF-8 library's exception.
    static FontLayoutPtr CreateLine(TextureHandler* textures, Font* font, std::string_view text, const fpRect& box,
                                    Anchor anchor);
    // Breaks at newlines and at any character that would pass the box's
    // right edge; stops after the line that reaches the box's bottom. Uses
    // the valid UTF-8 prefix of the text.
    static FontLayoutPtr CreateLines(TextureHandler* textures, Font* font, std::string_view text, const fpRect& box,
                                     Anchor anchor, int alignMode);
    // Word wrapping (at any character in languages that do not break at
    // spaces). ellipsis, when given, holds the text that ends a cut text on
    // entry and the text that did not fit on return (empty when all fitted).
    // error, when given, receives "Missing character ..." or "Could not
    // display full string" when one applies and is left alone otherwise.
    static FontLayoutPtr CreateWrapped(TextureHandler* textures, Font* font, std::string_view text, const fpRect& box,
                                       Anchor anchor, int alignMode, std::string* ellipsis, std::string* error);
    // CreateWrapped at the scales firstScale + (lastScale - firstScale) * i /
    // steps, i = 0..steps, in a box shrunk by the scale; the first layout that
    // does not overflow, else the last one. Its scale is the one used.
    static FontLayoutPtr CreateFitted(int steps, TextureHandler* textures, Font* font, std::string_view text,
                                      const fpRect& box, float firstScale, float lastScale, Anchor anchor,
                                      int alignMode, std::string* ellipsis, std::string* error);

    // Adds the quads of the first GetVisibleCount() elements (all when
    // negative) to the open pass, in the packed premultiplied colour, placed
    // by the transform. Nothing while IsFontsLoading().
    void Draw(ITextureBatch& batch, uint32_t color, const Matrix4& transform) const;
    void Draw(ITextureBatch& batch, uint32_t color) const;

    // Aligns the elements in a new box with the layout's anchor and mode.
    void Realign(const fpRect& box);

    float GetLineHeight() const;
    bool HasAlignment(Anchor anchor, int alignMode) const;

    // The extent of the elements, alignment included.
    const fpRect& GetBounds() const { return m_bounds; }
    const fpRect& GetBox() const { return m_box; }
    bool IsOverflow() const { return m_overflow; }
    float GetScale() const { return m_scale; }
    Anchor GetAnchor() const { return m_anchor; }
    int GetAlignMode() const { return m_alignMode; }
    const std::string& GetText() const { return m_text; }
    Font* GetFont() const { return m_font; }
    const std::vector<LayoutGlyph>& GetGlyphs() const { return m_glyphs; }
    int GetGlyphCount() const { return static_cast<int>(m_glyphs.size()); }
    int GetVisibleCount() const { return m_visibleCount; }
    void SetVisibleCount(int count) { m_visibleCount = count; }

    void AddRef() { ++m_refCount; }
    void Release();

private:
    // The pen and what else carries from character to character while building.
    struct Pen
    {
        int64_t x = 0;
        int64_t y = 0;
        int previous = -1; // the previous code for kerning; -1 for none
        int32_t line = 0;
        TextColorState color;
    };

    FontLayout(Font* font, std::string_view text);
    ~FontLayout();
    FontLayout(const FontLayout&) = delete;
    FontLayout& operator=(const FontLayout&) = delete;

    // Locks the font's data for building and drawing.
    void TakeFontData();

    void EmitGlyph(Pen& pen, int code);
    struct MarkupResult
    {
        const char* next = nullptr; // where reading goes on
        bool newLine = false;       // an image or indicator started a new line
        bool glyph = false;         // a literal "{" was laid out
    };

    // Truncation toward zero, defined for any float.
    static int64_t Trunc(float value);

    // Handles the markup at *it == '{'. With wrapping, an image or indicator
    // that would pass boxWidth starts a new line first.
    MarkupResult ParseTextMarkup(const char* it, const char* end, Pen& pen, bool wrapping, float boxWidth,
                                 TextureHandler* textures);
    // One decoded character: glyph is null for a line break; a no-break
    // space comes as a space.
    struct Character
    {
        const char* next = nullptr;
        int code = 0;
        const Glyph* glyph = nullptr;
    };
    Character DecodeCharacter(const char* it) const;

    enum class RunEnd
    {
        RangeEnd,
        LineBreak, // consumed
        Full,      // the next glyph would pass the limit
    };
    // Plain text without markup until the range ends, a newline or a glyph
    // that would pass limit.
    RunEnd AppendRun(Pen& pen, const char*& it, const char* end, float limit);
    // The right edge of the last element.
    float LastElementRight() const;
    void RemoveLast(size_t count);

    void Align(const fpRect& box, Anchor anchor, int alignMode);
    fpRect ComputeBounds(size_t first, size_t last, bool withOffsets) const;

    friend void ReleaseFontLayout(FontLayout* layout);

    std::vector<LayoutGlyph> m_glyphs;
    fpRect m_bounds;
    fpRect m_box;
    std::string m_text;
    int32_t m_visibleCount = -1;
    Anchor m_anchor = Anchor::NorthWest;
    int32_t m_alignMode = 0;
    float m_scale = 1.0f;
    bool m_overflow = false;
    Font* m_font = nullptr;
    std::shared_ptr<const FontInternal> m_fontData;
    int32_t m_refCount = 0;
};

// The out-of-line release of a layout reference.
void ReleaseFontLayout(FontLayout* layout);

inline void intrusive_ptr_add_ref(FontLayout* layout)
{
    layout->AddRef();
}

inline void intrusive_ptr_release(FontLayout* layout)
{
    layout->Release();
}

} // namespace zov
