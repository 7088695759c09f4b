// Reads Variants from arbitrary bytes until the data runs out or the input is
// reported corrupt. Every Variant that reads must write and read back to the
// same value.

#include "FuzzInput.h"
#include "ArchiveIO.h"
#include "Variant.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

// Compiled in a batch with the other targets: its names stay in here.
namespace VariantReadFuzzTarget {

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace zov;
    SharedByteArray bytes = fuzz::CopyInput(data, size);
    InputArchive in(bytes, size);
    try {
        while (in.Remaining() != 0) {
            Variant value;
            value.Read(in);

            OutputArchive out(16);
            value.Write(out);
            ByteBuffer& buffer = out.GetBuffer();
            InputArchive again(buffer.MakeShared().GetShared(), buffer.Size());
            Variant copy;
            copy.Read(again);
            if (copy.HasValue() != value.HasValue() || copy.ToString() != value.ToString() || again.Remaining() != 0) {
                std::abort();
            }
        }
    } catch (const InputArchive::CorruptData&) {
        // Damaged input is reported, never crashes.
    }
    return 0;
}

} // namespace VariantReadFuzzTarget
