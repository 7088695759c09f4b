#pragma once

#include "ByteBuffer.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

namespace zov {

// Reads persisted records back from a byte array, front to back, with bounds
// checks on every value. The value decodings are the Archive* functions of
// ArchiveIO.h; each throws InputArchive::CorruptData at the first malformed or
// missing value. After a short read the reader's failed flag stays set, so any
// further read fails too; readers do not try to recover, and the caller drops
// whatever was half read.
//
// The archive also holds the table of objects read through ArchiveReadShared,
// in id order, each with the type it was read as. An archive belongs to one
// thread at a time.
class InputArchive
{
public:
    // The error of damaged input: a run-time error whose text is one of the
    // archive's fixed messages ("Unexpected end of stream", "Invalid version",
    // ...) or a record's own.
    class CorruptData : public std::runtime_error
    {
    public:
        explicit CorruptData(const std::string& message);
        ~CorruptData() override;
    };

    // Reads the first size bytes of bytes (which must hold that many); shares
    // the array, copies nothing.
    InputArchive(SharedByteArray bytes, uint64_t size);
    explicit InputArchive(ByteReader reader);
    ~InputArchive();

    InputArchive(InputArchive&&) noexcept;
    InputArchive& operator=(InputArchive&&) noexcept;
    InputArchive(const InputArchive&) = delete;
    InputArchive& operator=(const InputArchive&) = delete;

    // The read cursor; records may read raw bytes from it and must then check
    // its failed flag themselves (the Archive* readers do).
    ByteReader& GetReader() { return m_reader; }
    const ByteReader& GetReader() const { return m_reader; }
    // Bytes left to read.
    uint64_t Remaining() const { return m_reader.Remaining(); }

    // The shared-object table, used by ArchiveReadShared.
    uint64_t SharedObjectCount() const { return m_sharedObjects.size(); }
    // Enters the object with the next id, read as the given type.
    void AddSharedObject(std::shared_ptr<void> object, const std::type_info& type);
    // The object with the given id, 1 to SharedObjectCount(). Throws CorruptData
    // "Id out of range for smart object" for any other id and "Wrong type for
    // smart object" when the object was read as another type.
    std::shared_ptr<void> GetSharedObject(uint64_t id, const std::type_info& type) const;

private:
    struct SharedEntry
    {
        std::shared_ptr<void> object;
        const std::type_info* type;
    };

    ByteReader m_reader;
    std::vector<SharedEntry> m_sharedObjects;
};

} // namespace zov
