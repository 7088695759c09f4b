/*
 * Checks the pack reader against archives made by ZipPackBuilder, intact or damaged in a chosen
 * field. Open reads the directory and accepts or refuses the pack as a whole, handing out entries
 * only if it accepts; ReadEntry and ReadEntryInto then fetch single entries, where a failure
 * concerns that entry alone. The two parameterized suites keep these levels apart, and each of
 * their cases carries a function that applies its damage before the archive is built. Packs come
 * from memory or from a file, the latter also read by several threads at once.
 */
#include "ZipFile.h"
#include "ZipFileSourceFopen.h"
#include "ZipFileSourceMemory.h"

#include "TestEnvironment.h"
#include "ZipPackBuilder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace zov {
namespace {

using test::ZipPackBuilder;
using test::ZipPackEntry;

std::shared_ptr<ZipFileSource> MemorySource(const std::string& bytes)
{
    SharedByteArray block(new uint8_t[bytes.size()]);
    std::memcpy(block.get(), bytes.data(), bytes.size());
    return std::make_shared<ZipFileSourceMemory>("test pack", block, bytes.size());
}

std::string ReadAll(ZipFile& pack, const ZipEntry& entry)
{
    SharedByteArray bytes;
    if (!pack.ReadEntry(entry, bytes)) {
        return "<failed>";
    }
    return std::string(reinterpret_cast<const char*>(bytes.get()), entry.uncompressedSize);
}

// "local header shifts the data" -> "local_header_shifts_the_data"
template <class Case>
std::string CaseName(const testing::TestParamInfo<Case>& info)
{
    std::string name = info.param.what;
    for (char& c : name) {
        // gtest accepts only letters, digits and underscores in these names and wants them unique
        // within a suite, so two descriptions may not differ in punctuation alone. The cast is
        // needed because isalnum is undefined for negative char values.
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            c = '_';
        }
    }
    return name;
}

// 3004 bytes that deflate to very little; the different ending reveals output that was cut short.
const std::string kLongText = std::string(3000, 'x') + "tail";

TEST(ZipFile, ReadsStoredAndDeflatedEntriesPastCommentsAndExtraFields)
{
    ZipPackBuilder builder;
    ZipPackEntry& first = builder.Add("Data/a.txt", "alpha", false);
    first.comment = "a file comment";
    // The extra fields in the directory (9 bytes) and in the local header (5) differ in length, so
    // the place of the data cannot be worked out from the directory alone.
    first.centralExtra = std::string(9, '\x01');
    first.localExtra = std::string(5, '\x02');
    builder.Add("Data/b.bin", kLongText, true).comment = "another";
    builder.Add("empty.txt", "", true);
    builder.Add("Folder/", "", false);

    ZipFile pack;
    std::vector<ZipEntry> entries;
    ASSERT_TRUE(pack.Open(MemorySource(builder.Build()), entries));
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].name, "Data/a.txt");
    EXPECT_EQ(entries[1].name, "Data/b.bin");
    EXPECT_EQ(entries[3].name, "Folder/");
    for (const ZipEntry& entry : entries) {
        EXPECT_EQ(entry.owner, &pack);
        EXPECT_EQ(entry.dataOffset, -1);
    }
    EXPECT_FALSE(entries[0].deflated);
    EXPECT_TRUE(entries[1].deflated);

    EXPECT_EQ(ReadAll(pack, entries[0]), "alpha");
    EXPECT_EQ(ReadAll(pack, entries[1]), kLongText);
    EXPECT_EQ(ReadAll(pack, entries[2]), "");
    // The local header is read once; the offset is then cached and reused.
    EXPECT_EQ(entries[0].dataOffset, 30 + 10 + 5);
    EXPECT_EQ(ReadAll(pack, entries[0]), "alpha");

    std::vector<uint8_t> block(kLongText.size());
    ASSERT_TRUE(pack.ReadEntryInto(entries[1], block.data()));
    EXPECT_EQ(std::string(block.begin(), block.end()), kLongText);
}

TEST(ZipFile, StoredEntryIsHandedOutInTheBlockThatWasRead)
{
    ZipPackBuilder builder;
    builder.Add("s.txt", "stored bytes", false);
    ZipFile pack;
    std::vector<ZipEntry> entries;
    ASSERT_TRUE(pack.Open(MemorySource(builder.Build()), entries));
    SharedByteArray bytes;
    ASSERT_TRUE(pack.ReadEntry(entries[0], bytes));
    // The caller is the only owner: the reader keeps no reference to the block.
    EXPECT_EQ(bytes.use_count(), 1);
    EXPECT_EQ(std::memcmp(bytes.get(), "stored bytes", 12), 0);
}

TEST(ZipFile, EmptyDirectoryOpensWithNoEntries)
{
    ZipPackBuilder builder;
    ZipFile pack;
    // The element put in beforehand must be gone: a pack that opens replaces the list, whereas a
    // refused one leaves its size alone, as the suite below checks.
    std::vector<ZipEntry> entries(1);
    ASSERT_TRUE(pack.Open(MemorySource(builder.Build()), entries));
    EXPECT_TRUE(entries.empty());
}

struct RefusedPack
{
    const char* what;
    std::function<void(ZipPackBuilder&)> damage;
};

class ZipFileRefuses : public testing::TestWithParam<RefusedPack>
{
};

TEST_P(ZipFileRefuses, TheWholePack)
{
    ZipPackBuilder builder;
    builder.Add("good1.txt", "one", true);
    builder.Add("good2.txt", "two", false);
    builder.Add("good3.txt", kLongText, true);
    // The damage comes after the entries are added and before Build, so a case can alter any of
    // them: entry 1 is stored, 0 and 2 are deflated.
    GetParam().damage(builder);

    ZipFile pack;
    std::vector<ZipEntry> entries(2);
    EXPECT_FALSE(pack.Open(MemorySource(builder.Build()), entries)) << GetParam().what;
    EXPECT_EQ(entries.size(), 2u) << "a refused pack hands out no entries";
}

// Four records are claimed where three exist. 0x0114 has 20 in its low byte, so the high byte must
// be looked at too. Entry 1 is stored, so its 3 bytes cannot claim to be 4000, and the few
// deflated bytes of entry 0 cannot grow to nearly 4 GiB, as deflate gains at most about 1032 to 1.
const RefusedPack kRefusedPacks[] = {
    {"archive comment", [](ZipPackBuilder& b) { b.archiveComment = "hello"; }},
    {"encrypted entry", [](ZipPackBuilder& b) { b.entries[1].flags = 1; }},
    {"method 12", [](ZipPackBuilder& b) { b.entries[2].method = 12; }},
    {"version 45 needed", [](ZipPackBuilder& b) { b.entries[0].versionNeeded = 45; }},
    {"version with a high byte", [](ZipPackBuilder& b) { b.entries[0].versionNeeded = 0x0114; }},
    {"second disk", [](ZipPackBuilder& b) { b.diskNumber = 1; }},
    {"directory on disk 2", [](ZipPackBuilder& b) { b.directoryDisk = 2; }},
    {"more records than written", [](ZipPackBuilder& b) { b.recordCount = 4; }},
    {"directory offset past the end", [](ZipPackBuilder& b) { b.directoryOffset = 0xfffffff0u; }},
    {"directory offset into the data", [](ZipPackBuilder& b) { b.directoryOffset = 3; }},
    {"stored sizes disagree", [](ZipPackBuilder& b) { b.entries[1].uncompressedSize = 4000; }},
    {"inflated size beyond deflate's reach", [](ZipPackBuilder& b) { b.entries[0].uncompressedSize = 0xfffffff0u; }},
    {"compressed size past the end", [](ZipPackBuilder& b) { b.entries[2].compressedSize = 0x7ffffff0u; }},
    {"local header past the end", [](ZipPackBuilder& b) { b.entries[0].localHeaderOffset = 0x10000000u; }},
};

INSTANTIATE_TEST_SUITE_P(Damaged, ZipFileRefuses, testing::ValuesIn(kRefusedPacks), CaseName<RefusedPack>);

TEST(ZipFile, RefusesSourcesTooShortOrMissing)
{
    std::vector<ZipEntry> entries;
    ZipFile shortPack;
    // The record that ends a zip archive takes at least 22 bytes, so 21 cannot hold one.
    EXPECT_FALSE(shortPack.Open(MemorySource(std::string(21, '\0')), entries));
    ZipFile missing;
    EXPECT_FALSE(missing.Open(std::make_shared<ZipFileSourceFopen>("/nonexistent/pack.brelk"), entries));
    ZipFile none;
    EXPECT_FALSE(none.Open(nullptr, entries));
}

struct FailedRead
{
    const char* what;
    std::function<void(ZipPackEntry&)> damage;
    bool deflate;
};

class ZipFileFailsRead : public testing::TestWithParam<FailedRead>
{
};

TEST_P(ZipFileFailsRead, OfADamagedEntryOnly)
{
    ZipPackBuilder builder;
    builder.Add("before.txt", "intact", true);
    GetParam().damage(builder.Add("damaged.txt", kLongText, GetParam().deflate));
    builder.Add("after.txt", "intact too", false);

    ZipFile pack;
    std::vector<ZipEntry> entries;
    ASSERT_TRUE(pack.Open(MemorySource(builder.Build()), entries)) << GetParam().what;
    SharedByteArray bytes;
    EXPECT_FALSE(pack.ReadEntry(entries[1], bytes)) << GetParam().what;
    // Sized from what the directory claims, not from the real text: where 100 is claimed the
    // stream still holds 3004 bytes, and the reader must not write them all.
    std::vector<uint8_t> block(entries[1].uncompressedSize + 1);
    EXPECT_FALSE(pack.ReadEntryInto(entries[1], block.data())) << GetParam().what;
    EXPECT_EQ(ReadAll(pack, entries[0]), "intact");
    EXPECT_EQ(ReadAll(pack, entries[2]), "intact too");
}

// Open accepts these packs; the damage shows only when the data is read. The true size is 3004, so
// 3005 is one too many. A local extra length of 3 without bytes to match moves the start of the
// stored data by three, and the CRC no longer fits; 0xffff moves it beyond the end.
const FailedRead kFailedReads[] = {
    {"CRC of a stored entry", [](ZipPackEntry& e) { e.crc = 12345; }, false},
    {"CRC of a deflated entry", [](ZipPackEntry& e) { e.crc = 12345; }, true},
    {"inflated size too small", [](ZipPackEntry& e) { e.uncompressedSize = 100; }, true},
    {"inflated size too large", [](ZipPackEntry& e) { e.uncompressedSize = 3005; }, true},
    {"compressed size cuts the stream", [](ZipPackEntry& e) { e.compressedSize = 5; }, true},
    {"not deflate data",
     [](ZipPackEntry& e) {
         e.method = 8;
         e.uncompressedSize = 16;
     },
     false},
    {"local header puts the data past the end", [](ZipPackEntry& e) { e.localExtraLength = 0xffff; }, true},
    {"local header shifts the data", [](ZipPackEntry& e) { e.localExtraLength = 3; }, false},
};

INSTANTIATE_TEST_SUITE_P(Damaged, ZipFileFailsRead, testing::ValuesIn(kFailedReads), CaseName<FailedRead>);

TEST(ZipFile, FileSourceServesConcurrentReads)
{
    const std::filesystem::path folder = test::FreshTempDir("ZipFileConcurrent");
    ZipPackBuilder builder;
    for (int i = 0; i < 16; ++i) {
        // Sizes run from 500 (i = 0) to 1055 (i = 15) and each entry has its own letter, so bytes
        // from a neighbour would show. Even entries are deflated, odd ones stored.
        builder.Add("f" + std::to_string(i), std::string(500 + i * 37, static_cast<char>('a' + i)), i % 2 == 0);
    }
    builder.WriteTo(folder / "p.brelk");

    ZipFile pack;
    std::vector<ZipEntry> entries;
    ASSERT_TRUE(pack.Open(std::make_shared<ZipFileSourceFopen>((folder / "p.brelk").string()), entries));
    ASSERT_EQ(pack.GetSource()->GetSize(), std::filesystem::file_size(folder / "p.brelk"));

    std::vector<int> failures(4, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // Each thread starts at a different entry, and the first reads also fill the dataOffset
        // that the threads share through entries. Each thread counts in its own slot, and the
        // counts are looked at after the joins.
        threads.emplace_back([&, t] {
            for (int round = 0; round < 50; ++round) {
                for (int k = 0; k < 16; ++k) {
                    const int i = (k + t) % 16;
                    if (ReadAll(pack, entries[i]) != std::string(500 + i * 37, static_cast<char>('a' + i))) {
                        ++failures[t];
                    }
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(failures, std::vector<int>(4, 0));
}

TEST(ZipFileSourceMemory, RefusesReadsPastTheEnd)
{
    const auto source = MemorySource("0123456789");
    ASSERT_TRUE(source->Open());
    EXPECT_EQ(source->GetSize(), 10u);
    char out[10] = {};
    // Offset 6 plus 4 ends exactly at 10 and is allowed, as is reading nothing at 10; 7 plus 4
    // goes one too far, and 11 is outside even for no bytes. With UINT64_MAX the sum of offset 2
    // and size wraps to 1, so a check by plain addition would let it through.
    EXPECT_TRUE(source->Read(6, out, 4));
    EXPECT_EQ(std::string(out, 4), "6789");
    EXPECT_TRUE(source->Read(10, out, 0));
    EXPECT_FALSE(source->Read(7, out, 4));
    EXPECT_FALSE(source->Read(11, out, 0));
    EXPECT_FALSE(source->Read(2, out, UINT64_MAX));
}

} // namespace
} // namespace zov
