#pragma once

#include "FontFile.h"
#include "FontInternal.h"
#include "FontLayout.h"
#include "Texture.h"

#include <cstdint>
#include <memory>
#include <string>

namespace zov::test {

// A generated bitmap font for the text tests. Header-only; the user links
// FrameworkGraphics.
//
// Line height 16; default code '?'. Glyphs for ' '..'~' and U+00E9; each glyph
// c other than the space is 5 + c % 4 wide and 10 high, offset by
// (c % 3 - 1, 3), and advances its width + 2; the space is blank and advances
// 4. Glyph i of the table sits in the page at (i % 16 * 10, i / 16 * 14).
// Kerning: AV and VA -2, To -1.5, ab +0.5, ff -0.5.
struct TestFont
{
    static constexpr int kLineHeight = 16;

    static Glyph MakeGlyph(uint32_t code, int index)
    {
        Glyph glyph;
        glyph.code = code;
        glyph.x = static_cast<float>(index % 16 * 10);
        glyph.y = static_cast<float>(index / 16 * 14);
        if (code == ' ') {
            glyph.advance = 4;
            return glyph;
        }
        glyph.w = static_cast<float>(5 + code % 4);
        glyph.h = 10.0f;
        glyph.xoff = static_cast<float>(static_cast<int>(code % 3) - 1);
        glyph.yoff = 3.0f;
        glyph.advance = static_cast<int32_t>(glyph.w) + 2;
        return glyph;
    }

    static FontFileData Data()
    {
        FontFileData data;
        data.lineHeight = kLineHeight;
        data.defaultCode = '?';
        data.pageName = "test_page";
        int index = 0;
        for (uint32_t code = ' '; code <= '~'; ++code) {
            data.glyphs.push_back(MakeGlyph(code, index++));
        }
        data.glyphs.push_back(MakeGlyph(0xE9, index));
        data.kerning = {
            {MakeKerningKey('A', 'V'), -2.0f}, {MakeKerningKey('T', 'o'), -1.5f}, {MakeKerningKey('V', 'A'), -2.0f},
            {MakeKerningKey('a', 'b'), 0.5f},  {MakeKerningKey('f', 'f'), -0.5f},
        };
        return data;
    }

    static std::shared_ptr<FontInternal> Make(const Texture& page = Texture(), FontFileData data = Data())
    {
        auto font = std::make_shared<FontInternal>();
        font->Assign(std::move(data), page);
        return font;
    }

    // The bytes of a font file holding data (the first four bytes zero).
    static std::string FileBytes(const FontFileData& data)
    {
        std::string out;
        const auto put = [&out](const void* value, size_t n) { out.append(static_cast<const char*>(value), n); };
        const uint32_t tag = 0;
        const auto lineHeight = static_cast<uint16_t>(data.lineHeight);
        const auto nameLength = static_cast<uint16_t>(data.pageName.size());
        const auto glyphCount = static_cast<uint16_t>(data.glyphs.size());
        const auto kerningCount = static_cast<uint32_t>(data.kerning.size());
        put(&tag, 4);
        put(&lineHeight, 2);
        put(&data.defaultCode, 4);
        put(&nameLength, 2);
        put(data.pageName.data(), nameLength);
        put(&glyphCount, 2);
        put(data.glyphs.data(), glyphCount * sizeof(Glyph));
        put(&kerningCount, 4);
        put(data.kerning.data(), kerningCount * sizeof(KerningPair));
        return out;
    }
};

// The glyph codes of a layout line by line, lines separated by '|', '#' for
// an image or indicator.
inline std::string LayoutLines(const FontLayout& layout)
{
    std::string text;
    int line = 0;
    for (const LayoutGlyph& element : layout.GetGlyphs()) {
        for (; line < element.line; ++line) {
            text += '|';
        }
        text += element.glyph ? static_cast<char>(element.glyph->code) : '#';
    }
    return text;
}

} // namespace zov::test
