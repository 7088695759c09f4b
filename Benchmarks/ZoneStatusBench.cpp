// Shield generators over a mission: ZoneStatusSimulator::Update with 10 active generators
// and 50 activated enemies spread over the test ship, reported against the 16.7 ms of a
// 60 Hz frame. Every update evaluates; half the enemies step in and out of reach each
// update, so modifiers are added and removed as in play. The "frame_fraction" counter is
// one update's instructions, counted under callgrind (CallgrindCount.h), over the frame's
// instruction budget; the steps between updates are left out.

#include "CallgrindCount.h"

#include "Actor.h"
#include "ActorDefinition.h"
#include "DefinitionLoader.h"
#include "EntitySimulator.h"
#include "GameObject.h"
#include "GameObjectDefinition.h"
#include "ModifierDefinition.h"
#include "Random.h"
#include "RecordingUserInterface.h"
#include "SequenceKinds.h"
#include "Simulator.h"
#include "TestMission.h"
#include "TileMap.h"
#include "TileMapLayer.h"
#include "WorldState.h"
#include "ZoneStatusSimulator.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <vector>

namespace zov {
namespace {

constexpr int32_t kBenchGenerators = 10;
constexpr int32_t kBenchActors = 50;
constexpr int kCountedUpdates = 10;

void LoadZoneBenchDefinitions()
{
    static const bool loaded = [] {
        test::LoadTestMissionDefinitions();
        pugi::xml_document modifiers;
        modifiers.load_string("<ModifierDefinitions><Modifier><Name>zsb_shielded</Name></Modifier>"
                              "</ModifierDefinitions>");
        LoadDefinitionEntries(ModifierDefinition::GetTable(), modifiers.document_element(), "zsb_modifiers.xml");
        pugi::xml_document objects;
        objects.load_string(R"(<GameObjectDefinitions><GameObject><Name>zsb_generator</Name>
            <SpecialType>ShieldGenerator</SpecialType><CollisionBox>-20;-40;40;40</CollisionBox>
            <Range>150</Range><Interactable Active="true"/></GameObject></GameObjectDefinitions>)");
        LoadDefinitionEntries(GameObjectDefinition::GetTable(), objects.document_element(), "zsb_objects.xml");
        pugi::xml_document actors;
        actors.load_string(R"(<ActorDefinitions><Actor><Name>zsb_trooper</Name><Faction>enemy</Faction>
            <HitPoints>4</HitPoints><CollisionBox>-20;-90;40;90</CollisionBox>
            <Shield Modifier="zsb_shielded"/></Actor></ActorDefinitions>)");
        LoadDefinitionEntries(ActorDefinition::GetTable(), actors.document_element(), "zsb_actors.xml");
        return true;
    }();
    (void)loaded;
}

class BenchZones
{
public:
    BenchZones()
    {
        LoadZoneBenchDefinitions();
        CreateGlobalRandom(5);
        RegisterSequenceKinds();
        m_simulator.Init();
        EntitySimulator& entities = m_simulator.GetEntitySimulator();
        m_mission.Populate(entities);
        for (uint32_t& cell : m_mission.Base().ship->GetCurrentLayer().m_cells) {
            cell |= TileWord::kRevealed;
        }
        // Generators along the deck, one tile apart; actors on the deck and the floor below.
        for (int32_t i = 0; i < kBenchGenerators; ++i) {
            const iVector2 tile = test::TestWorld::ShipTile({1 + i, 2});
            entities.SpawnGameObject(fpVector2(static_cast<float>(tile.x) * 120.0f + 60.0f,
                                               static_cast<float>(tile.y) * 60.0f + 60.0f),
                                     "zsb_generator", false);
        }
        for (int32_t i = 0; i < kBenchActors; ++i) {
            const iVector2 cell{1 + i % 10, (i / 10) % 2 == 0 ? 2 : 4};
            Actor& actor = m_mission.SpawnActor(entities, "zsb_trooper", cell, false);
            actor.m_activated = true;
            actors.push_back(&actor);
        }
    }

    // Every other actor steps 200 units away or back.
    void Shift()
    {
        const float step = m_away ? -200.0f : 200.0f;
        for (size_t i = 0; i < actors.size(); i += 2) {
            Actor& actor = *actors[i];
            const fpVector2 position = actor.m_physics.GetPosition();
            actor.m_physics.SetPosition(fpVector2(position.x, position.y + step));
        }
        m_away = !m_away;
    }

    ZoneStatusSimulator& Zones() { return m_simulator.GetZoneStatusSimulator(); }

    std::vector<Actor*> actors;

private:
    test::TestMission m_mission;
    test::RecordingUserInterface m_ui;
    Simulator m_simulator{m_mission.World(), m_ui};
    bool m_away = false;
};

void BM_ZoneStatusUpdate(benchmark::State& state)
{
    BenchZones zones;
    if (bench::CountedInChild(
            state, "BM_ZoneStatusUpdate", kCountedUpdates, [&zones] { zones.Zones().Update(); },
            [&zones] { zones.Shift(); })) {
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        zones.Shift();
        state.ResumeTiming();
        zones.Zones().Update();
    }
    state.counters["generators"] = kBenchGenerators;
    state.counters["actors"] = kBenchActors;
    bench::ReportFrameFraction(state, "BM_ZoneStatusUpdate", kCountedUpdates);
}
BENCHMARK(BM_ZoneStatusUpdate)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace zov
