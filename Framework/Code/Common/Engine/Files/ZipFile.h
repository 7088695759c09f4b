#pragma once

#include "ByteBuffer.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace zov {

class ZipFile;
class ZipFileSource;

// One file of a pack, as read from the central directory. Copies live in the
// file index; owner must outlive them (the index keeps its packs alive).
struct ZipEntry
{
    std::string name;         // path inside the pack, "/"-separated
    ZipFile* owner = nullptr; // not owning; null while the path is in no pack
    uint32_t localHeaderOffset = 0;
    mutable int64_t dataOffset = -1; // -1 until the first read; guarded by owner's mutex
    uint32_t compressedSize = 0;
    uint32_t uncompressedSize = 0;
    uint32_t crc32 = 0;    // of the uncompressed bytes; every read checks it
    bool deflated = false; // method 8; false for method 0 (stored)
};

// One opened zip pack (stored and deflated entries, no encryption, no
// multi-disk or zip64 archives). Open checks every entry against the pack's
// size before anything is allocated, and a pack with one unusable entry is
// refused whole. Reads may come from any thread.
class ZipFile
{
public:
    ZipFile() = default;
    ZipFile(const ZipFile&) = delete;
    ZipFile& operator=(const ZipFile&) = delete;

    // Takes shared ownership of the source, opens it and reads the central
    // directory. On success out receives one entry per record, in directory
    // order, each owned by this pack; on failure out is left as it was.
    bool Open(std::shared_ptr<ZipFileSource> source, std::vector<ZipEntry>& out);

    // Finds where the entry's data starts (reading its local header once) and
    // checks that the data lies inside the pack.
    bool ResolveDataOffset(const ZipEntry& entry);

    // The entry's uncompressed bytes in a block of uncompressedSize bytes; a
    // stored entry hands out the very block that was read. False on a short
    // read, a damaged header or stream, a wrong length or a CRC mismatch (out
    // may then hold a block). entry must belong to this pack.
    bool ReadEntry(const ZipEntry& entry, SharedByteArray& out);
    // The same into the caller's block of at least uncompressedSize bytes.
    bool ReadEntryInto(const ZipEntry& entry, uint8_t* destination);

    const std::shared_ptr<ZipFileSource>& GetSource() const { return m_source; }

private:
    // The entry's resolved data offset, under the offset mutex.
    bool GetDataOffset(const ZipEntry& entry, uint64_t& offset);

    std::shared_ptr<ZipFileSource> m_source;
    std::mutex m_offsetMutex; // publishes the entries' cached data offsets
};

} // namespace zov
