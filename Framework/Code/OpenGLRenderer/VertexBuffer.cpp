/*
 * Wraps one GL buffer name and remembers the size of its store, which decides whether an upload
 * can overwrite in place or must allocate again.
 */
#include "VertexBuffer.h"

#include "GLStateCache.h"
#include "RenderCounters.h"

#include <GL/glew.h>

namespace zov {

VertexBuffer::VertexBuffer(size_t capacity) : m_capacity(capacity)
{
    glGenBuffers(1, &m_name);
    if (capacity != 0) {
        BindArrayBuffer(m_name);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
    }
}

VertexBuffer::~VertexBuffer()
{
    if (m_name != 0) {
        // GL may hand a deleted name out again, so the state cache has to drop it first.
        ForgetBuffer(m_name);
        glDeleteBuffers(1, &m_name);
    }
}

void VertexBuffer::Upload(const void* data, size_t size, bool isStatic)
{
    CountBufferUpload(size);
    // Left bound: the flush that follows binds the same buffer to draw.
    BindArrayBuffer(m_name);
    // A 300-byte dynamic upload into a 512-byte store keeps capacity 512; a static one sets it to
    // 300.
    if (m_capacity < size || isStatic) {
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(size), data, isStatic ? GL_STATIC_DRAW : GL_DYNAMIC_DRAW);
        m_capacity = size;
    } else {
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(size), data);
    }
}

void VertexBuffer::Reserve(size_t capacity)
{
    m_capacity = capacity;
    BindArrayBuffer(m_name);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
}

void* VertexBuffer::Map()
{
    BindArrayBuffer(m_name);
    return glMapBuffer(GL_ARRAY_BUFFER, GL_WRITE_ONLY);
}

void VertexBuffer::Unmap()
{
    // Acts on whatever is bound to GL_ARRAY_BUFFER, so the binding made by Map must still be in
    // place.
    glUnmapBuffer(GL_ARRAY_BUFFER);
}

} // namespace zov
