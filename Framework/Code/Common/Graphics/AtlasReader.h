#pragma once

#include "const_string_range.h"
#include "fpRect.h"

#include <vector>

// Readers of the atlas text files. They take text from outside and never
// fail: what cannot be read describes nothing. Results are views into the
// text given, valid as long as it.

namespace zov {

// One texture line of an atlas map: the texture name and the atlas that
// holds it.
struct AtlasMapEntry
{
    const_string_range name;
    const_string_range atlas;
};

// The texture lines of an atlas map (Atlases/atlases.map and its
// atlases_*.map siblings), in file order. Lines end at CR, LF, CR LF or
// LF CR; empty lines are skipped; ":name" makes name the current atlas
// (empty at the start of the text); any other line names a texture of the
// current atlas, by its text before the first " = " (all of it when there
// is none).
void ParseAtlasMap(const_string_range text, std::vector<AtlasMapEntry>& out);

// One line of an atlas description ("<atlas>.txt"): "name = x y w h", the
// region's rectangle in pixels of the atlas image. The name is the text
// before the first '=' less the one character before it; each number starts
// at the first non-blank after a blank that follows the previous one's
// start. False, leaving name and pixels alone, for a line without '=' or
// with fewer than four numbers after it.
bool ParseAtlasRegion(const_string_range line, const_string_range& name, fpRect& pixels);

} // namespace zov
