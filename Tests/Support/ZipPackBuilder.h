/*
 * Assembles zip archives in memory, byte by byte, so that a test can make any declared number
 * disagree with the bytes really stored. Entries are queued first; Build then walks them once,
 * growing two strings side by side: local headers with their data, and the central directory. The
 * directory goes after the last entry's data and the end record closes the pack. Build changes no
 * state, so entries can be altered and the pack built again. MakeZ is separate and makes a single
 * zlib stream behind a size prefix.
 */
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <zlib.h>

namespace zov::test {

// One file of a test pack, with knobs for the damage a test wants to show.
struct ZipPackEntry
{
    std::string name;
    std::string data;
    bool deflate = true;
    uint16_t versionNeeded = 20;
    uint16_t flags = 0;
    // An override here and in the next three fields replaces only the number written to both
    // headers; the stored bytes stay as they are.
    std::optional<uint16_t> method;            // default: 8 when deflate, else 0
    std::optional<uint32_t> crc;               // default: the data's CRC-32
    std::optional<uint32_t> compressedSize;    // default: the stored bytes' length
    std::optional<uint32_t> uncompressedSize;  // default: the data's length
    // Goes into the central directory only, as a local header does not record its own position.
    std::optional<uint32_t> localHeaderOffset; // default: where the header really is
    std::string localExtra;
    std::optional<uint16_t> localExtraLength; // default: localExtra's length
    std::string centralExtra;
    std::string comment;
};

// Writes small zip packs (and ".z" files) for tests, benchmarks and fuzz seeds.
// Header-only; the user links zlib. Entries keep their place, so a reference
// from Add stays good for tweaking while more are added.
struct ZipPackBuilder
{
    ZipPackEntry& Add(std::string name, std::string data, bool deflate = true)
    {
        ZipPackEntry entry;
        entry.name = std::move(name);
        entry.data = std::move(data);
        entry.deflate = deflate;
        entries.push_back(std::move(entry));
        return entries.back();
    }

    // Appending to a deque leaves references to its elements valid, whereas a vector would move
    // them when it grows.
    std::deque<ZipPackEntry> entries;
    std::string archiveComment;
    uint16_t diskNumber = 0;
    uint16_t directoryDisk = 0;
    std::optional<uint16_t> recordCount;
    // Changes only the offset the end record declares; the directory itself still follows the last
    // entry.
    std::optional<uint32_t> directoryOffset;

    std::string Build() const
    {
        std::string pack;
        std::string directory;
        for (const ZipPackEntry& entry : entries) {
            // The deflate flag alone decides the bytes, so setting method to 0 with deflate on
            // yields compressed data labelled as stored.
            const std::string stored = entry.deflate ? RawDeflate(entry.data) : entry.data;
            const uint16_t method = entry.method.value_or(entry.deflate ? 8 : 0);
            // The checksum covers the data before compression, as zip requires.
            const uint32_t crc = entry.crc.value_or(static_cast<uint32_t>(
                crc32(0, reinterpret_cast<const Bytef*>(entry.data.data()), static_cast<uInt>(entry.data.size()))));
            const uint32_t compressed = entry.compressedSize.value_or(static_cast<uint32_t>(stored.size()));
            const uint32_t uncompressed = entry.uncompressedSize.value_or(static_cast<uint32_t>(entry.data.size()));
            // Must be read before this entry's header is appended. After a first entry named "a"
            // with 5 stored bytes and no extra, the next offset is 30 + 1 + 5 = 36.
            const uint32_t headerOffset = entry.localHeaderOffset.value_or(static_cast<uint32_t>(pack.size()));

            Put32(pack, 0x04034b50);
            Put16(pack, entry.versionNeeded);
            Put16(pack, entry.flags);
            Put16(pack, method);
            Put32(pack, 0);
            Put32(pack, crc);
            Put32(pack, compressed);
            Put32(pack, uncompressed);
            Put16(pack, static_cast<uint16_t>(entry.name.size()));
            // Readers add this length to find the data, so declaring 4 with an empty localExtra
            // makes them start 4 bytes too far in.
            Put16(pack, entry.localExtraLength.value_or(static_cast<uint16_t>(entry.localExtra.size())));
            pack += entry.name;
            pack += entry.localExtra;
            pack += stored;

            Put32(directory, 0x02014b50);
            Put16(directory, 20);
            Put16(directory, entry.versionNeeded);
            Put16(directory, entry.flags);
            Put16(directory, method);
            Put32(directory, 0);
            Put32(directory, crc);
            Put32(directory, compressed);
            Put32(directory, uncompressed);
            Put16(directory, static_cast<uint16_t>(entry.name.size()));
            Put16(directory, static_cast<uint16_t>(entry.centralExtra.size()));
            Put16(directory, static_cast<uint16_t>(entry.comment.size()));
            Put16(directory, 0);
            Put16(directory, 0);
            Put32(directory, 0);
            Put32(directory, headerOffset);
            directory += entry.name;
            directory += entry.centralExtra;
            directory += entry.comment;
        }
        // Taken before the directory is appended, while the pack's size is still the directory's
        // start.
        const uint32_t offset = directoryOffset.value_or(static_cast<uint32_t>(pack.size()));
        pack += directory;
        Put32(pack, 0x06054b50);
        Put16(pack, diskNumber);
        Put16(pack, directoryDisk);
        const uint16_t count = recordCount.value_or(static_cast<uint16_t>(entries.size()));
        // Written twice: the entries on this disk, then the entries in the whole archive.
        Put16(pack, count);
        Put16(pack, count);
        Put32(pack, static_cast<uint32_t>(directory.size()));
        Put32(pack, offset);
        Put16(pack, static_cast<uint16_t>(archiveComment.size()));
        pack += archiveComment;
        return pack;
    }

    void WriteTo(const std::filesystem::path& path) const { WriteBytes(path, Build()); }

    // Raw deflate (no zlib header or trailer) at the best level.
    static std::string RawDeflate(const std::string& data)
    {
        z_stream stream{};
        // Negative window bits make zlib leave out its own header and trailer, which zip's method
        // 8 does not expect.
        if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
            throw std::runtime_error("deflateInit2");
        }
        // deflateBound gives the worst-case size, so a single deflate call with Z_FINISH can
        // complete the stream.
        std::string out(deflateBound(&stream, data.size()), '\0');
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
        stream.avail_in = static_cast<uInt>(data.size());
        stream.next_out = reinterpret_cast<Bytef*>(out.data());
        stream.avail_out = static_cast<uInt>(out.size());
        const int result = deflate(&stream, Z_FINISH);
        out.resize(stream.total_out);
        // Frees zlib's state before the result is checked, so the throw below does not leak it.
        deflateEnd(&stream);
        if (result != Z_STREAM_END) {
            throw std::runtime_error("deflate");
        }
        return out;
    }

    // ".z" data: the 4-byte little-endian size (or declaredSize) and a zlib stream.
    static std::string MakeZ(const std::string& data, std::optional<uint32_t> declaredSize = {})
    {
        // Goes in as the buffer's capacity and comes back from compress2 as the length really
        // used.
        uLongf length = compressBound(data.size());
        std::string stream(length, '\0');
        if (compress2(reinterpret_cast<Bytef*>(stream.data()), &length, reinterpret_cast<const Bytef*>(data.data()),
                      data.size(), Z_BEST_COMPRESSION) != Z_OK) {
            throw std::runtime_error("compress2");
        }
        stream.resize(length);
        std::string out;
        Put32(out, declaredSize.value_or(static_cast<uint32_t>(data.size())));
        return out + stream;
    }

    static void WriteBytes(const std::filesystem::path& path, const std::string& bytes)
    {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // A failed open also ends up here, since it leaves the stream in a failed state.
        if (!file) {
            throw std::runtime_error("cannot write " + path.string());
        }
    }

    static void Put16(std::string& out, uint16_t value)
    {
        out += static_cast<char>(value & 0xff);
        out += static_cast<char>(value >> 8);
    }

    static void Put32(std::string& out, uint32_t value)
    {
        // Lowest byte first on any host: 300 is 0x12C and is written as 2C 01 00 00.
        for (int shift = 0; shift < 32; shift += 8) {
            out += static_cast<char>((value >> shift) & 0xff);
        }
    }
};

} // namespace zov::test
