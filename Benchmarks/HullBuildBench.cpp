// BuildHull with its decoration for a 200 x 60-tile ship (a stepped outline with rooms
// and decals of every direction), in ms, and as a fraction of a 60 Hz frame, which is
// what the world renderer's update spends on it when a ship arrives.

#include "DefinitionLoader.h"
#include "HullBuilder.h"
#include "HullDecalDefinition.h"
#include "HullGeometry.h"
#include "HullTestBundle.h"
#include "Random.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace zov;

constexpr double kFrameSeconds = 1.0 / 60.0;

// A ship whose top and bottom step in and out every 20 columns, with a room per 20 columns.
std::vector<std::string> ShipRows(int width, int height)
{
    std::vector<std::string> rows(static_cast<size_t>(height), std::string(static_cast<size_t>(width), '#'));
    for (int y = 1; y + 1 < height; ++y) {
        for (int x = 1; x + 1 < width; ++x) {
            const int inset = (x / 20) % 2 == 0 ? 0 : 3;
            if (y > inset && y + 1 + inset < height) {
                rows[static_cast<size_t>(y)][static_cast<size_t>(x)] = '.';
            }
        }
    }
    return rows;
}

void BM_BuildHull(benchmark::State& state)
{
    test::HullArtBundle art("HullBuildBench");
    art.Mount();
    pugi::xml_document decals;
    decals.load_string(R"(<HullDecalDefinitions>
        <HullDecal><Name>vent</Name><Texture>Hull/decal_small</Texture><AllowedDirections>n;s;e;w</AllowedDirections>
            <Scale Min="0.5" Max="1.5"/><Rotation Min="-10" Max="10"/><Priority>1</Priority></HullDecal>
        <HullDecal><Name>mast</Name><Texture>Hull/decal_wide</Texture><AllowedDirections>n</AllowedDirections>
            <MaxAllowed>2</MaxAllowed><Priority>2</Priority></HullDecal>
        <HullDecal><Name>lamp</Name><Texture>Hull/decal_small</Texture><AllowedDirections>n;s;e;w;ne;nw;se;sw</AllowedDirections>
            <Environment>emergency</Environment><FillEdge>1</FillEdge></HullDecal>
    </HullDecalDefinitions>)");
    LoadDefinitionEntries(HullDecalDefinition::GetTable(), decals.document_element(), "hull_decals.xml");
    auto hull = test::MakeTestHull();
    for (size_t i = 0; i < HullDecalDefinition::GetTable().GetCount(); ++i) {
        hull->m_decals.push_back(&HullDecalDefinition::GetTable().GetAt(i));
    }
    std::unique_ptr<TileMap> map = test::MakeHullMap(ShipRows(200, 60), hull);
    for (int x = 1; x < 199; x += 20) {
        RoomInfo room;
        room.m_environmentName = (x / 20) % 3 == 0 ? "emergency" : "default";
        room.m_rect = iRect{x, 1, 20, 58};
        map->m_rooms.push_back(room);
    }
    HullGeometry geometry;
    Random random(1u, 2u);
    double seconds = 0.0;
    for (auto _ : state) {
        random.SetState(1u, 2u);
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(BuildHull(*map, geometry, art.GetAssets(), random));
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["pieces"] = static_cast<double>(geometry.pieces.size());
    state.counters["decals"] = static_cast<double>(geometry.frontDecals.size() + geometry.backDecals.size());
    // Frames of 60 Hz one build takes.
    state.counters["of_a_frame"] = seconds / static_cast<double>(state.iterations()) / kFrameSeconds;
    HullDecalDefinition::GetTable().Clear();
}
BENCHMARK(BM_BuildHull)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
