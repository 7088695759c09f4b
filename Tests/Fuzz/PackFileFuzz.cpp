// Writes arbitrary bytes as a ".brelk" pack into the bundle, lets the file
// handler mount it from the disk, and reads every file it finds. A pack that
// does not mount and entries that do not read are expected results; anything
// the sanitizers see is a bug.

#include "FileHandler.h"
#include "FuzzBundle.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Compiled in a batch with the other targets: its names stay in here.
namespace PackFileFuzzTarget {

namespace {

const zov::fuzz::FuzzBundle* g_bundle = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_bundle = &zov::fuzz::FuzzBundle::Open("PackFileFuzz", {{"Data/loose.txt", "loose"}});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    g_bundle->Write("Packs/p.brelk", data, size);
    zov::fuzz::FuzzBundle::Mount();
    std::vector<std::string> files;
    zov::FileHandler::FindFiles("", "*", files, false);
    for (const std::string& path : files) {
        zov::SharedByteArray bytes;
        const uint32_t count = zov::FileHandler::ReadFile(path, bytes);
        if (count != 0) {
            // Touch the last byte: the block must really hold the size read.
            volatile uint8_t last = bytes[count - 1];
            (void)last;
        }
    }
    return 0;
}

} // namespace PackFileFuzzTarget
