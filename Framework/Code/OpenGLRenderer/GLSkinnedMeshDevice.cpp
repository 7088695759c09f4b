/*
 * Puts the vertices and 16-bit indices of a skinned mesh into two GL buffers that live as long as
 * the mesh. CreateMesh uploads both through the constructor and then makes sure the shared shader
 * exists.
 */
#include "GLSkinnedMeshDevice.h"

#include "SkinnedCharacterShader.h"
#include "VertexBuffer.h"

namespace zov {

GLSkinnedMesh::GLSkinnedMesh(const void* vertices, uint64_t vertexBytes, const uint16_t* indices,
                             uint64_t indexCount)
    : m_vertexBuffer(std::make_unique<VertexBuffer>(0)), m_indexBuffer(std::make_unique<VertexBuffer>(0))
{
    m_vertexBuffer->Upload(vertices, static_cast<size_t>(vertexBytes), true);
    // Upload takes bytes while the caller counts indices: 300 indices make 600 bytes.
    m_indexBuffer->Upload(indices, static_cast<size_t>(indexCount * sizeof(uint16_t)), true);
}

// Defined here because the header only forward-declares VertexBuffer, and unique_ptr needs the
// complete type to delete it.
GLSkinnedMesh::~GLSkinnedMesh() = default;

uint64_t GLSkinnedMesh::GetVertexBytes() const
{
    return m_vertexBuffer->GetCapacity();
}

uint64_t GLSkinnedMesh::GetIndexBytes() const
{
    return m_indexBuffer->GetCapacity();
}

std::unique_ptr<ISkinnedMesh> GLSkinnedMeshDevice::CreateMesh(const void* vertices, uint64_t vertexBytes,
                                                              const uint16_t* indices, uint64_t indexCount)
{
    auto mesh = std::make_unique<GLSkinnedMesh>(vertices, vertexBytes, indices, indexCount);
    EnsureSkinnedCharacterShader();
    return mesh;
}

const std::shared_ptr<ISkinnedMeshDevice>& GetGLSkinnedMeshDevice()
{
    static const std::shared_ptr<ISkinnedMeshDevice> device = std::make_shared<GLSkinnedMeshDevice>();
    return device;
}

} // namespace zov
