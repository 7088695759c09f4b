#pragma once

#include "InputArchive.h"

#include <cstdint>

namespace zov {

// The "Invalid version" of ArchiveReadVersion: a record (or file) version above
// the highest this program reads. In a file whose checksum holds, that means a
// newer version of the program wrote it, not that it was damaged; the version
// read is kept to say so.
class ArchiveNewerVersion : public InputArchive::CorruptData
{
public:
    explicit ArchiveNewerVersion(uint64_t version);
    ~ArchiveNewerVersion() override;

    uint64_t GetVersion() const { return m_version; }

private:
    uint64_t m_version;
};

} // namespace zov
