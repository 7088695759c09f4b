#pragma once

#include "Asset.h"
#include "ByteBuffer.h"
#include "HashMapRH.h"
#include "Matrix4x3.h"
#include "Texture.h"
#include "mapped_const_string_ref.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zov {

class TextureHandler;

// Thrown by the .irc reader on a malformed chunk structure, with one of its
// fixed texts. The definition is already cleared and failed when it leaves.
class RigidCharacterDefinitionException : public std::runtime_error
{
public:
    explicit RigidCharacterDefinitionException(const char* message) : std::runtime_error(message) {}
};

struct RigidTranslation
{
    float v[3] = {};
};

// Three rows of three: the images of the x, y and z axes.
struct RigidLinear
{
    float m[9] = {};
};

// One bone of one key: indices into the translation and linear pools.
struct RigidPoseRecord
{
    uint16_t translation = 0;
    uint16_t linear = 0;
};

struct RigidKey
{
    // First of the key's pose records, one per bone.
    uint32_t poseBase = 0;
    uint32_t visibilitySet = 0;
    // Empty when the key carries no event.
    mapped_const_string_ref eventName;
};

struct RigidQuad
{
    uint32_t bone = 0;
    uint32_t texture = 0;
    mapped_const_string_ref name;
    Matrix4x3 transform;
    int32_t shape = -1;
};

struct RigidBone
{
    // Precedes the bone; unused for bone 0, the root.
    uint32_t parent = 0;
    mapped_const_string_ref name;
};

struct RigidProperty
{
    mapped_const_string_ref key;
    mapped_const_string_ref value;
};

struct RigidEmitter
{
    mapped_const_string_ref name;
    uint32_t bone = 0;
    Matrix4x3 transform;
    std::vector<RigidProperty> properties;
};

struct RigidAnimation
{
    mapped_const_string_ref name;
    // (keyCount - 1) / frame rate, in seconds.
    float length = 0.0f;
    uint32_t firstKey = 0;
    // Never 0 in a loaded definition.
    uint32_t keyCount = 0;
};

struct RigidShape
{
    static constexpr uint32_t kUnreferencedBit = 0x80000000u;

    mapped_const_string_ref name;
    // The bone in the low 31 bits; kUnreferencedBit while no quad refers to the shape.
    uint32_t bone = 0;
    std::vector<RigidTranslation> points;

    uint32_t GetBone() const { return bone & ~kUnreferencedBit; }
};

// One bit per part, quads first, then emitters; a set bit hides the part.
using RigidVisibilitySet = std::vector<bool>;

struct RigidNameHash
{
    uint64_t operator()(mapped_const_string_ref name) const { return StringHashRH(name.c_str()); }
    uint64_t operator()(std::string_view name) const { return StringHashRH(name.data(), name.size()); }
};

struct RigidNameEqual
{
    bool operator()(mapped_const_string_ref stored, mapped_const_string_ref name) const { return stored == name; }
    bool operator()(mapped_const_string_ref stored, std::string_view name) const
    {
        return TextEqualsRangeRH(stored.c_str(), name);
    }
};

// Interned name -> index into the definition's vector of that kind.
using RigidNameMap = HashMapRH<mapped_const_string_ref, uint32_t, RigidNameHash, RigidNameEqual>;

// The contents of a character file. Definitions built in memory (tests,
// tools) fill one of these and hand it to RigidCharacterDefinition::Assign.
struct RigidCharacterData
{
    float frameRate = 60.0f;
    std::vector<RigidTranslation> translations;
    std::vector<RigidLinear> linears;
    std::vector<RigidPoseRecord> poseRecords;
    std::vector<RigidKey> keys;
    std::vector<RigidVisibilitySet> visibilitySets;
    std::vector<RigidQuad> quads;
    std::vector<RigidBone> bones;
    std::vector<RigidEmitter> emitters;
    std::vector<RigidAnimation> animations;
    std::vector<RigidShape> shapes;
    std::vector<Texture> textures;
};

// A rigid character read from one .irc file: bones carrying textured quads,
// particle emitters and collision shapes, with keyframed animations whose poses
// live in shared pools. An asset of type "Character", shared read-only by every
// RigidCharacter and AnimationPlayer made from it.
//
// Invariants of a loaded definition (the reader refuses files breaking them):
// a bone's parent precedes it; every quad, emitter and shape bone, quad texture
// index, key pose base, pose-record pool index and key visibility set is inside
// its vector; every animation has at least one key; the frame rate is above 0.
// A failed definition holds no data at all.
class RigidCharacterDefinition : public Asset
{
public:
    RigidCharacterDefinition() = default;
    ~RigidCharacterDefinition() override;

    // Reads the file through the file layer; the handler resolves the textures.
    // Ends loaded or failed (cleared), or throws RigidCharacterDefinitionException
    // after clearing and failing the definition.
    void Load(const std::string& path, AssetHandler& handler) override;
    // The same over bytes in memory; textures is optional (null: every texture
    // stays empty). path names the file in messages and resolves texture names.
    void LoadFromMemory(const std::string& path, const uint8_t* bytes, uint64_t size, TextureHandler* textures);
    // Takes data built elsewhere and builds the name maps; only before the
    // definition is shared. The data must meet the invariants below. Ends loaded.
    void Assign(RigidCharacterData data);

    const std::string& GetPath() const { return m_path; }
    const RigidCharacterData& GetData() const { return m_data; }
    float GetFrameRate() const { return m_data.frameRate; }
    uint32_t GetBoneCount() const { return static_cast<uint32_t>(m_data.bones.size()); }
    // Quads plus emitters: the length of every visibility set.
    uint32_t GetPartCount() const { return static_cast<uint32_t>(m_data.quads.size() + m_data.emitters.size()); }

    const RigidNameMap& GetQuadMap() const { return m_quadMap; }
    const RigidNameMap& GetBoneMap() const { return m_boneMap; }
    const RigidNameMap& GetAnimationMap() const { return m_animationMap; }
    const RigidNameMap& GetShapeMap() const { return m_shapeMap; }

    // The index stored under the name, or -1.
    static int32_t FindNameIndex(const RigidNameMap& map, std::string_view name);
    static int32_t FindNameIndex(const RigidNameMap& map, mapped_const_string_ref name);

    int32_t FindQuad(std::string_view name) const { return FindNameIndex(m_quadMap, name); }
    int32_t FindBone(std::string_view name) const { return FindNameIndex(m_boneMap, name); }
    int32_t FindAnimation(std::string_view name) const { return FindNameIndex(m_animationMap, name); }
    int32_t FindShape(std::string_view name) const { return FindNameIndex(m_shapeMap, name); }

private:
    // Empty and loading, for the given path.
    void Reset(const std::string& path);
    void Clear();
    void ReadChunks(ByteReader& reader, TextureHandler* textures);
    void MatchQuadsToShapes();
    void BuildNameMaps();

    std::string m_path;
    RigidCharacterData m_data;
    RigidNameMap m_quadMap;
    RigidNameMap m_boneMap;
    RigidNameMap m_animationMap;
    RigidNameMap m_shapeMap;
};

} // namespace zov
