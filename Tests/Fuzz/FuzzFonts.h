#pragma once

#include "Font.h"
#include "FontFile.h"
#include "FontInternal.h"

#include <cstdint>
#include <memory>

namespace zov::fuzz {

// A font of the printable ASCII glyphs (line height 14, '?' for the rest) of
// uneven widths, with no texture: enough to lay text out and draw it into a
// null batch.
inline std::shared_ptr<FontInternal> MakeAsciiFuzzFont()
{
    FontFileData data;
    data.lineHeight = 14;
    data.defaultCode = '?';
    for (uint32_t code = 32; code < 128; ++code) {
        Glyph glyph;
        glyph.code = code;
        glyph.w = code == ' ' ? 0.0f : static_cast<float>(4 + code % 5);
        glyph.h = code == ' ' ? 0.0f : 10.0f;
        glyph.advance = static_cast<int32_t>(glyph.w) + 1;
        data.glyphs.push_back(glyph);
    }
    auto font = std::make_shared<FontInternal>();
    font->Assign(std::move(data), Texture());
    return font;
}

// The font of MakeAsciiFuzzFont, made once for the run.
inline Font& GetAsciiFuzzFont()
{
    static const std::shared_ptr<FontInternal> internal = MakeAsciiFuzzFont();
    static Font font(internal);
    return font;
}

} // namespace zov::fuzz
