#pragma once

#include "ZipFileSource.h"

namespace zov {

// A whole pack held in memory. The source shares the block; it must hold size
// bytes and must not change while the source lives.
class ZipFileSourceMemory final : public ZipFileSource
{
public:
    ZipFileSourceMemory(std::string label, SharedByteArray bytes, uint64_t size);

    bool Open() override;
    bool Read(uint64_t offset, void* destination, uint64_t length) override;

private:
    SharedByteArray m_bytes;
    uint64_t m_length;
};

} // namespace zov
