/*
 * Holds the tile definitions of one tileset, read from XML or from a save, and turns a tile index
 * and flips into the 32-bit tile word. Tiles live in a vector where the position is the tile's
 * index, and a table maps names to those indexes; both are filled together. Position 0 is the
 * empty tile, put there by Reset or, in a loaded save, by the first record. Read and Load replace
 * the whole list and cap it at kMaxTiles, so each index fits a tile word.
 */
#include "Tileset.h"

#include "ArchiveIO.h"
#include "Assert.h"
#include "DefinitionReaders.h"
#include "FileHandler.h"
#include "TileMap.h"
#include "TextParse.h"
#include "Xml.h"

#include <pugixml.hpp>

#include <iterator>

namespace zov {

namespace {

constexpr uint8_t kTilesetVersion = 0;

constexpr Keyword kSlopes[] = {
    {"FloorUp", TileSlope_FloorUp},
    {"FloorDown", TileSlope_FloorDown},
    {"CeilingUp", TileSlope_CeilingUp},
    {"CeilingDown", TileSlope_CeilingDown},
};

constexpr Keyword kSpecials[] = {
    {"ladder", TileSpecial_Ladder},
    {"remove", TileSpecial_Remove},
    {"hole", TileSpecial_Hole},
    {"slope_crossing", TileSpecial_SlopeCrossing},
};

// Bounds for the bytes Load reads, taken from the last enumerators; a new value placed after them
// needs a change here.
constexpr int32_t kSlopeCount = TileSlope_CeilingDown + 1;
constexpr int32_t kSpecialCount = TileSpecial_SlopeCrossing + 1;

// Name, file, material, slope, solid and special: one byte each at the least.
constexpr uint64_t kMinTileRecordBytes = 6;

} // namespace

Tileset::Tileset()
{
    Reset(1);
}

Tileset::Tileset(const std::string& path)
{
    Xml::FileInputDocument document(path, FileHandler::Bundle);
    Read(document.GetRoot(), path);
}

void Tileset::Reset(uint64_t capacity)
{
    m_tileIndex.clear();
    m_tileIndex.reserve(capacity);
    m_tiles.clear();
    m_tiles.reserve(capacity);
    // The default tile takes position 0, so a tile word of 0 names it and the file's own tiles
    // start at 1.
    m_tiles.push_back(TilesetTile{});
    Index(m_tiles.back());
}

void Tileset::Index(const TilesetTile& tile)
{
    // With a repeated name the later tile wins the lookup; the earlier one stays reachable by
    // index.
    m_tileIndex[tile.name] = tile.index;
}

void Tileset::Read(const pugi::xml_node& root, const std::string& path)
{
    m_path = path;
    // Members serve as their own defaults, so a missing element keeps the value already held; the
    // climb speed instead falls back to 0.
    m_fringeSet = Xml::ReadChildString(root, "FringeSet", m_fringeSet);
    m_tileSize = ReadXmlVector2(root, "TileSize", Xml::ReadAttributeVector2(root, "TileSize", m_tileSize));
    m_ladderAnimation = Xml::ReadChildString(root, "LadderAnimation", m_ladderAnimation);
    m_ladderEffect = Xml::ReadChildString(root, "LadderEffect", m_ladderEffect);
    m_ladderClimbSpeed = Xml::ReadChildFloat(root, "LadderClimbSpeed", 0.0f);

    const pugi::xml_node tiles = root.child("Tiles");
    const auto children = tiles.children("Tile");
    const uint64_t count = static_cast<uint64_t>(std::distance(children.begin(), children.end()));
    // Refused before anything is sized for it: a larger number would not fit a tile word.
    ASSERT_RELEASE(count + 1 <= static_cast<uint64_t>(kMaxTiles),
                   "Tileset " << path << " has " << count + 1 << " tiles; a tile map indexes at most " << kMaxTiles);
    Reset(count + 1);

    for (const pugi::xml_node element : children) {
        TilesetTile tile;
        tile.name = InternString(Xml::RequireAttribute(element, "Name").value());
        Xml::ReadAttributeString(tile.file, element, "File", "");
        tile.material = Xml::ReadAttributeName(element, "Material", tile.material);
        tile.slope = Xml::ReadAttributeKeyword(element, "Slope", kSlopes, TileSlope_None);
        tile.solid = Xml::ReadAttributeBool(element, "Solid", false);
        // Taken before the push, so it equals the position the tile is about to get, which GetTile
        // relies on.
        tile.index = static_cast<int32_t>(m_tiles.size());
        tile.special = Xml::ReadAttributeKeyword(element, "Special", kSpecials, TileSpecial_None);
        // Cleared before the prefix is added, so these tiles keep an empty file rather than the
        // bare folder name.
        if (tile.special == TileSpecial_Remove || tile.special == TileSpecial_Hole) {
            tile.file.clear();
        }
        if (!tile.file.empty()) {
            tile.file.insert(0, "Tiles/");
        }
        m_tiles.push_back(std::move(tile));
        // The local tile has been moved from, so the stored one is indexed.
        Index(m_tiles.back());
    }
}

int32_t Tileset::FindTileIndex(mapped_const_string_ref name, int32_t fallback) const
{
    int32_t index = fallback;
    m_tileIndex.TryGet(name, index);
    return index;
}

bool Tileset::TryGetTileIndex(mapped_const_string_ref name, int32_t& index) const
{
    return m_tileIndex.TryGet(name, index);
}

const TilesetTile& Tileset::GetTile(int32_t index) const
{
    // An index out of range is reported and yields the empty tile; front() needs a non-empty list,
    // which Reset and the count check in Load provide.
    if (!ASSERT_PROGRAMMER(index >= 0 && index < GetTileCount(), "Tile index " << index << " outside " << m_path)) {
        return m_tiles.front();
    }
    return m_tiles[static_cast<size_t>(index)];
}

void Tileset::Save(OutputArchive& archive) const
{
    ArchiveWriteVersion(archive, kTilesetVersion);
    ArchiveWriteString(archive, m_path);
    ArchiveWriteString(archive, m_fringeSet);
    ArchiveWriteFixed64(archive, m_tileSize);
    // The index is not written, as it is the record's position. The file already holds its folder
    // prefix, so Load must not add it again.
    ArchiveWriteVector(archive, m_tiles, [](OutputArchive& out, const TilesetTile& tile) {
        ArchiveWriteCString(out, tile.name);
        ArchiveWriteString(out, tile.file);
        ArchiveWriteCString(out, tile.material);
        ArchiveWriteByte(out, static_cast<uint8_t>(tile.slope));
        ArchiveWriteBool(out, tile.solid);
        ArchiveWriteByte(out, static_cast<uint8_t>(tile.special));
    });
    ArchiveWriteString(archive, m_ladderAnimation);
    ArchiveWriteString(archive, m_ladderEffect);
    ArchiveWriteFloat(archive, m_ladderClimbSpeed);
}

void Tileset::Load(InputArchive& archive)
{
    ArchiveReadVersion(archive, kTilesetVersion);
    ArchiveReadStdString(archive, m_path);
    ArchiveReadStdString(archive, m_fringeSet);
    ArchiveReadFixed64(archive, m_tileSize);

    const uint64_t count = ArchiveReadCount(archive, kMinTileRecordBytes);
    // The empty tile is always there, and a save cannot bring in tiles a tile word
    // cannot name (the same bound as for the file).
    ArchiveCheck(archive, count >= 1 && count <= static_cast<uint64_t>(kMaxTiles), "CorruptData");
    m_tiles.clear();
    m_tiles.reserve(count);
    m_tileIndex.clear();
    m_tileIndex.reserve(count);
    for (uint64_t i = 0; i < count; ++i) {
        TilesetTile tile;
        ArchiveReadString(archive, tile.name);
        ArchiveReadStdString(archive, tile.file);
        ArchiveReadString(archive, tile.material);
        ArchiveReadByteAsInt(archive, tile.slope);
        ArchiveReadBool(archive, tile.solid);
        ArchiveReadByteAsInt(archive, tile.special);
        ArchiveCheck(archive, tile.slope < kSlopeCount, "CorruptData");
        ArchiveCheck(archive, tile.special < kSpecialCount, "CorruptData");
        tile.index = static_cast<int32_t>(i);
        m_tiles.push_back(std::move(tile));
        Index(m_tiles.back());
    }
    ArchiveReadStdString(archive, m_ladderAnimation);
    ArchiveReadStdString(archive, m_ladderEffect);
    ArchiveReadFloat(archive, m_ladderClimbSpeed);
}

uint32_t Tileset::ComposeTileWord(int32_t index, bool flipX, bool flipY) const
{
    // An index out of range gives 0, the empty tile without flips, before GetTile could report it.
    if (index < 0 || index >= GetTileCount()) {
        return 0;
    }
    const TilesetTile& tile = GetTile(index);
    // A remove tile gets index 0, the empty tile, but a solid or slope setting still adds its bits
    // below.
    uint32_t word = tile.special == TileSpecial_Remove ? 0u : static_cast<uint32_t>(index);
    if (tile.special == TileSpecial_Ladder) {
        word |= TileWord::kLadder;
    }
    if (tile.special == TileSpecial_SlopeCrossing) {
        word |= TileWord::kSlopeCrossing;
    }
    if (tile.solid) {
        word |= TileWord::kSolid | TileWord::kStopsProjectiles;
    }
    uint32_t shape = 0;
    switch (tile.slope) {
    case TileSlope_FloorUp:
        shape = TileWord::kFloorUp;
        break;
    case TileSlope_FloorDown:
        shape = TileWord::kFloorDown;
        break;
    case TileSlope_CeilingUp:
        shape = TileWord::kCeilingUp;
        break;
    case TileSlope_CeilingDown:
        shape = TileWord::kCeilingDown;
        break;
    default:
        break;
    }
    if (shape != 0) {
        // Mirroring swaps the corner the diagonal starts from: flipX toggles bit 30, so a corner
        // at x = 1 moves to x = 0, and flipY does the same for y with bit 31. Skipped without a
        // slope, which has no corner to move.
        shape ^= (flipX ? 0x40000000u : 0u) ^ (flipY ? 0x80000000u : 0u);
    }
    word |= shape;
    word |= flipY ? TileWord::kFlipVertical : 0u;
    word |= flipX ? TileWord::kFlipHorizontal : 0u;
    return word;
}

} // namespace zov
