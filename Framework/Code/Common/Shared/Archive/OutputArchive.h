#pragma once

#include "ByteBuffer.h"

#include <cstdint>
#include <memory>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

namespace zov {

// Writes persisted records into one growable byte buffer, in the order the
// records define; there are no headers, names or type tags (the record's
// reader must know the writer's order). The value encodings are the Archive*
// functions of ArchiveIO.h; fixed-width values go straight through WriteBytes.
//
// The archive also numbers the objects written through ArchiveWriteShared, so
// that an object held from several places is stored once. It keeps every
// numbered object alive until the archive is destroyed: an object freed in
// the middle of a save cannot hand its address, and so its id, to another.
//
// Writing cannot fail (beyond running out of memory). An archive belongs to
// one thread at a time.
class OutputArchive
{
public:
    // The world save asks for 336000 bytes.
    explicit OutputArchive(uint64_t initialCapacity);
    ~OutputArchive();

    OutputArchive(OutputArchive&&) noexcept;
    OutputArchive& operator=(OutputArchive&&) noexcept;
    OutputArchive(const OutputArchive&) = delete;
    OutputArchive& operator=(const OutputArchive&) = delete;

    // Appends n raw bytes.
    void WriteBytes(const void* bytes, uint64_t n) { m_buffer.Append(bytes, n); }

    // The bytes written so far. To hand them to the file layer:
    // GetBuffer().MakeShared().GetShared() with GetBuffer().Size().
    ByteBuffer& GetBuffer() { return m_buffer; }
    const ByteBuffer& GetBuffer() const { return m_buffer; }

    struct SharedId
    {
        uint64_t id;
        bool isNew; // true: the id was issued by this call, the body follows
    };
    // The id of a shared object of the given static type in this archive,
    // issuing the next one (1, 2, ...) the first time. Used by ArchiveWriteShared.
    SharedId RegisterSharedObject(std::shared_ptr<const void> object, const std::type_info& type);
    // Number of ids issued so far.
    uint64_t SharedObjectCount() const { return m_sharedIds.size(); }

private:
    struct SharedKey
    {
        const void* address;
        std::type_index type;
        bool operator==(const SharedKey&) const = default;
    };
    struct SharedKeyHash
    {
        size_t operator()(const SharedKey& key) const;
    };
    struct SharedEntry
    {
        uint64_t id;
        std::shared_ptr<const void> keepAlive;
    };

    ByteBuffer m_buffer;
    std::unordered_map<SharedKey, SharedEntry, SharedKeyHash> m_sharedIds;
};

} // namespace zov
