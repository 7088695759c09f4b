// The physics simulator's frame against a bare b2World::Step on the same bodies: 300
// debris bodies in the rooms of three ships, kept awake so every step costs the same.
// Run from the source tree, or with ZOV_SOURCE_DIR naming it: the test world loads the
// sample definitions.

#include "FrameTime.h"
#include "PhysicalObject.h"
#include "PhysicalObjectDefinition.h"
#include "PhysicsSimulator.h"
#include "TestWorld.h"
#include "WorldRecordAccess.h"
#include "WorldState.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <memory>
#include <vector>

namespace zov {
namespace {

constexpr int32_t kDebrisPerShip = 100;

class DebrisWorld
{
public:
    DebrisWorld()
    {
        m_test.World().m_tacticsCamera.m_view.m_visibleRect = fpRect(0.0f, 0.0f, 4800.0f, 600.0f);
        m_test.World().m_physicsWorld.GetWorld()->SetGravity(b2Vec2(0.0f, 10.0f));
        TileMap* third =
            m_test.AddEntity(test::MakeTestShip(m_test.GetTileset(), iVector2(24, 0), test::TestWorld::ShipRows()));
        m_test.RegisterAll();
        m_physics = std::make_unique<PhysicsSimulator>(nullptr, m_test.World());
        for (TileMap* ship : {m_test.ship, third}) {
            m_physics->CreatePhysics(*ship);
        }
        m_physics->CreatePhysics(*m_test.playerShip);

        auto definition = std::make_shared<PhysicalObjectDefinition>();
        definition->m_density = 1.0f;
        definition->m_friction = 0.4f;
        definition->m_restitution = 0.2f;
        definition->m_collisionBox = fpRect(-8.0f, -6.0f, 16.0f, 12.0f);
        definition->m_collideAgainst = 0x400 | 0x200;
        // The rooms of each ship span columns 1 to 9 and rows 1 to 2 of its tiles.
        for (TileMap* ship : {m_test.ship, third, static_cast<TileMap*>(nullptr)}) {
            const float left = ship != nullptr ? ship->m_physics.GetPosition().x + 120.0f : 120.0f;
            const float width = ship != nullptr ? 1000.0f : 460.0f;
            for (int32_t i = 0; i < kDebrisPerShip; ++i) {
                auto object = std::make_unique<PhysicalObject>(definition);
                object->m_id = ++test::EntityIds(m_test.World()).m_nextEntityId;
                object->m_physics.SetPosition(
                    fpVector2(left + 10.0f + static_cast<float>((i * 37) % 100) * width / 100.0f,
                              70.0f + static_cast<float>(i % 5) * 20.0f));
                m_test.World().GetRegistry().Insert(*object);
                m_physics->CreatePhysics(*object);
                object->m_physics.m_body->SetSleepingAllowed(false);
                m_debris.push_back(std::move(object));
            }
        }
    }

    ~DebrisWorld()
    {
        for (const auto& object : m_debris) {
            m_test.World().GetRegistry().Erase(*object);
        }
    }

    test::TestWorld m_test;
    std::unique_ptr<PhysicsSimulator> m_physics;
    std::vector<std::unique_ptr<PhysicalObject>> m_debris;
};

void BM_PhysicsSimulatorUpdate(benchmark::State& state)
{
    DebrisWorld world;
    FrameTime time;
    for (auto _ : state) {
        // One fixed step per frame, the accumulator left where it was.
        time.m_step = PhysicsSimulator::kFixedStep;
        time.m_totalTime += time.m_step;
        world.m_physics->CollectActiveObjects();
        world.m_physics->Update(time);
        world.m_physics->FlushDeferredForces();
    }
    state.counters["bodies"] = static_cast<double>(world.m_debris.size());
}
BENCHMARK(BM_PhysicsSimulatorUpdate)->Unit(benchmark::kMicrosecond);

void BM_BareWorldStep(benchmark::State& state)
{
    DebrisWorld world;
    b2World& b2 = *world.m_test.World().m_physicsWorld.GetWorld();
    for (auto _ : state) {
        b2.Step(PhysicsSimulator::kFixedStep, 6, 2);
    }
    state.counters["bodies"] = static_cast<double>(world.m_debris.size());
}
BENCHMARK(BM_BareWorldStep)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace zov
