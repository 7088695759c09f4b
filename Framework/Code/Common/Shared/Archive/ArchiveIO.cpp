/*
 * Turns single values into archive bytes and back, as the base on which the header's templates
 * build records, containers and shared objects. Writers end in OutputArchive::WriteBytes and have
 * no failure path of their own. Most readers pass through ArchiveReadBytes, which turns the
 * reader's failed flag into an exception, while the two text readers look at the buffer in place
 * and move the cursor themselves. Lengths and counts are compared with the bytes left before they
 * are used, so the order of check, use and cursor move matters.
 */
#include "ArchiveIO.h"

#include "ArchiveNewerVersion.h"

#include <cstring>

namespace zov {

namespace {

constexpr const char* kEndOfStream = "Unexpected end of stream";

[[noreturn]] void Fail(const char* message)
{
    throw InputArchive::CorruptData(message);
}

// A short read: the reader's failed flag is set (and stays), then the error.
[[noreturn]] void FailEndOfStream(InputArchive& archive)
{
    archive.GetReader().SetFailed(true);
    Fail(kEndOfStream);
}

} // namespace

void ArchiveCheck(InputArchive& /*archive*/, bool condition, const char* message)
{
    if (!condition) {
        Fail(message);
    }
}

// ---- Writing ---------------------------------------------------------------

void ArchiveWriteVarint(OutputArchive& archive, uint64_t value)
{
    // Ten bytes are enough for 64 bits: nine carry 7 bits each, 63 in all, and the tenth carries
    // the last one.
    uint8_t bytes[10];
    size_t count = 0;
    // 300 (0x12C) gives AC, then 02. A value below 0x80, zero included, skips the loop and takes
    // one byte.
    while (value >= 0x80) {
        bytes[count++] = static_cast<uint8_t>((value & 0x7F) | 0x80);
        value >>= 7;
    }
    bytes[count++] = static_cast<uint8_t>(value);
    archive.WriteBytes(bytes, count);
}

void ArchiveWriteByte(OutputArchive& archive, uint8_t value)
{
    archive.WriteBytes(&value, 1);
}

void ArchiveWriteBool(OutputArchive& archive, bool value)
{
    ArchiveWriteByte(archive, value ? 1 : 0);
}

void ArchiveWriteVersion(OutputArchive& archive, uint8_t version)
{
    // The reader takes this byte as a varint, so versions must stay below 128: with bit 7 set, the
    // following byte would be read as part of the version.
    ArchiveWriteByte(archive, version);
}

void ArchiveWriteInt32(OutputArchive& archive, int32_t value)
{
    archive.WriteBytes(&value, 4);
}

void ArchiveWriteU32(OutputArchive& archive, uint32_t value)
{
    archive.WriteBytes(&value, 4);
}

void ArchiveWriteFloat(OutputArchive& archive, float value)
{
    archive.WriteBytes(&value, 4);
}

void ArchiveWriteString(OutputArchive& archive, std::string_view text)
{
    ArchiveWriteVarint(archive, text.size());
    archive.WriteBytes(text.data(), text.size());
}

void ArchiveWriteCString(OutputArchive& archive, const char* name)
{
    // A string_view must not be built from a null pointer, so null becomes an empty view and is
    // written as a single zero length byte.
    ArchiveWriteString(archive, name ? std::string_view(name) : std::string_view());
}

void ArchiveWriteCString(OutputArchive& archive, mapped_const_string_ref name)
{
    ArchiveWriteCString(archive, name.c_str());
}

void ArchiveWriteIntVector(OutputArchive& archive, const std::vector<int32_t>& values)
{
    ArchiveWriteVarint(archive, values.size());
    archive.WriteBytes(values.data(), values.size() * 4);
}

// ---- Reading ---------------------------------------------------------------

void ArchiveReadBytes(InputArchive& archive, void* destination, uint64_t n)
{
    ByteReader& reader = archive.GetReader();
    reader.ReadBytes(destination, n);
    // Tested after the read, so a failure left over from an earlier read throws here too.
    if (reader.Failed()) {
        Fail(kEndOfStream);
    }
}

void ArchiveReadByte(InputArchive& archive, uint8_t& value)
{
    ArchiveReadBytes(archive, &value, 1);
}

void ArchiveReadBool(InputArchive& archive, bool& value)
{
    uint8_t byte = 0;
    ArchiveReadByte(archive, byte);
    // Bytes 2 to 255 are refused before value is assigned, so the caller's bool is unchanged on
    // failure.
    ArchiveCheck(archive, byte < 2, "Invalid bool value");
    value = byte != 0;
}

void ArchiveReadVarint(InputArchive& archive, uint64_t& value)
{
    uint8_t byte = 0;
    ArchiveReadByte(archive, byte);
    uint64_t result = byte & 0x7F;
    // AC 02 gives 0x2C, then 2 << 7, together 300. The shift reaches 63 at most: a tenth byte with
    // its continuation bit set fails the check below, so the loop cannot go on to shift by 70,
    // which would be undefined for 64 bits.
    for (unsigned shift = 7; (byte & 0x80) != 0; shift += 7) {
        ArchiveReadByte(archive, byte);
        // The whole byte, continuation bit included, must survive the shift:
        // only 00 and 01 fit as a tenth byte.
        const uint64_t wide = byte;
        ArchiveCheck(archive, ((wide << shift) >> shift) == wide, "Size invalid or out of range");
        result |= (wide & 0x7F) << shift;
    }
    value = result;
}

void ArchiveReadVarint(InputArchive& archive, uint32_t& value)
{
    uint64_t wide = 0;
    ArchiveReadVarint(archive, wide);
    ArchiveCheck(archive, wide <= 0xFFFFFFFFu, "Size invalid or out of range");
    value = static_cast<uint32_t>(wide);
}

uint32_t ArchiveReadVersion(InputArchive& archive, uint32_t highest)
{
    uint64_t version = 0;
    ArchiveReadVarint(archive, version);
    // The thrown type derives from CorruptData, so handlers for damaged input catch it as well,
    // while a caller that cares can catch it first and ask for the number.
    if (version > highest) {
        throw ArchiveNewerVersion(version);
    }
    return static_cast<uint32_t>(version);
}

uint64_t ArchiveReadCount(InputArchive& archive, uint64_t minElementBytes)
{
    uint64_t count = 0;
    ArchiveReadVarint(archive, count);
    // Dividing the bytes left avoids the overflow that count * minElementBytes could have. With 10
    // bytes left and 4-byte elements, 10 / 4 = 2, so a count of 3 fails. A minimum of 0 turns the
    // check off.
    if (minElementBytes != 0 && count > archive.Remaining() / minElementBytes) {
        FailEndOfStream(archive);
    }
    return count;
}

void ArchiveReadInt32(InputArchive& archive, int32_t& value)
{
    ArchiveReadBytes(archive, &value, 4);
}

void ArchiveReadFloat(InputArchive& archive, float& value)
{
    ArchiveReadBytes(archive, &value, 4);
}

void ArchiveReadString(InputArchive& archive, mapped_const_string_ref& name)
{
    uint64_t length = 0;
    ArchiveReadVarint(archive, length);
    // Must come before memchr, which would otherwise scan past the end of the data.
    ArchiveCheck(archive, length <= archive.Remaining(), "Invalid string value");
    if (length == 0) {
        name = mapped_const_string_ref();
        return;
    }
    ByteReader& reader = archive.GetReader();
    const char* bytes = reinterpret_cast<const char*>(reader.Data() + reader.Pos());
    ArchiveCheck(archive, std::memchr(bytes, 0, length) == nullptr, "String containing null");
    // The cursor is still at the first character here; it moves past the text only once the name
    // has been interned.
    name = InternString(bytes, length);
    reader.SetPos(reader.Pos() + length);
}

void ArchiveReadStdString(InputArchive& archive, std::string& text)
{
    // The length is checked against the bytes left before the text is sized.
    const uint64_t length = ArchiveReadCount(archive);
    if (length == 0) {
        text.clear();
        return;
    }
    ByteReader& reader = archive.GetReader();
    const uint8_t* bytes = reader.Data() + reader.Pos();
    ArchiveCheck(archive, std::memchr(bytes, 0, length) == nullptr, "String containing null");
    text.assign(reinterpret_cast<const char*>(bytes), length);
    reader.SetPos(reader.Pos() + length);
}

void ArchiveReadIntVector(InputArchive& archive, std::vector<int32_t>& values)
{
    const uint64_t count = ArchiveReadCount(archive, 4);
    values.resize(count);
    // count * 4 cannot wrap, because ArchiveReadCount has already limited count to a quarter of
    // the bytes left.
    ArchiveReadBytes(archive, values.data(), count * 4);
}

namespace archive_detail {

// Leaves id untouched for tags 0 and 1, which carry none.
uint8_t ReadSharedTag(InputArchive& archive, uint64_t& id)
{
    uint8_t tag = 0;
    ArchiveReadByte(archive, tag);
    ArchiveCheck(archive, tag < 4, "Invalid smart object type");
    if (tag < 2) {
        return tag;
    }
    ArchiveReadVarint(archive, id);
    ArchiveCheck(archive, id != 0, "Null id");
    const uint64_t count = archive.SharedObjectCount();
    // The caller enters a new object only after this returns, so count still excludes it. With two
    // objects in the table, tag 2 must bring id 3, and tag 3 may name 1 or 2.
    if (tag == 2) {
        ArchiveCheck(archive, id == count + 1, "Out of sequence id for smart object");
    } else {
        ArchiveCheck(archive, id <= count, "Id out of range for smart object");
    }
    return tag;
}

} // namespace archive_detail

} // namespace zov
