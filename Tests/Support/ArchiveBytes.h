#pragma once

// Byte-level helpers for tests of archive records and other readers of byte arrays.

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "InputArchive.h"
#include "OutputArchive.h"

namespace zov::test {

using Bytes = std::vector<uint8_t>;

// The bytes written to archive so far.
inline Bytes WrittenBytes(const OutputArchive& archive)
{
    const ByteBuffer& buffer = archive.GetBuffer();
    return Bytes(buffer.Data(), buffer.Data() + buffer.Size());
}

// The bytes that record.Save writes into a fresh archive.
template <typename T>
Bytes SavedBytes(const T& record)
{
    OutputArchive archive(64);
    record.Save(archive);
    return WrittenBytes(archive);
}

// A shared copy of bytes with one spare byte after them (an empty input
// still gets an array of its own).
inline SharedByteArray SharedCopy(const Bytes& bytes)
{
    SharedByteArray array(new uint8_t[bytes.size() + 1]);
    if (!bytes.empty()) {
        std::memcpy(array.get(), bytes.data(), bytes.size());
    }
    return array;
}

// An archive reading a copy of bytes.
inline InputArchive ArchiveOver(const Bytes& bytes)
{
    return InputArchive(SharedCopy(bytes), bytes.size());
}

// The InputArchive::CorruptData text that read raises over bytes; "" when it succeeds.
inline std::string CorruptDataText(const Bytes& bytes, const std::function<void(InputArchive&)>& read)
{
    InputArchive archive = ArchiveOver(bytes);
    try {
        read(archive);
    } catch (const InputArchive::CorruptData& error) {
        return error.what();
    }
    return "";
}

// Appends the raw bytes of a plain value.
template <typename T>
void AppendRaw(Bytes& bytes, const T& value)
{
    const auto* raw = reinterpret_cast<const uint8_t*>(&value);
    bytes.insert(bytes.end(), raw, raw + sizeof(T));
}

} // namespace zov::test
