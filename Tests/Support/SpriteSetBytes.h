/*
 * Turns a tree of plain descriptions into one flat byte buffer, a field at a time. A set holds
 * definitions, and a definition holds placements, labels and markers, with key records under both
 * placements and markers. The encoder walks the tree once to total placements and their keys for
 * the header, then again to append the records. Counts and lengths precede the data they describe,
 * so the order of the writes is the format itself.
 */
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace zov::test {

// Describes a spriteset.dat in memory and encodes it, so tests, fuzz seeds
// and benchmarks write their sets as data instead of byte strings.
// Members carry initializers so that designated initializers may leave any
// out (gcc warns otherwise).
struct SpriteKeyDesc
{
    uint16_t first = 0;
    uint16_t last = 0;
    float x = 0.0f;
    float y = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float rotation = 0.0f;
    uint16_t red = 255;
    uint16_t green = 255;
    uint16_t blue = 255;
    uint16_t alpha = 255;
};

struct SpritePlacementDesc
{
    std::string instance{};
    std::string definition{};
    uint32_t first = 0;
    uint32_t last = 0;
    std::vector<SpriteKeyDesc> keys{};
    float x = 0.0f;
    float y = 0.0f;
    float rotation = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float depth = 0.0f;
};

struct SpriteMarkerDesc
{
    std::string name{};
    uint8_t type = 0;
    std::vector<SpriteKeyDesc> keys{};
    std::vector<float> points{}; // x, y pairs
    int extraShapeBytes = 0;     // appended garbage bytes (malformed shapes)
};

struct SpriteDefinitionDesc
{
    std::string name{};
    std::string texture{};
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    int32_t frameCount = 1;
    std::vector<SpritePlacementDesc> placements{};
    std::vector<std::pair<int32_t, std::string>> labels{};
    std::vector<SpriteMarkerDesc> markers{};
};

struct SpriteSetDesc
{
    float frameRate = 30.0f;
    std::vector<SpriteDefinitionDesc> definitions{};
    // Header totals; -1 writes the true ones.
    int64_t placementTotal = -1;
    // Held in 64 bits so that every 32-bit total, 0 included, can be forced while negative values
    // stay free to mean "count them".
    int64_t keyTotal = -1;
};

class SpriteSetWriter
{
public:
    static std::vector<uint8_t> Encode(const SpriteSetDesc& set)
    {
        SpriteSetWriter w;
        uint32_t placements = 0;
        uint32_t keys = 0;
        for (const auto& d : set.definitions) {
            placements += static_cast<uint32_t>(d.placements.size());
            for (const auto& p : d.placements) {
                // Only placement keys enter this total: a definition with one placement of 2 keys
                // and a marker of 3 keys adds 2, not 5.
                keys += static_cast<uint32_t>(p.keys.size());
            }
        }
        // The header takes 26 bytes, which is the whole output for a set without definitions.
        w.Put<uint32_t>(0x53505254u);
        w.Put<int32_t>(1);
        w.Put<int32_t>(2);
        w.Put<float>(set.frameRate);
        w.Put<uint16_t>(static_cast<uint16_t>(set.definitions.size()));
        w.Put<uint32_t>(set.placementTotal >= 0 ? static_cast<uint32_t>(set.placementTotal) : placements);
        w.Put<uint32_t>(set.keyTotal >= 0 ? static_cast<uint32_t>(set.keyTotal) : keys);
        for (const auto& d : set.definitions) {
            w.Put<int32_t>(0);
            w.Str(d.name);
            w.Str(d.texture);
            w.Put<float>(d.offsetX);
            w.Put<float>(d.offsetY);
            w.Put<int32_t>(d.frameCount);
            w.Put<int32_t>(0);
            w.Put<int32_t>(0);
            w.Put<int32_t>(0);
            // The three counts stand together ahead of the lists, which must follow in the same
            // order: placements, labels, markers.
            w.Put<uint16_t>(static_cast<uint16_t>(d.placements.size()));
            w.Put<uint16_t>(static_cast<uint16_t>(d.labels.size()));
            w.Put<uint16_t>(static_cast<uint16_t>(d.markers.size()));
            for (const auto& p : d.placements) {
                w.Str(p.instance);
                w.Str(p.definition);
                w.Put<float>(p.depth);
                w.Put<float>(p.x);
                w.Put<float>(p.y);
                w.Put<float>(p.rotation);
                w.Put<float>(p.scaleX);
                w.Put<float>(p.scaleY);
                w.Put<uint32_t>(p.first);
                w.Put<uint32_t>(p.last);
                for (float c : p.color) {
                    w.Put<float>(c);
                }
                w.Put<uint8_t>(1);
                w.Put<uint16_t>(static_cast<uint16_t>(p.keys.size()));
                for (const auto& k : p.keys) {
                    w.Key(k);
                }
            }
            for (const auto& [frame, name] : d.labels) {
                w.Put<int32_t>(frame);
                w.Str(name);
            }
            for (const auto& m : d.markers) {
                w.Str(m.name);
                w.Put<uint8_t>(m.type);
                w.Put<uint16_t>(static_cast<uint16_t>(m.keys.size()));
                // The shape length is in bytes, not points: three x, y pairs are 6 floats, so 24
                // bytes, and 2 extra bytes make it 26. The field has 16 bits, so the sum must stay
                // below 65536.
                w.Put<uint16_t>(static_cast<uint16_t>(m.points.size() * 4 + m.extraShapeBytes));
                for (const auto& k : m.keys) {
                    w.Key(k);
                }
                for (float v : m.points) {
                    w.Put<float>(v);
                }
                for (int i = 0; i < m.extraShapeBytes; ++i) {
                    w.Put<uint8_t>(0);
                }
            }
        }
        // A member is not moved implicitly on return, so the explicit move spares a copy of the
        // buffer.
        return std::move(w.m_bytes);
    }

private:
    // Appends the value's bytes in the host's order, without alignment padding. T sets the width
    // written, so callers name it rather than let a literal or a size_t decide it.
    template <class T>
    void Put(T value)
    {
        uint8_t raw[sizeof(T)];
        std::memcpy(raw, &value, sizeof(T));
        m_bytes.insert(m_bytes.end(), raw, raw + sizeof(T));
    }
    // A 16-bit byte length, then the characters without a terminator: "ab" takes 4 bytes, an empty
    // string 2.
    void Str(const std::string& text)
    {
        Put<uint16_t>(static_cast<uint16_t>(text.size()));
        m_bytes.insert(m_bytes.end(), text.begin(), text.end());
    }
    // Each key takes 33 bytes, whether it belongs to a placement or a marker. Its colours are
    // 16-bit integers, unlike a placement's floats.
    void Key(const SpriteKeyDesc& k)
    {
        Put<uint16_t>(k.first);
        Put<uint16_t>(k.last);
        Put<float>(k.x);
        Put<float>(k.y);
        Put<float>(k.scaleX);
        Put<float>(k.scaleY);
        Put<float>(k.rotation);
        Put<uint16_t>(k.red);
        Put<uint16_t>(k.green);
        Put<uint16_t>(k.blue);
        Put<uint16_t>(k.alpha);
        Put<uint8_t>(0);
    }

    std::vector<uint8_t> m_bytes;
};

} // namespace zov::test
