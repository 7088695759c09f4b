#pragma once

#include "Patchset.h"
#include "fpVector2.h"
#include "iVector2.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace zov {

class InputArchive;
class OutputArchive;
class Tileset;

// One grid of tile words of a tile map. Layers are shared between owners (tile maps,
// patch placement) and saved as shared objects, so two owners of one layer still share
// it after a load.
//
// A layer without a tileset has no cells, whatever its size: its cell queries answer as
// outside the grid. With a tileset, m_cells holds width x height words, row by row. The
// record carries the cells, the flag and the sources only for a layer with a tileset.
class TileMapLayer
{
public:
    // A column of ladder tiles: its column, the row below its last tile, and its
    // number of tiles.
    struct LadderRun
    {
        int32_t x = 0;
        int32_t bottom = 0;
        uint32_t length = 0;
    };

    // A layer with every field zero and no tileset.
    static std::shared_ptr<TileMapLayer> Create();

    // Whether (x, y) is a cell of the grid.
    bool HasCell(int32_t x, int32_t y) const;
    // The tile word at (x, y); 0 outside the grid.
    uint32_t GetCell(int32_t x, int32_t y) const;
    // Sizes the grid and fills it with zero words (a layer needs its tileset set first
    // to have cells).
    void Resize(int32_t width, int32_t height);
    // Every vertical run of ladder tiles (by the tileset's Special), column by column
    // from the top; the run's cells lose their tile, as ship spawning turns each run
    // into one Ladder entity. Nothing for a layer without cells.
    std::vector<LadderRun> TakeLadderRuns();

    // Throws InputArchive::CorruptData: "Invalid TileMapLayer size" for a negative width
    // or height, "Unexpected end of stream" when the cells cannot fit in the bytes left
    // (checked before anything is sized), "Invalid TileMapLayer tile" for a word whose
    // tile index is not a tile of the tileset. The tileset is a shared object of the
    // same archive.
    void Save(OutputArchive& archive) const;
    void Load(InputArchive& archive);

    float m_depth = 0.0f;
    fpVector2 m_offset;    // world offset from the tile map's position
    iVector2 m_tileOffset; // within the tile map, in tiles
    int32_t m_width = 0;
    int32_t m_height = 0;
    std::shared_ptr<Tileset> m_tileset;
    std::vector<uint32_t> m_cells;
    bool m_flag = false;
    // The patch layers stamped into it (shared with other owners).
    std::vector<SourceLayer> m_sources;
};

} // namespace zov
