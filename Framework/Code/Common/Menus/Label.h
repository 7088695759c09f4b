#pragma once

#include "ConnectionTag.h"
#include "FontLayout.h"
#include "Matrix4.h"
#include "MenuItem.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zov {

class Font;
class LocalizedFormat;

// A localized or literal text, with "%1%"-style arguments, laid out into the
// widget's rectangle in a font and alignment taken from the sprite's
// properties ("text", "font", "textalign", "settings"). The text is drawn in
// the colour of the sprite's "bounds" marker, so artists colour a label by
// colouring that marker.
//
// The layout is rebuilt lazily (Update, Render, GetTextRect) after any change
// of text, argument, font, anchor, glyph limit, size or language; a move that
// keeps the size only shifts the drawing transform. A label without a font
// never lays out and draws nothing.
//
// A localized text that does not format (a stray "%", a malformed placeholder,
// more arguments than placeholders) is shown unformatted and its key logged
// once; fewer arguments than placeholders show "<MISSING ARGS>".
class Label : public MenuItem
{
public:
    Label(MenuComponents* components, MenuItem* parent, const MenuItemDesc& desc, SpriteRef sprite, int creationFlags);
    ~Label() override;

    void Update(const FrameTime& frameTime) override;
    void Render(RenderContext& context) override;

    // Shows the localized text of key, dropping any literal text.
    void SetText(const char* key);
    // Shows text unchanged, dropping the key.
    void SetLiteralText(const std::string& text);
    // The value of placeholder "%<index + 1>%".
    void SetArgument(int index, const std::string& value);

    void SetFont(Font* font);
    Font* GetFont() const { return m_font; }
    // An anchor code of the text inside the rectangle.
    void SetTextAlign(int32_t anchor);
    int32_t GetTextAlign() const { return m_textAnchor; }
    // Glyphs drawn, -1 for all.
    void SetVisibleGlyphs(int32_t count);

    const std::string& GetTextKey() const { return m_key; }
    int GetGlyphCount() const;
    // The extent of the laid-out text; the zero rectangle without a layout.
    fpRect GetTextRect();
    // False when the last layout missed a glyph or cut the text.
    bool FitsWithoutTruncation();

    // The text the label shows now, before layout.
    std::string GetDisplayText() const;
    // The layout drawn, null when there is nothing to show.
    const FontLayoutPtr& GetLayout() const { return m_layout; }
    const Matrix4& GetTextTransform() const { return m_transform; }

    // The label's formatting rule for a localized text: "<MISSING ARGS>" with
    // fewer arguments than placeholders; text itself, with failed set, when the
    // text does not parse or there are arguments left over.
    static std::string FormatText(const std::string& text, const std::vector<std::string>& arguments, bool& failed);

protected:
    void LayoutText();

private:
    void OnLanguageChanged();
    // Rebuilds the format text from the key's localized text.
    void RebuildFormatter();

    bool m_dirty = true;
    fpRect m_laidOutRect;
    Font* m_font = nullptr;
    int32_t m_textAnchor = 0;
    int32_t m_alignMode = 0;
    int32_t m_visibleGlyphs = -1;
    std::optional<std::string> m_literal;
    std::string m_key;
    std::vector<std::string> m_arguments;
    // The localized text when it holds "%", formatted at each layout.
    std::optional<std::string> m_formatText;
    float m_firstScale = 1.0f;
    float m_secondScale = 1.0f;
    int32_t m_scaleAttempts = 0;
    FontLayoutPtr m_layout;
    Matrix4 m_transform;
    ConnectionTagPtr m_languageConnection;
    bool m_layoutProblem = false;
};

} // namespace zov
