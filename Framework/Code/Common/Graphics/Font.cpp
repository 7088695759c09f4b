/*
 * Forwards font queries to font data that can be replaced while the handle stays the same. Each
 * call turns the weak reference into a shared pointer, failing if the data is gone, and asks that
 * data. MeasureText takes the pointer once and walks the text with it.
 */
#include "Font.h"

#include "Assert.h"
#include "FontInternal.h"

#include <utf8.h>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace zov {

Font::Font(const std::shared_ptr<FontInternal>& internal) : m_internal(std::weak_ptr<FontInternal>(internal)) {}

Font::~Font() = default;

std::shared_ptr<const FontInternal> Font::GetInternal() const
{
    // The atomic load copies the weak reference, and lock then either takes shared ownership or
    // gives null, so the data cannot vanish between the check and its use.
    std::shared_ptr<const FontInternal> internal = m_internal.load().lock();
    ASSERT_RELEASE(internal, "Font used after its font data was released");
    return internal;
}

void Font::SetInternal(const std::shared_ptr<FontInternal>& internal)
{
    m_internal.store(std::weak_ptr<FontInternal>(internal));
}

// The pointer taken here ends with the statement, so the returned reference relies on another
// holder of the data.
const Glyph& Font::FindGlyph(int code) const
{
    return GetInternal()->FindGlyph(static_cast<uint32_t>(code));
}

float Font::GetKerning(int first, int second) const
{
    return GetInternal()->GetKerning(first, second);
}

int Font::GetLineHeight() const
{
    return GetInternal()->GetLineHeight();
}

const Texture& Font::GetPageTexture() const
{
    return GetInternal()->GetPageTexture();
}

int Font::MeasureText(std::string_view text) const
{
    // One pointer for the whole loop keeps a concurrent swap from mixing the metrics of two fonts.
    const std::shared_ptr<const FontInternal> font = GetInternal();
    const char* it = text.data();
    const char* end = utf8::find_invalid(it, text.data() + text.size());
    // Glyph metrics are bounded by the font reader, so 64 bits cannot overflow.
    int64_t pen = 0;
    int64_t extent = 0;
    int previous = -1;
    while (it != end) {
        auto code = static_cast<int>(utf8::unchecked::next(it));
        if (code == 0xA0) {
            code = 0x20;
        }
        const Glyph& glyph = font->FindGlyph(static_cast<uint32_t>(code));
        const float kerning = font->GetKerning(previous, code);
        // With pen 10, width 8, xoff 1, kerning -2 and advance 7 the ink ends at 17 but the pen at
        // 15, so the result is 17.
        extent = std::max(extent, pen + static_cast<int64_t>(glyph.w + glyph.xoff + kerning));
        pen += static_cast<int64_t>(static_cast<float>(glyph.advance) + kerning);
        previous = code;
    }
    const int64_t width = std::max(extent, pen);
    return static_cast<int>(
        std::clamp<int64_t>(width, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace zov
