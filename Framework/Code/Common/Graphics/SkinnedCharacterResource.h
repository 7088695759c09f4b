#pragma once

#include "Matrix4.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace zov {

class ByteBuffer;
class TextureHandler;
class TextureSet;
class ISkinnedMesh;

// The shared part of a skinned character, read from one "ISC" file: mesh
// parts, vertices, triangle indices, bones and keyframed animations. Loaded on
// any thread; the GPU buffers are made on the main thread (at once there, else
// through the pumped work queue), so they may appear after Load returns.
//
// Load keeps a cache of weak references by path: one resource per path while
// anybody holds it. A loaded resource is not changed afterwards except for its
// buffers, which the main thread fills once.
class SkinnedCharacterResource
{
public:
    // 28 bytes as stored: position, texture coordinates, four bone indices
    // (plain numbers) and four weights (normalised bytes).
    struct Vertex
    {
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
        float u = 0.0f;
        float v = 0.0f;
        uint8_t bones[4] = {};
        uint8_t weights[4] = {};
    };
    static_assert(sizeof(Vertex) == 28);

    // 16 bytes as stored; only the vertex range and the region are read.
    struct MeshPart
    {
        uint8_t bytes[16] = {};

        uint16_t GetFirstVertex() const;
        uint16_t GetVertexCount() const;
        uint16_t GetRegionIndex() const;
    };
    static_assert(sizeof(MeshPart) == 16);

    struct Bone
    {
        // Precedes the bone; not used for bone 0.
        uint32_t parent = 0;
        std::string name;
        Matrix4 bindTransform;
    };

    struct Key
    {
        // One local pose per bone, in bone order.
        std::vector<Matrix4> pose;
        // One bit per mesh part; set hides it.
        std::vector<bool> hidden;
    };

    struct Animation
    {
        std::string name;
        // (keys - 1) / frameRate; every animation has at least one key.
        float length = 0.0f;
        std::vector<Key> keys;
    };

    SkinnedCharacterResource();
    ~SkinnedCharacterResource();
    SkinnedCharacterResource(const SkinnedCharacterResource&) = delete;
    SkinnedCharacterResource& operator=(const SkinnedCharacterResource&) = delete;

    // The resource of path, or null for a missing, malformed or inconsistent
    // file. Texture regions are resolved in the PNG images of the file's
    // folder when a texture handler is given; without one (or for a region
    // not found) the texture coordinates stay as stored.
    static std::shared_ptr<SkinnedCharacterResource> Load(const std::string& path, TextureHandler* textures = nullptr);

    // The same over bytes in memory, with neither the cache nor an upload
    // (tools and tests); folder resolves region names as Load's file folder does.
    static std::shared_ptr<SkinnedCharacterResource> LoadFromMemory(const uint8_t* bytes, uint64_t size,
                                                                    const std::string& folder = {},
                                                                    TextureHandler* textures = nullptr);

    // Main thread only: hands the vertices and indices to the skinned-mesh
    // device for drawing; nothing without a device (runs without a window).
    void UploadMesh(const std::vector<Vertex>& vertices, const std::vector<uint16_t>& indices);

    float GetFrameRate() const { return m_frameRate; }
    const std::vector<MeshPart>& GetMeshParts() const { return m_meshParts; }
    const std::vector<Bone>& GetBones() const { return m_bones; }
    const std::vector<Animation>& GetAnimations() const { return m_animations; }
    const std::vector<Vertex>& GetVertices() const { return m_vertices; }
    const std::vector<uint16_t>& GetIndices() const { return m_indices; }
    // -1 when absent.
    int32_t FindBone(const std::string& name) const;
    int32_t FindAnimation(const std::string& name) const;
    // The device's copy of the mesh; null until the upload has run.
    const ISkinnedMesh* GetMesh() const { return m_mesh.get(); }

private:
    // Reads a whole file; false on any read failure or inconsistency.
    bool Parse(ByteBuffer& reader, const std::string& folder, TextureHandler* textures);

    float m_frameRate = 60.0f;
    std::unique_ptr<TextureSet> m_textures;
    std::unique_ptr<ISkinnedMesh> m_mesh;
    std::vector<MeshPart> m_meshParts;
    std::vector<Vertex> m_vertices;
    std::vector<uint16_t> m_indices;
    std::vector<Bone> m_bones;
    std::unordered_map<std::string, uint32_t> m_boneNames;
    std::vector<Animation> m_animations;
    std::unordered_map<std::string, uint32_t> m_animationNames;
};

} // namespace zov
