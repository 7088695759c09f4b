#pragma once

#include "Asset.h"
#include "FontRecords.h"
#include "Texture.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zov {

struct FontFileData;

// One loaded bitmap font: the page texture holding every glyph, the glyph
// table and the kerning table, read from Fonts/<name>.fnt. An asset of type
// "Font", named by the font file's path without ".fnt", so a font file is read
// once however many users it has.
//
// Invariants: the tables are sorted (glyphs by code, kerning by key) and never
// change once the font is shared, so any thread may read them without a lock.
// Users hold a Font (the handle), not this class.
class FontInternal : public Asset
{
public:
    FontInternal() = default;
    ~FontInternal() override;

    // Reads <name>.fnt through the file layer and fetches its page texture
    // from the handler. A missing file raises the file layer's error.
    void Load(const std::string& name, AssetHandler& handler) override;

    // Fills the font from data read elsewhere (fonts built in memory); only
    // before the font is shared.
    void Assign(FontFileData data, const Texture& page);

    // The glyph of exactly that code, else the default glyph.
    const Glyph& FindGlyph(uint32_t code) const;
    // The amount stored for the pair's key (16 bits of each code), else 0.
    float GetKerning(int first, int second) const;

    int32_t GetLineHeight() const { return m_lineHeight; }
    // Empty when the page texture was not found.
    const Texture& GetPageTexture() const { return m_page; }
    const Glyph& GetDefaultGlyph() const { return m_defaultGlyph; }
    const std::vector<Glyph>& GetGlyphs() const { return m_glyphs; }
    const std::vector<KerningPair>& GetKerningPairs() const { return m_kerning; }

private:
    void ReadFnt(const std::string& path, AssetHandler& handler);
    // Takes the tables and chooses the default glyph.
    void TakeTables(FontFileData& data);

    Texture m_page;
    int32_t m_lineHeight = 0;
    Glyph m_defaultGlyph;
    std::vector<Glyph> m_glyphs;
    std::vector<KerningPair> m_kerning;
};

} // namespace zov
