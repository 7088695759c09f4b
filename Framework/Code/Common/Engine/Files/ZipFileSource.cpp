/*
 * Holds the common base of the pack sources; its block read allocates first, then goes through the
 * virtual Read.
 */
#include "ZipFileSource.h"

#include <utility>

namespace zov {

ZipFileSource::ZipFileSource(std::string name) : m_name(std::move(name)) {}

ZipFileSource::~ZipFileSource() = default;

bool ZipFileSource::ReadShared(uint64_t offset, SharedByteArray& out, uint64_t length)
{
    out = SharedByteArray(new uint8_t[length]);
    return Read(offset, out.get(), length);
}

} // namespace zov
