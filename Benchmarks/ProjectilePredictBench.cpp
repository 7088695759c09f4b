// A predicted bouncing shot across a room 40 tiles wide and 6 high, in predictions per
// second. BM_PredictPath is the whole ProjectileSimulator::PredictPath on a tile map
// (the walls traced with TileMap::RayCast). The two bare loops step the same shot the
// same way (RK4 at 0.05 s, up to 5 contacts a step, reflection at each wall) with only
// the wall trace changed: TileMap::RayCast against b2World::RayCast on the same walls as
// Box2D chains. Each reports its bounces as a counter, which must agree. Run from the
// source tree, or with ZOV_SOURCE_DIR naming it: the test world loads the sample
// definitions.

#include "DefinitionLoader.h"
#include "EntitySimulator.h"
#include "PhysicsObject.h"
#include "Projectile.h"
#include "ProjectileDefinition.h"
#include "ProjectileSimulator.h"
#include "Random.h"
#include "RecordingUserInterface.h"
#include "Simulator.h"
#include "TestWorld.h"
#include "TileMap.h"
#include "WorldState.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>
#include <pugixml.hpp>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

constexpr int32_t kRoomTiles = 40;
constexpr int32_t kRoomRows = 6;
constexpr iVector2 kRoomOrigin{0, 40};
constexpr float kStep = 0.05f;
// Must match MaxBounces in BenchShell, or the bare loops and PredictPath would report different
// bounce counts.
constexpr int kBounces = 8;

// Builds 8 rows of 42 characters, a wall one tile thick around the 40 by 6 room, so the first open
// cell is {1, 1}.
std::vector<std::string> RoomRows()
{
    const std::string wall(static_cast<size_t>(kRoomTiles + 2), 'W');
    const std::string inside = "W" + std::string(static_cast<size_t>(kRoomTiles), '.') + "W";
    std::vector<std::string> rows{wall};
    for (int32_t i = 0; i < kRoomRows; ++i) {
        rows.push_back(inside);
    }
    rows.push_back(wall);
    return rows;
}

std::shared_ptr<const ProjectileDefinition> BenchShell()
{
    // A function-local static, so the entry goes into the shared definition table once however
    // often the benchmarks ask for the shell.
    static const bool loaded = [] {
        pugi::xml_document document;
        document.load_string(R"(<ProjectileDefinitions><Projectile><Name>bench_shell</Name>
            <MuzzleSpeed>900</MuzzleSpeed><GravityFactor>0</GravityFactor><AirResistance>0.02</AirResistance>
            <MaxBounces>8</MaxBounces><Distance>100000</Distance></Projectile></ProjectileDefinitions>)");
        LoadDefinitionEntries(ProjectileDefinition::GetTable(), document.document_element(), "projectiles.xml");
        return true;
    }();
    (void)loaded;
    return ProjectileDefinition::GetTable().FindShared("bench_shell");
}

class BenchRoom
{
public:
    BenchRoom()
    {
        // A fixed seed, so that what is drawn from the global random repeats from run to run.
        CreateGlobalRandom(23);
        m_simulator.Init();
        std::unique_ptr<TileMap> room = test::MakeTestShip(m_base.GetTileset(), kRoomOrigin, RoomRows());
        EntitySimulator& entities = m_simulator.GetEntitySimulator();
        entities.AssignId(*room);
        // The map is moved into the simulator here, so the room is reached from now on through the
        // returned reference, kept as a non-owning pointer.
        m_room = &static_cast<TileMap&>(entities.AddEntity(std::move(room), false));
        m_start = m_room->GetCellPosition({2, 3}) + fpVector2(67.0f, 17.0f);
    }

    ProjectileSimulator& Flight() { return m_simulator.GetProjectileSimulator(); }
    const TileMap& Room() const { return *m_room; }
    fpVector2 Start() const { return m_start; }
    // The inner faces of the walls, world units.
    fpRect Inside() const
    {
        // Cell {1, 1} lies just inside the top and left walls, so the rectangle covers the 40 by 6
        // open tiles and none of the wall.
        const fpVector2 topLeft = m_room->GetCellPosition({1, 1});
        return fpRect(topLeft.x, topLeft.y, kRoomTiles * kTileWidth, kRoomRows * kTileHeight);
    }

private:
    test::TestWorld m_base;
    test::RecordingUserInterface m_ui;
    // Declared after the world and the interface it is built with, so that they are constructed
    // before it and destroyed after it.
    Simulator m_simulator{m_base.World(), m_ui};
    TileMap* m_room = nullptr;
    fpVector2 m_start;
};

// Close to unit length (0.9409 + 0.0590 = 0.9999), so multiplying by 900, the shell's MuzzleSpeed,
// gives the bare loops a starting velocity of about (873, -218.7).
const fpVector2 kDirection(0.97f, -0.243f);

void BM_PredictPath(benchmark::State& state)
{
    BenchRoom room;
    Projectile shot(BenchShell());
    int64_t bounces = 0;
    for (auto _ : state) {
        // One projectile is flown again in each iteration, so its position, launch and prediction
        // settings are made anew before each prediction, and their cost is part of the time.
        shot.m_physics.SetPosition(room.Start());
        shot.Launch(kDirection);
        shot.m_predicting = 1;
        shot.m_traceLimit = 10000.0f;
        room.Flight().PredictPath(shot, room.Start());
        bounces = shot.m_bounces;
        benchmark::DoNotOptimize(shot.m_pathPoints.data());
    }
    state.counters["bounces"] = static_cast<double>(bounces);
    state.counters["predictions_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PredictPath)->Unit(benchmark::kMicrosecond);

struct WallHit
{
    fpVector2 point;
    fpVector2 normal;
    // The share of the traced displacement covered before the contact, from 0 to 1. BareFlight
    // uses it to work out how much of the step is left.
    float fraction = 1.0f;
};

// The stepping of a prediction with the wall trace given: returns the bounces.
template <typename Trace>
int BareFlight(const Projectile& shot, fpVector2 position, fpVector2 velocity, Trace&& trace)
{
    // Position and velocity are by-value parameters, so each call starts the same flight afresh
    // and shares nothing with the last one.
    const ProjectileIntegrator integrator(shot, fpVector2());
    int bounces = 0;
    for (int step = 0; step < ProjectileSimulator::kMaxFlightSteps; ++step) {
        float dt = kStep;
        // Each pass integrates the time left in the step and traces the straight line to the new
        // position. If the fifth pass also hits, the rest of the step is dropped and the next one
        // starts from the last bounce.
        for (int contact = 0; contact < 5; ++contact) {
            IntegratorRK4<fpVector2>::State s{position, velocity};
            integrator.Step(s, dt);
            const fpVector2 delta = s.position - position;
            WallHit hit;
            if (!trace(position, delta, hit)) {
                position = s.position;
                velocity = s.velocity;
                break;
            }
            // Tested before counting: the contact after the eighth bounce ends the flight and the
            // result stays 8. A flight that never gets there ends after kMaxFlightSteps.
            if (bounces == kBounces) {
                return bounces;
            }
            ++bounces;
            // Sets the shot 1.5 units off the wall along the normal, so the next trace does not
            // start on the surface and hit the same wall again.
            position = hit.point + hit.normal * 1.5f;
            // Mirrors the velocity about the wall, v - 2(v.n)n, which needs a unit normal. With v
            // = (873, -218.7) and n = (0, 1) the dot product is -218.7 and the result (873,
            // 218.7). The velocity is the one from before this integration, not s.velocity.
            velocity = velocity - hit.normal * (2.0f * (velocity.x * hit.normal.x + velocity.y * hit.normal.y));
            // Keeps only the time after the contact: a hit at fraction 0.4 of a 0.05 s step leaves
            // 0.03 s for the next pass.
            dt *= 1.0f - hit.fraction;
        }
    }
    return bounces;
}

void BM_BareFlightTileMapRayCast(benchmark::State& state)
{
    BenchRoom room;
    const Projectile shot(BenchShell());
    const TileMap& map = room.Room();
    int bounces = 0;
    for (auto _ : state) {
        // The velocity is given directly rather than through Launch, so the 900 has to follow the
        // definition's MuzzleSpeed.
        bounces = BareFlight(shot, room.Start(), kDirection * 900.0f,
                             [&](const fpVector2& start, const fpVector2& delta, WallHit& hit) {
                                 TileRayHit tileHit;
                                 if (!map.RayCast(start, delta, ProjectileDefinition::kPassesGrates, tileHit, 1.0f)) {
                                     return false;
                                 }
                                 hit.point = tileHit.m_point;
                                 hit.normal = tileHit.m_normal;
                                 // The tile map reports the part of the ray left over, while
                                 // WallHit holds the part covered: 0.25 remaining becomes a
                                 // fraction of 0.75.
                                 hit.fraction = 1.0f - tileHit.m_remaining;
                                 return true;
                             });
        benchmark::DoNotOptimize(bounces);
    }
    state.counters["bounces"] = bounces;
    state.counters["predictions_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BareFlightTileMapRayCast)->Unit(benchmark::kMicrosecond);

// The closest hit of a Box2D ray.
class ClosestWall : public b2RayCastCallback
{
public:
    // Box2D reports fixtures in no set order. Returning the fraction cuts the ray at this hit, so
    // a later report can only be nearer and may overwrite the stored one; the last report is
    // therefore the closest.
    float ReportFixture(b2Fixture* /*fixture*/, const b2Vec2& point, const b2Vec2& normal, float fraction) override
    {
        m_hit = true;
        m_point = point;
        m_normal = normal;
        m_fraction = fraction;
        return fraction;
    }

    bool m_hit = false;
    b2Vec2 m_point;
    b2Vec2 m_normal;
    float m_fraction = 1.0f;
};

void BM_BareFlightBox2DChains(benchmark::State& state)
{
    BenchRoom room;
    const Projectile shot(BenchShell());
    // The room's inner outline as one closed chain, as a tile-map outline is built.
    b2World world(b2Vec2(0.0f, 0.0f));
    b2BodyDef bodyDef;
    b2Body* body = world.CreateBody(&bodyDef);
    const fpRect inside = room.Inside();
    // The corners are scaled from world units to Box2D's. In this order the right-hand side of
    // each edge faces into the room: the first runs along +y, with its right-hand normal along +x.
    const b2Vec2 corners[4] = {
        b2Vec2(inside.x * kPhysicsScale, inside.y * kPhysicsScale),
        b2Vec2(inside.x * kPhysicsScale, (inside.y + inside.h) * kPhysicsScale),
        b2Vec2((inside.x + inside.w) * kPhysicsScale, (inside.y + inside.h) * kPhysicsScale),
        b2Vec2((inside.x + inside.w) * kPhysicsScale, inside.y * kPhysicsScale),
    };
    b2ChainShape chain;
    // CreateLoop joins the last corner to the first itself, so the first is not repeated.
    chain.CreateLoop(corners, 4);
    body->CreateFixture(&chain, 0.0f);

    int bounces = 0;
    for (auto _ : state) {
        bounces = BareFlight(
            shot, room.Start(), kDirection * 900.0f, [&](const fpVector2& start, const fpVector2& delta, WallHit& hit) {
                const fpVector2 end = start + delta;
                // Box2D requires a ray of some length. A hit at fraction 1 leaves dt at 0 and so a
                // zero delta; reporting no hit then lets BareFlight finish the step.
                if (delta.LengthSquared() <= 0.0f) {
                    return false;
                }
                ClosestWall callback;
                world.RayCast(&callback, b2Vec2(start.x * kPhysicsScale, start.y * kPhysicsScale),
                              b2Vec2(end.x * kPhysicsScale, end.y * kPhysicsScale));
                if (!callback.m_hit) {
                    return false;
                }
                // Only the point goes back to world units. The normal is a direction and the
                // fraction a ratio, so neither depends on the scale.
                hit.point = fpVector2(callback.m_point.x / kPhysicsScale, callback.m_point.y / kPhysicsScale);
                hit.normal = fpVector2(callback.m_normal.x, callback.m_normal.y);
                hit.fraction = callback.m_fraction;
                return true;
            });
        benchmark::DoNotOptimize(bounces);
    }
    // The count from the last iteration; as every flight starts alike, it stands for them all.
    state.counters["bounces"] = bounces;
    state.counters["predictions_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BareFlightBox2DChains)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace zov
