#pragma once

#include "fpVector2.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zov {

class AssetHandler;
class TextureSet;

// One state of a placement (or marker) over an inclusive range of frames.
struct SpriteKey
{
    uint16_t firstFrame = 0;
    uint16_t lastFrame = 0;
    float x = 0.0f;
    float y = 0.0f;
    // Not carried by the file; kept so a key interpolates as one record.
    float unusedA = 0.0f;
    float unusedB = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float rotation = 0.0f; // radians
    uint16_t red = 255;
    uint16_t green = 255;
    uint16_t blue = 255;
    uint16_t alpha = 255;

    // a at t = 0, b at t = 1; keeps a's frame range. Rotation goes the short
    // way round unless the scale flips sign between the keys.
    static SpriteKey Lerp(const SpriteKey& a, const SpriteKey& b, float t);
    // Frames 0..0, no offset, unit scale, no rotation, opaque white.
    static const SpriteKey& Default();
};

struct SpriteDefinition;

// One child placed in a definition's timeline.
struct SpritePlacement
{
    std::string instanceName;
    std::string definitionName;
    float depth = 0.0f;
    fpVector2 position;
    float rotation = 0.0f;
    fpVector2 scale{1.0f, 1.0f};
    uint32_t firstFrame = 0;
    uint32_t lastFrame = 0;
    float color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    bool flag = true;
    // The run of keys in the set's keys. Kept as an index so that a file
    // whose header totals undercount cannot leave a dangling reference.
    uint32_t firstKey = 0;
    uint64_t keyCount = 0;
    // Resolved after loading; null only for placements a truncated file
    // never reached.
    const SpriteDefinition* definition = nullptr;
};

// A named shape carried by a definition over ranges of its frames.
struct SpriteMarker
{
    enum Type : uint8_t
    {
        kLine = 0,
        kRectangle = 1,
        kPoint = 2,
        kPolygon = 3,
    };

    std::string name;
    std::vector<SpriteKey> keys;
    // Little-endian float pairs (x, y); a whole number of points, at least
    // one, two for a line (checked at load).
    std::vector<uint8_t> shape;
    uint8_t type = 0;

    size_t GetPointCount() const { return shape.size() / 8; }
    fpVector2 GetPoint(size_t i) const;
};

struct SpriteLabelRange
{
    int32_t first = -1;
    int32_t last = -1;
};

struct SpriteDefinition
{
    int32_t reserved0 = 0;
    std::string name;
    std::string textureName;
    fpVector2 imageOffset;
    int32_t frameCount = 0;
    // Sprites below one instance; -1 until the set computes it.
    int32_t descendantCount = -1;
    int32_t reserved1 = 0;
    int32_t reserved2 = 0;
    int32_t reserved3 = 0;
    // The run of placements in the set's placements (an index, see keys).
    uint32_t firstPlacement = 0;
    uint32_t placementCount = 0;
    std::vector<std::unique_ptr<SpriteMarker>> markers;
    std::map<int32_t, std::string> labels;
    std::unordered_map<std::string, SpriteLabelRange> labelRanges;
};

// The read-only content of one spriteset.dat and its atlas list. Built
// completely by Load or Parse, then shared by every sprite made from it; never
// modified afterwards, so any thread may read it.
class SpriteSet
{
public:
    SpriteSet();
    ~SpriteSet();
    SpriteSet(const SpriteSet&) = delete;
    SpriteSet& operator=(const SpriteSet&) = delete;

    // Reads <folder>/spriteset.dat (a missing file raises the file layer's
    // error) and <folder>/atlas.lst through the handler. Null when the set is
    // refused; the reason has been logged.
    static std::shared_ptr<SpriteSet> Load(const std::string& folder, AssetHandler& handler);
    // The same over bytes in memory; textures may be null (no images). The
    // file name only labels log lines and error. Null when refused, with the
    // reason in error when given.
    static std::shared_ptr<SpriteSet> Parse(const uint8_t* bytes, size_t size, std::string_view fileName,
                                            std::unique_ptr<TextureSet> textures, std::string* error = nullptr);

    // The first definition of that name in file order; null when none.
    const SpriteDefinition* FindDefinition(std::string_view name) const;

    const std::vector<SpriteDefinition>& GetDefinitions() const { return m_definitions; }
    const SpritePlacement* GetPlacements(const SpriteDefinition& definition) const;
    const SpriteKey* GetKeys(const SpritePlacement& placement) const;
    const SpritePlacement& GetRoot() const { return m_root; }
    // Never null once loaded (empty when the folder has no images).
    const TextureSet* GetTextures() const { return m_textures.get(); }
    float GetFrameRate() const { return m_frameRate; }
    int32_t GetHeaderA() const { return m_headerA; }
    int32_t GetHeaderB() const { return m_headerB; }
    // True when the file ended early: what was read before is kept.
    bool IsTruncated() const { return m_truncated; }

    // Most sprites one instance may hold; a set needing more is refused.
    static constexpr int32_t kMaxDescendants = 1 << 16;

private:
    struct Reader;

    // Links placements to definitions and counts descendants; false (and
    // error set) when a placement names no definition or a definition
    // contains itself.
    bool ResolveReferences(std::string_view fileName, std::string& error);
    bool ComputeDescendantCount(SpriteDefinition& definition, std::string_view fileName, std::string& error);

    std::vector<SpriteDefinition> m_definitions;
    std::vector<SpritePlacement> m_placements;
    std::vector<SpriteKey> m_keys;
    SpritePlacement m_root;
    std::unique_ptr<TextureSet> m_textures;
    int32_t m_headerA = 0;
    int32_t m_headerB = 0;
    float m_frameRate = 0.0f;
    // Placements from here on were never read (the file ended first).
    size_t m_firstUnreadPlacement = 0;
    bool m_truncated = false;
};

} // namespace zov
