#pragma once

#include <cstddef>
#include <cstdint>

namespace zov {

// A GL buffer object used through the array-buffer target (index data too:
// the quad batches bind one as their element buffer). Owned by its creator;
// the destructor deletes the GL name. Main thread only. Binding goes
// through the GL state cache, and the buffer stays bound to GL_ARRAY_BUFFER
// after an upload: the flush that follows draws from it.
class VertexBuffer
{
public:
    // Generates the name; a non-zero capacity also allocates that many bytes
    // of undefined content for dynamic use.
    explicit VertexBuffer(size_t capacity);
    ~VertexBuffer();

    VertexBuffer(const VertexBuffer&) = delete;
    VertexBuffer& operator=(const VertexBuffer&) = delete;

    // Re-specifies the whole store (capacity becomes size) when it is too
    // small or the data is static; otherwise overwrites the first size bytes.
    void Upload(const void* data, size_t size, bool isStatic);
    // A fresh, empty dynamic store of this capacity.
    void Reserve(size_t capacity);
    // Binds and maps the store write-only; Unmap before drawing from it.
    void* Map();
    void Unmap();

    // Forgets the GL name without deleting it, for teardown after the GL
    // context is gone (its names went with it); the destructor then makes no
    // GL call.
    void Abandon() { m_name = 0; }

    uint32_t GetName() const { return m_name; }
    size_t GetCapacity() const { return m_capacity; }

private:
    uint32_t m_name = 0;
    size_t m_capacity = 0;
};

} // namespace zov
