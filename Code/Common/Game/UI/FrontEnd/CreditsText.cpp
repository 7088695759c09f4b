/*
 * Parses credits lines into rows of wrapped text and draws them. ReadLine peels the leading
 * commands off a line; they change the current font, anchor, columns and platform filter, which
 * persist for the following lines, and AddLine lays out the remainder with them. Rows are stacked
 * as they are added, but texts get their final place only in AlignCells, which therefore has to
 * run after the last line and before drawing. The area must be set before any of this, since
 * column limits and wrapping derive from its width.
 */
#include "CreditsText.h"

#include "Font.h"
#include "LogHandler.h"
#include "Matrix4.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <sstream>

namespace zov {
namespace {

constexpr int kCreditsLogChannel = 0;
constexpr int kCreditsLogWarning = 3;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

} // namespace

CreditsText::CreditsText(TextureHandler* textures, FontLookup findFont)
    : m_textures(textures), m_findFont(std::move(findFont))
{
}

CreditsText::~CreditsText() = default;

bool CreditsText::IsSafeLanguageCode(std::string_view code)
{
    if (code.empty()) {
        return false;
    }
    return std::all_of(code.begin(), code.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

// Each column needs 16 units of text and 8 of margin on either side, so a width of 640 fits 640 /
// 32 = 20. The negated test also catches NaN, and the upper limit keeps the cast in range.
int32_t CreditsText::GetMaxColumns() const
{
    const float fit = std::floor(m_area.w / (kMinCellWidth + 2.0f * kCellMargin));
    if (!(fit >= 1.0f)) {
        return 1;
    }
    return fit >= 1000.0f ? 1000 : static_cast<int32_t>(fit);
}

void CreditsText::ReadLine(std::string_view line)
{
    size_t position = 0;
    // Each parsed command moves position on by at least four characters, so the loop ends.
    while (line.size() >= position + 4 && line[position] == '$') {
        position = ParseCommand(line, position);
    }
    AddLine(line.substr(std::min(position, line.size())));
}

// For "$c 3 Name" at 0 the value starts at 3 and ends at 4, and 5 is returned, leaving "Name". An
// unknown letter is skipped together with its value.
size_t CreditsText::ParseCommand(std::string_view line, size_t position)
{
    if (line.size() < position + 4 || line[position] != '$') {
        return position;
    }
    const char command = line[position + 1];
    const size_t start = position + 3;
    size_t end = start;
    while (end < line.size() && !IsBlank(line[end])) {
        ++end;
    }
    const std::string value(line.substr(start, end - start));
    switch (command) {
    case 'a':
        m_anchor = ParseAnchor(value);
        break;
    case 'c':
        SetColumns(value);
        break;
    case 'f':
        SetFont(value);
        break;
    case 'p':
        m_platformFilter = value;
        break;
    default:
        break;
    }
    // A value that ends the line has no blank after it, hence the limit.
    return std::min(end + 1, line.size());
}

void CreditsText::SetColumns(std::string_view value)
{
    int64_t columns = 0;
    const auto [next, error] = std::from_chars(value.data(), value.data() + value.size(), columns);
    // Text that is not a number keeps the current count. A number too large for 64 bits leaves
    // columns untouched, so its sign decides which end of the range it is clamped to.
    if (error == std::errc::invalid_argument) {
        return;
    }
    if (error == std::errc::result_out_of_range) {
        columns = value.front() == '-' ? 0 : std::numeric_limits<int64_t>::max();
    }
    // A cell narrower than its margins would turn the text box inside out.
    m_columns = static_cast<int32_t>(std::clamp<int64_t>(columns, 1, GetMaxColumns()));
}

void CreditsText::SetFont(const std::string& name)
{
    m_font = m_findFont ? m_findFont(name) : nullptr;
    if (m_font == nullptr && m_reportedFonts.insert(name).second) {
        std::ostringstream message;
        message << "Credits: no font \"" << name << "\"; its lines are left out";
        LogMessage(kCreditsLogChannel, LogHandler::LevelType(kCreditsLogWarning), message, __FILE__, __LINE__, "",
                   "CreditsText");
    }
}

void CreditsText::AddLine(std::string_view text)
{
    if (m_font == nullptr) {
        return;
    }
    // "any" must be the whole filter, while "desktop" may stand anywhere in it.
    if (m_platformFilter != "any" && m_platformFilter.find("desktop") == std::string::npos) {
        return;
    }
    const float width = m_area.w / static_cast<float>(m_columns) - 2.0f * kCellMargin;
    const fpRect box(0.0f, 0.0f, std::max(width, 0.0f), 2.0f * m_area.h);
    FontLayoutPtr layout = FontLayout::CreateWrapped(m_textures, m_font, text, box, m_anchor, 0, nullptr, nullptr);
    if (!layout) {
        return;
    }
    // An empty line still takes a line's height: it spaces the credits.
    const float height = std::max(layout->GetBounds().h, layout->GetLineHeight());
    if (!m_rows.empty()) {
        CreditRow& last = m_rows.back();
        // Texts fill the last row until it is full or the column count changes. With three columns
        // the fourth text opens a new row, and so does the first text after a change to two.
        if (static_cast<int32_t>(last.texts.size()) < last.columns && last.columns == m_columns) {
            last.texts.push_back(std::move(layout));
            last.height = std::max(last.height, height);
            return;
        }
    }
    CreditRow row;
    row.columns = m_columns;
    // Only the last row can still grow taller, so its bottom edge is final once a new row opens
    // beneath it.
    row.y = m_rows.empty() ? 0.0f : m_rows.back().y + m_rows.back().height;
    row.height = height;
    row.texts.push_back(std::move(layout));
    m_rows.push_back(std::move(row));
}

void CreditsText::AlignCells()
{
    const float w = m_area.w;
    for (CreditRow& row : m_rows) {
        const float n = static_cast<float>(row.columns);
        for (size_t i = 0; i < row.texts.size(); ++i) {
            // In an area 640 wide with two columns, the second cell starts at 320 + 8 = 328 and is
            // 320 - 16 = 304 wide.
            const fpRect cell(static_cast<float>(i) * w / n + kCellMargin, row.y,
                              std::max(w / n - 2.0f * kCellMargin, 0.0f), row.height);
            row.texts[i]->Realign(cell);
        }
    }
}

void CreditsText::DrawRows(ITextureBatch& batch, float scroll, float offsetY, uint32_t color) const
{
    const Matrix4 transform = Matrix4::Translation(m_area.x, m_area.y - scroll + offsetY, 0.0f);
    for (const CreditRow& row : m_rows) {
        // Rows are ordered by y, so the first one below the area ends the loop. Rows above it are
        // not tested here; they are drawn until the owner removes them.
        if (row.y - scroll > m_area.h) {
            break;
        }
        for (const FontLayoutPtr& text : row.texts) {
            text->Draw(batch, color, transform);
        }
    }
}

} // namespace zov
