#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zov {

class InputArchive;
class OutputArchive;

// The records that hold progress counters outside the running program: the
// installation-wide progress file and the profile counters inside a save.
//
// Both share one entry list: a u32 count, then per entry the name (varint
// length and bytes, no NUL) and the value as a u32, little-endian.
//
// The progress file is a version byte (1), the CRC-32 of every byte after the
// checksum field, then the entry list; the whole image is scrambled with
// ScrambleProgressBytes. Readers throw InputArchive::CorruptData ("Invalid
// version", "Invalid checksum", "Unexpected end of stream", "String containing
// null", "Size invalid or out of range") and never return a partial list.

struct ProgressEntry
{
    std::string name;
    int32_t value = 0;
};

// The file's name in the user folder.
inline constexpr const char* kProgressFileName = "progress.dat";

// Combines every byte by exclusive or with the low byte of successive outputs
// of a generator seeded with fixed words; applying it twice restores the bytes.
void ScrambleProgressBytes(uint8_t* bytes, uint64_t length);

// The whole file image, scrambled, ready to write.
std::vector<uint8_t> EncodeProgressFile(const std::vector<ProgressEntry>& entries);
// The entries of a scrambled file image.
std::vector<ProgressEntry> DecodeProgressFile(const uint8_t* bytes, uint64_t length);

// The entry list alone, as stored inside the records above.
void WriteProgressEntries(OutputArchive& archive, const std::vector<ProgressEntry>& entries);
std::vector<ProgressEntry> ReadProgressEntries(InputArchive& archive);

} // namespace zov
