/*
 * Loads a bitmap font's page texture and tables and answers glyph and kerning look-ups by binary
 * search. Load reads the file and fetches the texture, Assign takes data already in memory, and
 * both end in TakeTables, which also picks the fallback glyph. The look-ups need the sorted order
 * that the incoming data must already have.
 */
#include "FontInternal.h"

#include "AssetHandler.h"
#include "FileHandler.h"
#include "FontFile.h"
#include "LogHandler.h"
#include "Paths.h"

#include <algorithm>
#include <sstream>
#include <utility>

namespace zov {

FontInternal::~FontInternal() = default;

void FontInternal::Load(const std::string& name, AssetHandler& handler)
{
    SetState(kLoading);
    ReadFnt(name + ".fnt", handler);
    SetState(kLoaded);
}

void FontInternal::ReadFnt(const std::string& path, AssetHandler& handler)
{
    SharedByteArray bytes;
    const uint32_t size = FileHandler::ReadFile(path, bytes, FileHandler::Bundle, true);
    FontFileData data = ReadFontFile(bytes.get(), size);
    if (data.reordered) {
        std::ostringstream message;
        message << "Font file " << path << ": tables out of order, sorted";
        LogMessage(0, static_cast<LogHandler::LevelType>(3), message, __FILE__, __LINE__, "", "Render");
    }
    // The page name is relative to the font file, so the font's own folder is put in front of it.
    m_page = handler.GetTexture(JoinPath(GetDirectory(path), data.pageName));
    TakeTables(data);
}

void FontInternal::Assign(FontFileData data, const Texture& page)
{
    m_page = page;
    TakeTables(data);
}

// Moves the tables out of data, so the caller must not use them afterwards. The default glyph is
// searched in m_glyphs and therefore has to follow the move.
void FontInternal::TakeTables(FontFileData& data)
{
    m_lineHeight = data.lineHeight;
    m_glyphs = std::move(data.glyphs);
    m_kerning = std::move(data.kerning);
    // The first glyph not below the default code; a default code above every
    // glyph (or no glyphs at all) gives a blank glyph that draws nothing.
    const auto found = std::lower_bound(m_glyphs.begin(), m_glyphs.end(), data.defaultCode,
                                        [](const Glyph& glyph, uint32_t code) { return glyph.code < code; });
    // With default code 63 and glyphs for 32 and 65 only, the glyph of 65 is chosen.
    m_defaultGlyph = found != m_glyphs.end() ? *found : Glyph{};
}

// The reference points into this object, to the table or to the default glyph, and is good only as
// long as the font lives.
const Glyph& FontInternal::FindGlyph(uint32_t code) const
{
    const auto found = std::lower_bound(m_glyphs.begin(), m_glyphs.end(), code,
                                        [](const Glyph& glyph, uint32_t value) { return glyph.code < value; });
    return found != m_glyphs.end() && found->code == code ? *found : m_defaultGlyph;
}

float FontInternal::GetKerning(int first, int second) const
{
    const uint32_t key = MakeKerningKey(first, second);
    // The lower bound is only the first key not below the wanted one, so equality must still be
    // checked.
    const auto found = std::lower_bound(m_kerning.begin(), m_kerning.end(), key,
                                        [](const KerningPair& pair, uint32_t value) { return pair.key < value; });
    return found != m_kerning.end() && found->key == key ? found->amount : 0.0f;
}

} // namespace zov
