/*
 * Wraps the save's records in a version and a CRC-32 and verifies both on the way back. Writing
 * goes Begin, then the records, then Seal, because the checksum covers bytes that exist only once
 * the last record is written. Every reading path goes through Open, which returns an archive
 * standing on the first record.
 */
#include "WorldSaveFile.h"

#include "ArchiveIO.h"
#include "ArchiveNewerVersion.h"
#include "Crc32.h"
#include "InputArchive.h"
#include "OutputArchive.h"
#include "PersistentHeader.h"
#include "SaveFileStore.h"

#include <cstring>

namespace zov {

void WorldSaveFile::Begin(OutputArchive& archive)
{
    // Version 1 takes a single varint byte, which puts the checksum at offset 1.
    ArchiveWriteVarint(archive, kVersion);
    const uint32_t placeholder = 0;
    archive.WriteBytes(&placeholder, sizeof(placeholder));
}

void WorldSaveFile::Seal(OutputArchive& archive)
{
    ByteBuffer& buffer = archive.GetBuffer();
    buffer.MakeShared();
    StoreChecksum(buffer.GetShared().get(), buffer.Size());
}

void WorldSaveFile::StoreChecksum(uint8_t* bytes, uint64_t size)
{
    if (size < kRecordsOffset) {
        return;
    }
    const uint32_t checksum = Crc32(bytes + kRecordsOffset, size - kRecordsOffset);
    // Lowest byte first: 0x11223344 is stored as 44 33 22 11.
    for (uint64_t i = 0; i < 4; ++i) {
        bytes[kChecksumOffset + i] = static_cast<uint8_t>(checksum >> (8 * i));
    }
}

std::shared_ptr<InputArchive> WorldSaveFile::Open(SharedByteArray bytes, uint64_t size)
{
    auto archive = std::make_shared<InputArchive>(std::move(bytes), size);
    uint64_t version = 0;
    ArchiveReadVarint(*archive, version);
    // Tested before the checksum, so a newer file is reported as newer and not as damaged.
    if (version >= 2) {
        throw ArchiveNewerVersion(version);
    }

    uint8_t stored[4];
    ArchiveReadBytes(*archive, stored, sizeof(stored));
    const ByteReader& reader = archive->GetReader();
    const uint32_t expected = static_cast<uint32_t>(stored[0]) | (static_cast<uint32_t>(stored[1]) << 8) |
                              (static_cast<uint32_t>(stored[2]) << 16) | (static_cast<uint32_t>(stored[3]) << 24);
    ArchiveCheck(*archive, Crc32(reader.Data() + reader.Pos(), reader.Remaining()) == expected, "Invalid checksum");

    // The ignored value lies inside the checksummed range, so it can be skipped only after the
    // check.
    if (version == 0) {
        uint8_t ignored[4];
        ArchiveReadBytes(*archive, ignored, sizeof(ignored));
    }
    return archive;
}

std::shared_ptr<InputArchive> WorldSaveFile::Read(const ISaveFileStore& store, const std::string& path)
{
    SharedByteArray bytes;
    const uint32_t size = store.Read(path, bytes);
    return Open(size != 0 ? std::move(bytes) : SharedByteArray(), size);
}

bool WorldSaveFile::HeaderReads(const SharedByteArray& bytes, uint64_t size)
{
    try {
        const std::shared_ptr<InputArchive> archive = Open(bytes, size);
        PersistentHeader header;
        header.Load(*archive);
        return true;
    } catch (const std::runtime_error&) {
        return false;
    }
}

std::shared_ptr<InputArchive> ReadWorldSave(const std::string& path)
{
    return WorldSaveFile::Read(UserSaveFileStore(), path);
}

} // namespace zov
