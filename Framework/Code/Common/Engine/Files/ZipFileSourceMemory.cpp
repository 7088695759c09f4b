/*
 * Serves a pack from a block already in memory; until Open publishes the length as m_size, Read
 * refuses everything but an empty read at offset 0.
 */
#include "ZipFileSourceMemory.h"

#include <cstring>
#include <utility>

namespace zov {

ZipFileSourceMemory::ZipFileSourceMemory(std::string label, SharedByteArray bytes, uint64_t size)
    : ZipFileSource(std::move(label)), m_bytes(std::move(bytes)), m_length(size)
{
}

bool ZipFileSourceMemory::Open()
{
    m_size = m_length;
    return true;
}

bool ZipFileSourceMemory::Read(uint64_t offset, void* destination, uint64_t length)
{
    // Subtracting avoids the wrap that offset + length could suffer.
    if (offset > m_size || length > m_size - offset) {
        return false;
    }
    if (length != 0) {
        std::memcpy(destination, m_bytes.get() + offset, length);
    }
    return true;
}

} // namespace zov
