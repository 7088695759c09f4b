// The Ogg Vorbis reader over arbitrary bytes held in memory: opening, decoding
// in chunks, looping reads into a fixed array and rewinding. A stream that
// does not open is an expected result; anything the sanitizers see is a bug.
#include "FuzzInput.h"
#include "OggFile.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

// Compiled in a batch with the other targets: its names stay in here.
namespace OggReaderFuzzTarget {

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 18)) {
        return 0;
    }
    zov::SharedByteArray bytes = zov::fuzz::CopyInput(data, size);
    zov::OggFile file;
    if (!file.OpenBytes("fuzz.ogg", bytes, static_cast<uint32_t>(size))) {
        return 0;
    }
    // A stream may claim far more audio than it holds; decode a bounded amount.
    constexpr uint32_t kChunk = 16384;
    constexpr uint32_t kLimit = 1u << 22;
    zov::SharedByteArray chunk(new uint8_t[kChunk]);
    uint32_t total = 0;
    while (total < std::min(file.GetDataSize(), kLimit)) {
        const uint32_t got = file.Read(kChunk, false, chunk);
        total += got;
        if (got < kChunk) {
            break;
        }
    }
    file.Rewind();
    file.Read(kChunk, true, chunk);
    return 0;
}

} // namespace OggReaderFuzzTarget
