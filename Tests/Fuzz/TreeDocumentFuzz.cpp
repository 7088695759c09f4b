// Reads arbitrary bytes as a binary tree document and walks it with a mix of
// the walk operations the input itself chooses. Rejected input (a release
// assertion) is expected and caught here.

#include "Assert.h"
#include "TreeDocument.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

// Compiled in a batch with the other targets: its names stay in here.
namespace TreeDocumentFuzzTarget {

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
        return 0;
    }
    // An exact-size copy, so that reading past the input is caught.
    zov::SharedByteArray input(new uint8_t[size > 0 ? size : 1]);
    if (size > 0) {
        std::memcpy(input.get(), data, size);
    }
    try {
        zov::TreeDocument doc(input, static_cast<int32_t>(size));
        size_t step = 0;
        volatile size_t sink = 0;
        for (size_t guard = 0; guard < 4 * size + 8; ++guard) {
            const uint8_t op = data[step++ % size];
            zov::TreeNode* node = nullptr;
            switch (op % 7) {
            case 0:
                node = doc.Next();
                break;
            case 1:
                node = doc.SkipChildren();
                break;
            case 2:
                node = doc.SkipParent();
                break;
            case 3:
                sink = sink + static_cast<size_t>(doc.NextInt());
                node = doc.GetCurrent();
                break;
            case 4:
                sink = sink + (doc.NextBool() ? 1 : 0);
                node = doc.GetCurrent();
                break;
            case 5:
                sink = sink + static_cast<size_t>(doc.NextFloat() != 0.0f);
                node = doc.GetCurrent();
                break;
            default:
                sink = sink + std::strlen(doc.NextText());
                node = doc.GetCurrent();
                break;
            }
            if (!node) {
                break;
            }
            sink = sink + std::strlen(node->name) + std::strlen(node->value);
        }
    } catch (const zov::AssertReleaseError&) {
    }
    return 0;
}

} // namespace TreeDocumentFuzzTarget
