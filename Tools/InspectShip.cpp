// inspect_ship: builds one ship from an area of a patchset the way the level generator
// will (the area's first tile layer placed by hand in a tile map at tile (0, 0)), runs
// the walk-graph build and the wall outline, and prints what they made, for a check by
// hand.
//
//   inspect_ship [--resources DIR] PATCHSET AREA [--png FILE]
//
// PATCHSET is a file below the bundle root (e.g. Patchsets/ships.le). Prints the tile
// words, the node kinds (hex; "L" marks a ladder node), every edge and the outline
// polylines in world units. --png draws the cells coloured by node kind, the outline in
// red and the edges in thin grey into FILE, 24 x 12 pixels a cell.
//
// By hand, as the generator does not exist yet: each column run of ladder tiles becomes
// a ladder from the run's top cell down to its last cell, "NoFlyZone" rectangles of the
// layer become no-fly zones, a tile stops projectiles when it is solid (materials are not
// read), and the outline grid marks open space as the physics simulator does: cells
// without a tile (other than a hole) or with a ladder tile, flood-filled from the border.

#include "BuildTileOutline.h"
#include "FileHandler.h"
#include "ResourcesOption.h"
#include "RgbImage.h"
#include "HullDefinition.h"
#include "Ladder.h"
#include "Patchset.h"
#include "ShapeObject.h"
#include "TileGraphBuilder.h"
#include "TileMap.h"
#include "TileMapLayer.h"
#include "TileOutlineGrid.h"
#include "Tileset.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

using zov::tools::Image;
using zov::tools::WritePng;

using namespace zov;

int Usage()
{
    std::cerr << "usage: inspect_ship [--resources DIR] PATCHSET AREA [--png FILE]\n";
    return 2;
}

// The one ship as the graph builder's world.
class SingleShip : public IGraphMap
{
public:
    explicit SingleShip(TileMap& map) : m_map(map) {}
    GraphNode* GetNode(const iVector2& tile) override { return m_map.GetNodeAt(tile); }
    void CollectGraphs(std::vector<Graph*>& out) override { out.push_back(&m_map.GetGraph()); }

private:
    TileMap& m_map;
};

// The tile word of a patch tile number, without room index.
uint32_t ComposeTileWord(const Tileset& tileset, const Patchset::Layer& layer, uint8_t number)
{
    int32_t index = number;
    bool flipX = false;
    bool flipY = false;
    if (!layer.tileMappings.empty() && number > 0) {
        if (static_cast<size_t>(number) > layer.tileMappings.size()) {
            return 0;
        }
        const Patchset::TileMapping& mapping = layer.tileMappings[number - 1];
        index = tileset.FindTileIndex(mapping.name, 0);
        flipX = mapping.flipX;
        flipY = mapping.flipY;
    }
    return tileset.ComposeTileWord(index, flipX, flipY);
}

// The outline grid of the ship's walls: open space joined to the border is outside,
// slopes facing it become full.
TileOutlineGrid MakeOutlineGrid(const TileMapLayer& layer)
{
    const int32_t w = layer.m_width;
    const int32_t h = layer.m_height;
    std::vector<uint8_t> flood(static_cast<size_t>(w + 2) * (h + 2), 1);
    auto at = [&](int32_t x, int32_t y) -> uint8_t& { return flood[static_cast<size_t>(y) * (w + 2) + x]; };
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            const uint32_t word = layer.GetCell(x, y);
            const int32_t index = static_cast<int32_t>(word & TileWord::kTileIndexMask);
            const int32_t special = layer.m_tileset->GetTile(index).special;
            const bool open = index != 0 ? special == TileSpecial_Ladder : special != TileSpecial_Hole;
            at(x + 1, y + 1) = open ? 1 : 0;
        }
    }
    std::vector<std::pair<int32_t, int32_t>> stack{{0, 0}};
    at(0, 0) = 2;
    while (!stack.empty()) {
        const auto [x, y] = stack.back();
        stack.pop_back();
        const int32_t next[4][2] = {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}};
        for (const auto& n : next) {
            if (n[0] >= 0 && n[1] >= 0 && n[0] < w + 2 && n[1] < h + 2 && at(n[0], n[1]) == 1) {
                at(n[0], n[1]) = 2;
                stack.push_back({n[0], n[1]});
            }
        }
    }
    TileOutlineGrid grid;
    grid.m_width = w;
    grid.m_height = h;
    grid.m_cellWidth = 120.0f;
    grid.m_cellHeight = 60.0f;
    grid.m_outsideValue = 2;
    grid.m_cells.resize(static_cast<size_t>(w) * h);
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            const uint32_t v = layer.GetCell(x, y);
            uint16_t cell = 0;
            if (at(x + 1, y + 1) == 2) {
                cell = 2;
            } else if ((v & TileWord::kSolid) == 0) {
                cell = 0;
            } else if ((v & TileWord::kSlopeCrossing) != 0) {
                cell = 1;
            } else {
                static constexpr uint16_t kByShape[8] = {1, 0x701, 1, 0x301, 1, 0x501, 1, 0x101};
                cell = kByShape[v >> 29];
            }
            grid.m_cells[static_cast<size_t>(x + y * w)] = cell;
        }
    }
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            uint16_t& cell = grid.m_cells[static_cast<size_t>(x + y * w)];
            const int32_t code = (cell >> 8) & 0xF;
            if (code == 0) {
                continue;
            }
            const int32_t dx = (code == 1 || code == 5) ? -1 : 1;
            const int32_t dy = (code == 1 || code == 3) ? -1 : 1;
            if (GetOutlineCellOr2(grid, x + dx, y) == 2 || GetOutlineCellOr2(grid, x, y + dy) == 2) {
                cell = 1;
            }
        }
    }
    return grid;
}

uint32_t KindColour(const GraphNode& node)
{
    if (node.m_kind & NodeKind::kSolid) {
        return 0x505050;
    }
    if (node.m_kind & (NodeKind::kSlopeRight | NodeKind::kSlopeLeft)) {
        return 0x40a0a0;
    }
    if (node.m_kind & NodeKind::kFloor) {
        return node.m_ladder ? 0xc0a040 : 0x60b060;
    }
    if (node.m_kind & NodeKind::kNoFlyAir) {
        return 0x8040a0;
    }
    if (node.m_kind & NodeKind::kAir) {
        return 0xd8e0f0;
    }
    return 0x101018; // outside or no node
}

int Inspect(const std::string& patchsetPath, const std::string& areaName, const std::string& pngPath)
{
    const Patchset patchset(patchsetPath);
    const Patchset::Patch* patch = patchset.FindPatch(areaName);
    if (patch == nullptr) {
        std::cerr << "inspect_ship: no area " << areaName << " in " << patchsetPath << '\n';
        return 1;
    }
    const auto source = std::find_if(patch->layers.begin(), patch->layers.end(), [](const auto& layer) {
        return layer->tiles != nullptr && !layer->tileset.empty();
    });
    if (source == patch->layers.end()) {
        std::cerr << "inspect_ship: the area has no tile layer\n";
        return 1;
    }
    const Patchset::Layer& patchLayer = **source;

    auto layer = TileMapLayer::Create();
    layer->m_tileset = std::make_shared<Tileset>(patchLayer.tileset);
    layer->Resize(patchLayer.mapSize.x, patchLayer.mapSize.y);
    for (int32_t y = 0; y < layer->m_height; ++y) {
        for (int32_t x = 0; x < layer->m_width; ++x) {
            layer->m_cells[static_cast<size_t>(y) * layer->m_width + x] =
                ComposeTileWord(*layer->m_tileset, patchLayer, patchLayer.GetTile(x, y));
        }
    }
    TileMap map;
    map.m_id = 1;
    map.m_layers = {layer};
    map.m_currentLayer = 0;

    std::vector<std::unique_ptr<Ladder>> ladders;
    for (int32_t x = 0; x < layer->m_width; ++x) {
        for (int32_t y = 0; y < layer->m_height;) {
            if ((layer->GetCell(x, y) & TileWord::kLadder) == 0) {
                ++y;
                continue;
            }
            int32_t last = y;
            while ((layer->GetCell(x, last + 1) & TileWord::kLadder) != 0) {
                ++last;
            }
            auto ladder = std::make_unique<Ladder>();
            ladder->m_tileMap = map.m_id;
            ladder->m_height = static_cast<uint32_t>(last - y);
            // Bottom centre of the foot cell.
            ladder->m_physics.SetPosition({x * 120.0f + 60.0f, (last + 1) * 60.0f});
            if (last > y) {
                ladders.push_back(std::move(ladder));
            }
            y = last + 1;
        }
    }
    std::vector<std::unique_ptr<ShapeObject>> shapes;
    for (const Patchset::ShapeEntity& entity : patchLayer.shapeEntities) {
        auto shape = std::make_unique<ShapeObject>(
            entity.shape == Patchset::ShapeEntity::Shape_Rectangle ? ShapeObject::kRectangle : ShapeObject::kPoint);
        shape->m_name = entity.name;
        shape->m_size = entity.size;
        shape->m_physics.SetPosition(entity.position);
        shapes.push_back(std::move(shape));
    }
    std::vector<Ladder*> ladderPointers;
    std::vector<ShapeObject*> shapePointers;
    for (const auto& ladder : ladders) {
        ladderPointers.push_back(ladder.get());
    }
    for (const auto& shape : shapes) {
        shapePointers.push_back(shape.get());
    }

    // The walls come first, as a ship's body is made before its graph: the graph build
    // marks the cell under a ladder's top solid.
    std::vector<OutlinePolyline> outline;
    BuildTileOutline(MakeOutlineGrid(*layer), outline);

    SingleShip world(map);
    GraphNode dummy;
    const TileGraphBuilder builder(world, dummy);
    builder.BuildGraph(map, ladderPointers, shapePointers);
    builder.LinkGraph(map);

    const Graph& graph = map.GetGraph();
    const iVector2 size = graph.GetSize();
    char text[64];
    std::cout << "ship " << areaName << ": " << size.x << " x " << size.y << " cells, " << ladders.size()
              << " ladder(s)\n\ntile words\n";
    for (int32_t y = 0; y < size.y; ++y) {
        for (int32_t x = 0; x < size.x; ++x) {
            std::snprintf(text, sizeof(text), "%08X ", layer->GetCell(x, y));
            std::cout << text;
        }
        std::cout << '\n';
    }
    std::cout << "\nnode kinds\n";
    for (int32_t y = 0; y < size.y; ++y) {
        for (int32_t x = 0; x < size.x; ++x) {
            const GraphNode& node = graph.GetNodes()[static_cast<size_t>(y) * size.x + x];
            std::snprintf(text, sizeof(text), "%02X%c ", node.m_kind, node.m_ladder ? 'L' : ' ');
            std::cout << text;
        }
        std::cout << '\n';
    }
    std::cout << "\nedges (from -> to: type, flags)\n";
    size_t edgeCount = 0;
    for (const GraphNode& node : graph.GetNodes()) {
        for (const PathEdge& edge : node.m_edges) {
            std::snprintf(text, sizeof(text), "(%d, %d) -> (%d, %d): %d, 0x%02X\n", edge.m_from->m_cell.x,
                          edge.m_from->m_cell.y, edge.m_to->m_cell.x, edge.m_to->m_cell.y, edge.m_type, edge.m_flags);
            std::cout << text;
            ++edgeCount;
        }
    }
    std::cout << edgeCount << " edge(s)\n\noutline polylines (world units)\n";
    for (const OutlinePolyline& polyline : outline) {
        const bool closed = polyline.size() > 1 && polyline.front() == polyline.back();
        std::cout << (closed ? "loop" : "open") << ' ' << polyline.size() << ':';
        for (const fpVector2& point : polyline) {
            std::cout << " (" << point.x << ", " << point.y << ')';
        }
        std::cout << '\n';
    }

    if (!pngPath.empty()) {
        constexpr int32_t cw = 24;
        constexpr int32_t ch = 12;
        Image image{size.x * cw, size.y * ch, {}};
        image.rgb.assign(static_cast<size_t>(image.width) * image.height * 3, 0);
        for (const GraphNode& node : graph.GetNodes()) {
            for (int32_t py = 1; py < ch; ++py) {
                for (int32_t px = 1; px < cw; ++px) {
                    image.Set(node.m_cell.x * cw + px, node.m_cell.y * ch + py, KindColour(node));
                }
            }
        }
        for (const GraphNode& node : graph.GetNodes()) {
            for (const PathEdge& edge : node.m_edges) {
                image.Line(edge.m_from->m_cell.x * cw + cw / 2.0f, edge.m_from->m_cell.y * ch + ch / 2.0f,
                           edge.m_to->m_cell.x * cw + cw / 2.0f, edge.m_to->m_cell.y * ch + ch / 2.0f, 0x707070);
            }
        }
        for (const OutlinePolyline& polyline : outline) {
            for (size_t i = 1; i < polyline.size(); ++i) {
                image.Line(polyline[i - 1].x / 120.0f * cw, polyline[i - 1].y / 60.0f * ch, polyline[i].x / 120.0f * cw,
                           polyline[i].y / 60.0f * ch, 0xff2020);
            }
        }
        if (!WritePng(image, pngPath)) {
            std::cerr << "inspect_ship: cannot write " << pngPath << '\n';
            return 1;
        }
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
    try {
        zov::FileHandler::Init("Bundle");
        return Inspect(args[0], args[1], png);
    } catch (const std::exception& error) {
        std::cerr << "inspect_ship: " << error.what() << '\n';
        return 1;
    }
}
