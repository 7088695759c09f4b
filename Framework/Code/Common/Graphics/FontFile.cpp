/*
 * Decodes a font file from memory into glyph and kerning tables that are fit for binary search.
 * Fields are read in file order through one reader whose failure state decides how much is kept.
 * After reading, metrics are bounded and tables out of order are sorted, so users of the result
 * need neither step.
 */
#include "FontFile.h"

#include "ByteBuffer.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace zov {
namespace {

// The finite test comes first because clamp would pass not-a-number through; 20000 becomes 16384.
float SaneMetric(float value)
{
    if (!std::isfinite(value)) {
        return 0.0f;
    }
    return std::clamp(value, -kMaxFontMetric, kMaxFontMetric);
}

void Sanitise(Glyph& glyph)
{
    glyph.x = SaneMetric(glyph.x);
    glyph.y = SaneMetric(glyph.y);
    glyph.w = SaneMetric(glyph.w);
    glyph.h = SaneMetric(glyph.h);
    glyph.xoff = SaneMetric(glyph.xoff);
    glyph.yoff = SaneMetric(glyph.yoff);
    const auto limit = static_cast<int32_t>(kMaxFontMetric);
    glyph.advance = std::clamp(glyph.advance, -limit, limit);
}

// Reads count records of T when the reader holds them all; otherwise fails the
// reader and leaves the table empty.
template <class T>
void ReadTable(ByteReader& reader, uint64_t count, std::vector<T>& table)
{
    // Dividing the remaining bytes avoids a large product and checks the count before any memory
    // is allocated. With 20 bytes left and 8-byte records, a count of 2 fits and 3 fails.
    if (reader.Failed() || count > reader.Remaining() / sizeof(T)) {
        reader.SetFailed(true);
        return;
    }
    table.resize(count);
    reader.ReadBytes(table.data(), count * sizeof(T));
}

} // namespace

FontFileData ReadFontFile(const uint8_t* bytes, size_t size)
{
    FontFileData data;
    // The reader shares the block without owning it.
    ByteReader reader(SharedByteArray(const_cast<uint8_t*>(bytes), [](uint8_t*) {}), size);

    uint32_t skipped = 0;
    uint16_t lineHeight = 0;
    reader.Read(skipped);
    reader.Read(lineHeight);
    reader.Read(data.defaultCode);
    ReadShortString(reader, data.pageName);
    // A name cut short by the end of the file would name some other texture, so it is dropped.
    if (reader.Failed()) {
        data.pageName.clear();
    }
    data.lineHeight = lineHeight;

    uint16_t glyphCount = 0;
    reader.Read(glyphCount);
    ReadTable(reader, glyphCount, data.glyphs);
    uint32_t kerningCount = 0;
    reader.Read(kerningCount);
    ReadTable(reader, kerningCount, data.kerning);
    // Taken after the last read so that a failure in any field or table counts.
    data.truncated = reader.Failed();

    for (Glyph& glyph : data.glyphs) {
        Sanitise(glyph);
    }
    for (KerningPair& pair : data.kerning) {
        pair.amount = SaneMetric(pair.amount);
    }

    const auto byCode = [](const Glyph& a, const Glyph& b) { return a.code < b.code; };
    const auto byKey = [](const KerningPair& a, const KerningPair& b) { return a.key < b.key; };
    // Equal codes count as sorted, so duplicates alone do not set reordered.
    if (!std::is_sorted(data.glyphs.begin(), data.glyphs.end(), byCode)) {
        std::stable_sort(data.glyphs.begin(), data.glyphs.end(), byCode);
        data.reordered = true;
    }
    if (!std::is_sorted(data.kerning.begin(), data.kerning.end(), byKey)) {
        std::stable_sort(data.kerning.begin(), data.kerning.end(), byKey);
        data.reordered = true;
    }
    return data;
}

} // namespace zov
