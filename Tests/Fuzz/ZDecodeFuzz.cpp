// Decodes arbitrary bytes as a ".z" file. A refusal is an expected result;
// anything the sanitizers see is a bug.

#include "DeflateCodec.h"

#include <cstddef>
#include <cstdint>

// Compiled in a batch with the other targets: its names stay in here.
namespace ZDecodeFuzzTarget {

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zov::SharedByteArray out;
    uint32_t decodedSize = 0;
    if (zov::DecodeZ(out, decodedSize, data, size) && decodedSize != 0) {
        // The block must really hold the size reported.
        volatile uint8_t last = out[decodedSize - 1];
        (void)last;
    }
    return 0;
}

} // namespace ZDecodeFuzzTarget
