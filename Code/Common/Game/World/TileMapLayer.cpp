/*
 * Holds one layer's grid of tile words, row by row, and reads, resizes, saves and loads it. Cells
 * can be read only while the word count equals width times height, a rule HasCell checks for
 * GetCell. TakeLadderRuns lifts the ladder tiles out of the grid and returns them as vertical
 * runs. Save and Load must handle the same fields in the same order, and both stop early for a
 * layer without a tileset.
 */
#include "TileMapLayer.h"

#include "ArchiveIO.h"
#include "Tileset.h"

#include <algorithm>

namespace zov {

namespace {

constexpr uint8_t kTileMapLayerVersion = 0;
constexpr uint32_t kTileIndexMask = 0x3FF;

} // namespace

std::shared_ptr<TileMapLayer> TileMapLayer::Create()
{
    return std::make_shared<TileMapLayer>();
}

bool TileMapLayer::HasCell(int32_t x, int32_t y) const
{
    // The coordinate tests run first and imply a positive width and height, so the casts in the
    // product cannot wrap.
    return x >= 0 && y >= 0 && x < m_width && y < m_height &&
           m_cells.size() == static_cast<size_t>(m_width) * static_cast<size_t>(m_height);
}

uint32_t TileMapLayer::GetCell(int32_t x, int32_t y) const
{
    if (!HasCell(x, y)) {
        return 0;
    }
    // In a layer 10 wide, cell (3, 2) is word 3 + 2 * 10 = 23.
    return m_cells[static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(m_width)];
}

void TileMapLayer::Resize(int32_t width, int32_t height)
{
    m_width = std::max(width, 0);
    m_height = std::max(height, 0);
    // assign overwrites the whole grid with zeros; no old cell survives, even when the size stays
    // the same.
    m_cells.assign(static_cast<size_t>(m_width) * static_cast<size_t>(m_height), 0u);
}

std::vector<TileMapLayer::LadderRun> TileMapLayer::TakeLadderRuns()
{
    std::vector<LadderRun> runs;
    if (m_tileset == nullptr || m_cells.size() != size_t(m_width) * size_t(m_height)) {
        return runs;
    }
    const Tileset& tileset = *m_tileset;
    auto isLadder = [&](uint32_t word) {
        const auto index = static_cast<int32_t>(word & kTileIndexMask);
        // Index 0 is never a ladder, which is what makes a cleared cell stop counting as one. The
        // upper bound has to be tested before GetTile, since a word can hold an index up to 1023.
        return index > 0 && index < tileset.GetTileCount() && tileset.GetTile(index).special == TileSpecial_Ladder;
    };
    for (int32_t x = 0; x < m_width; ++x) {
        int32_t y = 0;
        while (y < m_height) {
            if (!isLadder(m_cells[size_t(y) * size_t(m_width) + size_t(x)])) {
                ++y;
                continue;
            }
            const int32_t start = y;
            while (y < m_height && isLadder(m_cells[size_t(y) * size_t(m_width) + size_t(x)])) {
                // Only the tile index is cleared; room and flag bits stay. A second call therefore
                // finds no runs.
                m_cells[size_t(y) * size_t(m_width) + size_t(x)] &= ~kTileIndexMask;
                ++y;
            }
            // y is now the row just past the run: ladder tiles in rows 2 to 4 give y 5 and length
            // 3.
            runs.push_back({x, y, static_cast<uint32_t>(y - start)});
        }
    }
    return runs;
}

void TileMapLayer::Save(OutputArchive& archive) const
{
    ArchiveWriteVersion(archive, kTileMapLayerVersion);
    ArchiveWriteFloat(archive, m_depth);
    ArchiveWriteFixed64(archive, m_offset);
    ArchiveWriteFixed64(archive, m_tileOffset);
    ArchiveWriteInt32(archive, m_width);
    ArchiveWriteInt32(archive, m_height);
    ArchiveWriteShared(archive, m_tileset, [](OutputArchive& out, const Tileset& tileset) { tileset.Save(out); });
    if (!m_tileset) {
        return;
    }
    const size_t count = static_cast<size_t>(std::max(m_width, 0)) * static_cast<size_t>(std::max(m_height, 0));
    if (m_cells.size() == count) {
        if (count != 0) {
            archive.WriteBytes(m_cells.data(), count * 4);
        }
    } else {
        // A grid not sized to the layer writes as its words, zero where it has none.
        for (int32_t y = 0; y < m_height; ++y) {
            // The sizes differ here, so GetCell yields 0 throughout; width times height words
            // still go out, the count Load reads.
            for (int32_t x = 0; x < m_width; ++x) {
                ArchiveWriteU32(archive, GetCell(x, y));
            }
        }
    }
    ArchiveWriteBool(archive, m_flag);
    ArchiveWriteVector(archive, m_sources, [](OutputArchive& out, const SourceLayer& source) { source.Save(out); });
}

void TileMapLayer::Load(InputArchive& archive)
{
    ArchiveReadVersion(archive, kTileMapLayerVersion);
    ArchiveReadFloat(archive, m_depth);
    ArchiveReadFixed64(archive, m_offset);
    ArchiveReadFixed64(archive, m_tileOffset);
    ArchiveReadInt32(archive, m_width);
    ArchiveReadInt32(archive, m_height);
    ArchiveCheck(archive, m_width >= 0 && m_height >= 0, "Invalid TileMapLayer size");
    ArchiveReadShared(archive, m_tileset, [](InputArchive& in, Tileset& tileset) { tileset.Load(in); });
    // Cleared before the early return, so that loading a layer without a tileset leaves no cells
    // or sources from before.
    m_cells.clear();
    m_sources.clear();
    if (!m_tileset) {
        return;
    }
    const uint64_t count = static_cast<uint64_t>(m_width) * static_cast<uint64_t>(m_height);
    // Tested before the resize, so a corrupt size cannot cause a huge allocation: 100000 x 100000
    // cells would need 40 GB left in the archive.
    ArchiveCheck(archive, count <= archive.Remaining() / 4, "Unexpected end of stream");
    m_cells.resize(count);
    ArchiveReadBytes(archive, m_cells.data(), count * 4);
    const uint32_t tiles = static_cast<uint32_t>(m_tileset->GetTileCount());
    for (const uint32_t word : m_cells) {
        // Needs the tileset loaded above. With an empty tileset any cell fails, as even index 0 is
        // not below 0.
        ArchiveCheck(archive, (word & kTileIndexMask) < tiles, "Invalid TileMapLayer tile");
    }
    ArchiveReadBool(archive, m_flag);
    ArchiveReadVector(archive, m_sources, [](InputArchive& in, SourceLayer& source) { source.Load(in); });
}

} // namespace zov
