// The leaders' update (PassiveAbilitySimulator::UpdateLeaders: one path tree per resting
// leader per update, then the actors on the reached tiles) with 10 leaders and 30 other
// actors on an 85 x 85-tile ship (decks every 5 rows joined by ladders every 12 columns),
// against the bare PathFinder::BuildPathTree calls it makes (same starts, budget and
// blocked edges). Both report their mean as a fraction of the 16.7 ms frame. For the
// instruction counts, run under valgrind --tool=callgrind
// --toggle-collect='zov::PassiveAbilitySimulator::UpdateLeaders*' (and
// 'zov::PathFinder::BuildPathTree*' for the bare searches) with --benchmark_filter.

#include "ActorTestShip.h"

#include "ActorModifierSimulator.h"
#include "ActorSimulator.h"
#include "ModifierDefinition.h"
#include "PassiveAbilitySimulator.h"
#include "PathFinder.h"
#include "PathTree.h"
#include "PerkData.h"
#include "PerkDefinition.h"
#include "Random.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace zov;

constexpr int32_t kLeaderShipSize = 85;
constexpr int kLeaders = 10;
constexpr int kOthers = 30;
constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr float kLeaderReach = 6.0f;
constexpr uint32_t kLeaderBlocked = 0xE8;

std::vector<std::string> LeaderShipRows()
{
    std::vector<std::string> rows;
    for (int32_t y = 0; y < kLeaderShipSize; ++y) {
        std::string row;
        for (int32_t x = 0; x < kLeaderShipSize; ++x) {
            if (x == 0 || y == 0 || x == kLeaderShipSize - 1 || y == kLeaderShipSize - 1) {
                row += 'W';
            } else if (x % 12 == 6 && y > 4) {
                row += 'H';
            } else if (y % 5 == 4) {
                row += 'F';
            } else {
                row += '.';
            }
        }
        rows.push_back(row);
    }
    return rows;
}

class LeaderWorld
{
public:
    LeaderWorld()
    {
        test::LoadActorTestShipDefinitions();
        static pugi::xml_document modifiers;
        static pugi::xml_document perks;
        if (PerkDefinition::GetTable().Find("lb_leader") == nullptr) {
            modifiers.load_string(R"(<ModifierDefinitions>
                <Modifier><Name>lb_led</Name></Modifier>
                <Modifier><Name>lb_reach</Name><Property LeaderRange="6"/></Modifier>
            </ModifierDefinitions>)");
            LoadDefinitionEntries(ModifierDefinition::GetTable(), modifiers.document_element(), "lb_modifiers.xml");
            perks.load_string(R"(<PerkDefinitions>
                <Perk><Name>lb_leader</Name><Class>leader</Class><Property AddModifier="lb_led"/></Perk>
            </PerkDefinitions>)");
            LoadDefinitionEntries(PerkDefinition::GetTable(), perks.document_element(), "lb_perks.xml");
            RegisterPerkDataClasses();
        }
        (void)m_base.ReleaseEntities();
        simulator.Init();
        m_base.Context().SetState(GameState::Tactics);
        m_base.World().m_encounterState = EncounterState::Finished;
        EntitySimulator& entities = simulator.GetEntitySimulator();
        std::unique_ptr<TileMap> tileMap = test::MakeTestShip(m_base.GetTileset(), iVector2(0, 0), LeaderShipRows());
        entities.AssignId(*tileMap);
        ship = &static_cast<TileMap&>(entities.AddEntity(std::move(tileMap), false));
        m_base.World().m_playerShipId = ship->m_id;
        simulator.GetTileMapSimulator().BuildGraph(*ship);
        simulator.GetTileMapSimulator().RebuildGraphs();
        for (GraphNode& node : ship->GetGraph().GetNodes()) {
            node.m_dynamicFlags = 0;
        }
        Random random(2026, 28);
        while (static_cast<int>(leaders.size()) < kLeaders + kOthers) {
            const iVector2 cell{1 + random.NextInt(kLeaderShipSize - 2), 3 + 5 * random.NextInt(kLeaderShipSize / 5 - 1)};
            if (ship->GetNodeAt(cell) == nullptr || cell.x % 12 == 6) {
                continue;
            }
            Actor& actor = Spawn(cell);
            if (static_cast<int>(leaders.size()) < kLeaders) {
                actor.m_perks.push_back(std::shared_ptr<PerkData>(PerkData::Create("lb_leader").release()));
                simulator.GetActorSimulator().GetModifiers().AddModifier(actor, "lb_reach");
                starts.push_back(cell);
            }
            leaders.push_back(&actor);
        }
    }

    Actor& Spawn(const iVector2& cell)
    {
        auto actor = std::make_unique<Actor>(ActorDefinition::GetTable().FindShared("ats_captain"));
        actor->m_physics.SetPosition(actor->GetTilePosition(cell));
        simulator.GetEntitySimulator().AssignId(*actor);
        Actor& added = static_cast<Actor&>(simulator.GetEntitySimulator().AddEntity(std::move(actor), false));
        simulator.GetActorSimulator().GetMovement().PlaceActor(added, added.m_physics.GetPosition());
        return added;
    }

private:
    test::TestWorld m_base;
    test::RecordingUserInterface m_ui;

public:
    Simulator simulator{m_base.World(), m_ui};
    TileMap* ship = nullptr;
    std::vector<Actor*> leaders; // the first kLeaders lead
    std::vector<iVector2> starts;
};

LeaderWorld& Leaders()
{
    static LeaderWorld world;
    return world;
}

void ReportFrameFraction(benchmark::State& state, double seconds)
{
    const double mean = state.iterations() > 0 ? seconds / static_cast<double>(state.iterations()) : 0.0;
    state.counters["frame_fraction"] = mean / kFrameSeconds;
}

void BM_UpdateLeaders(benchmark::State& state)
{
    LeaderWorld& world = Leaders();
    PassiveAbilitySimulator& passive = world.simulator.GetPassiveAbilitySimulator();
    double total = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        passive.UpdateLeaders();
        const auto stop = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(stop - start).count();
        total += seconds;
        state.SetIterationTime(seconds);
    }
    size_t followers = 0;
    for (int i = 0; i < kLeaders; ++i) {
        std::vector<uint32_t> ids;
        passive.AppendLeaderFollowers(*world.leaders[static_cast<size_t>(i)], ids);
        followers += ids.size();
    }
    state.counters["followers"] = static_cast<double>(followers);
    ReportFrameFraction(state, total);
}
BENCHMARK(BM_UpdateLeaders)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_BarePathTrees(benchmark::State& state)
{
    LeaderWorld& world = Leaders();
    PathFinder& finder = *world.simulator.GetWorld().m_pathFinder;
    double total = 0.0;
    size_t reached = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (const iVector2& cell : world.starts) {
            PathRequest request;
            request.m_start = cell;
            request.m_budget = kLeaderReach;
            request.m_forbidden = kLeaderBlocked;
            const PathTreePtr tree = finder.BuildPathTree(request);
            reached += tree != nullptr ? tree->GetEntries().size() : 0;
        }
        const auto stop = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(stop - start).count();
        total += seconds;
        state.SetIterationTime(seconds);
    }
    benchmark::DoNotOptimize(reached);
    ReportFrameFraction(state, total);
}
BENCHMARK(BM_BarePathTrees)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
