/*
 * Turns text with brace markup into a list of placed glyphs, images and indicators, then aligns
 * that list in a box. CreateLine lays everything on one line, while CreateLines wraps at the box
 * width; both move a pen through the text and hand tags to ParseTextMarkup. Element positions are
 * relative to the text's own origin, and Align adds offsets on top of them, so Realign can serve a
 * new box without another layout. Glyph elements point into the font data, which the layout must
 * hold before the first glyph is placed.
 */
#include "FontLayout.h"

#include "Assert.h"
#include "Color4.h"
#include "Font.h"
#include "FontInternal.h"
#include "IIndicator.h"
#include "TextItemDefinition.h"
#include "TextLayoutState.h"
#include "TextParse.h"
#include "TextureHandler.h"

#include <utf8.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace zov {
namespace {

constexpr const char* kMarkupWhitespace = " \t\n\r";

bool IsMarkupWhitespace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Text of nothing but whitespace gives an empty view, so a tag such as "{ }" has an empty keyword
// and draws nothing.
std::string_view TrimMarkup(std::string_view text)
{
    const size_t first = text.find_first_not_of(kMarkupWhitespace);
    if (first == std::string_view::npos) {
        return {};
    }
    const size_t last = text.find_last_not_of(kMarkupWhitespace);
    return text.substr(first, last - first + 1);
}

} // namespace

// Converting a float outside the integer's range is undefined, hence the limit just inside 64
// bits. Fractions are cut towards zero: 3.9 gives 3 and -3.9 gives -3.
int64_t FontLayout::Trunc(float value)
{
    if (!std::isfinite(value)) {
        return 0;
    }
    return static_cast<int64_t>(std::clamp(value, -9.0e18f, 9.0e18f));
}

FontLayout::FontLayout(Font* font, std::string_view text) : m_text(text), m_font(font) {}

FontLayout::~FontLayout() = default;

void FontLayout::Release()
{
    // The object may be gone after this, so nothing here may touch a member once the count has
    // reached zero.
    if (--m_refCount == 0) {
        delete this;
    }
}

void ReleaseFontLayout(FontLayout* layout)
{
    layout->Release();
}

// Holding the shared pointer keeps the glyph pointers in the elements valid even if the font is
// switched to other data later.
void FontLayout::TakeFontData()
{
    ASSERT_RELEASE(m_font, "Text laid out without a font");
    m_fontData = m_font->GetInternal();
}

float FontLayout::GetLineHeight() const
{
    // A layout made while fonts were loading holds no data of its own and asks the font's current
    // data instead.
    return static_cast<float>(m_fontData ? m_fontData->GetLineHeight() : m_font->GetLineHeight());
}

bool FontLayout::HasAlignment(Anchor anchor, int alignMode) const
{
    return m_anchor == anchor && m_alignMode == alignMode;
}

// Places a glyph at the pen and moves the pen on. With pen.x 10, xoff 1.5, kerning -1.5 and
// advance 8 the element sits at 10 and the pen goes to 10 - 1 + 8 = 17, because the kerning is
// truncated for the pen but not for the element.
void FontLayout::EmitGlyph(Pen& pen, int code)
{
    const Glyph& glyph = m_fontData->FindGlyph(static_cast<uint32_t>(code));
    const float kerning = m_fontData->GetKerning(pen.previous, code);
    pen.previous = code;

    LayoutGlyph& element = m_glyphs.emplace_back();
    element.glyph = &glyph;
    element.x = static_cast<float>(pen.x) + glyph.xoff + kerning;
    element.y = static_cast<float>(pen.y) + glyph.yoff;
    element.color = pen.color.color;
    element.hasColor = pen.color.hasColor;
    element.line = pen.line;
    pen.x += Trunc(kerning) + glyph.advance;
}

// Expects it to point at '{' before end. The returned next always lies beyond it, so the callers'
// loops advance whatever the tag holds. Unknown keywords and images or indicators that cannot be
// found are consumed without taking space.
FontLayout::MarkupResult FontLayout::ParseTextMarkup(const char* it, const char* end, Pen& pen, bool wrapping,
                                                     float boxWidth, TextureHandler* textures)
{
    MarkupResult result;
    // A doubled brace stands for one literal brace, and a single brace as the last character is
    // drawn too.
    if (it + 1 == end || it[1] == '{') {
        EmitGlyph(pen, '{');
        result.next = it + 1 == end ? end : it + 2;
        result.glyph = true;
        return result;
    }
    const char* close = std::find(it + 1, end, '}');
    if (close == end) {
        // An unterminated brace is dropped; what follows is ordinary text.
        result.next = it + 1;
        return result;
    }

    const std::string_view content = TrimMarkup(std::string_view(it + 1, static_cast<size_t>(close - it - 1)));
    // For "{ color  reset }" the trimmed content is "color  reset", so the keyword ends at 5 and
    // the argument, after its leading spaces are removed, is "reset". Without whitespace the
    // search gives npos, which min turns into the full length.
    const size_t keywordEnd = std::min(content.find_first_of(kMarkupWhitespace), content.size());
    const std::string_view keyword = content.substr(0, keywordEnd);
    std::string_view argument = content.substr(keywordEnd);
    while (!argument.empty() && IsMarkupWhitespace(argument.front())) {
        argument.remove_prefix(1);
    }

    const int64_t lineHeight = m_fontData->GetLineHeight();
    // Must run before the element is placed, since it may move the pen. At pen.x 90 a width of 20
    // passes a box width of 100, so the element starts the next line at x 0.
    const auto startLineIfNeeded = [&](float width) {
        if (wrapping && static_cast<float>(pen.x) + width > boxWidth) {
            ++pen.line;
            pen.y += lineHeight;
            pen.x = 0;
            result.newLine = true;
        }
    };

    if (keyword == "color") {
        if (argument == "reset") {
            pen.color = TextColorState{};
        } else {
            // A colour tag replaces the pen's state rather than stacking on it, and the state
            // carries over line ends until the next colour tag.
            pen.color = TextColorState{ParseColor4(std::string(argument).c_str()).ToPackedRGBA8(), true};
        }
    } else if (keyword == "image") {
        const TextItemDefinition* item = TextItemDefinition::GetTable().Find(argument);
        Texture image;
        if (item && textures) {
            image = textures->FindTexture(const_string_range(item->GetImage().c_str(), item->GetImage().length()));
        }
        // This stays empty for an unknown item, a null handler or a texture that was not found.
        if (image.texture) {
            const float width = image.rect.w * item->GetScale();
            startLineIfNeeded(width);
            LayoutGlyph& element = m_glyphs.emplace_back();
            element.image = image;
            // Images are positioned by their centre: pen.x 10 and width 20 give x 30 / 2 + 5 = 20,
            // and vertically the middle of the line plus the item's own offset.
            element.x = static_cast<float>(pen.x) + width / 2.0f;
            element.y = static_cast<float>(pen.y) + static_cast<float>(lineHeight) / 2.0f +
                        static_cast<float>(item->GetCenterOffsetY());
            element.scale = item->GetScale();
            element.tintable = item->IsTintable();
            element.color = pen.color.color;
            element.hasColor = pen.color.hasColor;
            element.line = pen.line;
            pen.x += Trunc(SnapToPixelGridScalar(width));
        }
    } else if (keyword == "indicator") {
        const InlineIndicatorFactory& factory = GetInlineIndicatorFactory();
        std::shared_ptr<IIndicator> indicator;
        if (factory) {
            // The requested size is 1.2 times the line height, truncated: a line height of 21 asks
            // for 25.
            indicator = factory(std::string(argument), static_cast<int>(Trunc(static_cast<float>(lineHeight) * 1.2f)));
        }
        if (indicator) {
            const float width = indicator->GetBounds().w;
            startLineIfNeeded(width);
            const fpVector2 position(static_cast<float>(pen.x) + width / 2.0f,
                                     static_cast<float>(pen.y) + static_cast<float>(lineHeight) / 2.0f);
            // This position is provisional; Align sets it again with the offsets added.
            indicator->SetPosition(position);
            LayoutGlyph& element = m_glyphs.emplace_back();
            element.indicator = std::move(indicator);
            element.x = position.x;
            element.y = position.y;
            element.color = pen.color.color;
            element.hasColor = pen.color.hasColor;
            element.line = pen.line;
            pen.x += Trunc(SnapToPixelGridScalar(width));
        }
    }
    // Kerning does not reach across a completed tag, not even a colour change. The early returns
    // above leave the previous code alone.
    pen.previous = -1;
    result.next = close + 1;
    return result;
}

// The count must not exceed the number of elements.
void FontLayout::RemoveLast(size_t count)
{
    m_glyphs.erase(m_glyphs.end() - static_cast<std::ptrdiff_t>(count), m_glyphs.end());
}

// The box width does not break the text here; the box serves only to align the finished line. Text
// that is not valid UTF-8 raises an exception before a layout is created, which the unchecked
// decoding below depends on.
FontLayoutPtr FontLayout::CreateLine(TextureHandler* textures, Font* font, std::string_view text, const fpRect& box,
                                     Anchor anchor)
{
    // Strict decoding: the UTF-8 library's own exception for a bad sequence.
    const char* invalid = utf8::find_invalid(text.data(), text.data() + text.size());
    if (invalid != text.data() + text.size()) {
        utf8::next(invalid, text.data() + text.size());
        throw utf8::invalid_utf8(static_cast<uint8_t>(*invalid));
    }

    FontLayoutPtr layout(new FontLayout(font, text));
    // The layout returned here has neither elements nor font data.
    if (IsFontsLoading()) {
        return layout;
    }
    layout->TakeFontData();
    const char* it = layout->m_text.data();
    const char* end = it + layout->m_text.size();
    // A code point yields at most one element, as a tag spans several characters, so the glyph
    // list does not need to grow in the loop.
    layout->m_glyphs.reserve(static_cast<size_t>(utf8::unchecked::distance(it, end)));

    Pen pen;
    while (it != end) {
        if (*it == '{') {
            it = layout->ParseTextMarkup(it, end, pen, false, box.w, textures).next;
            continue;
        }
        auto code = static_cast<int>(utf8::unchecked::next(it));
        layout->EmitGlyph(pen, code == 0xA0 ? 0x20 : code);
    }
    layout->Align(box, anchor, 0);
    return layout;
}

// Invalid UTF-8 does not raise an error here: the text simply ends before the first bad sequence.
FontLayoutPtr FontLayout::CreateLines(TextureHandler* textures, Font* font, std::string_view text, const fpRect& box,
                                      Anchor anchor, int alignMode)
{
    FontLayoutPtr layout(new FontLayout(font, text));
    layout->TakeFontData();
    const FontInternal& data = *layout->m_fontData;
    const char* it = layout->m_text.data();
    const char* end = utf8::find_invalid(it, it + layout->m_text.size());
    layout->m_glyphs.reserve(static_cast<size_t>(utf8::unchecked::distance(it, end)));

    const int64_t lineHeight = data.GetLineHeight();
    Pen pen;
    // Each pass lays out one line, alternating between tags and runs of plain text until a run
    // stops before its range is used up. A tag can also start a new line within a pass, changing
    // pen.y and pen.line itself.
    while (it != end) {
        const char* lineStart = it;
        pen.x = 0;
        bool lineHasGlyph = false;
        while (it != end) {
            if (*it == '{') {
                const MarkupResult markup = layout->ParseTextMarkup(it, end, pen, true, box.w, textures);
                lineHasGlyph = lineHasGlyph || markup.glyph;
                it = markup.next;
                continue;
            }
            // The plain text up to the next tag ('{' is never inside a
            // multi-byte sequence).
            const size_t before = layout->m_glyphs.size();
            const RunEnd runEnd = layout->AppendRun(pen, it, std::find(it, end, '{'), box.w);
            lineHasGlyph = lineHasGlyph || layout->m_glyphs.size() != before;
            if (runEnd != RunEnd::RangeEnd) {
                break;
            }
        }
        // Checked after the line is laid out, so elements already placed stay. With line height 20
        // and box height 50 the test holds off at 20 and 40 and stops the loop at 60.
        if (static_cast<float>(pen.y + lineHeight) > box.h) {
            break;
        }
        // A line that took nothing leaves every following line empty as well.
        if (it == lineStart) {
            break;
        }
        pen.y += lineHeight;
        pen.previous = -1;
        // pen.y moves for blank lines too, but they get no line number, so they leave a vertical
        // gap without forming a group for Align.
        if (lineHasGlyph) {
            ++pen.line;
        }
    }
    layout->Align(box, anchor, alignMode);
    return layout;
}

// Joins the boxes of the elements in [first, last). Without offsets the result is in layout
// coordinates, which Align needs so that an earlier alignment does not feed into the next.
fpRect FontLayout::ComputeBounds(size_t first, size_t last, bool withOffsets) const
{
    // Glyph elements exist only with font data.
    const float lineHeight = m_fontData ? static_cast<float>(m_fontData->GetLineHeight()) : 0.0f;
    bool any = false;
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    int previous = -1;
    int32_t previousLine = std::numeric_limits<int32_t>::min();
    for (size_t i = first; i < last; ++i) {
        const LayoutGlyph& element = m_glyphs[i];
        float l = 0.0f;
        float t = 0.0f;
        float r = 0.0f;
        float b = 0.0f;
        if (element.glyph) {
            const Glyph& glyph = *element.glyph;
            // Glyphs without ink, such as a typical space, do not widen the bounds.
            if (glyph.w <= 0.0f && glyph.h <= 0.0f) {
                continue;
            }
            if (element.line != previousLine) {
                previous = -1;
                previousLine = element.line;
            }
            const auto code = static_cast<int>(glyph.code);
            const float kerning = m_fontData->GetKerning(previous, code);
            previous = code;
            // Takes back the offset and kerning that EmitGlyph added, which leads to the pen
            // position: an element at 10 with xoff 1.5 and kerning -1.5 starts at 10.
            l = element.x - glyph.xoff - kerning;
            t = element.y - glyph.yoff;
            r = l + kerning + glyph.xoff + glyph.w;
            // The full line height is used rather than the glyph's own, so vertical alignment does
            // not depend on which letters the text contains.
            b = t + lineHeight;
        } else if (element.indicator) {
            const fpRect size = element.indicator->GetBounds();
            l = element.x;
            t = element.y - size.h / 2.0f;
            r = l + size.w;
            b = t + size.h;
        } else {
            const float w = element.image.rect.w * element.scale;
            const float h = element.image.rect.h * element.scale;
            l = element.x - w / 2.0f;
            t = element.y - h / 2.0f;
            r = l + w;
            b = t + h;
        }
        if (withOffsets) {
            l += element.offsetX;
            r += element.offsetX;
            t += element.offsetY;
            b += element.offsetY;
        }
        // The first box is taken as it is; joining it with the zero rectangle would wrongly
        // include the origin.
        if (!any) {
            left = l;
            top = t;
            right = r;
            bottom = b;
            any = true;
        } else {
            left = std::min(left, l);
            top = std::min(top, t);
            right = std::max(right, r);
            bottom = std::max(bottom, b);
        }
    }
    return any ? fpRect(left, top, right - left, bottom - top) : fpRect();
}

void FontLayout::Align(const fpRect& box, Anchor anchor, int alignMode)
{
    m_box = box;
    m_anchor = anchor;
    m_alignMode = alignMode;
    const size_t count = m_glyphs.size();

    if (alignMode == 0) {
        // Each line on its own, every line moved by the snap of the first.
        float snapShift = 0.0f;
        for (size_t first = 0; first < count;) {
            size_t last = first;
            // Elements of a line are adjacent, and the first one matches itself, so each group has
            // at least one element and the outer loop advances.
            while (last < count && m_glyphs[last].line == m_glyphs[first].line) {
                ++last;
            }
            const fpRect size = ComputeBounds(first, last, false);
            const float x = AlignInRect(box, anchor, fpVector2(size.w, size.h)).x;
            // Suppose snapping rounds to whole pixels: a first line at 10.4 goes to 10 and sets
            // the shift to -0.4, and a second at 20.3 is then snapped from 19.9 to 20.
            const float offset = SnapToPixelGridScalar(snapShift + x);
            if (first == 0) {
                snapShift = offset - x;
            }
            for (size_t i = first; i < last; ++i) {
                m_glyphs[i].offsetX = offset;
            }
            first = last;
        }
    } else if (alignMode == 1) {
        // The lines share one offset taken from the block's total width, so they keep their starts
        // relative to each other.
        const fpRect size = ComputeBounds(0, count, false);
        const float offset = SnapToPixelGridScalar(AlignInRect(box, anchor, fpVector2(size.w, size.h)).x);
        for (LayoutGlyph& element : m_glyphs) {
            element.offsetX = offset;
        }
    }

    // Vertically the whole text moves as one block in every mode.
    const fpRect size = ComputeBounds(0, count, false);
    const float offsetY = SnapToPixelGridScalar(AlignInRect(box, anchor, fpVector2(size.w, size.h)).y);
    for (LayoutGlyph& element : m_glyphs) {
        element.offsetY = offsetY;
        // An indicator keeps a position of its own, so it must be told whenever the offsets
        // change.
        if (element.indicator) {
            element.indicator->SetPosition(fpVector2(element.x + element.offsetX, element.y + offsetY));
        }
    }
    // Comes last because it reads the offsets just written.
    m_bounds = ComputeBounds(0, count, true);
}

// Lines are not broken again, so a box of another width moves the text but keeps its line breaks.
void FontLayout::Realign(const fpRect& box)
{
    Align(box, m_anchor, m_alignMode);
}

} // namespace zov
