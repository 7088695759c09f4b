// Drives the tileset's two readers over arbitrary bytes. The first byte picks the form:
// even, the rest is a tileset file; odd, the rest is a tileset record. Bad files may only
// end in a data error (AssertReleaseError), bad records only in a run-time error. A
// tileset that reads must save, load and save again to the same bytes.

#include "FuzzInput.h"
#include "ArchiveIO.h"
#include "Assert.h"
#include "Tileset.h"
#include "Xml.h"

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

// Compiled in a batch with the other targets: its names stay in here.
namespace TilesetFuzzTarget {

namespace {

using namespace zov;

void CheckRoundTrip(const Tileset& tileset)
{
    OutputArchive first(256);
    tileset.Save(first);
    InputArchive in(first.GetBuffer().MakeShared().GetShared(), first.GetBuffer().Size());
    Tileset loaded;
    loaded.Load(in);
    OutputArchive second(256);
    loaded.Save(second);
    if (in.Remaining() != 0 || first.GetBuffer().Size() != second.GetBuffer().Size() ||
        std::memcmp(first.GetBuffer().Data(), second.GetBuffer().Data(), first.GetBuffer().Size()) != 0) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    const bool record = (data[0] & 1) != 0;
    ++data;
    --size;
    Tileset tileset;
    if (record) {
        try {
            InputArchive archive(fuzz::CopyInput(data, size), size);
            tileset.Load(archive);
        } catch (const std::runtime_error&) {
            return 0;
        }
    } else {
        Xml::FileInputDocument document;
        try {
            ParseXmlData(document, fuzz::CopyInput(data, size), size);
            tileset.Read(document.GetRoot(), "Tilesets/fuzz.xml");
        } catch (const AssertReleaseError&) {
            return 0;
        }
    }
    CheckRoundTrip(tileset);
    return 0;
}

} // namespace TilesetFuzzTarget
