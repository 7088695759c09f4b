/*
 * Keeps a growable byte block that is either private, with m_shared empty, or co-owned through
 * m_shared, with m_data pointing into it. Append goes through SetCapacity when it must grow or
 * leave a block that others hold, and that turns a shared block into a private one.
 * ReadShortString uses the same cursor and sticky failure flag as the other reads.
 */
#include "ByteBuffer.h"

#include "Assert.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <utility>

namespace zov {

ByteBuffer::ByteBuffer(uint64_t initialCapacity)
{
    SetCapacity(initialCapacity);
}

ByteBuffer::ByteBuffer(SharedByteArray bytes, uint64_t size)
    : m_shared(std::move(bytes)), m_capacity(size), m_size(size)
{
    m_data = m_shared.get();
}

ByteBuffer::~ByteBuffer()
{
    ReleaseBlock();
}

ByteBuffer::ByteBuffer(ByteBuffer&& other) noexcept
    : m_shared(std::move(other.m_shared))
    , m_data(std::exchange(other.m_data, nullptr))
    , m_capacity(std::exchange(other.m_capacity, 0))
    , m_size(std::exchange(other.m_size, 0))
    , m_pos(std::exchange(other.m_pos, 0))
    , m_failed(std::exchange(other.m_failed, false))
{
}

ByteBuffer& ByteBuffer::operator=(ByteBuffer&& other) noexcept
{
    if (this != &other) {
        // The old block goes first, while m_shared still tells who frees it. On self-assignment
        // this would destroy the buffer's own bytes.
        ReleaseBlock();
        m_shared = std::move(other.m_shared);
        m_data = std::exchange(other.m_data, nullptr);
        m_capacity = std::exchange(other.m_capacity, 0);
        m_size = std::exchange(other.m_size, 0);
        m_pos = std::exchange(other.m_pos, 0);
        m_failed = std::exchange(other.m_failed, false);
    }
    return *this;
}

void ByteBuffer::ReleaseBlock() noexcept
{
    // With m_shared set, the block belongs to its deleter, so calling free here as well would
    // release it twice.
    if (!m_shared) {
        std::free(m_data);
    }
    m_shared.reset();
    m_data = nullptr;
}

ByteBuffer& ByteBuffer::MakeShared()
{
    if (!m_shared) {
        // A zero-capacity buffer may hold a null block: shared_ptr still takes it.
        m_shared = SharedByteArray(m_data, [](uint8_t* block) { std::free(block); });
    }
    return *this;
}

void ByteBuffer::SetCapacity(uint64_t n)
{
    uint8_t* block = nullptr;
    if (!m_shared) {
        block = static_cast<uint8_t*>(std::realloc(m_data, n));
        if (n == 0) {
            // realloc to 0 may have freed the old block and returned null, or
            // returned a unique block; either way the old pointer is gone.
            m_data = block;
            m_capacity = 0;
            return;
        }
        // realloc leaves the old block valid on failure, so throwing here keeps the buffer
        // unchanged.
        if (!block) {
            throw std::bad_alloc();
        }
    } else {
        block = static_cast<uint8_t*>(std::malloc(n == 0 ? 1 : n));
        if (!block) {
            throw std::bad_alloc();
        }
        const uint64_t keep = std::min(n, m_capacity);
        if (keep != 0) {
            std::memcpy(block, m_data, keep);
        }
        // The other owners keep the old block; this buffer now owns a copy.
        m_shared.reset();
    }
    m_data = block;
    m_capacity = n;
}

void ByteBuffer::Append(const void* bytes, uint64_t n)
{
    if (n == 0) {
        return;
    }
    const uint64_t need = m_size + n;
    // Unsigned addition wraps, so a sum below m_size means overflow.
    ASSERT_RELEASE(need >= m_size, "ByteBuffer::Append: size overflow");
    if (need > m_capacity) {
        // With capacity 100 and size 90, adding 20 bytes needs 110 and grows to 150; adding 100
        // needs 190 and gets exactly that.
        SetCapacity(std::max(need, 3 * (m_capacity / 2)));
    } else if (m_shared && m_shared.use_count() > 1) {
        // Other owners see this block: write into a private copy instead.
        SetCapacity(m_capacity);
    }
    std::memcpy(m_data + m_size, bytes, n);
    m_size = need;
}

void ByteBuffer::Reserve(uint64_t n)
{
    if (m_capacity < n) {
        SetCapacity(n);
    }
}

void ByteBuffer::Clear()
{
    m_size = 0;
    m_pos = 0;
    m_failed = false;
}

void ByteBuffer::SetPos(uint64_t pos)
{
    // Remaining and ReadBytes subtract m_pos from m_size unsigned, so a cursor past the end would
    // wrap to a huge count.
    ASSERT_RELEASE(pos <= m_size, "ByteBuffer::SetPos: " << pos << " is past the end " << m_size);
    m_pos = pos;
}

void ReadShortString(ByteReader& reader, std::string& text)
{
    if (reader.Failed() || reader.Remaining() < 2) {
        reader.SetFailed(true);
        text.clear();
        return;
    }
    uint16_t length = 0;
    reader.Read(length);
    text.assign(length, '\0');
    if (length == 0) {
        return;
    }
    // If length exceeds the rest, this fails with the cursor already past the 2 length bytes.
    reader.ReadBytes(text.data(), length);
}

} // namespace zov
