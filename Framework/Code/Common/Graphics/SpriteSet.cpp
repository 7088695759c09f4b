/*
 * Turns the bytes of a sprite-set file into flat vectors of definitions, placements and keys, then
 * links them. Parse reads the header, then definition by definition its placements, labels and
 * markers, and finally calls ResolveReferences, which finds the placed definitions by name and
 * counts descendants recursively. Runs of placements and keys are held as indices because those
 * vectors grow while reading; definition pointers are taken only after growth has ended. A
 * truncated file is kept as far as it was read, but a bad reference, a cycle or too many
 * descendants refuses the whole set.
 */
#include "SpriteSet.h"

#include "Angles.h"
#include "AssetHandler.h"
#include "ByteBuffer.h"
#include "FileHandler.h"
#include "LogHandler.h"
#include "Paths.h"
#include "TextureSet.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>

namespace zov {

namespace {

// Smallest record sizes, to bound what a header may make us reserve.
constexpr size_t kSpritePlacementMinBytes = 55;
// Two 16-bit frames, five floats, four 16-bit channels and one unused byte: 4 + 20 + 8 + 1 = 33.
// Change it together with ReadSpriteKey.
constexpr size_t kSpriteKeyBytes = 33;

void LogSpriteSetProblem(const std::string& text)
{
    std::ostringstream message;
    message << text;
    LogMessage(0, static_cast<LogHandler::LevelType>(3), message, __FILE__, __LINE__, "", "Render");
}

// The order of the reads is the file layout. The last byte is read only to bring the reader to the
// start of the next key.
void ReadSpriteKey(ByteReader& reader, SpriteKey& key)
{
    reader.Read(key.firstFrame);
    reader.Read(key.lastFrame);
    reader.Read(key.x);
    reader.Read(key.y);
    reader.Read(key.scaleX);
    reader.Read(key.scaleY);
    reader.Read(key.rotation);
    reader.Read(key.red);
    reader.Read(key.green);
    reader.Read(key.blue);
    reader.Read(key.alpha);
    uint8_t unused = 0;
    reader.Read(unused);
}

} // namespace

SpriteKey SpriteKey::Lerp(const SpriteKey& a, const SpriteKey& b, float t)
{
    SpriteKey out = a;
    out.x = a.x + (b.x - a.x) * t;
    out.y = a.y + (b.y - a.y) * t;
    out.unusedA = a.unusedA + (b.unusedA - a.unusedA) * t;
    out.unusedB = a.unusedB + (b.unusedB - a.unusedB) * t;
    out.scaleX = a.scaleX + (b.scaleX - a.scaleX) * t;
    out.scaleY = a.scaleY + (b.scaleY - a.scaleY) * t;
    // If either axis changes sign, the result takes b's rotation at once, even at t = 0. A scale
    // of 0 counts as not positive, so going from 0 to 1 is handled as a flip too.
    const bool sameSign = (a.scaleX > 0) == (b.scaleX > 0) && (a.scaleY > 0) == (b.scaleY > 0);
    if (sameSign) {
        const float d = b.rotation - a.rotation;
        // A step of more than half a turn is replaced by the one the other way round: from 3.0 to
        // -3.0 d is -6.0, so the rotation grows by about 0.28 in total instead of falling by 6.
        if (d < -kPi) {
            out.rotation = a.rotation + (kTwoPi + d) * t;
        } else if (d > kPi) {
            out.rotation = a.rotation - (kTwoPi - d) * t;
        } else {
            out.rotation = a.rotation + d * t;
        }
    } else {
        out.rotation = b.rotation;
    }
    // t becomes an integer weight u, with 65535 standing for 1. The clamp keeps colours between
    // the two keys even for t outside 0..1, where position and scale extrapolate. NaN passes
    // through the clamp and is caught next, because converting it to an integer is undefined.
    const float scaled = std::clamp(t * 65535.0f, 0.0f, 65535.0f);
    const uint32_t u = std::isnan(scaled) ? 0u : static_cast<uint32_t>(scaled);
    auto mix = [u](uint16_t ca, uint16_t cb) {
        // The two weights add up to 65535, so u = 0 gives exactly ca and u = 65535 exactly cb.
        // Between 0 and 65535, t = 0.5 gives u = 32767 and the result 32767, as fractions are cut
        // off.
        return static_cast<uint16_t>((uint64_t{ca} * (65535u - u) + uint64_t{cb} * u) / 65535u);
    };
    out.red = mix(a.red, b.red);
    out.green = mix(a.green, b.green);
    out.blue = mix(a.blue, b.blue);
    out.alpha = mix(a.alpha, b.alpha);
    return out;
}

const SpriteKey& SpriteKey::Default()
{
    static const SpriteKey key;
    return key;
}

// A point takes 8 bytes, x then y, so point 2 starts at byte 16. The bytes are copied in the
// machine's own order, which must therefore be little-endian like the data. i is not checked and
// must be below GetPointCount.
fpVector2 SpriteMarker::GetPoint(size_t i) const
{
    fpVector2 point;
    std::memcpy(&point.x, shape.data() + i * 8, 4);
    std::memcpy(&point.y, shape.data() + i * 8 + 4, 4);
    return point;
}

// Constructor and destructor are defined here because destroying the unique_ptr to TextureSet
// needs the complete type, which the header only declares.
SpriteSet::SpriteSet() = default;
SpriteSet::~SpriteSet() = default;

std::shared_ptr<SpriteSet> SpriteSet::Load(const std::string& folder, AssetHandler& handler)
{
    const std::string path = JoinPath(folder, std::string("spriteset.dat"));
    SharedByteArray bytes;
    const uint32_t size = FileHandler::ReadFile(path, bytes, FileHandler::Bundle, true);
    std::unique_ptr<TextureSet> textures = handler.LoadAtlasList(JoinPath(folder, std::string("atlas.lst")));
    // Parse borrows the bytes, so the array must stay alive until it returns.
    return Parse(bytes.get(), size, path, std::move(textures));
}

// The bytes are needed only during the call, since names, keys and shapes are copied into the set.
// Ownership of textures passes to the set.
std::shared_ptr<SpriteSet> SpriteSet::Parse(const uint8_t* bytes, size_t size, std::string_view fileName,
                                            std::unique_ptr<TextureSet> textures, std::string* error)
{
    auto set = std::make_shared<SpriteSet>();
    // The reader only reads, so it may borrow the caller's bytes.
    static uint8_t emptyFile = 0;
    // The empty deleter leaves the memory to the caller. With size 0 the view points at a real
    // dummy byte, so bytes may then be null.
    SharedByteArray view(size == 0 ? &emptyFile : const_cast<uint8_t*>(bytes), [](uint8_t*) {});
    ByteReader reader(view, size);

    uint32_t unused = 0;
    uint16_t definitionCount = 0;
    uint32_t placementTotal = 0;
    uint32_t keyTotal = 0;
    reader.Read(unused);
    reader.Read(set->m_headerA);
    reader.Read(set->m_headerB);
    reader.Read(set->m_frameRate);
    reader.Read(definitionCount);
    reader.Read(placementTotal);
    reader.Read(keyTotal);
    // The totals only size the reservations; the runs are indices, so a file
    // that undercounts grows the vectors safely and one that overcounts
    // cannot make us reserve more than its bytes could hold.
    set->m_definitions.reserve(std::min<size_t>(definitionCount, reader.Remaining() / 20 + 1));
    // With 550 bytes left, for example, at most 10 placements are reserved, whatever total the
    // header claims.
    set->m_placements.reserve(std::min<size_t>(placementTotal, reader.Remaining() / kSpritePlacementMinBytes));
    set->m_keys.reserve(std::min<size_t>(keyTotal, reader.Remaining() / kSpriteKeyBytes));

    for (uint32_t d = 0; d < definitionCount && !reader.Failed(); ++d) {
        // The reference holds for the whole pass of the loop, as nothing else is added to
        // m_definitions before the next pass.
        SpriteDefinition& def = set->m_definitions.emplace_back();
        uint16_t placementCount = 0;
        uint16_t labelCount = 0;
        uint16_t markerCount = 0;
        reader.Read(def.reserved0);
        ReadShortString(reader, def.name);
        ReadShortString(reader, def.textureName);
        reader.Read(def.imageOffset.x);
        reader.Read(def.imageOffset.y);
        reader.Read(def.frameCount);
        reader.Read(def.reserved1);
        reader.Read(def.reserved2);
        reader.Read(def.reserved3);
        reader.Read(placementCount);
        reader.Read(labelCount);
        reader.Read(markerCount);

        if (placementCount > 0) {
            def.placementCount = placementCount;
            // The run starts at the current end of the shared vector: with 5 placements stored and
            // a count of 3, this definition gets entries 5 to 7.
            def.firstPlacement = static_cast<uint32_t>(set->m_placements.size());
            set->m_placements.resize(set->m_placements.size() + placementCount);
            for (uint32_t p = 0; p < placementCount && !reader.Failed(); ++p) {
                // Only m_keys grows inside this loop, so the reference into m_placements stays
                // valid.
                SpritePlacement& placement = set->m_placements[def.firstPlacement + p];
                ReadShortString(reader, placement.instanceName);
                ReadShortString(reader, placement.definitionName);
                reader.Read(placement.depth);
                reader.Read(placement.position.x);
                reader.Read(placement.position.y);
                reader.Read(placement.rotation);
                reader.Read(placement.scale.x);
                reader.Read(placement.scale.y);
                reader.Read(placement.firstFrame);
                reader.Read(placement.lastFrame);
                for (float& channel : placement.color) {
                    reader.Read(channel);
                }
                uint8_t flag = 1;
                reader.Read(flag);
                placement.flag = flag != 0;
                uint16_t keyCount = 0;
                reader.Read(keyCount);
                if (keyCount > 0) {
                    placement.firstKey = static_cast<uint32_t>(set->m_keys.size());
                    placement.keyCount = keyCount;
                    set->m_keys.resize(set->m_keys.size() + keyCount);
                    for (uint32_t k = 0; k < keyCount; ++k) {
                        ReadSpriteKey(reader, set->m_keys[placement.firstKey + k]);
                    }
                }
                // Moves on only after a placement was read in full. If the run starts at 5 and the
                // data ends inside p = 2, the value stays 7, and ResolveReferences tolerates
                // entries from 7 on that have no definition.
                if (!reader.Failed()) {
                    set->m_firstUnreadPlacement = def.firstPlacement + p + 1;
                }
            }
        }

        bool bottomScreen = false;
        for (uint32_t l = 0; l < labelCount; ++l) {
            int32_t labelFrame = 0;
            std::string labelName;
            reader.Read(labelFrame);
            ReadShortString(reader, labelName);
            if (reader.Failed()) {
                break;
            }
            // Held back until the ranges are built; as an ordinary label it would end the range of
            // the label before it.
            if (labelName == "bottom_screen") {
                bottomScreen = true;
            } else {
                // A later label on the same frame replaces the earlier one. The map sorts by
                // frame, which the range pass below relies on.
                def.labels[labelFrame] = std::move(labelName);
            }
        }
        // A label lasts until the frame before the next one: labels at 0 and 10 in a definition of
        // 30 frames get 0..9 and 10..29. When a name occurs twice, the range at the higher frame
        // is the one kept.
        for (auto it = def.labels.begin(); it != def.labels.end(); ++it) {
            auto next = std::next(it);
            const int32_t last = next != def.labels.end() ? next->first - 1 : def.frameCount - 1;
            def.labelRanges[it->second] = SpriteLabelRange{it->first, last};
        }
        if (bottomScreen) {
            def.labels[-1] = "bottom_screen";
            def.labelRanges["bottom_screen"] = SpriteLabelRange{-1, -1};
        }

        def.markers.reserve(std::min<size_t>(markerCount, reader.Remaining() / 7 + 1));
        for (uint32_t m = 0; m < markerCount && !reader.Failed(); ++m) {
            auto marker = std::make_unique<SpriteMarker>();
            uint16_t keyCount = 0;
            uint16_t shapeBytes = 0;
            ReadShortString(reader, marker->name);
            reader.Read(marker->type);
            reader.Read(keyCount);
            reader.Read(shapeBytes);
            marker->keys.resize(keyCount);
            for (SpriteKey& key : marker->keys) {
                ReadSpriteKey(reader, key);
            }
            marker->shape.resize(shapeBytes);
            reader.ReadBytes(marker->shape.data(), shapeBytes);
            if (reader.Failed()) {
                break;
            }
            // Queries read whole points, and a line needs two of them.
            const size_t points = marker->GetPointCount();
            // A 12-byte shape has 4 bytes left over and is dropped; an 8-byte shape does for a
            // point but not for a line. The record has been read in full by now, so the loop can
            // go on with the next marker.
            if (shapeBytes % 8 != 0 || points == 0 || (marker->type == SpriteMarker::kLine && points < 2)) {
                LogSpriteSetProblem("Sprite set " + std::string(fileName) + ": marker '" + marker->name + "' of '" +
                                    def.name + "' has a malformed shape, dropped");
                continue;
            }
            def.markers.push_back(std::move(marker));
        }
    }

    if (reader.Failed()) {
        set->m_truncated = true;
        LogSpriteSetProblem("Sprite set " + std::string(fileName) + " is truncated; the rest of it is not read");
    }

    set->m_textures = textures ? std::move(textures) : std::make_unique<TextureSet>();
    std::string reason;
    if (!set->ResolveReferences(fileName, reason)) {
        LogSpriteSetProblem(reason);
        if (error) {
            *error = reason;
        }
        return nullptr;
    }
    return set;
}

// A linear search that ResolveReferences repeats for each placement, so load time grows with
// placements times definitions. The pointer is valid as long as the set lives.
const SpriteDefinition* SpriteSet::FindDefinition(std::string_view name) const
{
    for (const SpriteDefinition& def : m_definitions) {
        if (def.name == name) {
            return &def;
        }
    }
    return nullptr;
}

const SpritePlacement* SpriteSet::GetPlacements(const SpriteDefinition& definition) const
{
    return definition.placementCount == 0 ? nullptr : m_placements.data() + definition.firstPlacement;
}

const SpriteKey* SpriteSet::GetKeys(const SpritePlacement& placement) const
{
    return placement.keyCount == 0 ? nullptr : m_keys.data() + placement.firstKey;
}

// All names are linked before counting starts, because ComputeDescendantCount follows the
// definition pointers. They point into m_definitions, which must not grow after this. A set
// without a "_root" definition is accepted and leaves m_root.definition null.
bool SpriteSet::ResolveReferences(std::string_view fileName, std::string& error)
{
    m_root = SpritePlacement{};
    m_root.instanceName = "_root";
    m_root.definitionName = "_root";
    m_root.definition = FindDefinition("_root");

    for (size_t i = 0; i < m_placements.size(); ++i) {
        SpritePlacement& placement = m_placements[i];
        placement.definition = FindDefinition(placement.definitionName);
        // Placements a truncated file never reached stay empty leaves.
        if (placement.definition == nullptr && i < m_firstUnreadPlacement) {
            error = "Sprite set " + std::string(fileName) + ": placement '" + placement.instanceName +
                    "' names no definition '" + placement.definitionName + "'";
            return false;
        }
    }
    for (SpriteDefinition& def : m_definitions) {
        // Definitions already counted as part of an earlier one are skipped.
        if (def.descendantCount == -1 && !ComputeDescendantCount(def, fileName, error)) {
            return false;
        }
    }
    return true;
}

// Adds up the direct placements and the counts of the definitions they place, depth first. If A
// places B twice and B places three leaves, B gets 3 and A gets 2 + 3 + 3 = 8. A finished count is
// stored and reused, so a definition placed in many parents is walked once.
bool SpriteSet::ComputeDescendantCount(SpriteDefinition& definition, std::string_view fileName, std::string& error)
{
    // -2 marks a definition whose count is being computed: meeting it again
    // means it places itself somewhere below.
    constexpr int32_t kCounting = -2;
    definition.descendantCount = kCounting;
    int64_t sum = definition.placementCount;
    for (uint32_t i = 0; i < definition.placementCount; ++i) {
        const SpritePlacement& placement = m_placements[definition.firstPlacement + i];
        if (placement.definition == nullptr) {
            continue;
        }
        // The pointer is const for readers of the set, but it refers to an element of this set's
        // own m_definitions, so writing the count through it is allowed.
        auto& placed = const_cast<SpriteDefinition&>(*placement.definition);
        if (placed.descendantCount == kCounting) {
            error = "Sprite set " + std::string(fileName) + ": definition '" + placed.name + "' contains itself";
            return false;
        }
        if (placed.descendantCount == -1 && !ComputeDescendantCount(placed, fileName, error)) {
            return false;
        }
        sum += placed.descendantCount;
        // Checked after each addition. A finished count is at most 65536, so sum stays far below
        // the int32_t limit, and a chain of definitions that each place the previous one twice is
        // stopped early.
        if (sum > kMaxDescendants) {
            error =
                "Sprite set " + std::string(fileName) + ": definition '" + definition.name + "' holds too many sprites";
            return false;
        }
    }
    definition.descendantCount = static_cast<int32_t>(sum);
    return true;
}

} // namespace zov
