// The file index against the standard hash map for path lookups, and pack
// entry reads against zlib's own uncompress of the same content.

#include "DeflateCodec.h"
#include "FileDirectory.h"
#include "ZipFile.h"
#include "ZipFileSourceMemory.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using namespace zov;

// Times two pairs of operations, with all data prepared ahead of the measured loops. The lookup
// pair fills each container with the same 50,000 synthetic paths, then walks one shared shuffled
// list, so both sides see the same keys in the same order. The read pair inflates the same
// generated text, once through a hand-built zip held in memory and once by a direct zlib call. A
// pack that does not open, or a read that fails, ends its benchmark with an error instead of a
// time.
constexpr size_t kPathCount = 50'000;

// Paths shaped like a bundle's: a few levels of folders, a long shared prefix.
const std::vector<std::string>& Paths()
{
    static const std::vector<std::string> paths = [] {
        std::vector<std::string> made;
        made.reserve(kPathCount);
        for (size_t i = 0; i < kPathCount; ++i) {
            // The index in the file name keeps paths unique although folders repeat: i = 49999
            // gives Textures/Set12/Group203/tile_49999.png.
            made.push_back("Textures/Set" + std::to_string(i % 37) + "/Group" + std::to_string(i % 211) + "/tile_" +
                           std::to_string(i) + ".png");
        }
        return made;
    }();
    return paths;
}

// The same paths in a fixed shuffled order, so lookups do not follow insertion.
const std::vector<std::string>& Queries()
{
    // Holds a permutation of Paths(), so each query is present in the containers and misses are
    // not measured. The list is built on the first call, which therefore has to come before a
    // timed loop.
    static const std::vector<std::string> queries = [] {
        std::vector<std::string> shuffled = Paths();
        std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
        return shuffled;
    }();
    return queries;
}

void FileDirectoryFindFile(benchmark::State& state)
{
    FileDirectory directory;
    for (const std::string& path : Paths()) {
        directory.AddFile(path, "/disk/" + path, false);
    }
    const std::vector<std::string>& queries = Queries();
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(directory.FindFile(queries[next]));
        // Wraps with a comparison rather than a modulo, which keeps a division out of the timed
        // loop; index 49999 is followed by 0.
        next = next + 1 == queries.size() ? 0 : next + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(FileDirectoryFindFile);

void StdUnorderedMapFind(benchmark::State& state)
{
    std::unordered_map<std::string, FileEntry> map;
    for (const std::string& path : Paths()) {
        map[path].sourcePath = "/disk/" + path;
    }
    const std::vector<std::string>& queries = Queries();
    size_t next = 0;
    for (auto _ : state) {
        const auto found = map.find(queries[next]);
        // Turns the iterator into a pointer or null and hands it to the benchmark library, so the
        // compiler cannot drop the lookup as unused.
        benchmark::DoNotOptimize(found == map.end() ? nullptr : &found->second);
        next = next + 1 == queries.size() ? 0 : next + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(StdUnorderedMapFind);

// Text that compresses about as well as definition files do.
std::string Content()
{
    std::string text;
    std::mt19937 random(3);
    // Whole lines are appended until 1 MiB is reached, so the text may run past that by part of a
    // line.
    while (text.size() < 1 << 20) {
        text += "<Item name=\"item" + std::to_string(random() % 5000) + "\" value=\"" + std::to_string(random() % 100) +
                "\"/>\n";
    }
    return text;
}

void PutU16(std::string& out, uint32_t value)
{
    // Low byte first, as zip fields require; bits above the low 16 are dropped.
    out += static_cast<char>(value & 0xff);
    out += static_cast<char>((value >> 8) & 0xff);
}

void PutU32(std::string& out, uint32_t value)
{
    PutU16(out, value & 0xffff);
    // The high half follows the low one, so 0x04034b50 is written as the bytes 50 4b 03 04.
    PutU16(out, value >> 16);
}

// A pack of one deflated entry. The raw deflate data is a zlib stream without
// its 2-byte header and 4-byte trailer.
std::string OneEntryPack(const std::string& content, const std::string& zlibStream)
{
    const std::string raw = zlibStream.substr(2, zlibStream.size() - 6);
    const auto crc = static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(content.data()), static_cast<uInt>(content.size())));
    const std::string name = "Data/content.xml";
    std::string pack;
    // The first pass writes the local header, name and data; the second writes the central
    // directory record. They share most fields, and the central one adds a version field in front
    // and further fields behind, making 46 fixed bytes against 30.
    for (const bool central : {false, true}) {
        std::string header;
        PutU32(header, central ? 0x02014b50 : 0x04034b50);
        if (central) {
            PutU16(header, 20);
        }
        PutU16(header, 20);
        PutU16(header, 0);
        PutU16(header, 8);
        PutU32(header, 0);
        PutU32(header, crc);
        PutU32(header, static_cast<uint32_t>(raw.size()));
        PutU32(header, static_cast<uint32_t>(content.size()));
        PutU16(header, static_cast<uint32_t>(name.size()));
        PutU16(header, 0);
        if (central) {
            PutU16(header, 0);
            PutU16(header, 0);
            PutU16(header, 0);
            PutU32(header, 0);
            // The entry's local header offset, zero because that header opens the pack.
            PutU32(header, 0);
        }
        pack += header + name + (central ? "" : raw);
    }
    // The directory starts after the 30-byte local header, the name and the data. With the 16-byte
    // name that is 46 + raw.size(), and the directory itself takes 46 + 16 = 62 bytes. Both must
    // be computed before the end record is appended, since pack.size() grows from there.
    const uint32_t directoryOffset = static_cast<uint32_t>(30 + name.size() + raw.size());
    const uint32_t directorySize = static_cast<uint32_t>(pack.size() - directoryOffset);
    PutU32(pack, 0x06054b50);
    PutU32(pack, 0);
    PutU16(pack, 1);
    PutU16(pack, 1);
    PutU32(pack, directorySize);
    PutU32(pack, directoryOffset);
    PutU16(pack, 0);
    return pack;
}

std::string ZlibStream(const std::string& content)
{
    uLongf length = compressBound(content.size());
    std::string stream(length, '\0');
    compress2(reinterpret_cast<Bytef*>(stream.data()), &length, reinterpret_cast<const Bytef*>(content.data()),
              content.size(), Z_DEFAULT_COMPRESSION);
    // compressBound gives only an upper limit, and compress2 stores the real length. Without this
    // trim, OneEntryPack would cut its 4 trailer bytes from the padding.
    stream.resize(length);
    return stream;
}

void PackEntryRead(benchmark::State& state)
{
    const std::string content = Content();
    const std::string pack = OneEntryPack(content, ZlibStream(content));
    SharedByteArray bytes(new uint8_t[pack.size()]);
    std::memcpy(bytes.get(), pack.data(), pack.size());
    ZipFile zip;
    std::vector<ZipEntry> entries;
    // Requiring exactly one entry makes entries[0] valid in the loop below.
    if (!zip.Open(std::make_shared<ZipFileSourceMemory>("bench", bytes, pack.size()), entries) || entries.size() != 1) {
        state.SkipWithError("pack did not open");
        return;
    }
    for (auto _ : state) {
        // Starts empty in each iteration, so no buffer is carried over from the previous read.
        SharedByteArray out;
        if (!zip.ReadEntry(entries[0], out)) {
            state.SkipWithError("read failed");
            return;
        }
        benchmark::DoNotOptimize(out.get());
    }
    // Counts uncompressed bytes, as ZlibUncompress does, so the two rates compare directly.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * content.size()));
}
BENCHMARK(PackEntryRead);

void ZlibUncompress(benchmark::State& state)
{
    const std::string content = Content();
    const std::string stream = ZlibStream(content);
    for (auto _ : state) {
        std::unique_ptr<uint8_t[]> out(new uint8_t[content.size()]);
        // uncompress reads this as the buffer's capacity and overwrites it with the length
        // produced, so it is set anew each time.
        uLongf length = content.size();
        if (uncompress(out.get(), &length, reinterpret_cast<const Bytef*>(stream.data()), stream.size()) != Z_OK) {
            state.SkipWithError("uncompress failed");
            return;
        }
        benchmark::DoNotOptimize(out.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * content.size()));
}
BENCHMARK(ZlibUncompress);

} // namespace
