// Reads arbitrary bytes as a language table. Nothing here may fail: every
// text is a table, most of its lines just are no entries.

#include "LocalizationTableReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

// Compiled in a batch with the other targets: its names stay in here.
namespace LocalizationTableFuzzTarget {

namespace {

void Require(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

// Replacing escapes left to right never leaves a backslash-n pair behind.
void RequireNoEscapes(const std::string& field)
{
    Require(field.find("\\n") == std::string::npos);
    Require(field.find('\t') == std::string::npos);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    uint32_t entries = 0;
    const uint32_t lines = zov::ReadLocalizationTable(bytes, [&](std::string& key, std::string& text) {
        RequireNoEscapes(key);
        RequireNoEscapes(text);
        ++entries;
    });
    Require(entries <= lines);
    Require((lines == 0) == (bytes.find_first_not_of("\r\n") == std::string_view::npos));
    return 0;
}

} // namespace LocalizationTableFuzzTarget
