#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>

namespace zov {

static_assert(std::endian::native == std::endian::little,
              "Binary data is stored in the machine's order, which must be little-endian");

// A block of bytes shared between owners (the file layer hands whole files out
// this way). The last owner frees it with the deleter it was made with.
using SharedByteArray = std::shared_ptr<uint8_t[]>;

// One block of bytes with a write end (Size) and a read cursor (Pos).
//
// Ownership: the buffer either owns its block privately (malloc/realloc, freed
// by the buffer) or is one of the owners of a SharedByteArray. Writing never
// changes bytes that another owner can see: a buffer whose shared block has
// other owners copies it into a private block before its first write.
//
// Reading: a read that does not fit before Size sets the sticky Failed flag and
// leaves its destination and the cursor untouched; once failed, every later read
// fails too, until Clear. Reads never throw.
//
// Invariants: Pos <= Size <= Capacity. Values are read and written as their raw,
// unaligned little-endian bytes. A buffer belongs to one thread at a time.
class ByteBuffer
{
public:
    // An owned, empty buffer with a block of initialCapacity bytes.
    // Throws std::bad_alloc when a non-empty block cannot be had.
    explicit ByteBuffer(uint64_t initialCapacity);
    // A reader over the first size bytes of an existing shared block; nothing is
    // copied, the buffer becomes one more owner. The block must hold size bytes.
    ByteBuffer(SharedByteArray bytes, uint64_t size);
    ~ByteBuffer();

    ByteBuffer(ByteBuffer&& other) noexcept;
    ByteBuffer& operator=(ByteBuffer&& other) noexcept;
    ByteBuffer(const ByteBuffer&) = delete;
    ByteBuffer& operator=(const ByteBuffer&) = delete;

    // Hands a privately owned block over to a SharedByteArray (freed with free)
    // so the bytes can outlive the buffer; a shared buffer is left as it is.
    ByteBuffer& MakeShared();
    // The shared block; empty while the block is owned privately (see MakeShared).
    const SharedByteArray& GetShared() const { return m_shared; }
    bool IsShared() const { return m_shared != nullptr; }

    // Copies n bytes to the write end, growing the block first when they do not
    // fit: to the larger of Size + n and 1.5 x Capacity.
    void Append(const void* bytes, uint64_t n);
    // Makes room for at least n bytes in all; never shrinks.
    void Reserve(uint64_t n);
    // Empties the buffer and clears Failed; the block and its capacity stay.
    void Clear();

    // Reads a value of a plain fixed-size type as its raw bytes (see the class comment).
    template <typename T>
    void Read(T& value)
    {
        static_assert(std::is_trivially_copyable_v<T>, "Read copies raw bytes");
        ReadBytes(&value, sizeof(T));
    }

    // Reads n raw bytes into destination under the same rule as Read.
    void ReadBytes(void* destination, uint64_t n)
    {
        if (m_failed || n > m_size - m_pos) {
            m_failed = true;
            return;
        }
        if (n != 0) {
            std::memcpy(destination, m_data + m_pos, n);
        }
        m_pos += n;
    }

    const uint8_t* Data() const { return m_data; }
    uint64_t Capacity() const { return m_capacity; }
    uint64_t Size() const { return m_size; }
    uint64_t Pos() const { return m_pos; }
    // Bytes between the cursor and the write end.
    uint64_t Remaining() const { return m_size - m_pos; }
    bool Failed() const { return m_failed; }

    // Moves the cursor (stream seek callbacks). pos must not pass Size.
    void SetPos(uint64_t pos);
    void SetFailed(bool failed) { m_failed = failed; }

private:
    void SetCapacity(uint64_t n);
    void ReleaseBlock() noexcept;

    SharedByteArray m_shared;
    uint8_t* m_data = nullptr;
    uint64_t m_capacity = 0;
    uint64_t m_size = 0;
    uint64_t m_pos = 0;
    bool m_failed = false;
};

// The name used where a buffer only serves as input.
using ByteReader = ByteBuffer;

// Reads a text stored as a 16-bit length and that many bytes (no terminator).
// Fewer than 2 bytes left (or an earlier failure): Failed is set and text is
// emptied. A length longer than the rest: Failed is set and text holds that many
// NUL characters.
void ReadShortString(ByteReader& reader, std::string& text);

} // namespace zov
