#include "VertexBuffer.h"

#include "RenderCounters.h"

#include <GL/glew.h>

namespace zov {

VertexBuffer::VertexBuffer(size_t capacity) : m_capacity(capacity)
{
    glGenBuffers(1, &m_name);
    if (capacity != 0) {
        glBindBuffer(GL_ARRAY_BUFFER, m_name);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
}

VertexBuffer::~VertexBuffer()
{
    if (m_name != 0) {
        glDeleteBuffers(1, &m_name);
    }
}

void VertexBuffer::Upload(const void* data, size_t size, bool isStatic)
{
    CountBufferUpload(size);
    glBindBuffer(GL_ARRAY_BUFFER, m_name);
    if (m_capacity < size || isStatic) {
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(size), data, isStatic ? GL_STATIC_DRAW : GL_DYNAMIC_DRAW);
        m_capacity = size;
    } else {
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(size), data);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void VertexBuffer::Reserve(size_t capacity)
{
    m_capacity = capacity;
    glBindBuffer(GL_ARRAY_BUFFER, m_name);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void* VertexBuffer::Map()
{
    glBindBuffer(GL_ARRAY_BUFFER, m_name);
    return glMapBuffer(GL_ARRAY_BUFFER, GL_WRITE_ONLY);
}

void VertexBuffer::Unmap()
{
    glUnmapBuffer(GL_ARRAY_BUFFER);
}

} // namespace zov
