// The path searches' answers on the sample ships and on a larger ship of decks and
// ladders, against answers kept under Tests/Fixtures/PathSearch. The search may be made faster in any way, but the paths,
// the reached sets, the costs and which of two equal ways wins must stay as they were:
// the walker, the range display and the AI all read them. Each ship is searched by
// ground and flying movers between many start and goal tiles and within several
// budgets, with some tiles taken by enemies or closed doors; then the graph changes
// (a door shuts on edges, the enemies move) and the same finder searches again. After
// a deliberate change of the rules or of the sample content, rewrite the files with
// ZOV_WRITE_PATH_ANSWERS=1 and review the difference.

#include "EncounterDefinition.h"
#include "Graph.h"
#include "KeptFile.h"
#include "Ladder.h"
#include "NavigationFlags.h"
#include "Path.h"
#include "PathFinder.h"
#include "PathTree.h"
#include "PatchsetLibrary.h"
#include "Random.h"
#include "ShipGeneration.h"
#include "TempBundle.h"
#include "TestEnvironment.h"
#include "TestWorld.h"
#include "TileGraphBuilder.h"
#include "TileMap.h"
#include "TileMapLayer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace zov {
namespace {

struct AnswersMover
{
    const char* name;
    uint32_t forbidden;
    int32_t jumpHeight;
};

constexpr AnswersMover kAnswersMovers[] = {
    {"ground", NavigationFlags::kAir | NavigationFlags::kDoorLocked | NavigationFlags::kEnemy, 4},
    {"ground_doors", NavigationFlags::kAir | NavigationFlags::kDoorClosed | NavigationFlags::kDoorLocked, 1},
    {"flyer", NavigationFlags::kDoorLocked | NavigationFlags::kEnemy, 0},
    {"flyer_doors", NavigationFlags::kDoorClosed | NavigationFlags::kDoorLocked, 0},
};

constexpr float kAnswersBudgets[] = {10.0f, 20.0f, 30.0f, 40.0f};

std::string AnswersTile(const GraphNode* node)
{
    return std::to_string(node->m_tile.x) + "," + std::to_string(node->m_tile.y);
}

// Nine significant digits tell every float apart.
std::string AnswersCost(float cost)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.9g", static_cast<double>(cost));
    return text;
}

// The edge as its start tile and its index in that node's list, so two edges between
// the same nodes stay apart.
std::string AnswersEdge(const PathCursor& edge)
{
    return AnswersTile(edge.GetEdge().m_from) + "#" + std::to_string(edge.m_index);
}

void WriteAnswersPath(std::ostream& out, const Path& path)
{
    out << " cost " << AnswersCost(path.m_cost) << " steps " << path.m_edges.size() << ':';
    for (const PathCursor& edge : path.m_edges) {
        out << ' ' << AnswersEdge(edge);
    }
    out << '\n';
}

// Standable tiles for the ground movers, tiles with a way out for the flyers.
std::vector<GraphNode*> AnswersTilesOf(Graph& graph, bool flyer)
{
    std::vector<GraphNode*> nodes;
    for (GraphNode& node : graph.GetNodes()) {
        if (!node.m_edges.empty() && (flyer || (node.m_kind & NodeKind::kStandable) != 0)) {
            nodes.push_back(&node);
        }
    }
    return nodes;
}

GraphNode* AnswersPick(Random& random, const std::vector<GraphNode*>& nodes)
{
    return nodes[static_cast<size_t>(random.NextInt(static_cast<int32_t>(nodes.size())))];
}

// Every search of one round: paths between random pairs within each budget and without
// one, and trees from random starts with some paths taken out of them.
void WriteAnswersRound(std::ostream& out, PathFinder& finder, Graph& graph, Random& random)
{
    for (const AnswersMover& mover : kAnswersMovers) {
        const bool flyer = (mover.forbidden & NavigationFlags::kAir) == 0;
        const std::vector<GraphNode*> tiles = AnswersTilesOf(graph, flyer);
        PathRequest request;
        request.m_forbidden = mover.forbidden;
        request.m_jumpHeight = mover.jumpHeight;
        for (int32_t pair = 0; pair < 24; ++pair) {
            request.m_start = AnswersPick(random, tiles)->m_tile;
            request.m_goal = AnswersPick(random, tiles)->m_tile;
            for (const float budget : {10.0f, 40.0f, 1000.0f}) {
                request.m_budget = budget;
                Path path;
                finder.FindPath(request, path);
                out << "path " << mover.name << ' ' << budget << " from " << request.m_start.x << ','
                    << request.m_start.y << " to " << request.m_goal.x << ',' << request.m_goal.y;
                WriteAnswersPath(out, path);
            }
        }
        for (int32_t start = 0; start < 4; ++start) {
            request.m_start = AnswersPick(random, tiles)->m_tile;
            for (const float budget : kAnswersBudgets) {
                request.m_budget = budget;
                const PathTreePtr tree = finder.BuildPathTree(request);
                out << "tree " << mover.name << ' ' << budget << " from " << request.m_start.x << ','
                    << request.m_start.y << " entries " << tree->GetEntries().size() << ':';
                for (const PathTree::Entry& entry : tree->GetEntries()) {
                    out << ' ' << AnswersTile(entry.m_node) << '=' << AnswersCost(entry.m_cost);
                    if (entry.m_backLink.IsValid()) {
                        out << '<' << AnswersEdge(entry.m_backLink);
                    }
                }
                out << '\n';
                for (int32_t probe = 0; probe < 3; ++probe) {
                    const GraphNode* goal = AnswersPick(random, tiles);
                    Path path;
                    const bool found = tree->BuildPath(goal->m_tile, path);
                    out << "  to " << AnswersTile(goal) << (found ? " reached" : " not reached")
                        << (tree->IsReached(goal->m_tile) ? "" : " (no entry)");
                    WriteAnswersPath(out, path);
                }
            }
        }
    }
}

// Enemies on some standable tiles and closed (some locked) doors on some more, one in
// forty and one in eighty.
void PlaceAnswersBlockers(Graph& graph, Random& random)
{
    for (GraphNode& node : graph.GetNodes()) {
        node.m_dynamicFlags &=
            static_cast<uint8_t>(~(NodeFlag::kOccupied | NodeFlag::kDoorClosed | NodeFlag::kDoorLocked));
    }
    const std::vector<GraphNode*> standable = AnswersTilesOf(graph, false);
    const auto count = static_cast<int32_t>(standable.size());
    for (int32_t n = 0; n < 1 + count / 40; ++n) {
        AnswersPick(random, standable)->m_dynamicFlags |= NodeFlag::kOccupied;
    }
    for (int32_t n = 0; n < 1 + count / 80; ++n) {
        const uint8_t door = n % 3 == 0 ? NodeFlag::kDoorClosed | NodeFlag::kDoorLocked : NodeFlag::kDoorClosed;
        AnswersPick(random, standable)->m_dynamicFlags |= door;
    }
}

// A door shuts on the edges out of a few nodes, as a door in a ladder shaft does.
void ShutAnswersEdges(Graph& graph, Random& random)
{
    std::vector<GraphNode*> linked = AnswersTilesOf(graph, true);
    for (int32_t n = 0; n < 1 + static_cast<int32_t>(linked.size()) / 20; ++n) {
        for (PathEdge& edge : AnswersPick(random, linked)->m_edges) {
            edge.m_flags |= n % 2 == 0 ? NavigationFlags::kDoorClosed : NavigationFlags::kDoorLocked;
        }
    }
}

// Both rounds on one graph.
std::string WriteAnswers(Graph& graph, IGraphMap& map, int32_t seed)
{
    std::ostringstream out;
    out << "graph " << graph.GetSize().x << " x " << graph.GetSize().y << '\n';
    Random random(seed, 46);
    PathFinder finder(&map);
    PlaceAnswersBlockers(graph, random);
    WriteAnswersRound(out, finder, graph, random);
    out << "the graph changes\n";
    ShutAnswersEdges(graph, random);
    graph.MarkEdgesChanged();
    PlaceAnswersBlockers(graph, random);
    WriteAnswersRound(out, finder, graph, random);
    return out.str();
}

// One ship as the world.
class AnswersShip : public IGraphMap
{
public:
    explicit AnswersShip(TileMap& map) : m_map(map) {}
    GraphNode* GetNode(const iVector2& tile) override { return m_map.GetNodeAt(tile); }
    void CollectGraphs(std::vector<Graph*>& out) override { out.push_back(&m_map.GetGraph()); }

private:
    TileMap& m_map;
};

std::string PathSearchAnswersFor(const char* encounter, int32_t seed)
{
    test::LoadTestWorldDefinitions();
    // Other tests of this program mount bundles of their own.
    test::TempBundle::MountFolder(test::SourceDir() / "Resources", test::FreshTempDir("PathSearchAnswers") / "User");
    PatchsetLibrary::Clear();
    const TilesetTable tilesets = tools::LoadBundleTilesets();
    tools::GeneratedShip ship;
    tools::GenerateShip(tilesets, EncounterDefinition::GetTable().Get(encounter).m_generator, seed, ship);
    PatchsetLibrary::Clear();

    AnswersShip world(*ship.map);
    return "encounter " + std::string(encounter) + " seed " + std::to_string(seed) + ' ' +
           WriteAnswers(ship.map->GetGraph(), world, seed);
}

// 49 x 36 tiles: decks every five rows with gaps to drop through, ladders every eight
// columns, slopes up to a raised step.
std::string DeckShipAnswers()
{
    std::vector<std::string> rows;
    for (int32_t y = 0; y < 36; ++y) {
        std::string row;
        for (int32_t x = 0; x < 49; ++x) {
            char cell = '.';
            if (x == 0 || y == 0 || x == 48 || y == 35) {
                cell = 'W';
            } else if (x % 8 == 4 && y > 4) {
                cell = 'H';
            } else if (y % 5 == 4) {
                cell = x % 13 == 7 ? '.' : 'F';
            } else if (y % 5 == 3 && x % 17 == 9) {
                cell = '/';
            } else if (y % 5 == 3 && x % 17 == 10) {
                cell = 'F';
            }
            row += cell;
        }
        rows.push_back(row);
    }
    std::unique_ptr<TileMap> map = test::MakeTestShip(test::TestWorldTileset(), {0, 0}, rows);
    map->m_id = 1;
    std::vector<std::unique_ptr<Ladder>> ladders;
    std::vector<Ladder*> ladderPointers;
    for (const TileMapLayer::LadderRun& run : map->GetCurrentLayer().TakeLadderRuns()) {
        auto& ladder = ladders.emplace_back(std::make_unique<Ladder>());
        ladder->m_tileMap = map->m_id;
        ladder->m_height = run.length;
        ladder->m_physics.SetPosition(
            {static_cast<float>(run.x) * 120.0f + 60.0f, static_cast<float>(run.bottom) * 60.0f});
        ladderPointers.push_back(ladder.get());
    }
    AnswersShip world(*map);
    GraphNode dummy;
    const TileGraphBuilder builder(world, dummy);
    builder.BuildGraph(*map, ladderPointers, {});
    builder.LinkGraph(*map);
    return "deck ship " + WriteAnswers(map->GetGraph(), world, 3);
}

TEST(PathSearchAnswers, SampleShipsGiveTheKeptAnswers)
{
    struct Case
    {
        const char* encounter;
        int32_t seed;
    };
    for (const Case& c :
         {Case{"encounter_first", 7}, Case{"encounter_first", 12}, Case{"encounter_fixed", 1}, Case{nullptr, 0}}) {
        const std::string name =
            c.encounter != nullptr ? std::string(c.encounter) + "_" + std::to_string(c.seed) + ".txt" : "deck_ship.txt";
        const std::filesystem::path kept = test::SourceDir() / "Tests" / "Fixtures" / "PathSearch" / name;
        const std::string answers =
            c.encounter != nullptr ? PathSearchAnswersFor(c.encounter, c.seed) : DeckShipAnswers();
        test::ExpectMatchesKeptFile(kept, answers, "ZOV_WRITE_PATH_ANSWERS");
    }
}

} // namespace
} // namespace zov
