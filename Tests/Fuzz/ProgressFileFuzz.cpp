// The progress file reader over arbitrary bytes: damaged input must end in
// InputArchive::CorruptData, never in a crash, a hang or a huge allocation; the
// entries of a file that reads must survive writing and reading again.
#include "InputArchive.h"
#include "ProgressFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

// Compiled in a batch with the other targets: its names stay in here.
namespace ProgressFileFuzzTarget {

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<zov::ProgressEntry> entries;
    try {
        entries = zov::DecodeProgressFile(data, size);
    } catch (const zov::InputArchive::CorruptData&) {
        return 0;
    }
    // Re-encoding what was read and reading it again gives the same entries.
    const std::vector<uint8_t> image = zov::EncodeProgressFile(entries);
    const std::vector<zov::ProgressEntry> again = zov::DecodeProgressFile(image.data(), image.size());
    if (again.size() != entries.size()) {
        std::abort();
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        if (again[i].name != entries[i].name || again[i].value != entries[i].value) {
            std::abort();
        }
    }
    return 0;
}

} // namespace ProgressFileFuzzTarget
