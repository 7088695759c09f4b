// The WAV reader over arbitrary bytes held in memory: opening, whole reads,
// looping reads into a fixed array and rewinding. A file that does not open
// is an expected result; anything the sanitizers see is a bug.
#include "FuzzInput.h"
#include "WavFile.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

// Compiled in a batch with the other targets: its names stay in here.
namespace WavReaderFuzzTarget {

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20)) {
        return 0;
    }
    zov::SharedByteArray bytes = zov::fuzz::CopyInput(data, size);
    zov::WavFile file;
    if (!file.OpenBytes("fuzz.wav", bytes, static_cast<uint32_t>(size))) {
        return 0;
    }
    // The declared size may be far beyond the file: read in bounded steps.
    zov::SharedByteArray chunk(new uint8_t[4096]);
    uint32_t total = 0;
    while (total < file.GetDataSize()) {
        const uint32_t got = file.Read(std::min<uint32_t>(4096, file.GetDataSize() - total), false, chunk);
        total += got;
        if (got == 0) {
            break;
        }
    }
    file.Rewind();
    file.Read(3000, true, chunk);
    file.Read(4096, true, chunk);
    return 0;
}

} // namespace WavReaderFuzzTarget
