/*
 * Pins down the byte format of the archive functions and their behaviour on damaged input.
 * Round-trip tests write through an OutputArchive, compare the bytes with a literal layout where
 * it is fixed, then read them back through an InputArchive in the same order, since the stream
 * carries no field names or types. Corruption tests feed hand-made bytes to a reader and compare
 * the text of the CorruptData error. Two rules recur: a failed read leaves a scalar or string
 * target unchanged, and a length or count is checked against the data before memory is sized for
 * it.
 */
#include "ArchiveIO.h"

#include "ArchiveBytes.h"
#include "fpRect.h"
#include "fpVector2.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace zov {
namespace {

using test::ArchiveOver;
using test::Bytes;
using test::CorruptDataText;
using test::WrittenBytes;

// Runs the given writes on a new archive and returns the bytes. The 4 passed to the archive
// doesn't limit the output: the fixed-layout test below gets 43 bytes through here.
Bytes Write(const std::function<void(OutputArchive&)>& write)
{
    OutputArchive archive(4);
    write(archive);
    return WrittenBytes(archive);
}

TEST(ArchiveVarint, ByteLayoutsAndRoundTrips)
{
    struct Case
    {
        uint64_t value;
        Bytes bytes;
    };
    // Each byte holds seven bits, lowest group first, and its top bit says that another byte
    // follows. For example 300 = 2 * 128 + 44, so the first byte is 44 | 0x80 = 0xAC and the
    // second is 2. Nine bytes hold 63 bits, which is why 2^63 needs a tenth byte holding just 1.
    const Case cases[] = {
        {0, {0x00}},
        {1, {0x01}},
        {127, {0x7F}},
        {128, {0x80, 0x01}},
        {300, {0xAC, 0x02}},
        {1ull << 31, {0x80, 0x80, 0x80, 0x80, 0x08}},
        {(1ull << 32) + 5, {0x85, 0x80, 0x80, 0x80, 0x10}},
        {1ull << 63, {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01}},
        {~0ull, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}},
    };
    for (const Case& c : cases) {
        const Bytes bytes = Write([&](OutputArchive& out) { ArchiveWriteVarint(out, c.value); });
        EXPECT_EQ(bytes, c.bytes) << c.value;
        InputArchive in = ArchiveOver(bytes);
        uint64_t value = 0;
        ArchiveReadVarint(in, value);
        EXPECT_EQ(value, c.value);
        // Nothing left over means the reader consumed exactly the bytes the writer produced.
        EXPECT_EQ(in.Remaining(), 0u);
    }
}

TEST(ArchiveVarint, CorruptInput)
{
    auto read64 = [](InputArchive& in) {
        uint64_t value = 0;
        ArchiveReadVarint(in, value);
    };
    auto read32 = [](InputArchive& in) {
        uint32_t value = 0;
        ArchiveReadVarint(in, value);
    };
    // Nine continued bytes use up 9 * 7 = 63 bits, so the tenth byte can supply only bit 63. A
    // tenth byte of 0x02 would set bit 64, and 0x81 asks for an eleventh byte; both are out of
    // range.
    const Bytes nineContinued(9, 0x80);
    auto withTenth = [&](uint8_t tenth) {
        Bytes bytes = nineContinued;
        bytes.push_back(tenth);
        return bytes;
    };
    EXPECT_EQ(CorruptDataText(withTenth(0x00), read64), "");
    EXPECT_EQ(CorruptDataText(withTenth(0x01), read64), "");
    EXPECT_EQ(CorruptDataText(withTenth(0x02), read64), "Size invalid or out of range");
    EXPECT_EQ(CorruptDataText(withTenth(0x81), read64), "Size invalid or out of range");
    EXPECT_EQ(CorruptDataText({}, read64), "Unexpected end of stream");
    EXPECT_EQ(CorruptDataText({0x80}, read64), "Unexpected end of stream");
    EXPECT_EQ(CorruptDataText({0xFF, 0xFF}, read64), "Unexpected end of stream");
    // The fifth byte lands at bit 28, so a 32-bit target has room for four of its bits. 0x0F fills
    // bits 28 to 31, while 0x10 would set bit 32 and is refused instead of being cut off.
    EXPECT_EQ(CorruptDataText({0xFF, 0xFF, 0xFF, 0xFF, 0x0F}, read32), "");
    EXPECT_EQ(CorruptDataText({0x80, 0x80, 0x80, 0x80, 0x10}, read32), "Size invalid or out of range");
}

TEST(ArchiveFixed, ByteLayoutsAndRoundTrip)
{
    const fpVector2 vector(1.0f, -2.0f);
    const fpRect rect{1.0f, 2.0f, 3.0f, 4.0f};
    // Multi-byte values are stored lowest byte first: 0x01020304 becomes 04 03 02 01, -2 becomes
    // FE FF FF FF, and 1.0f, whose bits are 0x3F800000, becomes 00 00 80 3F.
    const Bytes bytes = Write([&](OutputArchive& out) {
        ArchiveWriteByte(out, 0xAB);
        ArchiveWriteBool(out, true);
        ArchiveWriteVersion(out, 3);
        ArchiveWriteInt32(out, -2);
        ArchiveWriteU32(out, 0x01020304u);
        ArchiveWriteFloat(out, 1.0f);
        ArchiveWriteFixed32(out, 7u);
        ArchiveWriteFixed64(out, vector);
        ArchiveWriteFixed128(out, rect);
    });
    const Bytes expectedHead = {0xAB, 0x01, 0x03, 0xFE, 0xFF, 0xFF, 0xFF, 0x04, 0x03, 0x02, 0x01, 0x00, 0x00, 0x80,
                                0x3F, 0x07, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0xC0};
    // The literal head covers everything up to the rectangle, 27 bytes. The rectangle's 16 bytes
    // are checked only by reading them back.
    ASSERT_EQ(bytes.size(), expectedHead.size() + 16);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + expectedHead.size()), expectedHead);

    InputArchive in = ArchiveOver(bytes);
    uint8_t byte = 0;
    bool flag = false;
    int32_t int32 = 0;
    uint32_t u32 = 0;
    float real = 0.0f;
    uint32_t fixed = 0;
    fpVector2 readVector;
    fpRect readRect{};
    // Reads have to follow the order of the writes above, because a value is located only by what
    // was read before it.
    ArchiveReadByte(in, byte);
    ArchiveReadBool(in, flag);
    EXPECT_EQ(ArchiveReadVersion(in, 3), 3u);
    ArchiveReadInt32(in, int32);
    ArchiveReadU32(in, u32);
    ArchiveReadFloat(in, real);
    ArchiveReadFixed32(in, fixed);
    ArchiveReadFixed64(in, readVector);
    ArchiveReadFixed128(in, readRect);
    EXPECT_EQ(byte, 0xAB);
    EXPECT_TRUE(flag);
    EXPECT_EQ(int32, -2);
    EXPECT_EQ(u32, 0x01020304u);
    EXPECT_EQ(real, 1.0f);
    EXPECT_EQ(fixed, 7u);
    EXPECT_EQ(readVector, vector);
    EXPECT_EQ(std::memcmp(&readRect, &rect, sizeof(rect)), 0);
    EXPECT_EQ(in.Remaining(), 0u);
}

// A byte widens without sign extension: 200 reaches the enumerator B, and 0xFF becomes 255 in a
// signed integer, not -1.
TEST(ArchiveFixed, ByteAsIntZeroExtendsIntoEnumerations)
{
    enum class Mode : uint32_t
    {
        A = 0,
        B = 200
    };
    InputArchive in = ArchiveOver({200, 0xFF});
    Mode mode = Mode::A;
    ArchiveReadByteAsInt(in, mode);
    EXPECT_EQ(mode, Mode::B);
    int32_t value = -1;
    ArchiveReadByteAsInt(in, value);
    EXPECT_EQ(value, 255);
}

TEST(ArchiveFixed, ShortReadsFailLeaveTheValueAndStick)
{
    // One entry per fixed-width reader; width is the number of bytes that reader needs.
    struct Case
    {
        const char* name;
        std::function<void(InputArchive&)> read;
        size_t width;
    };
    const Case cases[] = {
        {"byte",
         [](InputArchive& in) {
             uint8_t v = 0x5A;
             ArchiveReadByte(in, v);
         },
         1},
        {"int32",
         [](InputArchive& in) {
             int32_t v = 0;
             ArchiveReadInt32(in, v);
         },
         4},
        {"u32",
         [](InputArchive& in) {
             uint32_t v = 0;
             ArchiveReadU32(in, v);
         },
         4},
        {"float",
         [](InputArchive& in) {
             float v = 0;
             ArchiveReadFloat(in, v);
         },
         4},
        {"fixed64",
         [](InputArchive& in) {
             uint64_t v = 0;
             ArchiveReadFixed64(in, v);
         },
         8},
        {"fixed128",
         [](InputArchive& in) {
             fpRect v{};
             ArchiveReadFixed128(in, v);
         },
         16},
    };
    for (const Case& c : cases) {
        // One byte too few for the reader, so the byte case gets an empty stream and fixed128 gets
        // 15 bytes.
        InputArchive in = ArchiveOver(Bytes(c.width - 1, 0x11));
        try {
            c.read(in);
            ADD_FAILURE() << c.name << " read past the end";
        } catch (const InputArchive::CorruptData& error) {
            EXPECT_STREQ(error.what(), "Unexpected end of stream") << c.name;
        }
        EXPECT_TRUE(in.GetReader().Failed()) << c.name;
        // The position stays at 0, so a short read consumes none of the bytes that were there.
        EXPECT_EQ(in.GetReader().Pos(), 0u) << c.name;
    }

    // Once failed, even a read that would fit fails, and leaves its value alone.
    InputArchive in = ArchiveOver({1, 2, 3});
    uint32_t wide = 0x12345678;
    // Four bytes are wanted and three are present. The single-byte read below would fit in those
    // three, so only the remembered failure can make it throw.
    EXPECT_THROW(ArchiveReadU32(in, wide), InputArchive::CorruptData);
    EXPECT_EQ(wide, 0x12345678u);
    uint8_t byte = 0x42;
    EXPECT_THROW(ArchiveReadByte(in, byte), InputArchive::CorruptData);
    EXPECT_EQ(byte, 0x42);
}

TEST(ArchiveChecks, BoolVersionAndCheckTexts)
{
    auto readBool = [](InputArchive& in) {
        bool value = false;
        ArchiveReadBool(in, value);
    };
    EXPECT_EQ(CorruptDataText({0}, readBool), "");
    EXPECT_EQ(CorruptDataText({1}, readBool), "");
    EXPECT_EQ(CorruptDataText({2}, readBool), "Invalid bool value");
    EXPECT_EQ(CorruptDataText({0xFF}, readBool), "Invalid bool value");

    // The second argument is the newest version the reader knows, so version 2 is refused where 1
    // is given.
    auto readVersion = [](InputArchive& in) { ArchiveReadVersion(in, 1); };
    EXPECT_EQ(CorruptDataText({1}, readVersion), "");
    EXPECT_EQ(CorruptDataText({2}, readVersion), "Invalid version");
    // A version byte that would read as a valid later field is still refused.
    EXPECT_EQ(CorruptDataText({0x81, 0x00}, readVersion), "");
    // The version is read as a varint, not as a bare byte: 0x82, 0x00 decodes to 2 + 0 * 128 = 2,
    // which is above 1.
    EXPECT_EQ(CorruptDataText({0x82, 0x00}, readVersion), "Invalid version");

    EXPECT_EQ(CorruptDataText({}, [](InputArchive& in) { ArchiveCheck(in, true, "never"); }), "");
    EXPECT_EQ(CorruptDataText({}, [](InputArchive& in) { ArchiveCheck(in, false, "Invalid GameState"); }),
              "Invalid GameState");
    // Callers that load files catch the standard run-time error.
    InputArchive in = ArchiveOver({});
    EXPECT_THROW(ArchiveCheck(in, false, "x"), std::runtime_error);
}

TEST(ArchiveText, ByteLayoutsAndRoundTrip)
{
    // Text is stored as a length followed by the characters, with no terminator. A null C string
    // is written as length 0, exactly like an empty one, so the difference is lost on reading.
    const Bytes bytes = Write([](OutputArchive& out) {
        ArchiveWriteString(out, std::string("abc"));
        ArchiveWriteCString(out, "de");
        ArchiveWriteString(out, "");
        ArchiveWriteCString(out, nullptr);
    });
    EXPECT_EQ(bytes, (Bytes{3, 'a', 'b', 'c', 2, 'd', 'e', 0, 0}));

    InputArchive in = ArchiveOver(bytes);
    std::string text = "old";
    ArchiveReadStdString(in, text);
    EXPECT_EQ(text, "abc");
    ArchiveReadStdString(in, text);
    EXPECT_EQ(text, "de");
    ArchiveReadStdString(in, text);
    EXPECT_EQ(text, "");
    // Three of the four strings were read; the byte left is the zero length of the null C string.
    EXPECT_EQ(in.Remaining(), 1u);
}

TEST(ArchiveText, CorruptOwnedText)
{
    auto read = [](InputArchive& in) {
        std::string text;
        ArchiveReadStdString(in, text);
    };
    // The length claims four characters and three follow. A zero byte inside the text is refused
    // too, even when the length is right.
    EXPECT_EQ(CorruptDataText({4, 'a', 'b', 'c'}, read), "Unexpected end of stream");
    EXPECT_EQ(CorruptDataText({3, 'a', 0, 'c'}, read), "String containing null");
    EXPECT_EQ(CorruptDataText({1, 0}, read), "String containing null");
    // A length of 2^56 must be refused before any text is sized for it.
    EXPECT_EQ(CorruptDataText({0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01, 'a'}, read),
              "Unexpected end of stream");

    // The length 5 is itself valid and only the characters are missing, so this shows that the
    // target isn't cleared or resized before the failure.
    InputArchive in = ArchiveOver({5, 'a'});
    std::string text = "kept";
    EXPECT_THROW(ArchiveReadStdString(in, text), InputArchive::CorruptData);
    EXPECT_EQ(text, "kept");
    EXPECT_TRUE(in.GetReader().Failed());
}

TEST(ArchiveText, InternedNamesRoundTrip)
{
    const mapped_const_string_ref name = InternString("Weapon.Laser");
    const Bytes bytes = Write([&](OutputArchive& out) {
        ArchiveWriteCString(out, name);
        ArchiveWriteCString(out, mapped_const_string_ref());
    });
    // "Weapon.Laser" has 12 characters. An interned name has the same layout as other text, and
    // the default handle is written as length 0.
    Bytes expected = {12};
    expected.insert(expected.end(), name.c_str(), name.c_str() + 12);
    expected.push_back(0);
    EXPECT_EQ(bytes, expected);

    InputArchive in = ArchiveOver(bytes);
    mapped_const_string_ref read;
    ArchiveReadString(in, read);
    EXPECT_EQ(read, name) << "the same handle as interning the text";
    ArchiveReadString(in, read);
    // Length 0 gives back the default handle, and it replaces the name left in read by the call
    // before.
    EXPECT_EQ(read, mapped_const_string_ref());
    EXPECT_EQ(in.Remaining(), 0u);
}

TEST(ArchiveText, CorruptInternedName)
{
    auto read = [](InputArchive& in) {
        mapped_const_string_ref name;
        ArchiveReadString(in, name);
    };
    // A length beyond the data is reported as "Invalid string value" here, where
    // ArchiveReadStdString reports the end of the stream. A stream with no length at all still
    // gives the end-of-stream text.
    EXPECT_EQ(CorruptDataText({4, 'a', 'b', 'c'}, read), "Invalid string value");
    EXPECT_EQ(CorruptDataText({0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 'a'}, read), "Invalid string value");
    EXPECT_EQ(CorruptDataText({3, 'a', 0, 'c'}, read), "String containing null");
    EXPECT_EQ(CorruptDataText({}, read), "Unexpected end of stream");
    EXPECT_EQ(CorruptDataText({3, 'a', 'b', 'c'}, read), "");
}

TEST(ArchiveVectors, ByteLayoutsAndRoundTrip)
{
    const std::vector<int32_t> ints = {1, -1};
    const std::vector<fpVector2> points = {{1.0f, 2.0f}, {-3.0f, 0.5f}};
    const std::deque<std::string> texts = {"x", "", "yz"};
    // Each vector is a count followed by its elements. The integers take 1 + 2 * 4 = 9 bytes and
    // the points 1 + 2 * 8 = 17, so the texts start at offset 26.
    const Bytes bytes = Write([&](OutputArchive& out) {
        ArchiveWriteIntVector(out, ints);
        ArchiveWriteVector64(out, points);
        ArchiveWriteStringVector(out, texts);
        ArchiveWriteIntVector(out, {});
    });
    const Bytes intBytes = {2, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 9), intBytes);
    EXPECT_EQ(bytes[9], 2);
    // Three texts, each with its own length, then the zero count of the empty integer vector.
    EXPECT_EQ(Bytes(bytes.begin() + 26, bytes.end()), (Bytes{3, 1, 'x', 0, 2, 'y', 'z', 0}));

    InputArchive in = ArchiveOver(bytes);
    // Three of the targets start out filled, so a reader that appended to them instead of
    // replacing their contents would fail the comparisons.
    std::vector<int32_t> readInts = {9, 9, 9};
    std::vector<fpVector2> readPoints;
    std::deque<std::string> readTexts = {"old"};
    std::vector<int32_t> empty = {4};
    ArchiveReadIntVector(in, readInts);
    ArchiveReadVector64(in, readPoints);
    ArchiveReadStringVector(in, readTexts);
    ArchiveReadIntVector(in, empty);
    EXPECT_EQ(readInts, ints);
    EXPECT_EQ(readPoints, points);
    EXPECT_EQ(readTexts, texts);
    EXPECT_TRUE(empty.empty());
}

TEST(ArchiveVectors, CountsBeyondTheDataFailBeforeSizing)
{
    // 2^60 elements: sizing for them first would exhaust memory.
    const Bytes huge = {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x10, 1, 2, 3, 4};
    std::vector<int32_t> ints;
    std::vector<uint64_t> wides;
    std::vector<std::string> texts;
    std::vector<int> records;
    std::set<int> set;
    std::map<int, int> map;
    auto readInt = [](InputArchive& in, int& v) { ArchiveReadInt32(in, v); };
    // The same oversized count goes through each container reader, since the callback-based ones
    // have to guard against it as well as the fixed-width ones.
    const std::function<void(InputArchive&)> reads[] = {
        [&](InputArchive& in) { ArchiveReadIntVector(in, ints); },
        [&](InputArchive& in) { ArchiveReadVector64(in, wides); },
        [&](InputArchive& in) { ArchiveReadStringVector(in, texts); },
        [&](InputArchive& in) { ArchiveReadVector(in, records, readInt); },
        [&](InputArchive& in) { ArchiveReadSet(in, set, readInt); },
        [&](InputArchive& in) { ArchiveReadMap(in, map, readInt, readInt); },
    };
    for (const auto& read : reads) {
        EXPECT_EQ(CorruptDataText(huge, read), "Unexpected end of stream");
    }
    // One element more than the block holds.
    EXPECT_EQ(CorruptDataText({2, 1, 0, 0, 0, 2, 0, 0}, reads[0]), "Unexpected end of stream");
    EXPECT_EQ(CorruptDataText({1, 1, 2, 3, 4, 5, 6, 7}, reads[1]), "Unexpected end of stream");
    EXPECT_EQ(CorruptDataText({3, 0, 0}, reads[2]), "Unexpected end of stream");
}

TEST(ArchiveContainers, RecordsSetsAndMapsRoundTrip)
{
    struct Record
    {
        int32_t id = 0;
        std::string name;
    };
    const std::vector<Record> records = {{1, "one"}, {2, "two"}};
    const std::unordered_set<int32_t> set = {5, 6, 7};
    const std::unordered_map<std::string, int32_t> map = {{"a", 1}, {"b", 2}};
    // The container functions handle the count and leave each element to a callback. The record
    // callbacks have to agree on the fields and their order: version, id, name.
    auto writeRecord = [](OutputArchive& out, const Record& r) {
        ArchiveWriteVersion(out, 0);
        ArchiveWriteInt32(out, r.id);
        ArchiveWriteString(out, r.name);
    };
    auto readRecord = [](InputArchive& in, Record& r) {
        ArchiveReadVersion(in, 0);
        ArchiveReadInt32(in, r.id);
        ArchiveReadStdString(in, r.name);
    };
    auto writeInt = [](OutputArchive& out, int32_t v) { ArchiveWriteInt32(out, v); };
    auto readInt = [](InputArchive& in, int32_t& v) { ArchiveReadInt32(in, v); };
    auto writeText = [](OutputArchive& out, const std::string& t) { ArchiveWriteString(out, t); };
    auto readText = [](InputArchive& in, std::string& t) { ArchiveReadStdString(in, t); };

    const Bytes bytes = Write([&](OutputArchive& out) {
        ArchiveWriteVector(out, records, writeRecord);
        ArchiveWriteSet(out, set, writeInt);
        ArchiveWriteMap(out, map, writeText, writeInt);
    });
    // The bytes are compared only as far as the first record: count 2, version 0, id 1, length 3,
    // "one". The set and the map are unordered, so the order of their elements in the stream isn't
    // fixed.
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 10), (Bytes{2, 0, 1, 0, 0, 0, 3, 'o', 'n', 'e'}));

    InputArchive in = ArchiveOver(bytes);
    // Starts with five records, so reading two also has to shrink the vector.
    std::vector<Record> readRecords(5);
    std::unordered_set<int32_t> readSet;
    std::unordered_map<std::string, int32_t> readMap;
    ArchiveReadVector(in, readRecords, readRecord);
    ArchiveReadSet(in, readSet, readInt);
    ArchiveReadMap(in, readMap, readText, readInt);
    ASSERT_EQ(readRecords.size(), 2u);
    EXPECT_EQ(readRecords[1].id, 2);
    EXPECT_EQ(readRecords[1].name, "two");
    EXPECT_EQ(readSet, set);
    EXPECT_EQ(readMap, map);
    EXPECT_EQ(in.Remaining(), 0u);
}

// A count of two with only one distinct element can't come from writing a real set or map, so it
// is an error and is not merged silently.
TEST(ArchiveContainers, DuplicatesAreCorrupt)
{
    auto readInt = [](InputArchive& in, int32_t& v) { ArchiveReadInt32(in, v); };
    auto readByte = [](InputArchive& in, uint8_t& v) { ArchiveReadByte(in, v); };
    const Bytes twoFives = {2, 5, 0, 0, 0, 5, 0, 0, 0};
    std::set<int32_t> set;
    EXPECT_EQ(CorruptDataText(twoFives, [&](InputArchive& in) { ArchiveReadSet(in, set, readInt); }),
              "Duplicate value in set");
    EXPECT_EQ(set, (std::set<int32_t>{5})) << "what was read before the failure stays";

    std::map<int32_t, uint8_t> map;
    // Key 1 appears twice, first with value 7 and then with 8. The first value has to survive the
    // failure.
    EXPECT_EQ(CorruptDataText({2, 1, 0, 0, 0, 7, 1, 0, 0, 0, 8},
                              [&](InputArchive& in) { ArchiveReadMap(in, map, readInt, readByte); }),
              "Duplicate key in map");
    EXPECT_EQ(map.at(1), 7);
}

TEST(ArchiveBuffer, ReadsBackWhatTheOutputArchiveHandsOn)
{
    OutputArchive out(336000);
    ArchiveWriteString(out, "save");
    ArchiveWriteVarint(out, 1234567);
    // The archive's own buffer is passed on as shared memory with its size, without the byte
    // helpers the other tests use. The size is needed to tell the written bytes from the rest of
    // the storage.
    ByteBuffer& buffer = out.GetBuffer();
    InputArchive in(buffer.MakeShared().GetShared(), buffer.Size());
    std::string text;
    uint64_t value = 0;
    ArchiveReadStdString(in, text);
    ArchiveReadVarint(in, value);
    EXPECT_EQ(text, "save");
    EXPECT_EQ(value, 1234567u);
}

} // namespace
} // namespace zov
