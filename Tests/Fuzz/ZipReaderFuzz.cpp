// Opens arbitrary bytes as a zip pack held in memory and reads every entry of
// a pack that opens. Refusals and failed reads are expected results; anything
// the sanitizers see is a bug.

#include "ZipFile.h"
#include "ZipFileSourceMemory.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

// Compiled in a batch with the other targets: its names stay in here.
namespace ZipReaderFuzzTarget {

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zov::SharedByteArray bytes(new uint8_t[size]);
    if (size != 0) {
        std::memcpy(bytes.get(), data, size);
    }
    zov::ZipFile pack;
    std::vector<zov::ZipEntry> entries;
    if (!pack.Open(std::make_shared<zov::ZipFileSourceMemory>("fuzz", bytes, size), entries)) {
        return 0;
    }
    for (const zov::ZipEntry& entry : entries) {
        zov::SharedByteArray out;
        if (pack.ReadEntry(entry, out)) {
            // Touch the last byte: the block must really hold the size read.
            volatile uint8_t last = entry.uncompressedSize != 0 ? out[entry.uncompressedSize - 1] : 0;
            (void)last;
        }
        std::vector<uint8_t> block(entry.uncompressedSize);
        pack.ReadEntryInto(entry, block.data());
    }
    return 0;
}

} // namespace ZipReaderFuzzTarget
