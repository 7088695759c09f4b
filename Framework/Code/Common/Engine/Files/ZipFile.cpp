/*
 * Opens a pack by working back from its last 22 bytes to the directory, turns each directory
 * record into a ZipEntry, and later reads the bytes an entry describes. Open comes first, since
 * reads go through the source it stores and accept only entries that point back to this ZipFile. A
 * read settles where the data starts, fetches it, inflates it if needed and compares the CRC.
 * After Open, what still changes is the offset cached inside each entry, under the mutex.
 */
#include "ZipFile.h"

#include "Crc32.h"
#include "DeflateCodec.h"
#include "LittleEndian.h"
#include "ZipFileSource.h"

#include <utility>

namespace zov {

namespace {

constexpr uint32_t kEndRecordSignature = 0x06054b50;
constexpr uint32_t kDirectoryRecordSignature = 0x02014b50;
constexpr uint64_t kEndRecordSize = 22;
constexpr uint64_t kDirectoryRecordSize = 46;
constexpr uint64_t kLocalHeaderSize = 30;
constexpr uint16_t kMaxVersionNeeded = 20;
constexpr uint16_t kFlagEncrypted = 0x0001;
constexpr uint16_t kMethodStored = 0;
constexpr uint16_t kMethodDeflated = 8;

// A stored entry is its own bytes; a deflated one cannot expand beyond
// deflate's limit. Anything else is damage, and trusting it would size a
// block from a lie.
bool SizesPlausible(const ZipEntry& entry)
{
    if (!entry.deflated) {
        return entry.compressedSize == entry.uncompressedSize;
    }
    // Widened to 64 bits so that the rounding term cannot overflow. The division rounds up: one
    // byte more than kMaxDeflateRatio needs at least 2 compressed bytes, and an empty result needs
    // none.
    const uint64_t uncompressed = entry.uncompressedSize;
    return (uncompressed + kMaxDeflateRatio - 1) / kMaxDeflateRatio <= entry.compressedSize;
}

} // namespace

bool ZipFile::Open(std::shared_ptr<ZipFileSource> source, std::vector<ZipEntry>& out)
{
    m_source = std::move(source);
    if (m_source == nullptr || !m_source->Open()) {
        return false;
    }
    const uint64_t size = m_source->GetSize();
    if (size < kEndRecordSize) {
        return false;
    }

    // The end record is looked for only in the last 22 bytes, so a pack with
    // an archive comment is refused.
    const uint64_t directoryEnd = size - kEndRecordSize;
    uint8_t end[kEndRecordSize];
    if (!m_source->Read(directoryEnd, end, kEndRecordSize) || ReadU32(end) != kEndRecordSignature ||
        ReadU16(end + 4) != 0 || ReadU16(end + 6) > 1) {
        return false;
    }
    const uint16_t count = ReadU16(end + 8);
    uint64_t offset = ReadU32(end + 16);
    // Every record needs its fixed part between the directory's start and the end record.
    if (count != 0 && (offset > directoryEnd || (directoryEnd - offset) / kDirectoryRecordSize < count)) {
        return false;
    }
    std::vector<ZipEntry> entries;
    // The count is already bounded by the room for records: 100 bytes hold at most 2 of 46 bytes,
    // so a count of 3 never gets here.
    entries.reserve(count);

    for (uint16_t i = 0; i < count; ++i) {
        uint8_t record[kDirectoryRecordSize];
        if (offset > directoryEnd || directoryEnd - offset < kDirectoryRecordSize ||
            !m_source->Read(offset, record, kDirectoryRecordSize)) {
            return false;
        }
        const uint16_t flags = ReadU16(record + 8);
        const uint16_t method = ReadU16(record + 10);
        if (ReadU32(record) != kDirectoryRecordSignature || ReadU16(record + 6) > kMaxVersionNeeded ||
            (flags & kFlagEncrypted) != 0 || (method != kMethodStored && method != kMethodDeflated)) {
            return false;
        }
        const uint64_t nameLength = ReadU16(record + 28);
        // Name, extra field and comment follow the fixed part, so lengths of 9, 4 and 0 make a
        // record of 46 + 13 = 59 bytes, and the next one begins right after it.
        const uint64_t recordLength = kDirectoryRecordSize + nameLength + ReadU16(record + 30) + ReadU16(record + 32);
        if (directoryEnd - offset < recordLength) {
            return false;
        }

        ZipEntry entry;
        entry.name.resize(nameLength);
        if (nameLength != 0 && !m_source->Read(offset + kDirectoryRecordSize, entry.name.data(), nameLength)) {
            return false;
        }
        entry.owner = this;
        entry.crc32 = ReadU32(record + 16);
        entry.compressedSize = ReadU32(record + 20);
        entry.uncompressedSize = ReadU32(record + 24);
        entry.localHeaderOffset = ReadU32(record + 42);
        entry.deflated = method == kMethodDeflated;
        // Widened before adding, as an offset near the 32-bit limit would wrap. The local name and
        // extra lengths are not read yet, so this is a minimum that GetDataOffset tightens.
        const uint64_t headerEnd = uint64_t{entry.localHeaderOffset} + kLocalHeaderSize;
        if (!SizesPlausible(entry) || headerEnd > size || size - headerEnd < entry.compressedSize) {
            return false;
        }
        entries.push_back(std::move(entry));
        offset += recordLength;
    }
    out = std::move(entries);
    return true;
}

// The local header carries its own name and extra lengths, so the start of the data is known only
// after reading it: a header at 1000 with lengths 9 and 4 puts the data at 1043. A failure leaves
// dataOffset at -1, and the next call tries again.
bool ZipFile::GetDataOffset(const ZipEntry& entry, uint64_t& offset)
{
    const std::lock_guard<std::mutex> lock(m_offsetMutex);
    if (entry.dataOffset < 0) {
        uint8_t header[kLocalHeaderSize];
        if (!m_source->Read(entry.localHeaderOffset, header, kLocalHeaderSize)) {
            return false;
        }
        const uint64_t dataOffset =
            uint64_t{entry.localHeaderOffset} + kLocalHeaderSize + ReadU16(header + 26) + ReadU16(header + 28);
        const uint64_t size = m_source->GetSize();
        if (dataOffset > size || size - dataOffset < entry.compressedSize) {
            return false;
        }
        entry.dataOffset = static_cast<int64_t>(dataOffset);
    }
    offset = static_cast<uint64_t>(entry.dataOffset);
    return true;
}

// The offset itself is dropped here; what stays is the value cached in the entry, which spares
// later reads the header.
bool ZipFile::ResolveDataOffset(const ZipEntry& entry)
{
    uint64_t offset = 0;
    return entry.owner == this && m_source != nullptr && GetDataOffset(entry, offset);
}

bool ZipFile::ReadEntry(const ZipEntry& entry, SharedByteArray& out)
{
    uint64_t offset = 0;
    // The sizes are tested again before any block is sized from them, because the entry's fields
    // are public and the caller holds it.
    if (entry.owner != this || m_source == nullptr || !SizesPlausible(entry) || !GetDataOffset(entry, offset)) {
        return false;
    }
    SharedByteArray packed;
    if (!m_source->ReadShared(offset, packed, entry.compressedSize)) {
        return false;
    }
    if (entry.deflated) {
        out = SharedByteArray(new uint8_t[entry.uncompressedSize]);
        if (!InflateRaw(out.get(), entry.uncompressedSize, packed.get(), entry.compressedSize)) {
            return false;
        }
    } else {
        // SizesPlausible has shown both sizes equal for a stored entry, so the CRC below stays
        // within this block.
        out = std::move(packed);
    }
    return Crc32(out.get(), entry.uncompressedSize) == entry.crc32;
}

bool ZipFile::ReadEntryInto(const ZipEntry& entry, uint8_t* destination)
{
    uint64_t offset = 0;
    if (entry.owner != this || m_source == nullptr || !SizesPlausible(entry) || !GetDataOffset(entry, offset)) {
        return false;
    }
    // Only a deflated entry needs a block in between. A stored one is read straight into
    // destination, so a failed read or CRC can leave that block overwritten.
    if (entry.deflated) {
        SharedByteArray packed;
        if (!m_source->ReadShared(offset, packed, entry.compressedSize) ||
            !InflateRaw(destination, entry.uncompressedSize, packed.get(), entry.compressedSize)) {
            return false;
        }
    } else if (!m_source->Read(offset, destination, entry.compressedSize)) {
        return false;
    }
    return Crc32(destination, entry.uncompressedSize) == entry.crc32;
}

} // namespace zov
