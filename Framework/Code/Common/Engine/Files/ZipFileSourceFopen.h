#pragma once

#include "ZipFileSource.h"

#include <cstdio>
#include <mutex>

namespace zov {

// A pack file on disk, opened once and kept open until the source is
// destroyed. One handle serves every thread: its mutex makes each
// seek-and-read pair atomic.
class ZipFileSourceFopen final : public ZipFileSource
{
public:
    // path: absolute path of the pack file.
    explicit ZipFileSourceFopen(std::string path);
    ~ZipFileSourceFopen() override;

    bool Open() override;
    bool Read(uint64_t offset, void* destination, uint64_t length) override;

private:
    std::FILE* m_file = nullptr; // guarded by m_mutex
    std::mutex m_mutex;
};

} // namespace zov
