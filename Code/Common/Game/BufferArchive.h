#pragma once

#include "ByteBuffer.h"

#include <cstdint>
#include <memory>

namespace zov {

class InputArchive;

// An archive reading the first length bytes of bytes from the start, sharing
// the array. bytes must hold at least length bytes.
std::shared_ptr<InputArchive> MakeBufferArchive(SharedByteArray bytes, uint64_t length);

} // namespace zov
