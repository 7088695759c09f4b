// Reads arbitrary bytes as an atlas map and, line by line, as an atlas
// description. The readers never fail; every view they give must lie inside
// the text they were given.

#include "AtlasReader.h"
#include "StringHelpers.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// Compiled in a batch with the other targets: its names stay in here.
namespace AtlasReaderFuzzTarget {

namespace {

using namespace zov;

void ExpectInside(const_string_range part, const_string_range whole)
{
    if (part.size() != 0 && (part.data() < whole.data() || part.data() + part.size() > whole.data() + whole.size())) {
        __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exact-size copy, so a read past the end is caught.
    std::unique_ptr<char[]> copy(new char[size == 0 ? 1 : size]);
    for (size_t i = 0; i < size; ++i) {
        copy[i] = static_cast<char>(data[i]);
    }
    const const_string_range text(copy.get(), size);

    std::vector<AtlasMapEntry> entries;
    ParseAtlasMap(text, entries);
    for (const AtlasMapEntry& entry : entries) {
        ExpectInside(entry.name, text);
        ExpectInside(entry.atlas, text);
        if (!entry.name.empty() && entry.name[0] == ':') {
            __builtin_trap();
        }
    }

    for (const const_string_range line : SplitLines(text)) {
        const_string_range name;
        fpRect pixels;
        if (ParseAtlasRegion(line, name, pixels)) {
            ExpectInside(name, line);
        }
    }
    return 0;
}

} // namespace AtlasReaderFuzzTarget
