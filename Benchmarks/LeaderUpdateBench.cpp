// The leaders' update (PassiveAbilitySimulator::UpdateLeaders: one path tree per resting
// leader per update, then the actors on the reached tiles) with 10 leaders and 30 other
// actors, three beside each leader, on the 85 x 85-tile deck ship, against the bare
// PathFinder::BuildPathTree calls it makes (same starts, budget and blocked edges). Both
// report one call's instructions, counted under callgrind (CallgrindCount.h), as
// "frame_fraction" of the frame's budget.

#include "CallgrindCount.h"
#include "DeckShipWorld.h"

#include "ActorModifierSimulator.h"
#include "ActorSimulator.h"
#include "ModifierDefinition.h"
#include "PassiveAbilitySimulator.h"
#include "PathFinder.h"
#include "PathTree.h"
#include "PerkData.h"
#include "PerkDefinition.h"
#include "Random.h"
#include "WorldRecordAccess.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace {

using namespace zov;

constexpr int kLeaders = 10;
constexpr int kOthers = 30;
constexpr float kLeaderReach = 6.0f;
constexpr uint32_t kLeaderBlocked = 0xE8;
constexpr int kCountedUpdates = 10;

void LoadLeaderDefinitions()
{
    static pugi::xml_document modifiers;
    static pugi::xml_document perks;
    if (PerkDefinition::GetTable().Find("lb_leader") != nullptr) {
        return;
    }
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

class LeaderWorld : public bench::DeckShipWorld
{
public:
    LeaderWorld() : DeckShipWorld(LoadLeaderDefinitions)
    {
        test::Encounter(World()).m_encounterState = EncounterState::Finished;
        Random random(2026, 28);
        std::set<std::pair<int32_t, int32_t>> taken;
        while (static_cast<int>(leaders.size()) < kLeaders + kOthers) {
            iVector2 cell = RandomDeckCell(random);
            const int index = static_cast<int>(leaders.size());
            if (index >= kLeaders) {
                // The others stand a few tiles beside a leader, in its reach: scattered at
                // random over the deck, hardly any would follow.
                const iVector2 near = starts[static_cast<size_t>(index % kLeaders)];
                cell = {near.x + (random.NextInt(2) == 0 ? -1 : 1) * (1 + random.NextInt(4)), near.y};
            }
            if (!IsDeckCell(cell) || !taken.emplace(cell.x, cell.y).second) {
                continue;
            }
            Actor& actor = AddActor("ats_captain", cell);
            simulator.GetActorSimulator().GetMovement().PlaceActor(actor, actor.m_physics.GetPosition());
            if (static_cast<int>(leaders.size()) < kLeaders) {
                actor.m_perks.push_back(std::shared_ptr<PerkData>(PerkData::Create("lb_leader").release()));
                simulator.GetActorSimulator().GetModifiers().AddModifier(actor, "lb_reach");
                starts.push_back(cell);
            }
            leaders.push_back(&actor);
        }
    }

    // The searches UpdateLeaders makes, without the rest of the update.
    size_t BuildBareTrees()
    {
        PathFinder& finder = *World().m_pathFinder;
        size_t reached = 0;
        for (const iVector2& cell : starts) {
            PathRequest request;
            request.m_start = cell;
            request.m_budget = kLeaderReach;
            request.m_forbidden = kLeaderBlocked;
            const PathTreePtr tree = finder.BuildPathTree(request);
            reached += tree != nullptr ? tree->GetEntries().size() : 0;
        }
        return reached;
    }

    std::vector<Actor*> leaders; // the first kLeaders lead
    std::vector<iVector2> starts;
};

LeaderWorld& Leaders()
{
    static LeaderWorld world;
    return world;
}

void BM_UpdateLeaders(benchmark::State& state)
{
    LeaderWorld& world = Leaders();
    PassiveAbilitySimulator& passive = world.simulator.GetPassiveAbilitySimulator();
    if (bench::CountedInChild(state, "BM_UpdateLeaders", kCountedUpdates, [&passive] { passive.UpdateLeaders(); })) {
        return;
    }
    for (auto _ : state) {
        passive.UpdateLeaders();
    }
    size_t followers = 0;
    for (int i = 0; i < kLeaders; ++i) {
        std::vector<uint32_t> ids;
        passive.AppendLeaderFollowers(*world.leaders[static_cast<size_t>(i)], ids);
        followers += ids.size();
    }
    state.counters["followers"] = static_cast<double>(followers);
    bench::ReportFrameFraction(state, "BM_UpdateLeaders", kCountedUpdates);
}
BENCHMARK(BM_UpdateLeaders)->Unit(benchmark::kMicrosecond);

void BM_BarePathTrees(benchmark::State& state)
{
    LeaderWorld& world = Leaders();
    size_t reached = 0;
    if (bench::CountedInChild(state, "BM_BarePathTrees", kCountedUpdates,
                              [&world, &reached] { reached += world.BuildBareTrees(); })) {
        return;
    }
    for (auto _ : state) {
        reached += world.BuildBareTrees();
    }
    benchmark::DoNotOptimize(reached);
    bench::ReportFrameFraction(state, "BM_BarePathTrees", kCountedUpdates);
}
BENCHMARK(BM_BarePathTrees)->Unit(benchmark::kMicrosecond);

} // namespace
