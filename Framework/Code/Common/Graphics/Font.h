#pragma once

#include "FontRecords.h"

#include <atomic>
#include <memory>
#include <string_view>

namespace zov {

class FontInternal;
struct Texture;

// The handle through which everything uses a font. It refers to its font data
// (FontInternal) only weakly: the font set owns both and may point an
// existing Font at newly loaded data when the language changes, so holders
// keep their Font pointers across the swap.
//
// Every operation needs the font data to exist; a Font whose data has been
// released is dead, and calling it raises an AssertReleaseError.
//
// Threading: any thread may call the operations, and the font set may swap
// the data under them (the weak reference is exchanged atomically). References
// returned into the font data (glyphs, the page texture) stay valid while
// that data is held: by the font set until it swaps fonts on the main thread,
// or by whoever keeps GetInternal's pointer.
class Font
{
public:
    explicit Font(const std::shared_ptr<FontInternal>& internal);
    virtual ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const Glyph& FindGlyph(int code) const;
    float GetKerning(int first, int second) const;
    int GetLineHeight() const;
    const Texture& GetPageTexture() const;

    // Width in pixels of the text on one line: the greater of the pen's end
    // and the rightmost ink edge. Only the valid UTF-8 prefix counts; markup
    // is not interpreted; U+00A0 measures as a space.
    int MeasureText(std::string_view text) const;

    // The font data in use now, kept alive for as long as the caller holds it.
    std::shared_ptr<const FontInternal> GetInternal() const;
    // Points the handle at other font data (the font set's swap).
    void SetInternal(const std::shared_ptr<FontInternal>& internal);

private:
    std::atomic<std::weak_ptr<FontInternal>> m_internal;
};

} // namespace zov
