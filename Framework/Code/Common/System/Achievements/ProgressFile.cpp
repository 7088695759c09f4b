/*
 * Turns progress entries into bytes and back. Encoding writes the entry list, puts a version and a
 * checksum before it and scrambles the whole; decoding undoes this in reverse and checks both
 * before it reads an entry. The entry list functions also serve the counters inside a save, where
 * this code adds neither checksum nor scrambling.
 */
#include "ProgressFile.h"

#include "ArchiveIO.h"
#include "Crc32.h"
#include "InputArchive.h"
#include "OutputArchive.h"
#include "Random.h"

#include <cstring>
#include <memory>

namespace zov {

namespace {

// The scrambling only keeps casual editors away; the words are arbitrary but
// fixed for ever, or every existing progress file becomes unreadable.
constexpr uint32_t kScrambleSeedZ = 0x5EC7A11Du;
constexpr uint32_t kScrambleSeedW = 0x0B57AC1Eu;

constexpr uint8_t kProgressVersion = 1;
// Smallest entry: an empty name (one length byte) and its value.
constexpr uint64_t kSmallestEntryBytes = 1 + 4;

} // namespace

void ScrambleProgressBytes(uint8_t* bytes, uint64_t length)
{
    // A new generator for each call makes byte i meet the same mask on writing and on reading.
    Random random(kScrambleSeedZ, kScrambleSeedW);
    for (uint64_t i = 0; i < length; ++i) {
        bytes[i] ^= static_cast<uint8_t>(random.NextUInt() & 0xFFu);
    }
}

std::vector<uint8_t> EncodeProgressFile(const std::vector<ProgressEntry>& entries)
{
    OutputArchive body(1000);
    WriteProgressEntries(body, entries);
    const ByteBuffer& bodyBytes = body.GetBuffer();
    const uint32_t checksum = Crc32(bodyBytes.Data(), bodyBytes.Size());

    // One entry named "ab" gives a body of 4 + 1 + 2 + 4 = 11 bytes and an image of 16.
    std::vector<uint8_t> image(1 + sizeof(checksum) + bodyBytes.Size());
    image[0] = kProgressVersion;
    std::memcpy(image.data() + 1, &checksum, sizeof(checksum));
    if (bodyBytes.Size() != 0) {
        std::memcpy(image.data() + 1 + sizeof(checksum), bodyBytes.Data(), bodyBytes.Size());
    }
    ScrambleProgressBytes(image.data(), image.size());
    return image;
}

std::vector<ProgressEntry> DecodeProgressFile(const uint8_t* bytes, uint64_t length)
{
    // Works on a copy, since LoadProgress still needs the scrambled bytes to keep a damaged file
    // aside.
    SharedByteArray plain(new uint8_t[length == 0 ? 1 : length]);
    if (length != 0) {
        std::memcpy(plain.get(), bytes, length);
    }
    ScrambleProgressBytes(plain.get(), length);

    InputArchive archive(plain, length);
    ArchiveReadVersion(archive, kProgressVersion);
    uint32_t checksum = 0;
    ArchiveReadU32(archive, checksum);
    const ByteReader& reader = archive.GetReader();
    // The reader now stands just after the checksum field, so what remains is exactly what the
    // checksum covers.
    ArchiveCheck(archive, Crc32(reader.Data() + reader.Pos(), reader.Remaining()) == checksum, "Invalid checksum");
    return ReadProgressEntries(archive);
}

void WriteProgressEntries(OutputArchive& archive, const std::vector<ProgressEntry>& entries)
{
    ArchiveWriteU32(archive, static_cast<uint32_t>(entries.size()));
    for (const ProgressEntry& entry : entries) {
        ArchiveWriteString(archive, entry.name);
        ArchiveWriteU32(archive, static_cast<uint32_t>(entry.value));
    }
}

std::vector<ProgressEntry> ReadProgressEntries(InputArchive& archive)
{
    uint32_t count = 0;
    ArchiveReadU32(archive, count);
    // A count the bytes left cannot hold fails before anything is sized for it.
    ArchiveCheck(archive, count <= archive.Remaining() / kSmallestEntryBytes, "Unexpected end of stream");
    std::vector<ProgressEntry> entries;
    entries.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        ProgressEntry entry;
        ArchiveReadStdString(archive, entry.name);
        uint32_t value = 0;
        ArchiveReadU32(archive, value);
        // Reverses the cast made on writing, so negative values survive: -1 is stored as
        // 0xFFFFFFFF.
        entry.value = static_cast<int32_t>(value);
        entries.push_back(std::move(entry));
    }
    return entries;
}

} // namespace zov
