/*
 * Breaks text into lines inside a box and, on top of that, tries several scales until the text
 * fits. CreateWrapped appends elements to the current line until a glyph would pass the right
 * edge, then removes the unfinished word, moves the read pointer back to its start and begins the
 * next line. Where the read pointer stops decides whether text was left over, and thus the
 * overflow flag and the ellipsis. Align runs last, once all elements are in place.
 */
#include "FontLayout.h"

#include "Assert.h"
#include "Font.h"
#include "FontInternal.h"
#include "IIndicator.h"
#include "LocalizationHandler.h"
#include "PhysicalTexture.h"

#include <utf8.h>

#include <limits>
#include <string>

namespace zov {
namespace {

bool WrapsAtSpaces()
{
    // Tools and tests lay out text without a language: they wrap at spaces.
    const LocalizationHandler* localization = LocalizationHandler::TryGet();
    return localization == nullptr || localization->BreaksAtSpaces();
}

std::string MissingCharacterMessage(int code, const Texture& page)
{
    std::string message = "Missing character " + std::to_string(code) + " in font: ";
    if (!page.texture) {
        return message + "missing font name";
    }
    return message + (page.name.empty() ? page.texture->GetName() : std::string(std::string_view(page.name)));
}

} // namespace

FontLayout::Character FontLayout::DecodeCharacter(const char* it) const
{
    Character character;
    character.next = it;
    // The unchecked decoder does not test its input, so the range must already be cut to valid
    // UTF-8, as CreateWrapped does with find_invalid.
    character.code = static_cast<int>(utf8::unchecked::next(character.next));
    if (character.code == '\n') {
        return character;
    }
    // A no-break space lays out as a space.
    character.code = character.code == 0xA0 ? 0x20 : character.code;
    // A character the font lacks still yields a glyph here; CreateWrapped notices by comparing the
    // codes.
    character.glyph = &m_fontData->FindGlyph(static_cast<uint32_t>(character.code));
    return character;
}

FontLayout::RunEnd FontLayout::AppendRun(Pen& pen, const char*& it, const char* end, float limit)
{
    while (it != end) {
        const Character character = DecodeCharacter(it);
        if (character.glyph == nullptr) {
            it = character.next;
            return RunEnd::LineBreak;
        }
        // On Full the read pointer stays at the glyph that did not fit. Ending exactly at the
        // limit still fits: with limit 100, pen 90 and xoff 0, a width of 10 passes and 11 does
        // not.
        if (static_cast<float>(pen.x) + character.glyph->w + character.glyph->xoff > limit) {
            return RunEnd::Full;
        }
        EmitGlyph(pen, character.code);
        it = character.next;
    }
    return RunEnd::RangeEnd;
}

float FontLayout::LastElementRight() const
{
    // Needs at least one element, which CreateWrapped checks before calling.
    const LayoutGlyph& element = m_glyphs.back();
    if (element.glyph) {
        return element.x + element.glyph->w;
    }
    if (element.indicator) {
        return element.x + element.indicator->GetBounds().w;
    }
    return element.x + element.image.rect.w * element.scale;
}

FontLayoutPtr FontLayout::CreateWrapped(TextureHandler* textures, Font* font, std::string_view text, const fpRect& box,
                                        Anchor anchor, int alignMode, std::string* ellipsis, std::string* error)
{
    FontLayoutPtr layout(new FontLayout(font, text));
    layout->TakeFontData();
    FontLayout& self = *layout;
    const FontInternal& data = *self.m_fontData;
    // Read from the layout's own copy: the caller's strings may change below.
    const char* begin = self.m_text.data();
    // Text from the first invalid byte on is dropped silently: it counts neither as overflow nor
    // as text that did not fit.
    const char* end = utf8::find_invalid(begin, begin + self.m_text.size());
    self.m_glyphs.reserve(static_cast<size_t>(utf8::unchecked::distance(begin, end)));

    const int64_t lineHeight = data.GetLineHeight();
    const float ellipsisWidth = ellipsis ? static_cast<float>(font->MeasureText(*ellipsis)) : 0.0f;
    const bool wrapsAtSpaces = WrapsAtSpaces();
    // True when no further line fits below this one. With line height 20 and box height 50, the
    // line at y 0 is not the last (40 <= 50) but the one at y 20 is (60 > 50).
    const auto isLastLine = [&](const Pen& pen) { return static_cast<float>(pen.y + 2 * lineHeight) > box.h; };

    Pen pen;
    const char* it = begin;
    while (it != end) {
        pen.x = 0;
        // The line is laid out all the same, so a box lower than one line still shows its first
        // line.
        if (static_cast<float>(pen.y + lineHeight) > box.h) {
            self.m_overflow = true;
        }
        bool lastLine = isLastLine(pen);
        // Spaces at a break do not indent the next line, while those that open the text are kept
        // because pen.line is still 0.
        if (pen.line > 0) {
            while (it != end && *it == ' ') {
                ++it;
            }
        }
        size_t lineStart = self.m_glyphs.size();
        bool lineHasGlyph = false;

        while (it != end) {
            const char* charStart = it;
            if (*it == '{') {
                const Pen saved = pen;
                const size_t before = self.m_glyphs.size();
                const MarkupResult markup = self.ParseTextMarkup(it, end, pen, true, box.w, textures);
                lineHasGlyph = lineHasGlyph || markup.glyph;
                if (markup.newLine) {
                    if (lastLine) {
                        // No line left for it: undo the tag and end here.
                        self.RemoveLast(self.m_glyphs.size() - before);
                        // The read pointer has not moved, so the tag itself belongs to the text
                        // that did not fit.
                        pen = saved;
                        break;
                    }
                    // The element already sits on the new line, so the state set up at the head of
                    // the outer loop is renewed here.
                    lastLine = isLastLine(pen);
                    lineStart = before;
                    lineHasGlyph = false;
                }
                it = markup.next;
                continue;
            }

            const Character character = self.DecodeCharacter(it);
            const char* next = character.next;
            const int code = character.code;
            if (character.glyph == nullptr) {
                it = next;
                break;
            }
            const Glyph& glyph = *character.glyph;
            if (error && glyph.code != static_cast<uint32_t>(code)) {
                *error = MissingCharacterMessage(code, data.GetPageTexture());
            }
            // The last line keeps room for the ellipsis before it is known to be needed: in a box
            // 200 wide with an ellipsis of 15, its glyphs must end by 185.
            const float reserve = lastLine ? ellipsisWidth : 0.0f;
            if (!(box.w < reserve + glyph.w + static_cast<float>(pen.x) + glyph.xoff)) {
                self.EmitGlyph(pen, code);
                lineHasGlyph = true;
                it = next;
                continue;
            }

            if (wrapsAtSpaces) {
                // Back over the line, one code point per element, to the last
                // space or tag end: the word moves to the next line.
                const size_t lineElements = self.m_glyphs.size() - lineStart;
                const char* walk = charStart;
                size_t steps = 0;
                char breakChar = 0;
                // Bounded by the elements of this line: a space found on an earlier line would
                // send reading back over text already laid out.
                while (steps < lineElements && walk != begin) {
                    utf8::unchecked::prior(walk);
                    ++steps;
                    if (*walk == ' ' || *walk == '}') {
                        breakChar = *walk;
                        break;
                    }
                }
                if (breakChar != 0) {
                    // When the last letter of "one two" does not fit, the walk takes 3 steps over
                    // w, t and the space; those 3 elements go and reading resumes at t. At a tag
                    // end one element fewer goes, so what the tag laid out stays.
                    self.RemoveLast(breakChar == ' ' ? steps : steps - 1);
                    it = walk + 1;
                    break;
                }
            }
            // Guarantees progress in a box narrower than a glyph. Otherwise the read pointer
            // stays, and the character opens the next line; this is how a word longer than a line
            // is split.
            if (charStart == begin || self.m_glyphs.size() == lineStart) {
                // Nothing to break at: the character goes on this line anyway.
                self.EmitGlyph(pen, code);
                lineHasGlyph = true;
                it = next;
            }
            break;
        }

        if (lastLine) {
            // A newline that ends the text has been consumed by now, so it does not count as
            // overflow.
            if (it != end) {
                self.m_overflow = true;
                if (!ellipsis && error) {
                    *error = "Could not display full string";
                }
            }
            break;
        }
        pen.y += lineHeight;
        pen.previous = -1;
        // A line without a glyph takes up height but does not advance the line index.
        if (lineHasGlyph) {
            ++pen.line;
        }
    }

    if (ellipsis) {
        if (it != end && !self.m_glyphs.empty()) {
            // RemoveLast does not move the pen back, so the pen is set again from the last element
            // that remains.
            pen.x = Trunc(self.LastElementRight());
            pen.previous = -1;
            const char* run = ellipsis->data();
            const char* runEnd = utf8::find_invalid(run, run + ellipsis->size());
            self.AppendRun(pen, run, runEnd, std::numeric_limits<float>::infinity());
            // Must follow AppendRun, which reads the ellipsis out of this same string.
            ellipsis->assign(it, end);
        } else {
            ellipsis->clear();
        }
    }

    self.Align(box, anchor, alignMode);
    return layout;
}

FontLayoutPtr FontLayout::CreateFitted(int steps, TextureHandler* textures, Font* font, std::string_view text,
                                       const fpRect& box, float firstScale, float lastScale, Anchor anchor,
                                       int alignMode, std::string* ellipsis, std::string* error)
{
    // Adding 1 to the largest int would overflow, so that value gets a single attempt at
    // firstScale, as a negative one does.
    const int attempts = steps < 0 || steps == std::numeric_limits<int>::max() ? 1 : steps + 1;
    const float divisor = static_cast<float>(steps <= 0 ? 1 : steps);
    FontLayoutPtr chosen;
    for (int i = 0; i < attempts; ++i) {
        if (ellipsis) {
            ellipsis->clear();
        }
        // CreateWrapped leaves error alone when nothing is wrong, so the message of a failed
        // attempt would outlast a later one that fits.
        if (error) {
            error->clear();
        }
        const float scale = firstScale + (lastScale - firstScale) * static_cast<float>(i) / divisor;
        // With scales 1 to 0.5 in 5 steps the attempts use 1, 0.9, 0.8, 0.7, 0.6 and 0.5. At 0.5 a
        // box 200 wide is laid out as 400, and Draw shrinks the result, so the scales must be
        // above zero.
        chosen = CreateWrapped(textures, font, text, fpRect(box.x, box.y, box.w / scale, box.h / scale), anchor,
                               alignMode, ellipsis, error);
        chosen->m_scale = scale;
        if (!chosen->m_overflow) {
            break;
        }
    }
    return chosen;
}

} // namespace zov
