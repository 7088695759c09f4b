/*
 * Reads the whole file into memory and passes it to DecodePngFromMemory; an empty read returns
 * false with both outputs untouched.
 */
#include "PngDecoder.h"

#include "FileHandler.h"

namespace zov {

bool DecodePng(const std::string& path, uint32_t flags, SharedByteArray& pixels, PngImageInfo& info)
{
    SharedByteArray bytes;
    const uint32_t size = FileHandler::ReadFile(path, bytes, FileHandler::Bundle, false);
    if (size == 0 || bytes == nullptr) {
        return false;
    }
    return DecodePngFromMemory(bytes.get(), size, flags, pixels, info);
}

} // namespace zov
