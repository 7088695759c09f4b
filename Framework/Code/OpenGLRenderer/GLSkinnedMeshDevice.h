#pragma once

#include "ISkinnedMeshDevice.h"

#include <memory>

namespace zov {

class VertexBuffer;

// A skinned mesh in two GL buffers, vertices and indices.
class GLSkinnedMesh : public ISkinnedMesh
{
public:
    GLSkinnedMesh(const void* vertices, uint64_t vertexBytes, const uint16_t* indices, uint64_t indexCount);
    ~GLSkinnedMesh() override;

    uint64_t GetVertexBytes() const override;
    uint64_t GetIndexBytes() const override;
    const VertexBuffer& GetVertexBuffer() const { return *m_vertexBuffer; }
    const VertexBuffer& GetIndexBuffer() const { return *m_indexBuffer; }

private:
    std::unique_ptr<VertexBuffer> m_vertexBuffer;
    std::unique_ptr<VertexBuffer> m_indexBuffer;
};

// Meshes as GL buffers; the first one also makes the shared skinning shader
// (SkinnedCharacterShader). Main thread, with the GL context current.
class GLSkinnedMeshDevice : public ISkinnedMeshDevice
{
public:
    std::unique_ptr<ISkinnedMesh> CreateMesh(const void* vertices, uint64_t vertexBytes, const uint16_t* indices,
                                             uint64_t indexCount) override;
};

// The one GL mesh device of the process, which whoever makes the GL context
// installs (SetSkinnedMeshDevice).
const std::shared_ptr<ISkinnedMeshDevice>& GetGLSkinnedMeshDevice();

} // namespace zov
