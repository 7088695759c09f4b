// Markup and UTF-8 of any kind through every text-layout builder and the
// draw, with a small generated font and an indicator factory installed.
#include "Font.h"
#include "FontFile.h"
#include "FontInternal.h"
#include "FontLayout.h"
#include "IIndicator.h"
#include "NullTextureBatch.h"
#include "TextLayoutState.h"

#include <utf8.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// Compiled in a batch with the other targets: its names stay in here.
namespace TextMarkupFuzzTarget {

namespace {

// An indicator that draws nothing and ignores its position and colour. Its bounds stay at the
// origin, m_width wide and 10 high, wherever a layout puts it, so the width given at construction
// is what varies between indicators.
class BoxIndicator : public zov::IIndicator
{
public:
    explicit BoxIndicator(float width) : m_width(width) {}
    void Render(zov::ITextureBatch&) override {}
    zov::fpRect GetBounds() const override { return zov::fpRect(0, 0, m_width, 10); }
    void SetPosition(const zov::fpVector2&) override {}
    void SetColor(uint32_t) override {}

private:
    float m_width;
};

std::shared_ptr<zov::FontInternal> MakeFont()
{
    zov::FontFileData data;
    data.lineHeight = 14;
    data.defaultCode = '?';
    // Every code from 32 to 255 gets a glyph, which includes the default code '?' (63). Widths run
    // from 4 to 8 and x offsets from -1 to 1: 'A' is 65, so its width is 4, its offset 1 and its
    // advance 5. A space has no box but still advances by 1.
    for (uint32_t code = 32; code < 256; ++code) {
        zov::Glyph glyph;
        glyph.code = code;
        glyph.w = code == ' ' ? 0.0f : static_cast<float>(4 + code % 5);
        glyph.h = code == ' ' ? 0.0f : 10.0f;
        glyph.xoff = static_cast<float>(static_cast<int>(code % 3) - 1);
        glyph.yoff = 2.0f;
        glyph.advance = static_cast<int32_t>(glyph.w) + 1;
        data.glyphs.push_back(glyph);
    }
    data.kerning = {{zov::MakeKerningKey('A', 'V'), -2.0f}, {zov::MakeKerningKey('T', 'o'), -1.5f}};
    auto font = std::make_shared<zov::FontInternal>();
    font->Assign(std::move(data), zov::Texture());
    return font;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::shared_ptr<zov::FontInternal> internal = MakeFont();
    static zov::Font font(internal);
    if (size < 4) {
        return 0;
    }
    zov::SetFontsLoading(false);
    // An empty action gets no indicator, so layouts meet both a null result and a real one.
    // Otherwise the width follows the size and the name: 14 pixels and "menu" give 14 + 4 = 18.
    zov::SetInlineIndicatorFactory([](const std::string& action, int pixels) -> std::shared_ptr<zov::IIndicator> {
        if (action.empty()) {
            return nullptr;
        }
        return std::make_shared<BoxIndicator>(static_cast<float>(pixels % 40) + static_cast<float>(action.size()));
    });

    // Four bytes of settings, then the ellipsis up to the first NUL, then the text.
    const float width = static_cast<float>(data[0]) * 2.0f;
    const float height = static_cast<float>(data[1]);
    const auto anchor = static_cast<zov::Anchor>(data[2] % 9);
    const int alignMode = data[3] % 3;
    const std::string_view rest(reinterpret_cast<const char*>(data) + 4, size - 4);
    // Without a NUL the ellipsis is empty and all the rest is text. With one, the bytes "..", NUL,
    // "Hi" give the ellipsis ".." and the text "Hi"; later NULs stay in the text.
    const size_t split = rest.find('\0');
    const std::string ellipsisText(split == std::string_view::npos ? std::string_view() : rest.substr(0, split));
    const std::string_view text = split == std::string_view::npos ? rest : rest.substr(split + 1);
    const zov::fpRect box(10.0f, 20.0f, width, height);

    zov::NullTextureBatch batch(16383);
    // Only this call may throw on bad UTF-8. The builders below stand outside the try, so an
    // exception from them would escape and end the run.
    try {
        zov::FontLayout::CreateLine(nullptr, &font, text, box, anchor)->Draw(batch, 0x80FFFFFFu);
    } catch (const utf8::exception&) {
        // Documented: one-line layout decodes strictly.
    }
    zov::FontLayout::CreateLines(nullptr, &font, text, box, anchor, alignMode)->Draw(batch, 0xFFFFFFFFu);
    // CreateWrapped takes the ellipsis in and hands the remainder back through the same string, so
    // it works on a copy, which is refilled before CreateFitted.
    std::string ellipsis = ellipsisText;
    std::string error;
    zov::FontLayoutPtr wrapped =
        zov::FontLayout::CreateWrapped(nullptr, &font, text, box, anchor, alignMode, &ellipsis, &error);
    // Counts run from -1 to 5, so a negative count and zero are both tried.
    wrapped->SetVisibleCount(data[0] % 7 - 1);
    wrapped->Draw(batch, 0xFFFFFFFFu);
    // Width and height are swapped, so the finished layout is realigned to a box of another shape.
    wrapped->Realign(zov::fpRect(0, 0, height, width));
    if (ellipsis.size() > text.size()) {
        __builtin_trap(); // the remainder is part of the text
    }
    ellipsis = ellipsisText;
    zov::FontLayout::CreateFitted(data[1] % 6 - 1, nullptr, &font, text, box, 1.0f, 0.25f, anchor, alignMode, &ellipsis,
                                  &error)
        ->Draw(batch, 0xFFFFFFFFu, zov::Matrix4::Identity());
    font.MeasureText(text);
    zov::SetInlineIndicatorFactory({});
    return 0;
}

} // namespace TextMarkupFuzzTarget
