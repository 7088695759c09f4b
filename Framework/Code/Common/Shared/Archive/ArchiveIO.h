#pragma once

// The value encodings of the binary archive. Every persisted record is built
// from these: its own version byte first, then its fields in a fixed order.
//
// Encodings (multi-byte values little-endian, nothing aligned or padded):
// - varint: unsigned LEB128 of a 64-bit value, low 7-bit group first, bit 7 set
//   on every byte but the last (1 to 10 bytes); counts, lengths, ids, versions
//   as read back;
// - byte, bool (0 or 1), version (written as one byte, read as a varint);
// - fixed-width values of 4, 8 or 16 bytes: their memory image;
// - texts: varint byte length, then the bytes, no terminator;
// - vectors of fixed-width values: varint count, then all elements' bytes;
// - vectors of records or texts, sets and maps: varint count, then each element
//   (a map entry is its key, then its value) in the container's order;
// - shared objects: a tag byte (0 null, 1 sole owner with body, 2 new id with
//   body, 3 id of an object already written), then the id and/or the body.
//
// Readers throw InputArchive::CorruptData with the fixed texts given below.
// Every count and length is checked against the bytes left before anything is
// sized for it, so damaged input can never ask for a huge allocation.

#include "Assert.h"
#include "InputArchive.h"
#include "OutputArchive.h"
#include "mapped_const_string_ref.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace zov {

// ---- Checks ---------------------------------------------------------------

// Throws InputArchive::CorruptData with message unless condition holds.
void ArchiveCheck(InputArchive& archive, bool condition, const char* message);

// ---- Writing ---------------------------------------------------------------

void ArchiveWriteVarint(OutputArchive& archive, uint64_t value);
void ArchiveWriteByte(OutputArchive& archive, uint8_t value);
void ArchiveWriteBool(OutputArchive& archive, bool value);
// A record's version, one byte (read back with ArchiveReadVersion).
void ArchiveWriteVersion(OutputArchive& archive, uint8_t version);
void ArchiveWriteInt32(OutputArchive& archive, int32_t value);
void ArchiveWriteU32(OutputArchive& archive, uint32_t value);
void ArchiveWriteFloat(OutputArchive& archive, float value);

// The memory image of a plain 4-, 8- or 16-byte value (a pair is first member first).
template <typename T>
void ArchiveWriteFixed32(OutputArchive& archive, const T& value)
{
    static_assert(sizeof(T) == 4 && std::is_trivially_copyable_v<T>);
    archive.WriteBytes(&value, 4);
}

template <typename T>
void ArchiveWriteFixed64(OutputArchive& archive, const T& value)
{
    static_assert(sizeof(T) == 8 && std::is_trivially_copyable_v<T>);
    archive.WriteBytes(&value, 8);
}

template <typename T>
void ArchiveWriteFixed128(OutputArchive& archive, const T& value)
{
    static_assert(sizeof(T) == 16 && std::is_trivially_copyable_v<T>);
    archive.WriteBytes(&value, 16);
}

// An owned text: varint length, then its bytes.
void ArchiveWriteString(OutputArchive& archive, std::string_view text);
// A zero-terminated or interned name: varint strlen, then its bytes. Null writes "".
void ArchiveWriteCString(OutputArchive& archive, const char* name);
void ArchiveWriteCString(OutputArchive& archive, mapped_const_string_ref name);

void ArchiveWriteIntVector(OutputArchive& archive, const std::vector<int32_t>& values);

// Varint count, then the 8-byte elements (fpVector2, int pairs, ...) back to back.
template <typename T>
void ArchiveWriteVector64(OutputArchive& archive, const std::vector<T>& values)
{
    static_assert(sizeof(T) == 8 && std::is_trivially_copyable_v<T>);
    ArchiveWriteVarint(archive, values.size());
    if (!values.empty()) {
        archive.WriteBytes(values.data(), values.size() * 8);
    }
}

// Varint count, then each owned text, front to back.
template <typename Container>
void ArchiveWriteStringVector(OutputArchive& archive, const Container& texts)
{
    ArchiveWriteVarint(archive, texts.size());
    for (const auto& text : texts) {
        ArchiveWriteString(archive, text);
    }
}

// Varint count, then writeElement(archive, element) for each element in the
// container's order. Serves vectors of records, sets and other sequences.
template <typename Container, typename ElementWriter>
void ArchiveWriteVector(OutputArchive& archive, const Container& elements, ElementWriter&& writeElement)
{
    ArchiveWriteVarint(archive, elements.size());
    for (const auto& element : elements) {
        writeElement(archive, element);
    }
}

template <typename Set, typename ElementWriter>
void ArchiveWriteSet(OutputArchive& archive, const Set& set, ElementWriter&& writeElement)
{
    ArchiveWriteVector(archive, set, std::forward<ElementWriter>(writeElement));
}

// Varint count, then writeKey(archive, key) and writeValue(archive, value) per entry.
template <typename Map, typename KeyWriter, typename ValueWriter>
void ArchiveWriteMap(OutputArchive& archive, const Map& map, KeyWriter&& writeKey, ValueWriter&& writeValue)
{
    ArchiveWriteVarint(archive, map.size());
    for (const auto& [key, value] : map) {
        writeKey(archive, key);
        writeValue(archive, value);
    }
}

// An object held through a shared pointer, written once per archive and
// referenced by id afterwards; writeBody(archive, object) writes its fields.
// Null: tag 0. The pointer is the object's only owner: tag 1 and the body, no
// id. Otherwise tag 3 and the id when the object (as a T) already has one in
// this archive, else tag 2, a new id (1, 2, ...) and the body.
template <typename T, typename BodyWriter>
void ArchiveWriteShared(OutputArchive& archive, const std::shared_ptr<T>& object, BodyWriter&& writeBody)
{
    if (!object) {
        ArchiveWriteByte(archive, 0);
        return;
    }
    if (object.use_count() == 1) {
        ArchiveWriteByte(archive, 1);
        writeBody(archive, *object);
        return;
    }
    const OutputArchive::SharedId shared =
        archive.RegisterSharedObject(std::static_pointer_cast<const void>(object), typeid(T));
    ArchiveWriteByte(archive, shared.isNew ? 2 : 3);
    ArchiveWriteVarint(archive, shared.id);
    if (shared.isNew) {
        writeBody(archive, *object);
    }
}

// ---- Reading ---------------------------------------------------------------
// Fixed-width reads need their whole width: "Unexpected end of stream" when it
// is not there or the reader failed earlier (the failed flag is set and stays).

void ArchiveReadByte(InputArchive& archive, uint8_t& value);
// A bool byte: 0 or 1, else "Invalid bool value".
void ArchiveReadBool(InputArchive& archive, bool& value);
// A varint as written by ArchiveWriteVarint. A tenth byte other than 00 or 01
// (bits past bit 63) fails with "Size invalid or out of range".
void ArchiveReadVarint(InputArchive& archive, uint64_t& value);
// The same into 32 bits: a value above 0xFFFFFFFF fails with "Size invalid or out of range".
void ArchiveReadVarint(InputArchive& archive, uint32_t& value);
// A record's version (a varint): above highest fails with "Invalid version".
uint32_t ArchiveReadVersion(InputArchive& archive, uint32_t highest);
// An element count (a varint) for elements of at least minElementBytes bytes
// each: a count whose elements cannot fit in the bytes left fails with
// "Unexpected end of stream" before the caller sizes anything for it.
uint64_t ArchiveReadCount(InputArchive& archive, uint64_t minElementBytes = 1);
// n raw bytes in one block.
void ArchiveReadBytes(InputArchive& archive, void* destination, uint64_t n);

void ArchiveReadInt32(InputArchive& archive, int32_t& value);
void ArchiveReadFloat(InputArchive& archive, float& value);

// 4 bytes into an unsigned 32-bit integer or a 4-byte enumeration.
template <typename T>
void ArchiveReadU32(InputArchive& archive, T& value)
{
    static_assert(sizeof(T) == 4 && (std::is_unsigned_v<T> || std::is_enum_v<T>));
    ArchiveReadBytes(archive, &value, 4);
}

// One byte, zero-extended, into a 32-bit integer or enumeration; the record
// checks the enumeration's range itself.
template <typename T>
void ArchiveReadByteAsInt(InputArchive& archive, T& value)
{
    static_assert(sizeof(T) == 4 && (std::is_integral_v<T> || std::is_enum_v<T>));
    uint8_t byte = 0;
    ArchiveReadByte(archive, byte);
    value = static_cast<T>(byte);
}

// The memory image of a plain 4-, 8- or 16-byte value (fpVector2, fpRect, ...).
template <typename T>
void ArchiveReadFixed32(InputArchive& archive, T& value)
{
    static_assert(sizeof(T) == 4 && std::is_trivially_copyable_v<T>);
    ArchiveReadBytes(archive, &value, 4);
}

template <typename T>
void ArchiveReadFixed64(InputArchive& archive, T& value)
{
    static_assert(sizeof(T) == 8 && std::is_trivially_copyable_v<T>);
    ArchiveReadBytes(archive, &value, 8);
}

template <typename T>
void ArchiveReadFixed128(InputArchive& archive, T& value)
{
    static_assert(sizeof(T) == 16 && std::is_trivially_copyable_v<T>);
    ArchiveReadBytes(archive, &value, 16);
}

// An interned name: "Invalid string value" when its length passes the end,
// "String containing null" when it holds a zero byte; otherwise the text is
// interned and its handle stored (length 0: the shared empty handle).
void ArchiveReadString(InputArchive& archive, mapped_const_string_ref& name);

// An owned text: "Unexpected end of stream" when its length passes the end,
// "String containing null" when it holds a zero byte. On failure text is unchanged.
void ArchiveReadStdString(InputArchive& archive, std::string& text);

// Replaces values with the stored elements.
void ArchiveReadIntVector(InputArchive& archive, std::vector<int32_t>& values);

template <typename T>
void ArchiveReadVector64(InputArchive& archive, std::vector<T>& values)
{
    static_assert(sizeof(T) == 8 && std::is_trivially_copyable_v<T>);
    const uint64_t count = ArchiveReadCount(archive, 8);
    values.resize(count);
    ArchiveReadBytes(archive, values.data(), count * 8);
}

// Replaces texts (any sequence of std::string with clear and push_back) with the stored texts.
template <typename Container>
void ArchiveReadStringVector(InputArchive& archive, Container& texts)
{
    const uint64_t count = ArchiveReadCount(archive);
    texts.clear();
    for (uint64_t i = 0; i < count; ++i) {
        std::string text;
        ArchiveReadStdString(archive, text);
        texts.push_back(std::move(text));
    }
}

// Replaces elements with the stored ones: each is value-initialised, filled by
// readElement(archive, element) and then appended. An element whose read fails
// is not appended.
template <typename Container, typename ElementReader>
void ArchiveReadVector(InputArchive& archive, Container& elements, ElementReader&& readElement)
{
    const uint64_t count = ArchiveReadCount(archive);
    elements.clear();
    for (uint64_t i = 0; i < count; ++i) {
        typename Container::value_type element{};
        readElement(archive, element);
        elements.push_back(std::move(element));
    }
}

namespace archive_detail {

// Whether an insert result (pair<iterator, bool> or bool) says the element was new.
template <typename Result>
bool Inserted(const Result& result)
{
    if constexpr (std::is_same_v<Result, bool>) {
        return result;
    } else {
        return result.second;
    }
}

uint8_t ReadSharedTag(InputArchive& archive, uint64_t& id);

} // namespace archive_detail

// Inserts the stored elements into set one by one (the set is not emptied
// first); an element already present fails with "Duplicate value in set".
template <typename Set, typename ElementReader>
void ArchiveReadSet(InputArchive& archive, Set& set, ElementReader&& readElement)
{
    const uint64_t count = ArchiveReadCount(archive);
    for (uint64_t i = 0; i < count; ++i) {
        typename Set::value_type element{};
        readElement(archive, element);
        ArchiveCheck(archive, archive_detail::Inserted(set.insert(std::move(element))), "Duplicate value in set");
    }
}

// Inserts the stored entries into map one by one (the map is not emptied
// first); a key already present fails with "Duplicate key in map".
template <typename Map, typename KeyReader, typename ValueReader>
void ArchiveReadMap(InputArchive& archive, Map& map, KeyReader&& readKey, ValueReader&& readValue)
{
    const uint64_t count = ArchiveReadCount(archive);
    for (uint64_t i = 0; i < count; ++i) {
        typename Map::key_type key{};
        typename Map::mapped_type value{};
        readKey(archive, key);
        readValue(archive, value);
        ArchiveCheck(archive, archive_detail::Inserted(map.emplace(std::move(key), std::move(value))),
                     "Duplicate key in map");
    }
}

// Reads a pointer written by ArchiveWriteShared. make() returns a new,
// default-constructed object as a std::shared_ptr<T>; readBody(archive, object)
// fills it. A new object is set into pointer (and, for tag 2, entered into the
// archive's table) before its body is read, so bodies may hold further shared
// objects and references back to it. Failures: "Invalid smart object type",
// "Null id", "Out of sequence id for smart object", "Id out of range for smart
// object", and "Wrong type for smart object" when an id names an object that
// was read as another type.
template <typename T, typename Maker, typename BodyReader>
void ArchiveReadShared(InputArchive& archive, std::shared_ptr<T>& pointer, Maker&& make, BodyReader&& readBody)
{
    static_assert(!std::is_const_v<T>, "a shared object is read into a mutable object");
    uint64_t id = 0;
    const uint8_t tag = archive_detail::ReadSharedTag(archive, id);
    if (tag == 0) {
        pointer.reset();
        return;
    }
    if (tag == 3) {
        pointer = std::static_pointer_cast<T>(archive.GetSharedObject(id, typeid(T)));
        return;
    }
    std::shared_ptr<T> object = make();
    ASSERT_RELEASE(object != nullptr, "ArchiveReadShared: the maker made no " << typeid(T).name());
    pointer = object;
    if (tag == 2) {
        archive.AddSharedObject(std::static_pointer_cast<void>(object), typeid(T));
    }
    readBody(archive, *object);
}

// The same with std::make_shared<T>() as the maker.
template <typename T, typename BodyReader>
void ArchiveReadShared(InputArchive& archive, std::shared_ptr<T>& pointer, BodyReader&& readBody)
{
    ArchiveReadShared(
        archive, pointer, [] { return std::make_shared<T>(); }, std::forward<BodyReader>(readBody));
}

} // namespace zov
