#pragma once

#include <cstdint>
#include <memory>

namespace zov {

// Size of the skinning shader's bone array; a skinned character with more
// bones is refused at load.
constexpr uint32_t kSkinnedCharacterMaxBones = 24;

// A skinned character's mesh where the back end draws it from.
class ISkinnedMesh
{
public:
    virtual ~ISkinnedMesh() = default;
    virtual uint64_t GetVertexBytes() const = 0;
    virtual uint64_t GetIndexBytes() const = 0;
};

// Where skinned characters' meshes go for drawing: the GL's buffers and its
// skinning shader for a window; runs without one set none, and meshes stay
// in memory only. Main thread.
class ISkinnedMeshDevice
{
public:
    virtual ~ISkinnedMeshDevice() = default;
    // The mesh from vertexBytes bytes of vertices and indexCount 16-bit indices.
    virtual std::unique_ptr<ISkinnedMesh> CreateMesh(const void* vertices, uint64_t vertexBytes,
                                                     const uint16_t* indices, uint64_t indexCount) = 0;
};

// The device meshes are uploaded to; null (the default) uploads nothing.
void SetSkinnedMeshDevice(std::shared_ptr<ISkinnedMeshDevice> device);
std::shared_ptr<ISkinnedMeshDevice> GetSkinnedMeshDevice();

} // namespace zov
