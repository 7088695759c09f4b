// inspect_generator: builds the ship of an encounter for a seed, as a mission would
// (level generator, walk graph, entity generator), and prints the compartment grid, the
// rooms, the spawn list and the script placements, for a check by hand.
//
//   inspect_generator [--resources DIR] ENCOUNTER SEED [--png FILE]
//
// --png draws the current layer into FILE, 16 x 8 pixels a cell: walls dark grey,
// floors (solid cells under open ones) with a light top edge, slopes as their
// triangles, ladders brown, other cells tinted by room, door tiles yellow, spawn
// entities as dots (red actors, green loot, blue cover, white others; removed ones are
// left out) and the entrance magenta.

#include "DefinitionLoader.h"
#include "EncounterDefinition.h"
#include "FileHandler.h"
#include "GameDefinitions.h"
#include "ResourcesOption.h"
#include "RgbImage.h"
#include "ShipGeneration.h"
#include "TileMapLayer.h"

#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

namespace {

using namespace zov;

int Usage()
{
    std::cerr << "usage: inspect_generator [--resources DIR] ENCOUNTER SEED [--png FILE]\n";
    return 2;
}

constexpr int32_t kCellWidth = 16;
constexpr int32_t kCellHeight = 8;

uint32_t RoomColour(uint32_t room)
{
    static const uint32_t kColours[] = {0x202020, 0x3a5f8a, 0x6a8a3a, 0x8a5a3a, 0x6a3a8a, 0x3a8a7a,
                                        0x8a7a3a, 0x5a3a3a, 0x3a4a6a, 0x7a3a5a, 0x4a6a4a, 0x6a6a6a};
    return kColours[room % (sizeof(kColours) / sizeof(kColours[0]))];
}

void FillCell(tools::Image& image, int32_t x, int32_t y, uint32_t colour)
{
    for (int32_t dy = 0; dy < kCellHeight; ++dy) {
        for (int32_t dx = 0; dx < kCellWidth; ++dx) {
            image.Set(x * kCellWidth + dx, y * kCellHeight + dy, colour);
        }
    }
}

void Dot(tools::Image& image, const fpVector2& position, uint32_t colour)
{
    const auto cx = static_cast<int32_t>(position.x / 120.0f * kCellWidth);
    const auto cy = static_cast<int32_t>(position.y / 60.0f * kCellHeight);
    for (int32_t dy = -2; dy <= 2; ++dy) {
        for (int32_t dx = -2; dx <= 2; ++dx) {
            image.Set(cx + dx, cy + dy, colour);
        }
    }
}

// A shaped cell keeps the room's tint on its open side.
void DrawSlope(tools::Image& image, int32_t x, int32_t y, uint32_t shape, uint32_t colour)
{
    for (int32_t dy = 0; dy < kCellHeight; ++dy) {
        for (int32_t dx = 0; dx < kCellWidth; ++dx) {
            const bool right = dx * kCellHeight >= (kCellHeight - 1 - dy) * kCellWidth; // under the rising diagonal
            const bool left = dx * kCellHeight <= dy * kCellWidth;                      // under the falling one
            const bool filled = shape == TileWord::kFloorUp     ? right
                                : shape == TileWord::kFloorDown ? left
                                : shape == TileWord::kCeilingUp ? !left
                                                                : !right;
            if (filled) {
                image.Set(x * kCellWidth + dx, y * kCellHeight + dy, colour);
            }
        }
    }
}

void DrawTile(tools::Image& image, const TileMapLayer& layer, int32_t x, int32_t y)
{
    const uint32_t word = layer.GetCell(x, y);
    FillCell(image, x, y, RoomColour(TileWord::GetRoomIndex(word)));
    if ((word & TileWord::kShapeMask) != 0) {
        DrawSlope(image, x, y, word & TileWord::kShapeMask, 0x707070);
    } else if ((word & TileWord::kSolid) != 0) {
        FillCell(image, x, y, 0x585858);
        const bool open = y > 0 && (layer.GetCell(x, y - 1) & TileWord::kSolid) == 0;
        for (int32_t dx = 0; open && dx < kCellWidth; ++dx) {
            image.Set(x * kCellWidth + dx, y * kCellHeight, 0xd0d0d0);
            image.Set(x * kCellWidth + dx, y * kCellHeight + 1, 0xd0d0d0);
        }
    }
}

// Rails and a rung a cell over the tiles the ladder covers (its foot cell and those above).
void DrawLadder(tools::Image& image, const Ladder& ladder)
{
    const iRect rect = ladder.GetTileRect();
    for (int32_t y = rect.y + 1; y <= rect.y + rect.h; ++y) {
        for (int32_t dy = 0; dy < kCellHeight; ++dy) {
            image.Set(rect.x * kCellWidth + 4, y * kCellHeight + dy, 0xc08040);
            image.Set(rect.x * kCellWidth + kCellWidth - 5, y * kCellHeight + dy, 0xc08040);
        }
        for (int32_t dx = 4; dx < kCellWidth - 4; ++dx) {
            image.Set(rect.x * kCellWidth + dx, y * kCellHeight + kCellHeight / 2, 0xc08040);
        }
    }
}

bool DrawShip(const tools::GeneratedShip& ship, const std::string& path)
{
    const TileMap& map = *ship.map;
    if (!map.HasCurrentLayer()) {
        std::cerr << "inspect_generator: the ship has no current layer to draw\n";
        return false;
    }
    const TileMapLayer& layer = map.GetCurrentLayer();
    tools::Image image;
    image.width = layer.m_width * kCellWidth;
    image.height = layer.m_height * kCellHeight;
    image.rgb.assign(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 3, 0);
    for (int32_t y = 0; y < layer.m_height; ++y) {
        for (int32_t x = 0; x < layer.m_width; ++x) {
            DrawTile(image, layer, x, y);
        }
    }
    for (const std::unique_ptr<Ladder>& ladder : ship.ladders) {
        DrawLadder(image, *ladder);
    }
    for (const RoomInfo& room : map.m_rooms) {
        for (const iVector2& door : room.m_pairs) {
            FillCell(image, door.x, door.y, 0xd0c030);
        }
    }
    for (const SpawnEntity& spawn : ship.spawns) {
        if (spawn.m_removed || spawn.m_entity == nullptr) {
            continue;
        }
        const int32_t kind = spawn.m_footprint.m_kind[0];
        const uint32_t colour = kind == 1 ? 0xe03030 : kind == 2 ? 0x30e030 : kind == 4 ? 0x3060f0 : 0xffffff;
        Dot(image, spawn.GetPosition() - fpVector2(0.0f, 30.0f), colour);
    }
    FillCell(image, ship.entrance.x, ship.entrance.y, 0xe030e0);
    return tools::WritePng(image, path);
}

int Inspect(const std::string& encounterName, int32_t seed, const std::string& png)
{
    RegisterGameDefinitions();
    LoadDefinitionGroup(2);
    LoadDefinitionGroup(3);
    const EncounterDefinition* encounter = EncounterDefinition::GetTable().Find(encounterName);
    if (encounter == nullptr) {
        std::cerr << "inspect_generator: no encounter " << encounterName << '\n';
        return 1;
    }
    const TilesetTable tilesets = tools::LoadBundleTilesets();
    tools::GeneratedShip ship;
    tools::GenerateShip(tilesets, encounter->m_generator, seed, ship);
    std::cout << "encounter " << encounterName << " seed " << seed << '\n';
    tools::WriteShipReport(std::cout, ship);
    if (!png.empty() && !DrawShip(ship, png)) {
        std::cerr << "inspect_generator: could not write " << png << '\n';
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    zov::tools::TakeResourcesOption(args);
    std::string png;
    if (args.size() == 4 && args[2] == "--png") {
        png = args[3];
        args.resize(2);
    }
    if (args.size() != 2) {
        return Usage();
    }
    char* end = nullptr;
    const long seed = std::strtol(args[1].c_str(), &end, 10);
    if (end == args[1].c_str() || *end != '\0') {
        return Usage();
    }
    try {
        zov::FileHandler::Init("Bundle");
        return Inspect(args[0], static_cast<int32_t>(seed), png);
    } catch (const std::exception& error) {
        std::cerr << "inspect_generator: " << error.what() << '\n';
        return 1;
    }
}
