/*
 * Turns the bytes of a skinned character file into mesh parts, vertices, indices, bones and
 * animations, and shares the result by path. Load takes a lock, tries the cache, then reads and
 * parses the file and hands the mesh to the graphics device, directly or through the pumped work
 * queue. Parse must follow the file order, since later sections depend on earlier ones: parts
 * refer to regions and vertices, and the size of an animation key follows from the bone and part
 * counts. A resource whose parse fails is dropped, so callers do not see a half-filled one.
 */
#include "SkinnedCharacterResource.h"

#include "ByteBuffer.h"
#include "FileHandler.h"
#include "ISkinnedMeshDevice.h"
#include "Paths.h"
#include "PhysicalTexture.h"
#include "TextureHandler.h"
#include "TextureSet.h"
#include "ThreadInfo.h"
#include "WorkQueues.h"

#include <cstring>
#include <mutex>

namespace zov {

namespace {

constexpr uint32_t kSkinnedCharacterMagic = 0x00435349; // "ISC" and 0

// Serialises Load: cache lookup, read, parse and cache insert.
std::mutex& SkinnedResourceMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Touched only while SkinnedResourceMutex is held. Expired entries stay in the map until the same
// path is loaded again.
std::unordered_map<std::string, std::weak_ptr<SkinnedCharacterResource>>& SkinnedResourceCache()
{
    static std::unordered_map<std::string, std::weak_ptr<SkinnedCharacterResource>> cache;
    return cache;
}

uint16_t ReadSkinnedU16At(const uint8_t* bytes, size_t offset)
{
    // Copied rather than read through a uint16_t pointer because MeshPart is plain bytes and
    // carries no alignment guarantee.
    uint16_t value = 0;
    std::memcpy(&value, bytes + offset, sizeof(value));
    return value;
}

// Offset and scale that Parse applies to stored texture coordinates; when found stays false the
// coordinates are left alone.
struct SkinnedRegion
{
    float offsetU = 0.0f;
    float offsetV = 0.0f;
    float scaleU = 0.0f;
    float scaleV = 0.0f;
    bool found = false;
};

} // namespace

// The getters decode fixed offsets of the 16-byte record: first vertex at 8, vertex count at 10,
// region index at 12.
uint16_t SkinnedCharacterResource::MeshPart::GetFirstVertex() const
{
    return ReadSkinnedU16At(bytes, 8);
}

uint16_t SkinnedCharacterResource::MeshPart::GetVertexCount() const
{
    return ReadSkinnedU16At(bytes, 10);
}

uint16_t SkinnedCharacterResource::MeshPart::GetRegionIndex() const
{
    return ReadSkinnedU16At(bytes, 12);
}

// Defined here because the header only forward-declares TextureSet and ISkinnedMesh, and the
// unique_ptr members need the complete types to be destroyed.
SkinnedCharacterResource::SkinnedCharacterResource() = default;
SkinnedCharacterResource::~SkinnedCharacterResource() = default;

int32_t SkinnedCharacterResource::FindBone(const std::string& name) const
{
    const auto it = m_boneNames.find(name);
    return it == m_boneNames.end() ? -1 : static_cast<int32_t>(it->second);
}

int32_t SkinnedCharacterResource::FindAnimation(const std::string& name) const
{
    const auto it = m_animationNames.find(name);
    return it == m_animationNames.end() ? -1 : static_cast<int32_t>(it->second);
}

bool SkinnedCharacterResource::Parse(ByteReader& reader, const std::string& folder, TextureHandler* textures)
{
    uint32_t magic = 0;
    reader.Read(magic);
    if (reader.Failed() || magic != kSkinnedCharacterMagic) {
        return false;
    }

    if (textures != nullptr) {
        m_textures = textures->CreateTextureSetFromFolder(folder, 0);
    }
    uint16_t regionCount = 0;
    reader.Read(regionCount);
    std::vector<SkinnedRegion> regions;
    std::string name;
    for (uint32_t i = 0; i < regionCount && !reader.Failed(); ++i) {
        ReadShortString(reader, name);
        StripExtension(name);
        // Added even when the lookup fails, so that the position in the vector stays equal to the
        // region index stored in the parts.
        SkinnedRegion& region = regions.emplace_back();
        Texture texture;
        if (m_textures != nullptr && m_textures->FindTexture(name, texture) && texture.texture != nullptr) {
            const fpVector2& texel = texture.texture->GetTexelScale();
            // With a texel scale of 1/256, a rect at x 128 and 64 wide gives offset 0.5 and scale
            // 0.25, so a stored u of 0.5 becomes 0.625.
            region = {texture.rect.x * texel.x, texture.rect.y * texel.y, texture.rect.w * texel.x,
                      texture.rect.h * texel.y, true};
        }
    }

    uint8_t frameRate = 0;
    reader.Read(frameRate);
    // Every length and key position divides by it.
    if (frameRate == 0) {
        return false;
    }
    m_frameRate = frameRate;

    uint16_t count = 0;
    reader.Read(count);
    // The bytes left are checked before resizing, so a count larger than the data fails here
    // instead of allocating for it first.
    if (reader.Failed() || reader.Remaining() < uint64_t(count) * sizeof(MeshPart)) {
        return false;
    }
    m_meshParts.resize(count);
    // Copied straight over the structs, so their layout is the file layout; the size assertions in
    // the header guard it.
    reader.ReadBytes(m_meshParts.data(), uint64_t(count) * sizeof(MeshPart));

    reader.Read(count);
    if (reader.Failed() || reader.Remaining() < uint64_t(count) * sizeof(Vertex)) {
        return false;
    }
    m_vertices.resize(count);
    reader.ReadBytes(m_vertices.data(), uint64_t(count) * sizeof(Vertex));

    reader.Read(count);
    if (reader.Failed() || reader.Remaining() < uint64_t(count) * sizeof(uint16_t)) {
        return false;
    }
    m_indices.resize(count);
    reader.ReadBytes(m_indices.data(), uint64_t(count) * sizeof(uint16_t));
    for (const uint16_t index : m_indices) {
        if (index >= m_vertices.size()) {
            return false;
        }
    }

    // Checked before the texture coordinates move, so no part reaches past the vertices.
    for (const MeshPart& part : m_meshParts) {
        // The sum is wider than the fields: 65000 + 1000 gives 66000, where a 16-bit result would
        // be 464 and could pass.
        if (uint32_t(part.GetFirstVertex()) + part.GetVertexCount() > m_vertices.size() ||
            part.GetRegionIndex() >= regions.size()) {
            return false;
        }
    }
    for (const MeshPart& part : m_meshParts) {
        const SkinnedRegion& region = regions[part.GetRegionIndex()];
        if (!region.found) {
            continue;
        }
        for (uint32_t v = part.GetFirstVertex(); v < uint32_t(part.GetFirstVertex()) + part.GetVertexCount(); ++v) {
            m_vertices[v].u = m_vertices[v].u * region.scaleU + region.offsetU;
            m_vertices[v].v = m_vertices[v].v * region.scaleV + region.offsetV;
        }
    }

    uint16_t boneCount = 0;
    reader.Read(boneCount);
    if (boneCount > kSkinnedCharacterMaxBones) {
        return false;
    }
    m_bones.resize(boneCount);
    for (uint32_t b = 0; b < boneCount && !reader.Failed(); ++b) {
        Bone& bone = m_bones[b];
        reader.Read(bone.parent);
        ReadShortString(reader, bone.name);
        reader.Read(bone.bindTransform.m);
        // The hierarchy is resolved in one forward pass: a parent comes first.
        if (b > 0 && bone.parent >= b) {
            return false;
        }
        // With duplicate names the last bone wins the lookup.
        m_boneNames[bone.name] = b;
    }

    uint16_t animationCount = 0;
    reader.Read(animationCount);
    // One key is a matrix per bone followed by one hidden byte per mesh part; 30 bones with
    // 64-byte matrices and 4 parts make 1924 bytes.
    const uint64_t keyBytes = uint64_t(boneCount) * sizeof(Matrix4) + m_meshParts.size();
    for (uint32_t a = 0; a < animationCount && !reader.Failed(); ++a) {
        Animation& animation = m_animations.emplace_back();
        ReadShortString(reader, animation.name);
        uint16_t keyCount = 0;
        reader.Read(keyCount);
        // A keyless animation has no pose to show and a negative length.
        if (reader.Failed() || keyCount == 0 || reader.Remaining() < keyCount * keyBytes) {
            return false;
        }
        // Keys mark the ends of intervals: 31 keys at 30 per second last 1 second, and a single
        // key gives length 0.
        animation.length = float(keyCount - 1) / m_frameRate;
        animation.keys.resize(keyCount);
        for (Key& key : animation.keys) {
            key.pose.resize(boneCount);
            reader.ReadBytes(key.pose.data(), uint64_t(boneCount) * sizeof(Matrix4));
            key.hidden.resize(m_meshParts.size());
            for (size_t p = 0; p < m_meshParts.size(); ++p) {
                uint8_t hidden = 0;
                reader.Read(hidden);
                key.hidden[p] = hidden != 0;
            }
        }
        m_animationNames[animation.name] = a;
    }
    // Catches reads that failed where a loop merely stopped, such as a truncated bone table.
    return !reader.Failed();
}

std::shared_ptr<SkinnedCharacterResource> SkinnedCharacterResource::Load(const std::string& path,
                                                                         TextureHandler* textures)
{
    std::lock_guard<std::mutex> lock(SkinnedResourceMutex());
    auto& cache = SkinnedResourceCache();
    const auto cached = cache.find(path);
    if (cached != cache.end()) {
        // A hit returns the resource as first loaded: the textures argument is ignored, and its
        // upload may still be waiting in the queue.
        if (auto alive = cached->second.lock()) {
            return alive;
        }
    }

    SharedByteArray bytes;
    const uint32_t size = FileHandler::ReadFile(path, bytes);
    if (size == 0) {
        return nullptr;
    }
    ByteReader reader(bytes, size);
    auto resource = std::make_shared<SkinnedCharacterResource>();
    if (!resource->Parse(reader, std::string(GetParentPath(path)), textures)) {
        return nullptr;
    }
    if (IsMainThread()) {
        resource->UploadMesh(resource->m_vertices, resource->m_indices);
    } else if (PumpedWorkQueue* queue = GetPumpedWorkQueue()) {
        // The closure owns the resource and copies of the arrays, so the upload stays valid even
        // if every caller has let go before it runs. With no queue, nothing is uploaded here and
        // GetMesh stays null.
        queue->Push([resource, vertices = resource->m_vertices, indices = resource->m_indices] {
            resource->UploadMesh(vertices, indices);
        });
    }
    cache[path] = resource;
    return resource;
}

std::shared_ptr<SkinnedCharacterResource> SkinnedCharacterResource::LoadFromMemory(const uint8_t* bytes, uint64_t size,
                                                                                   const std::string& folder,
                                                                                   TextureHandler* textures)
{
    SharedByteArray copy(new uint8_t[size + 1]);
    if (size != 0) {
        std::memcpy(copy.get(), bytes, size);
    }
    ByteReader reader(copy, size);
    auto resource = std::make_shared<SkinnedCharacterResource>();
    if (!resource->Parse(reader, folder, textures)) {
        return nullptr;
    }
    return resource;
}

void SkinnedCharacterResource::UploadMesh(const std::vector<Vertex>& vertices, const std::vector<uint16_t>& indices)
{
    const std::shared_ptr<ISkinnedMeshDevice> device = GetSkinnedMeshDevice();
    if (device) {
        // The device takes the vertex data as a byte size but the indices as a count.
        m_mesh = device->CreateMesh(vertices.data(), vertices.size() * sizeof(Vertex), indices.data(), indices.size());
    }
}

} // namespace zov
