// A mission frame at its busiest: Simulator::Update over the test ship with 30 actors,
// 200 usable game objects and 20 projectiles in flight, against the 16.7 ms of a 60 Hz
// frame (goal: below 1 ms). Two of its steps are measured apart on the same world:
// the glow step (InteractionSimulator::Update, one interaction query per visible
// object for the current crew actor, in a view of the whole ship) and the objective pointers (QuestSimulator::Update
// with two kill objectives pointing at every enemy).
//
// Run from the source tree, or with ZOV_SOURCE_DIR naming it: the test world loads the
// sample definitions. For stable figures count instructions, one benchmark at a time:
//   valgrind --tool=callgrind --toggle-collect='*MissionFrame*Step*' MissionFrameBench
//     --benchmark_filter=BM_MissionFrame$ --benchmark_min_time=50x

#include "Actor.h"
#include "DefinitionLoader.h"
#include "EffectDefinition.h"
#include "EntitySimulator.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "GameObject.h"
#include "GameObjectDefinition.h"
#include "InteractionSimulator.h"
#include "MissionObjectiveDefinition.h"
#include "ObjectiveList.h"
#include "mapped_const_string_ref.h"
#include "ObjectiveState.h"
#include "Persistent.h"
#include "PhysicsSimulator.h"
#include "QuestSimulator.h"
#include "Random.h"
#include "RecordingUserInterface.h"
#include "Simulator.h"
#include "TestMission.h"
#include "WorldState.h"
#include "WorldRecordAccess.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

namespace zov {
namespace {

constexpr int32_t kFrameObjects = 200;
constexpr int32_t kFrameActors = 30;
constexpr size_t kFrameProjectiles = 20;
constexpr double kFrameSeconds = 1.0 / 60.0;

template<typename T>
void LoadFrameDefinitions(DefinitionTable<T>& table, const char* xml, const char* file)
{
    pugi::xml_document document;
    document.load_string(xml);
    LoadDefinitionEntries(table, document.document_element(), file);
}

void LoadMissionFrameDefinitions()
{
    static const bool loaded = [] {
        LoadFrameDefinitions(EffectDefinition::GetTable(), "<Root><Effect><Name>mf_glow</Name></Effect></Root>",
                             "effects.xml");
        // Usable by anyone, so each one costs the glow step a full interaction query.
        LoadFrameDefinitions(GameObjectDefinition::GetTable(), R"(<Root><GameObject><Name>mf_panel</Name>
            <CollisionType>interaction</CollisionType><CollisionBox>-20;-40;40;40</CollisionBox>
            <Interactable Type="use" Function="generic" GlowEffect="mf_glow"/></GameObject></Root>)",
                             "gameobjects.xml");
        LoadFrameDefinitions(MissionObjectiveDefinition::GetTable(), R"(<Objectives>
            <Objective><Name>mf_kill_gunners</Name><Type>kill</Type><Target>tm_gunner</Target><Count>2</Count>
                <Pointer>objective</Pointer><PointerVisibleThroughFOW>true</PointerVisibleThroughFOW></Objective>
            <Objective><Name>mf_kill_raiders</Name><Type>kill</Type><Target>tm_raider</Target><Count>1</Count>
                <Pointer>objective</Pointer><PointerVisibleThroughFOW>true</PointerVisibleThroughFOW></Objective>
            </Objectives>)",
                             "mission_objectives.xml");
        return true;
    }();
    (void)loaded;
}

class MissionFrame
{
public:
    MissionFrame()
    {
        CreateGlobalRandom(23);
        LoadMissionFrameDefinitions();
        m_simulator.Init();
        EntitySimulator& entities = m_simulator.GetEntitySimulator();
        m_mission.Populate(entities);
        // Free cells of the ship's two floors.
        const iVector2 cells[] = {{1, 4}, {3, 4}, {4, 4}, {5, 4}, {6, 4}, {7, 4}, {8, 4}, {9, 4},
                                  {3, 2}, {4, 2}, {5, 2}, {6, 2}, {7, 2}, {8, 2}, {9, 2}};
        const size_t cellCount = std::size(cells);
        // The objectives point at every gunner and every raider.
        std::vector<int32_t> gunners;
        for (const Actor* enemy : m_mission.enemies) {
            gunners.push_back(static_cast<int32_t>(enemy->m_id));
        }
        std::vector<int32_t> raiders{static_cast<int32_t>(m_mission.raider->m_id)};
        int32_t actors = static_cast<int32_t>(m_mission.crew.size() + m_mission.enemies.size()) + 1;
        for (size_t i = 0; actors < kFrameActors; ++i, ++actors) {
            const bool gunner = i % 2 == 0;
            const Actor& actor =
                m_mission.SpawnActor(entities, gunner ? "tm_gunner" : "tm_raider", cells[i % cellCount], false);
            (gunner ? gunners : raiders).push_back(static_cast<int32_t>(actor.m_id));
        }
        for (int32_t i = 0; i < kFrameObjects; ++i) {
            const iVector2 tile = test::TestWorld::ShipTile(cells[static_cast<size_t>(i) % cellCount]);
            entities.SpawnGameObject(TileFloor(tile), "mf_panel", false);
        }
        WorldState& world = m_mission.World();
        world.GetContext()->SetState(GameState::Roaming);
        // The first crew member is the current actor.
        test::Turns(world).m_activeActors.assign(test::Roster(world).m_crew.begin(), test::Roster(world).m_crew.end());
        test::Turns(world).m_currentActorIndex = 0;
        QuestState& quests = world.GetContext()->GetCampaign().GetQuestState();
        AddMissionObjective(test::Encounter(world).m_objectives, quests, InternString("mf_kill_gunners"), 0);
        AddMissionObjective(test::Encounter(world).m_objectives, quests, InternString("mf_kill_raiders"), 0);
        for (ObjectiveState& objective : test::Encounter(world).m_objectives) {
            objective.m_state = 1;
            objective.m_values = std::string(objective.m_name.c_str()) == "mf_kill_gunners" ? gunners : raiders;
            objective.m_targetCount = static_cast<int32_t>(objective.m_values.size());
        }
        // Settle the first frames (bodies coming to rest, first flushes, first glows).
        for (int i = 0; i < 60; ++i) {
            Step();
        }
    }

    static fpVector2 TileFloor(const iVector2& tile)
    {
        return fpVector2(static_cast<float>(tile.x) * 120.0f + 60.0f, static_cast<float>(tile.y) * 60.0f + 59.0f);
    }

    size_t CountEntities() { return m_mission.World().GetRegistry().GetAll().size(); }
    size_t CountProjectiles() { return m_mission.World().GetRegistry().GetView(EntityType::Projectile).size(); }
    size_t CountGlows() { return m_simulator.GetInteractionSimulator().GetCreatedForObjects().size(); }
    // The objects the glow step queries: the usable ones in the camera's view.
    size_t CountVisibleUsable()
    {
        std::vector<GameObject*> found;
        m_simulator.GetPhysicsSimulator().GetInteractiveObjectsInRect(
            m_mission.World().m_tacticsCamera.m_view.m_visibleRect, found);
        return found.size();
    }
    bool HasCurrentActor() { return m_mission.World().GetCurrentActor() != nullptr; }
    size_t CountPointerTargets()
    {
        size_t targets = 0;
        for (const ObjectiveState& objective : test::Encounter(m_mission.World()).m_objectives) {
            targets += objective.m_values.size();
        }
        return targets;
    }

    // Tops the projectiles in flight up to 20: two rows at head height along the upper
    // room, fired from its left end a little apart, so they cross the actors there.
    void KeepProjectilesInFlight()
    {
        const iVector2 tile = test::TestWorld::ShipTile({1, 1});
        for (size_t i = CountProjectiles(); i < kFrameProjectiles; ++i) {
            const fpVector2 muzzle(static_cast<float>(tile.x) * 120.0f + 60.0f,
                                   static_cast<float>(tile.y + static_cast<int32_t>(i % 2)) * 60.0f + 15.0f);
            const float angle = (static_cast<float>(i % 10) - 4.5f) * 0.01f;
            m_simulator.GetEntitySimulator().SpawnProjectile("bullet_plain", muzzle,
                                                             fpVector2(std::cos(angle), std::sin(angle)), false);
        }
    }

    // The named steps are what callgrind's --toggle-collect picks out.
    void Step()
    {
        m_time.m_totalTime += m_time.m_step;
        m_simulator.Update(m_time);
    }
    // The tactics camera sets the view in every frame; the glow step alone runs in a view
    // of the whole ship, so every object is queried.
    void ViewWholeShip()
    {
        m_mission.World().m_tacticsCamera.m_view.m_visibleRect = fpRect(0.0f, -600.0f, 4000.0f, 2000.0f);
    }
    void GlowStep() { m_simulator.GetInteractionSimulator().Update(m_time); }
    // What the frame does after its steps: the glows spawned or removed take effect.
    void FlushEntities()
    {
        m_simulator.GetEntitySimulator().FlushAdds();
        m_simulator.GetEntitySimulator().FlushRemovals();
    }
    void PointerStep() { m_simulator.GetQuestSimulator().Update(m_time); }

private:
    test::TestMission m_mission;
    test::RecordingUserInterface m_ui;
    Simulator m_simulator{m_mission.World(), m_ui};
    FrameTime m_time{static_cast<float>(kFrameSeconds), 0.0, false};
};

template<typename Run>
double TimeOnce(Run&& run)
{
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void SetFrameFraction(benchmark::State& state, double seconds)
{
    state.counters["frame_fraction"] = seconds / static_cast<double>(state.iterations()) / kFrameSeconds;
}

void BM_MissionFrame(benchmark::State& state)
{
    MissionFrame frame;
    double seconds = 0.0;
    size_t inFlight = 0;
    for (auto _ : state) {
        frame.KeepProjectilesInFlight();
        inFlight += frame.CountProjectiles();
        seconds += TimeOnce([&] { frame.Step(); });
    }
    state.counters["entities"] = static_cast<double>(frame.CountEntities());
    state.counters["in_flight"] = static_cast<double>(inFlight) / static_cast<double>(state.iterations());
    SetFrameFraction(state, seconds);
}
BENCHMARK(BM_MissionFrame)->Unit(benchmark::kMicrosecond);

// The glow step alone, on the same world after its frames.
void BM_MissionFrameGlowStep(benchmark::State& state)
{
    MissionFrame frame;
    frame.ViewWholeShip();
    double seconds = 0.0;
    for (auto _ : state) {
        seconds += TimeOnce([&] { frame.GlowStep(); });
        frame.FlushEntities();
    }
    state.counters["glows"] = static_cast<double>(frame.CountGlows());
    state.counters["queried"] = static_cast<double>(frame.CountVisibleUsable());
    state.counters["current_actor"] = frame.HasCurrentActor() ? 1.0 : 0.0;
    SetFrameFraction(state, seconds);
}
BENCHMARK(BM_MissionFrameGlowStep)->Unit(benchmark::kMicrosecond);

// The objective list and its pointers alone.
void BM_MissionFramePointerStep(benchmark::State& state)
{
    MissionFrame frame;
    double seconds = 0.0;
    for (auto _ : state) {
        seconds += TimeOnce([&] { frame.PointerStep(); });
    }
    state.counters["pointer_targets"] = static_cast<double>(frame.CountPointerTargets());
    SetFrameFraction(state, seconds);
}
BENCHMARK(BM_MissionFramePointerStep)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace zov
