// The font-file reader over arbitrary bytes, then the font it gives through
// look-ups, measuring and wrapped layout, so that whatever metrics a file
// holds are also run through the text arithmetic.
#include "Font.h"
#include "FontFile.h"
#include "FontInternal.h"
#include "FontLayout.h"
#include "TextLayoutState.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// Compiled in a batch with the other targets: its names stay in here.
namespace FontFileFuzzTarget {

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zov::FontFileData file = zov::ReadFontFile(data, size);
    const bool glyphsSorted = std::is_sorted(file.glyphs.begin(), file.glyphs.end(),
                                             [](const zov::Glyph& a, const zov::Glyph& b) { return a.code < b.code; });
    const bool kerningSorted =
        std::is_sorted(file.kerning.begin(), file.kerning.end(),
                       [](const zov::KerningPair& a, const zov::KerningPair& b) { return a.key < b.key; });
    if (!glyphsSorted || !kerningSorted || file.glyphs.size() > size / sizeof(zov::Glyph) ||
        file.kerning.size() > size / sizeof(zov::KerningPair)) {
        __builtin_trap();
    }

    const uint32_t someCode = file.glyphs.empty() ? 'a' : file.glyphs[file.glyphs.size() / 2].code;
    auto internal = std::make_shared<zov::FontInternal>();
    internal->Assign(std::move(file), zov::Texture());
    for (const zov::Glyph& glyph : internal->GetGlyphs()) {
        if (internal->FindGlyph(glyph.code).code != glyph.code) {
            __builtin_trap();
        }
    }
    internal->FindGlyph(0xFFFFFFFFu);
    internal->GetKerning(-1, static_cast<int>(someCode));

    zov::SetFontsLoading(false);
    zov::Font font(internal);
    std::string text = "Wrap {color 1,0,0,1}these{color reset} words, AV To\n";
    text += static_cast<char>(someCode & 0x7F);
    font.MeasureText(text);
    std::string ellipsis = "...";
    std::string error;
    zov::FontLayout::CreateFitted(2, nullptr, &font, text, zov::fpRect(0, 0, 60, 40), 1.0f, 0.5f, zov::Anchor::Centre,
                                  0, &ellipsis, &error);
    zov::FontLayout::CreateLines(nullptr, &font, text, zov::fpRect(0, 0, 30, 1.0e9f), zov::Anchor::North, 1);
    return 0;
}

} // namespace FontFileFuzzTarget
