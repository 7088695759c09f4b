/*
 * Pins the byte layout of ZoneStatusRecord and ShopOffer and the errors their damaged records
 * give. Saved and Loaded turn a record into bytes and back, so the layout tests can compare exact
 * bytes first and then the value read from them. The damage tests change single bytes of a good
 * record, which ties them to the same layout.
 */
#include "ShopOffer.h"
#include "ZoneStatusRecord.h"

#include "ArchiveBytes.h"
#include "ArchiveIO.h"

#include <gtest/gtest.h>

namespace zov {
namespace {

template <typename Record>
test::Bytes Saved(const Record& record)
{
    OutputArchive out(64);
    record.Save(out);
    return test::WrittenBytes(out);
}

// Also expects the whole input to be used up, so a Load that stops early fails even when the
// fields it did read compare equal.
template <typename Record>
Record Loaded(const test::Bytes& bytes)
{
    Record record;
    InputArchive in = test::ArchiveOver(bytes);
    record.Load(in);
    EXPECT_EQ(in.Remaining(), 0u);
    return record;
}

TEST(ZoneStatusRecord, WritesTheValueRawThenTheName)
{
    const ZoneStatusRecord zone{0x01020304u, InternString("bridge")};
    const test::Bytes bytes = Saved(zone);
    // Version 0, then the value as four bytes with the lowest first, so 0x01020304 becomes 4, 3,
    // 2, 1, then the name behind its length of 6.
    EXPECT_EQ(bytes, (test::Bytes{0, 4, 3, 2, 1, 6, 'b', 'r', 'i', 'd', 'g', 'e'}));
    EXPECT_EQ(Loaded<ZoneStatusRecord>(bytes), zone);
}

TEST(ShopOffer, WritesTheEntriesBeforeTheValue)
{
    ShopOffer offer;
    offer.m_value = 7;
    offer.m_entries = {{"gun_plain", 3}, {"", -1}};
    const test::Bytes bytes = Saved(offer);
    // Each entry carries a version byte of its own before its name and its four-byte number; -1 is
    // stored as four bytes of 0xFF.
    const test::Bytes expected = {0, 2,                                                              // version, count
                                  0, 9, 'g',  'u',  'n',  '_',  'p', 'l', 'a', 'i', 'n', 3, 0, 0, 0, // first entry
                                  0, 0, 0xFF, 0xFF, 0xFF, 0xFF,                                      // second entry
                                  7, 0, 0,    0};
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(Loaded<ShopOffer>(bytes), offer);
}

TEST(ShopOffer, DamagedRecordsFailWithTheirTexts)
{
    ShopOffer offer;
    offer.m_entries = {{"a", 1}};
    const test::Bytes good = Saved(offer);
    const auto read = [](InputArchive& archive) { ShopOffer().Load(archive); };

    test::Bytes entryVersion = good;
    // Byte 0 is the version of the offer and byte 1 the count, so byte 2 is the version of the
    // first entry.
    entryVersion[2] = 1;
    test::Bytes hugeCount = good;
    hugeCount[1] = 100; // more entries than bytes left
    // Leaves two of the four bytes of the closing value.
    const test::Bytes truncated(good.begin(), good.end() - 2);
    EXPECT_EQ(test::CorruptDataText(test::Bytes{1, 0, 0, 0, 0, 0}, read), "Invalid version");
    EXPECT_EQ(test::CorruptDataText(entryVersion, read), "Invalid version");
    EXPECT_EQ(test::CorruptDataText(hugeCount, read), "Unexpected end of stream");
    EXPECT_EQ(test::CorruptDataText(truncated, read), "Unexpected end of stream");
    EXPECT_EQ(
        test::CorruptDataText(test::Bytes{0, 1, 'x'}, [](InputArchive& archive) { ZoneStatusRecord().Load(archive); }),
        "Unexpected end of stream");
}

} // namespace
} // namespace zov
