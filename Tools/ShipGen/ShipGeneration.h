#pragma once

#include "EntityGenerator.h"
#include "Ladder.h"
#include "LevelGenerator.h"
#include "TileMap.h"
#include "iVector2.h"

#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

namespace zov {

class GeneratorDefinition;

namespace tools {

// One ship built the way a mission builds it, for the generator tool, its golden test
// and the generation fuzz target: the level generator, the walk graph of the current
// layer, then the entity generator.
struct GeneratedShip
{
    std::unique_ptr<TileMap> map = std::make_unique<TileMap>();
    LevelLayout layout;
    std::vector<SpawnEntity> spawns;
    // The ladders made from the current layer's ladder tiles, whose cells are emptied.
    std::vector<std::unique_ptr<Ladder>> ladders;
    // The cell the rooms are measured from (the map's m_originTile).
    iVector2 entrance{-1, -1};
};

// Every tileset of the mounted bundle's Tilesets folder, keyed by its path there, as
// patch layers name them.
TilesetTable LoadBundleTilesets();

// Seeds the program-wide generator (replacing it) and builds the ship. Without
// mission requests, at difficulty multiplier 1. The entrance is the tile of the first
// "player_start" entity (the cell above, when its own is not standable), else the first standable cell of the first room after the
// default one. Ladder tiles become Ladders before the walk graph is built, as ship
// spawning does: the graph climbs only Ladders. Throws AssertReleaseError with the layout check's texts, then as the
// generators do.
void GenerateShip(const TilesetTable& tilesets, const GeneratorDefinition& definition, int32_t seed,
                  GeneratedShip& out);

// The compartment grid, the rooms (type, bounds, tiles, door tiles, neighbours,
// locks), the spawn list and the script placements, as plain text; equal ships give
// equal bytes.
void WriteShipReport(std::ostream& out, const GeneratedShip& ship);

} // namespace tools
} // namespace zov
