/*
 * Turns a binary character file into a RigidCharacterData with name lookups. Load and
 * LoadFromMemory empty the object and give a byte reader to ReadChunks, which walks the tagged
 * chunks in file order and passes the payload of each known one to its own function. Those
 * functions fill the shared data and mark the reader failed when bytes run short; indices between
 * chunks are checked together after the last chunk. Name maps, the matching of quads to shapes and
 * the loaded state come last. A broken chunk structure throws, whereas a short payload or a bad
 * index just leaves the object empty and failed.
 */
#include "RigidCharacterDefinition.h"

#include "AssetHandler.h"
#include "FileHandler.h"
#include "LogHandler.h"
#include "Paths.h"
#include "TextureDefinition.h"
#include "TextureHandler.h"

#include <algorithm>
#include <cstring>
#include <sstream>
#include <unordered_map>
#include <utility>

namespace zov {

namespace {

// Three tag bytes, one version byte and a four-byte payload size; the size does not include the
// header itself.
constexpr uint64_t kRigidChunkHeaderSize = 8;

struct RigidChunkHeader
{
    char tag[3] = {};
    uint8_t version = 0;
    uint32_t size = 0;

    // The tag has no terminating zero, so exactly three bytes are compared.
    bool Is(const char* name) const { return std::memcmp(tag, name, 3) == 0; }
};

// Does not check for a short read: the caller tests Failed afterwards or makes sure beforehand
// that eight bytes remain.
RigidChunkHeader ReadRigidChunkHeader(ByteReader& reader)
{
    RigidChunkHeader header;
    reader.ReadBytes(header.tag, 3);
    reader.Read(header.version);
    reader.Read(header.size);
    return header;
}

[[noreturn]] void ThrowRigidError(const char* text)
{
    throw RigidCharacterDefinitionException(text);
}

// The smallest record sizes used below count two bytes for a name, the least one can take.
mapped_const_string_ref ReadRigidName(ByteReader& reader)
{
    std::string text;
    ReadShortString(reader, text);
    return InternString(text);
}

// A 4x4 matrix row by row; the fourth float of each row is dropped.
void ReadRigidMatrix16(ByteReader& reader, Matrix4x3& out)
{
    float values[16] = {};
    reader.ReadBytes(values, sizeof(values));
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 3; ++col) {
            out.At(row, col) = values[row * 4 + col];
        }
    }
}

// The twelve floats are stored in the order of the matrix in memory, so they are copied in one go.
void ReadRigidMatrix12(ByteReader& reader, Matrix4x3& out)
{
    reader.ReadBytes(out.m, sizeof(out.m));
}

// A count of records of at least minBytes each; a count the rest of the file
// cannot hold fails the reader, so no vector is sized from a forged count.
uint32_t ReadRigidCount(ByteReader& reader, uint64_t minBytes)
{
    uint16_t count = 0;
    reader.Read(count);
    // Computed in 64 bits: 1000 records of 54 bytes need 54000 bytes, so 300 left in the file
    // fails. The minimum of 1 keeps a limit on the count even when a record may be empty.
    // Returning 0 makes the caller's loops do nothing.
    if (count * std::max<uint64_t>(minBytes, 1) > reader.Remaining()) {
        reader.SetFailed(true);
        return 0;
    }
    return count;
}

// A repeated name overwrites the earlier entry, so the highest index wins.
void AddRigidName(RigidNameMap& map, mapped_const_string_ref name, size_t index)
{
    map[name] = static_cast<uint32_t>(index);
}

// Which once-only chunks have been read, by bit.
enum RigidChunkBit : uint32_t
{
    kRigidHea = 1u << 0,
    kRigidTex = 1u << 1,
    kRigidBon = 1u << 2,
    kRigidQua = 1u << 3,
    kRigidEmp = 1u << 4,
    kRigidTra = 1u << 5,
    kRigidAct = 1u << 6,
};

struct RigidChunkRule
{
    const char* tag;
    uint8_t maxVersion;
    uint32_t bit; // 0: may repeat
};

// A chunk newer than maxVersion is refused. SHA has bit 0, so it passes the duplicate test every
// time and lands in the default case of the switch; a further once-only chunk needs its own bit,
// row and case.
constexpr RigidChunkRule kRigidChunkRules[] = {
    {"HEA", 0, kRigidHea}, {"TEX", 0, kRigidTex}, {"BON", 0, kRigidBon}, {"QUA", 1, kRigidQua},
    {"EMP", 0, kRigidEmp}, {"SHA", 0, 0},         {"TRA", 0, kRigidTra}, {"ACT", 4, kRigidAct},
};

} // namespace

RigidCharacterDefinition::~RigidCharacterDefinition() = default;

// An empty read ends in the failed state without an exception. When the chunk structure is broken,
// the partial data is dropped before the exception goes on to the caller.
void RigidCharacterDefinition::Load(const std::string& path, AssetHandler& handler)
{
    Reset(path);
    SharedByteArray bytes;
    const uint32_t size = FileHandler::ReadFile(path, bytes, FileHandler::Bundle, false);
    if (size == 0) {
        Clear();
        return;
    }
    ByteReader reader(std::move(bytes), size);
    try {
        ReadChunks(reader, &handler);
    } catch (const RigidCharacterDefinitionException&) {
        Clear();
        throw;
    }
}

// The path is not opened here, but it still decides the folder of the textures and the atlas scale
// rule. With null textures the names are read and the texture slots stay empty.
void RigidCharacterDefinition::LoadFromMemory(const std::string& path, const uint8_t* bytes, uint64_t size,
                                              TextureHandler* textures)
{
    Reset(path);
    if (size == 0) {
        Clear();
        return;
    }
    ByteReader reader(size);
    reader.Append(bytes, size);
    try {
        ReadChunks(reader, textures);
    } catch (const RigidCharacterDefinitionException&) {
        Clear();
        throw;
    }
}

// Takes the data as it is: indices are not checked and quads are not matched to shapes, so the
// caller must supply parents before their children, indices in range and shape links already set.
void RigidCharacterDefinition::Assign(RigidCharacterData data)
{
    m_data = std::move(data);
    BuildNameMaps();
    SetState(kLoaded);
}

// Finds a name by its text, so the caller need not intern it first; -1 means absent.
int32_t RigidCharacterDefinition::FindNameIndex(const RigidNameMap& map, std::string_view name)
{
    const auto found = map.find(name);
    return found == map.end() ? -1 : static_cast<int32_t>(found->second);
}

int32_t RigidCharacterDefinition::FindNameIndex(const RigidNameMap& map, mapped_const_string_ref name)
{
    const auto found = map.find(name);
    return found == map.end() ? -1 : static_cast<int32_t>(found->second);
}

// Starting from empty data matters because shapes, keys and pools are appended to, and remains of
// an earlier load would shift their indices.
void RigidCharacterDefinition::Reset(const std::string& path)
{
    SetState(kLoading);
    m_path = path;
    m_data = RigidCharacterData();
    m_quadMap.clear();
    m_boneMap.clear();
    m_animationMap.clear();
    m_shapeMap.clear();
}

// Drops whatever was read so far, so a failed definition has no partial content; the path is kept.
void RigidCharacterDefinition::Clear()
{
    m_data = RigidCharacterData();
    m_quadMap.clear();
    m_boneMap.clear();
    m_animationMap.clear();
    m_shapeMap.clear();
    SetState(kFailed);
}

void RigidCharacterDefinition::BuildNameMaps()
{
    m_quadMap.clear();
    m_boneMap.clear();
    m_animationMap.clear();
    m_shapeMap.clear();
    for (size_t i = 0; i < m_data.quads.size(); ++i) {
        AddRigidName(m_quadMap, m_data.quads[i].name, i);
    }
    for (size_t i = 0; i < m_data.bones.size(); ++i) {
        AddRigidName(m_boneMap, m_data.bones[i].name, i);
    }
    for (size_t i = 0; i < m_data.animations.size(); ++i) {
        AddRigidName(m_animationMap, m_data.animations[i].name, i);
    }
    for (size_t i = 0; i < m_data.shapes.size(); ++i) {
        AddRigidName(m_shapeMap, m_data.shapes[i].name, i);
    }
}

// Tries the whole name, then the part before the first underscore, then the part before the last
// dot. For the quad arm_left.png that is arm_left.png, arm, arm_left. The shape map must be built
// already, and a quad without a match keeps its default shape value.
void RigidCharacterDefinition::MatchQuadsToShapes()
{
    for (RigidQuad& quad : m_data.quads) {
        const std::string_view name = quad.name.c_str();
        int32_t shape = FindNameIndex(m_shapeMap, name);
        if (shape < 0) {
            const size_t underscore = name.find('_');
            if (underscore != std::string_view::npos) {
                shape = FindNameIndex(m_shapeMap, name.substr(0, underscore));
            }
        }
        if (shape < 0) {
            const size_t dot = name.rfind('.');
            if (dot != std::string_view::npos) {
                shape = FindNameIndex(m_shapeMap, name.substr(0, dot));
            }
        }
        if (shape >= 0) {
            quad.shape = shape;
            // Shapes are read with this bit set, so it remains only on those that no quad refers
            // to.
            m_data.shapes[static_cast<size_t>(shape)].bone &= ~RigidShape::kUnreferencedBit;
        }
    }
}

namespace {

// Names are relative to the folder of the character file. Each name keeps its position in the
// list, because quads refer to textures by index.
void ReadRigidTextures(ByteReader& reader, const std::string& path, TextureHandler* textures, RigidCharacterData& data)
{
    const uint32_t count = ReadRigidCount(reader, 2);
    const const_string_range folder = GetDirectory(path);
    data.textures.resize(count);
    for (uint32_t i = 0; i < count && !reader.Failed(); ++i) {
        std::string name;
        ReadShortString(reader, name);
        // Tested again after the name is read, so that a name cut short is not looked up.
        if (textures != nullptr && !reader.Failed()) {
            data.textures[i] = textures->GetTexture(NormalizePath(JoinPath(folder, name)));
        }
    }
}

// Parents are taken unchecked here; CheckRigidIndices later requires each one, except that of bone
// 0, to come before its bone.
void ReadRigidBones(ByteReader& reader, RigidCharacterData& data)
{
    const uint32_t count = ReadRigidCount(reader, 4);
    data.bones.resize(count);
    for (RigidBone& bone : data.bones) {
        uint16_t parent = 0;
        reader.Read(parent);
        bone.parent = parent;
        bone.name = ReadRigidName(reader);
    }
}

void ReadRigidQuads(ByteReader& reader, uint8_t version, const std::string& path, RigidCharacterData& data)
{
    // Two bytes each for bone, texture and the shortest name, plus 64 bytes of matrix in version 0
    // or 48 in later ones, give 70 or 54.
    const uint32_t count = ReadRigidCount(reader, version == 0 ? 70 : 54);
    data.quads.resize(count);
    for (RigidQuad& quad : data.quads) {
        uint16_t bone = 0;
        uint16_t texture = 0;
        reader.Read(bone);
        reader.Read(texture);
        quad.bone = bone;
        quad.texture = texture;
        quad.name = ReadRigidName(reader);
        if (version == 0) {
            ReadRigidMatrix16(reader, quad.transform);
        } else {
            ReadRigidMatrix12(reader, quad.transform);
        }
    }
    // The rule is looked up by the character file's path. An atlas scale of 0.5 gives a factor of
    // 2, so quads grow as much as their texture shrank.
    const TextureDefinition* rule = FindTextureDefinition(path);
    if (rule != nullptr && rule->atlasScale != 1.0f && !reader.Failed()) {
        Matrix4x3 scale;
        scale.At(0, 0) = 1.0f / rule->atlasScale;
        scale.At(1, 1) = 1.0f / rule->atlasScale;
        scale.At(2, 2) = 1.0f;
        for (RigidQuad& quad : data.quads) {
            // The scale is the left factor and so applies first, in the quad's own space; its
            // translation row is zero and the quad's offset stays unchanged.
            Matrix4x3::Multiply(quad.transform, scale, quad.transform);
        }
    }
}

void ReadRigidEmitters(ByteReader& reader, RigidCharacterData& data)
{
    // Bone 2, shortest name 2, matrix 48 and property count 1 make 53 bytes.
    const uint32_t count = ReadRigidCount(reader, 53);
    data.emitters.resize(count);
    for (RigidEmitter& emitter : data.emitters) {
        uint16_t bone = 0;
        reader.Read(bone);
        emitter.bone = bone;
        emitter.name = ReadRigidName(reader);
        ReadRigidMatrix12(reader, emitter.transform);
        uint8_t properties = 0;
        reader.Read(properties);
        // Stops before the property list is sized from a count that was not really read.
        if (reader.Failed()) {
            return;
        }
        emitter.properties.resize(properties);
        for (RigidProperty& property : emitter.properties) {
            property.key = ReadRigidName(reader);
            property.value = ReadRigidName(reader);
        }
    }
}

// This chunk may occur several times, so shapes are appended rather than sized once from the
// count.
void ReadRigidShapes(ByteReader& reader, RigidCharacterData& data)
{
    const uint32_t count = ReadRigidCount(reader, 6);
    for (uint32_t i = 0; i < count && !reader.Failed(); ++i) {
        RigidShape& shape = data.shapes.emplace_back();
        shape.name = ReadRigidName(reader);
        uint16_t bone = 0;
        reader.Read(bone);
        // Every shape starts out unreferenced; MatchQuadsToShapes clears the bit. The index itself
        // is read back through GetBone.
        shape.bone = bone | RigidShape::kUnreferencedBit;
        const uint32_t points = ReadRigidCount(reader, sizeof(RigidTranslation));
        shape.points.resize(points);
        reader.ReadBytes(shape.points.data(), points * sizeof(RigidTranslation));
    }
}

// Both counts come first, then all translations, then all linear parts. The total is checked
// against the remaining bytes before either vector is sized.
void ReadRigidPools(ByteReader& reader, RigidCharacterData& data)
{
    uint16_t translations = 0;
    uint16_t linears = 0;
    reader.Read(translations);
    reader.Read(linears);
    const uint64_t bytes = uint64_t{translations} * sizeof(RigidTranslation) + uint64_t{linears} * sizeof(RigidLinear);
    if (bytes > reader.Remaining()) {
        reader.SetFailed(true);
        return;
    }
    data.translations.resize(translations);
    data.linears.resize(linears);
    reader.ReadBytes(data.translations.data(), translations * sizeof(RigidTranslation));
    reader.ReadBytes(data.linears.data(), linears * sizeof(RigidLinear));
}

// Versions 0 to 2 store each bone's transform whole; it goes into the pools,
// whose u16 record indices must still reach it.
void ReadRigidKeyTransform(ByteReader& reader, uint8_t version, RigidCharacterData& data, RigidPoseRecord& record)
{
    // A pool of 65535 entries can still take one, which gets index 65535; a pool of 65536 is full,
    // because the next index would not fit in 16 bits.
    if (data.translations.size() > 0xFFFF || data.linears.size() > 0xFFFF) {
        reader.SetFailed(true);
        return;
    }
    RigidTranslation& translation = data.translations.emplace_back();
    RigidLinear& linear = data.linears.emplace_back();
    if (version == 0) {
        Matrix4x3 transform;
        ReadRigidMatrix16(reader, transform);
        // The first nine floats are the rotation and scale part, the last three the translation,
        // the same split the pools use.
        std::memcpy(linear.m, transform.m, sizeof(linear.m));
        std::memcpy(translation.v, transform.m + 9, sizeof(translation.v));
    } else {
        reader.ReadBytes(linear.m, sizeof(linear.m));
        reader.ReadBytes(translation.v, sizeof(translation.v));
    }
    record.translation = static_cast<uint16_t>(data.translations.size() - 1);
    record.linear = static_cast<uint16_t>(data.linears.size() - 1);
}

// Identical sets are stored once; the index remembers where each went.
using RigidVisibilityIndex = std::unordered_map<RigidVisibilitySet, uint32_t>;

uint32_t StoreRigidVisibilitySet(const RigidVisibilitySet& set, RigidVisibilityIndex& index, RigidCharacterData& data)
{
    // The candidate index is the current size, so map and vector must grow together. Keys with the
    // sets A, A, B, A store two sets and get the indices 0, 0, 1, 0.
    const auto [found, added] = index.try_emplace(set, static_cast<uint32_t>(data.visibilitySets.size()));
    if (added) {
        data.visibilitySets.push_back(set);
    }
    return found->second;
}

// Bones, quads and, where present, emitters must have been read before, since their counts
// determine how many bytes a key takes. ReadChunks enforces that order and a frame rate above
// zero.
void ReadRigidAnimations(ByteReader& reader, uint8_t version, RigidCharacterData& data)
{
    const size_t boneCount = data.bones.size();
    const size_t partCount = data.quads.size() + data.emitters.size();
    const uint64_t poseBytes = version == 0 ? 64 : (version <= 2 ? 48 : 4);
    // One pose per bone, one byte per part and, from version 4, at least two bytes of event name.
    // Version 4 with 10 bones and 12 parts needs 10 * 4 + 12 + 2 = 54 bytes.
    const uint64_t keyBytes = boneCount * poseBytes + partCount + (version >= 4 ? 2 : 0);
    RigidVisibilitySet scratch(partCount);
    RigidVisibilityIndex stored;
    for (size_t i = 0; i < data.visibilitySets.size(); ++i) {
        stored.emplace(data.visibilitySets[i], static_cast<uint32_t>(i));
    }

    const uint32_t count = ReadRigidCount(reader, 4);
    data.animations.resize(count);
    for (RigidAnimation& animation : data.animations) {
        animation.name = ReadRigidName(reader);
        const uint32_t keyCount = ReadRigidCount(reader, keyBytes);
        // Keys of no bytes at all (no bones, parts or events) would let a
        // small file ask for billions of them.
        if (reader.Failed() || (keyBytes == 0 && keyCount != 0)) {
            reader.SetFailed(true);
            return;
        }
        // The keys of all animations share one vector, and each animation owns the run of keyCount
        // entries from firstKey.
        animation.firstKey = static_cast<uint32_t>(data.keys.size());
        animation.keyCount = keyCount;
        for (uint32_t k = 0; k < keyCount && !reader.Failed(); ++k) {
            RigidKey& key = data.keys.emplace_back();
            key.poseBase = static_cast<uint32_t>(data.poseRecords.size());
            data.poseRecords.resize(data.poseRecords.size() + boneCount);
            // Taken after the resize, which may move the records. The loop below can only grow the
            // translation and linear pools, so the pointer stays valid.
            RigidPoseRecord* records = data.poseRecords.data() + key.poseBase;
            for (size_t b = 0; b < boneCount; ++b) {
                if (version <= 2) {
                    ReadRigidKeyTransform(reader, version, data, records[b]);
                } else {
                    reader.Read(records[b].translation);
                    reader.Read(records[b].linear);
                }
            }
            // Parts are the quads in order followed by the emitters, so a quad's index is also its
            // part index.
            for (size_t part = 0; part < partCount; ++part) {
                uint8_t hidden = 0;
                reader.Read(hidden);
                scratch[part] = hidden != 0;
            }
            key.visibilitySet = StoreRigidVisibilitySet(scratch, stored, data);
            if (version >= 4) {
                key.eventName = ReadRigidName(reader);
            }
        }
        // Time runs between keys: 31 keys at 30 per second last one second. A count of 0 wraps
        // round to a huge length, but CheckRigidIndices refuses such an animation.
        animation.length = static_cast<float>(keyCount - 1u) / data.frameRate;
    }
}

// The file's cross-references, which the chunk readers take as they come:
// a bad index is refused like a short payload. Returns what is wrong, or null.
const char* CheckRigidIndices(RigidCharacterData& data)
{
    // Comes first because ReadChunks skips the animations at rate 0, and the message should name
    // the cause rather than the missing animations.
    if (!(data.frameRate > 0.0f)) {
        return "frame rate 0";
    }
    const size_t bones = data.bones.size();
    // Starts at 1 because bone 0 is the root. A parent before its bone rules out loops and lets a
    // character compute its bones in one forward pass.
    for (size_t i = 1; i < bones; ++i) {
        if (data.bones[i].parent >= i) {
            return "bone parent not before the bone";
        }
    }
    for (const RigidQuad& quad : data.quads) {
        if (quad.bone >= bones || quad.texture >= data.textures.size()) {
            return "quad bone or texture out of range";
        }
    }
    for (const RigidEmitter& emitter : data.emitters) {
        if (emitter.bone >= bones) {
            return "emitter bone out of range";
        }
    }
    for (const RigidShape& shape : data.shapes) {
        if (shape.GetBone() >= bones) {
            return "shape bone out of range";
        }
    }
    if (data.animations.empty()) {
        return "no animation";
    }
    for (const RigidAnimation& animation : data.animations) {
        if (animation.keyCount == 0) {
            return "animation without keys";
        }
    }
    // Matters for the versions whose records come straight from the file; records made from whole
    // transforms point at entries just added.
    for (const RigidPoseRecord& record : data.poseRecords) {
        if (record.translation >= data.translations.size() || record.linear >= data.linears.size()) {
            return "pose record outside the pools";
        }
    }
    // An "EMP" after an early "ACT" adds parts the keys did not list: they show.
    const size_t parts = data.quads.size() + data.emitters.size();
    for (RigidVisibilitySet& set : data.visibilitySets) {
        set.resize(parts);
    }
    return nullptr;
}

} // namespace

// Leaves the object loaded, or cleared and failed, or throws and lets the caller clear it. Expects
// Reset to have run.
void RigidCharacterDefinition::ReadChunks(ByteReader& reader, TextureHandler* textures)
{
    const uint64_t fileSize = reader.Size();
    const RigidChunkHeader first = ReadRigidChunkHeader(reader);
    if (reader.Failed() || !first.Is("IRC")) {
        ThrowRigidError("Corrupted (unexpected chunk tag).");
    }
    if (first.version != 0) {
        ThrowRigidError("Unsupported chunk version.");
    }
    // The payload of the leading chunk is skipped. A size beyond the file is cut to its end, so
    // the loop does not run and the required chunks are reported missing.
    reader.SetPos(std::min<uint64_t>(fileSize, kRigidChunkHeaderSize + uint64_t{first.size}));

    uint32_t seen = 0;
    while (reader.Pos() != fileSize) {
        if (reader.Remaining() < kRigidChunkHeaderSize) {
            ThrowRigidError("Truncated/corrupted (could not read chunk header).");
        }
        const RigidChunkHeader header = ReadRigidChunkHeader(reader);
        if (header.size > reader.Remaining()) {
            ThrowRigidError("Truncated/corrupted (chunk size larger than remainder of file).");
        }
        // Noted before a payload function moves the position. The size was just checked, so the
        // end lies within the file.
        const uint64_t chunkEnd = reader.Pos() + header.size;

        // Stays null for an unknown tag, and such a chunk is skipped whole.
        const RigidChunkRule* rule = nullptr;
        for (const RigidChunkRule& candidate : kRigidChunkRules) {
            if (header.Is(candidate.tag)) {
                rule = &candidate;
            }
        }
        if (rule != nullptr) {
            if (header.version > rule->maxVersion) {
                ThrowRigidError("Unsupported chunk version.");
            }
            if ((seen & rule->bit) != 0) {
                ThrowRigidError("Duplicate chunk.");
            }
            // Quads must follow the textures. Animations need bones, quads and frame rate, from
            // version 2 also the emitters, and from version 3 the pools their records index. Bones
            // may follow quads, as indices are checked at the end.
            const bool missing = (rule->bit == kRigidQua && (seen & kRigidTex) == 0) ||
                                 (rule->bit == kRigidAct && (seen & (kRigidBon | kRigidQua | kRigidHea)) !=
                                                                (kRigidBon | kRigidQua | kRigidHea)) ||
                                 (rule->bit == kRigidAct && header.version >= 2 && (seen & kRigidEmp) == 0) ||
                                 (rule->bit == kRigidAct && header.version >= 3 && (seen & kRigidTra) == 0);
            if (missing) {
                ThrowRigidError("Chunk is missing dependent chunk, or chunks are in wrong order.");
            }
            seen |= rule->bit;

            switch (rule->bit) {
            case kRigidHea: {
                uint8_t frameRate = 0;
                reader.Read(frameRate);
                m_data.frameRate = frameRate;
                break;
            }
            case kRigidTex:
                ReadRigidTextures(reader, m_path, textures, m_data);
                break;
            case kRigidBon:
                ReadRigidBones(reader, m_data);
                break;
            case kRigidQua:
                ReadRigidQuads(reader, header.version, m_path, m_data);
                break;
            case kRigidEmp:
                ReadRigidEmitters(reader, m_data);
                break;
            case kRigidTra:
                ReadRigidPools(reader, m_data);
                break;
            case kRigidAct:
                // The length of an animation divides by the frame rate, so at 0 the chunk is left
                // unread and CheckRigidIndices refuses the file.
                if (m_data.frameRate > 0.0f) {
                    ReadRigidAnimations(reader, header.version, m_data);
                }
                break;
            default:
                ReadRigidShapes(reader, m_data);
                break;
            }
            // A payload cut short gives the failed state without an exception.
            if (reader.Failed()) {
                Clear();
                return;
            }
        }
        // Moves on to the next chunk however much was read, which also passes over surplus bytes
        // at the end of a payload.
        reader.SetPos(std::min(chunkEnd, fileSize));
    }

    // Emitters, shapes and pools are optional on their own; only the version of the animation
    // chunk can demand the emitters and pools.
    if ((seen & kRigidTex) == 0 || (seen & kRigidHea) == 0 || (seen & kRigidQua) == 0 || (seen & kRigidBon) == 0 ||
        (seen & kRigidAct) == 0) {
        ThrowRigidError("Missing required chunk.");
    }
    // The chunks were well formed but refer to something that does not exist, so the fault is
    // logged with the path instead of thrown.
    if (const char* fault = CheckRigidIndices(m_data)) {
        std::ostringstream message;
        message << "Character file " << m_path << ": " << fault << ", not loaded";
        LogMessage(0, static_cast<LogHandler::LevelType>(3), message, __FILE__, __LINE__, "", "Render");
        Clear();
        return;
    }
    // Matching looks shapes up by name and so needs the maps. The loaded state is set last, once
    // the data is complete.
    BuildNameMaps();
    MatchQuadsToShapes();
    SetState(kLoaded);
}

} // namespace zov
