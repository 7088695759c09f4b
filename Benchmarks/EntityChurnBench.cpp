// Entity churn: 10,000 game objects spawned deferred, flushed in, removed and flushed
// out through the EntitySimulator (pooled blocks, registry, physics and events), beside
// the bare cost of making and destroying the same objects, from their pools and with
// plain new and delete. And one entity-added emit to 30 listeners beside a loop of 30
// direct calls. Run from the source tree, or with ZOV_SOURCE_DIR naming it: the world
// loads the sample definitions.

#include "Entity.h"
#include "EntitySimulator.h"
#include "GameContext.h"
#include "GameObject.h"
#include "GameObjectDefinition.h"
#include "Persistent.h"
#include "RecordingUserInterface.h"
#include "Simulator.h"
#include "TestWorld.h"
#include "WorldState.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <new>
#include <vector>

namespace zov {
namespace {

constexpr int32_t kChurnObjects = 10000;
constexpr int32_t kChurnListeners = 30;
constexpr const char* kChurnDefinition = "cover_low";

fpVector2 ChurnPosition(int32_t i)
{
    return fpVector2(static_cast<float>(i % 100) * 40.0f, 2000.0f + static_cast<float>(i / 100) * 40.0f);
}

void BM_ChurnThroughEntitySimulator(benchmark::State& state)
{
    test::LoadTestWorldDefinitions();
    GameContext context(std::make_shared<Persistent>());
    WorldState world(&context);
    test::RecordingUserInterface userInterface;
    Simulator simulator(world, userInterface);
    simulator.Init();
    EntitySimulator& entities = simulator.GetEntitySimulator();
    std::vector<GameObject*> spawned(kChurnObjects);
    for (auto _ : state) {
        for (int32_t i = 0; i < kChurnObjects; ++i) {
            spawned[static_cast<size_t>(i)] = entities.SpawnGameObject(ChurnPosition(i), kChurnDefinition, true);
        }
        entities.FlushAdds();
        for (GameObject* object : spawned) {
            entities.RemoveEntity(*object, EntitySimulator::kRemoveSilent);
        }
        entities.FlushRemovals();
    }
    state.SetItemsProcessed(state.iterations() * kChurnObjects);
}
BENCHMARK(BM_ChurnThroughEntitySimulator)->Unit(benchmark::kMillisecond);

// Making and destroying alone: from the size-class pools, as the simulator does.
void BM_ChurnPooledNewDelete(benchmark::State& state)
{
    test::LoadTestWorldDefinitions();
    const auto definition = GameObjectDefinition::GetTable().FindShared(kChurnDefinition);
    std::vector<GameObject*> made(kChurnObjects);
    for (auto _ : state) {
        for (int32_t i = 0; i < kChurnObjects; ++i) {
            made[static_cast<size_t>(i)] = new GameObject(GameObject::kSubkindObject, definition);
        }
        for (GameObject* object : made) {
            delete static_cast<Entity*>(object);
        }
    }
    state.SetItemsProcessed(state.iterations() * kChurnObjects);
}
BENCHMARK(BM_ChurnPooledNewDelete)->Unit(benchmark::kMillisecond);

// The same objects on the general heap.
void BM_ChurnPlainNewDelete(benchmark::State& state)
{
    test::LoadTestWorldDefinitions();
    const auto definition = GameObjectDefinition::GetTable().FindShared(kChurnDefinition);
    std::vector<GameObject*> made(kChurnObjects);
    for (auto _ : state) {
        for (int32_t i = 0; i < kChurnObjects; ++i) {
            made[static_cast<size_t>(i)] = ::new GameObject(GameObject::kSubkindObject, definition);
        }
        for (GameObject* object : made) {
            object->~GameObject();
            ::operator delete(object);
        }
    }
    state.SetItemsProcessed(state.iterations() * kChurnObjects);
}
BENCHMARK(BM_ChurnPlainNewDelete)->Unit(benchmark::kMillisecond);

void BM_EntityAddedEmitTo30Listeners(benchmark::State& state)
{
    test::LoadTestWorldDefinitions();
    GameContext context(std::make_shared<Persistent>());
    WorldState world(&context);
    GameObject object(GameObject::kSubkindObject, GameObjectDefinition::GetTable().FindShared(kChurnDefinition));
    uint64_t total = 0;
    std::vector<ConnectionTagPtr> tags;
    for (int32_t i = 0; i < kChurnListeners; ++i) {
        tags.push_back(world.EntityAdded.Connect([&total](Entity& entity) { total += entity.m_id; }));
    }
    for (auto _ : state) {
        world.EntityAdded.Emit(object);
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_EntityAddedEmitTo30Listeners);

__attribute__((noinline)) void ChurnDirectListener(uint64_t& total, Entity& entity)
{
    total += entity.m_id;
}

void BM_ThirtyDirectCalls(benchmark::State& state)
{
    test::LoadTestWorldDefinitions();
    GameObject object(GameObject::kSubkindObject, GameObjectDefinition::GetTable().FindShared(kChurnDefinition));
    uint64_t total = 0;
    for (auto _ : state) {
        for (int32_t i = 0; i < kChurnListeners; ++i) {
            ChurnDirectListener(total, object);
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_ThirtyDirectCalls);

} // namespace
} // namespace zov

BENCHMARK_MAIN();
