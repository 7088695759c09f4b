/*
 * Wraps a shared byte array in an InputArchive, handing over the reference.
 */
#include "BufferArchive.h"

#include "InputArchive.h"

#include <utility>

namespace zov {

std::shared_ptr<InputArchive> MakeBufferArchive(SharedByteArray bytes, uint64_t length)
{
    return std::make_shared<InputArchive>(std::move(bytes), length);
}

} // namespace zov
