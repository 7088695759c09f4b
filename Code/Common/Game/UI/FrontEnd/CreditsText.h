#pragma once

#include "Anchor.h"
#include "FontLayout.h"
#include "fpRect.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace zov {

class Font;
class ITextureBatch;
class TextureHandler;

// One row of the credits: up to `columns` texts side by side, y from the top of
// the first row.
struct CreditRow
{
    int32_t columns = 1;
    std::vector<FontLayoutPtr> texts;
    float y = 0.0f;
    float height = 0.0f;
};

// The credits file turned into rows of laid-out text. Each line may begin with
// commands ("$a anchor", "$c columns", "$f font", "$p platforms", each followed
// by one blank) that apply to it and the lines after it; the rest of the line
// is one text. Without a font, and on a platform filter that names neither
// "desktop" nor "any", lines are dropped.
//
// The column count is held to what fits the area's width (every cell keeps at
// least kMinCellWidth of text), and a font the set lacks drops the lines after
// it, logged once per name. Main thread: layouts are built and freed there.
class CreditsText
{
public:
    using FontLookup = std::function<Font*(const std::string& name)>;

    static constexpr float kCellMargin = 8.0f;
    static constexpr float kMinCellWidth = 16.0f;

    // textures may be null (layouts then hold no inline images).
    CreditsText(TextureHandler* textures, FontLookup findFont);
    ~CreditsText();
    CreditsText(CreditsText&&) = default;
    CreditsText& operator=(CreditsText&&) = default;

    // The area the rows fill; set before the first line.
    void SetArea(const fpRect& area) { m_area = area; }
    const fpRect& GetArea() const { return m_area; }

    // Commands at the line's start, then the rest as one text.
    void ReadLine(std::string_view line);
    // Applies the command at position (a "$" with at least four characters left)
    // and returns the position after it; any other position is returned as it is.
    size_t ParseCommand(std::string_view line, size_t position);
    // One text in the current font, anchor and columns (see the class comment).
    void AddLine(std::string_view text);
    // Places every text in its cell of its row.
    void AlignCells();

    // The rows whose top lies above the area's bottom, from scroll on, translated by offset.
    void DrawRows(ITextureBatch& batch, float scroll, float offsetY, uint32_t color) const;

    // The most columns the area's width fits; at least 1.
    int32_t GetMaxColumns() const;

    std::deque<CreditRow>& GetRows() { return m_rows; }
    const std::deque<CreditRow>& GetRows() const { return m_rows; }
    Font* GetFont() const { return m_font; }
    Anchor GetAnchor() const { return m_anchor; }
    int32_t GetColumns() const { return m_columns; }
    const std::string& GetPlatformFilter() const { return m_platformFilter; }

    // A language code may name a file: letters, digits, "_" and "-" only, not empty.
    static bool IsSafeLanguageCode(std::string_view code);

private:
    void SetColumns(std::string_view value);
    void SetFont(const std::string& name);

    TextureHandler* m_textures;
    FontLookup m_findFont;
    fpRect m_area;
    Font* m_font = nullptr;
    Anchor m_anchor = Anchor::Centre;
    int32_t m_columns = 1;
    std::string m_platformFilter = "any";
    std::deque<CreditRow> m_rows;
    // Missing font names already reported.
    std::set<std::string> m_reportedFonts;
};

} // namespace zov
