// Drives the level-file reader and the patch-layer records over arbitrary bytes. The
// first byte picks the form: even, the rest is a .le document read in memory; odd, the
// rest is a stream of source-layer records. Bad input may only end in a data error
// (AssertReleaseError) or, for records, a run-time error. Every layer that reads must
// save, load and save again to the same bytes, and its grid must match its size.

#include "FuzzInput.h"
#include "ArchiveIO.h"
#include "Assert.h"
#include "LogHandler.h"
#include "Patchset.h"
#include "Xml.h"

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

// Compiled in a batch with the other targets: its names stay in here.
namespace PatchsetFuzzTarget {

namespace {

using namespace zov;

void Check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

bool SameBytes(const OutputArchive& a, const OutputArchive& b)
{
    return a.GetBuffer().Size() == b.GetBuffer().Size() &&
           std::memcmp(a.GetBuffer().Data(), b.GetBuffer().Data(), a.GetBuffer().Size()) == 0;
}

void CheckRoundTrip(const SourceLayer& source)
{
    OutputArchive first(256);
    source.Save(first);
    InputArchive in(first.GetBuffer().MakeShared().GetShared(), first.GetBuffer().Size());
    SourceLayer loaded;
    loaded.Load(in);
    OutputArchive second(256);
    loaded.Save(second);
    Check(in.Remaining() == 0 && SameBytes(first, second));
}

void ReadDocument(const uint8_t* data, size_t size)
{
    Xml::FileInputDocument document;
    std::unique_ptr<Patchset> patchset;
    try {
        ParseXmlData(document, fuzz::CopyInput(data, size), size);
        patchset = std::make_unique<Patchset>(document.GetRoot(), "Patchsets/fuzz.le");
    } catch (const AssertReleaseError&) {
        return;
    }
    for (const auto& [name, patch] : patchset->GetPatches()) {
        Check(patch.patchset == patchset.get() && patch.name == name);
        for (const std::shared_ptr<Patchset::Layer>& layer : patch.layers) {
            Check(layer->mapSize.x >= 0 && layer->mapSize.y >= 0);
            // Reads every cell: the sanitizer sees a grid smaller than its size.
            uint32_t sum = 0;
            for (int32_t y = 0; y < layer->mapSize.y && layer->tiles; ++y) {
                for (int32_t x = 0; x < layer->mapSize.x; ++x) {
                    sum += layer->GetTile(x, y);
                }
            }
            (void)sum;
            CheckRoundTrip(SourceLayer{layer, 0, iVector2(), RoomType_Filler});
        }
    }
}

void ReadRecords(const uint8_t* data, size_t size)
{
    InputArchive archive(fuzz::CopyInput(data, size), size);
    try {
        while (archive.Remaining() != 0) {
            SourceLayer source;
            source.Load(archive);
            Check(source.roomType >= 0 && source.roomType <= RoomType_Reserved);
            if (source.layer) {
                CheckRoundTrip(source);
            }
        }
    } catch (const std::runtime_error&) {
    }
}

} // namespace

// Malformed tile rows are logged; a log without its console sink keeps the run quiet.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    LogHandler::CreateInstance();
    LogHandler::GetInstance()->RemoveSink(1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    if ((data[0] & 1) == 0) {
        ReadDocument(data + 1, size - 1);
    } else {
        ReadRecords(data + 1, size - 1);
    }
    return 0;
}

} // namespace PatchsetFuzzTarget
