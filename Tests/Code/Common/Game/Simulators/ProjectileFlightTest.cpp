#include "ActorTestShip.h"
#include "EntitySimulator.h"
#include "FrameTime.h"
#include "LogCapture.h"
#include "LooseTable.h"
#include "Projectile.h"
#include "ProjectileSimulator.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

namespace zov {
namespace {

using test::ActorTestShip;
using test::ActorTestShipMission;
using test::LooseTable;

// Flight test projectiles. None feels gravity unless it says so; drag alone makes the
// integrator run.
constexpr const char* kFlightTestProjectiles = R"(<Root>
  <Projectile><Name>pf_straight</Name><MuzzleSpeed>600</MuzzleSpeed><GravityFactor>0</GravityFactor>
    <MaxBounces>0</MaxBounces></Projectile>
  <Projectile><Name>pf_bouncer</Name><MuzzleSpeed>900</MuzzleSpeed><GravityFactor>0</GravityFactor>
    <MaxBounces>2</MaxBounces><Distance>100000</Distance></Projectile>
  <Projectile><Name>pf_bouncer_short</Name><MuzzleSpeed>900</MuzzleSpeed><GravityFactor>0</GravityFactor>
    <MaxBounces>2</MaxBounces></Projectile>
  <Projectile><Name>pf_piercer</Name><MuzzleSpeed>900</MuzzleSpeed><GravityFactor>0</GravityFactor>
    <ObjectDamageMask>actor</ObjectDamageMask><ObjectStopMask>none</ObjectStopMask><ObjectBounceMask>none</ObjectBounceMask>
    <MaxBounces>1</MaxBounces><Distance>100000</Distance></Projectile>
  <Projectile><Name>pf_dragged</Name><MuzzleSpeed>300</MuzzleSpeed><GravityFactor>0</GravityFactor>
    <AirResistance>4</AirResistance><CutOffSpeed>50</CutOffSpeed><MaxBounces>3</MaxBounces>
    <Distance>100000</Distance></Projectile>
  <Projectile><Name>pf_mine</Name><Static>true</Static><GravityFactor>0</GravityFactor></Projectile>
</Root>)";

std::string FlightEventKind(ProjectileEventKind kind)
{
    switch (kind) {
    case ProjectileEventKind::Start:
        return "Start";
    case ProjectileEventKind::Ricochet:
        return "Ricochet";
    case ProjectileEventKind::Hit:
        return "Hit";
    case ProjectileEventKind::PassThrough:
        return "PassThrough";
    case ProjectileEventKind::End:
        return "End";
    }
    return "?";
}

// "Kind entity" per event, entity 0 for walls and no contact.
std::string FlightEvents(const Projectile& projectile)
{
    std::ostringstream out;
    for (const ProjectileEvent& event : projectile.m_events) {
        out << FlightEventKind(event.m_kind) << ' ' << event.m_entityId << ';';
    }
    return out.str();
}

class ProjectileFlightTest : public ::testing::Test
{
protected:
    ProjectileFlightTest() { m_definitions.Load(kFlightTestProjectiles); }

    ProjectileSimulator& Flight() { return m_mission.simulator.GetProjectileSimulator(); }

    // Near the centre of a cell of the fixture ship; off the grid lines a whole number
    // of steps away, where a step would end exactly on a wall face and the next one
    // would start in the wall.
    fpVector2 CellCentre(const iVector2& cell) const
    {
        return m_mission.fixture.ship->GetCellPosition(cell) + fpVector2(kTileWidth * 0.5f + 7.0f, kTileHeight * 0.5f);
    }

    // A projectile of that test definition at position, launched along direction; not in
    // the world.
    std::unique_ptr<Projectile> Make(const char* name, const fpVector2& position, const fpVector2& direction)
    {
        auto projectile = std::make_unique<Projectile>(m_definitions.Table().FindShared(name));
        projectile->m_physics.SetPosition(position);
        projectile->Launch(direction);
        return projectile;
    }

    std::unique_ptr<Projectile> Predict(const char* name, const fpVector2& position, const fpVector2& direction)
    {
        std::unique_ptr<Projectile> projectile = Make(name, position, direction);
        projectile->m_predicting = 1;
        projectile->m_traceLimit = 10000.0f;
        Flight().PredictPath(*projectile, position);
        return projectile;
    }

    // Adds a projectile to the world and updates the flight in steps of dt until it is
    // scheduled for removal (at most steps updates).
    Projectile& Fly(std::unique_ptr<Projectile> projectile, float dt, int steps)
    {
        EntitySimulator& entities = m_mission.simulator.GetEntitySimulator();
        entities.AssignId(*projectile);
        auto& live = static_cast<Projectile&>(entities.AddEntity(std::move(projectile), false));
        FrameTime time;
        time.m_step = dt;
        for (int i = 0; i < steps && live.GetRemovalState() == 0; ++i) {
            Flight().Update(time);
        }
        return live;
    }

    LooseTable<ProjectileDefinition> m_definitions{"Projectile", "Name"};
    ActorTestShipMission m_mission;
};

TEST_F(ProjectileFlightTest, WithoutGravityOrDragItFliesStraightAtItsSpeed)
{
    const fpVector2 start = CellCentre({4, 2});
    Projectile& live = Fly(Make("pf_straight", start, fpVector2(0.6f, -0.8f)), 0.05f, 1);
    const fpVector2 end = live.m_physics.GetPosition();
    EXPECT_NEAR(end.x, start.x + 18.0f, 1e-3f);
    EXPECT_NEAR(end.y, start.y - 24.0f, 1e-3f);
    EXPECT_EQ(live.m_velocity, fpVector2(360.0f, -480.0f));
    EXPECT_NEAR(live.m_travelled, 30.0f, 1e-3f);
    EXPECT_EQ(FlightEvents(live), "Start 0;");
}

TEST_F(ProjectileFlightTest, ContactsDecideBetweenRicochetAndEnd)
{
    struct Case
    {
        const char* name;
        iVector2 cell;
        fpVector2 direction;
        std::string events;
    };
    const Case cases[] = {
        // Inside a wall: the first trace meets it at once.
        {"pf_straight", {0, 4}, {1.0f, 0.0f}, "Start 0;End 0;"},
        // Two bounces between the walls, then the third contact ends it.
        {"pf_bouncer", {6, 4}, {1.0f, 0.0f}, "Start 0;Ricochet 0;Ricochet 0;End 0;"},
        // Without a Distance the first bounce is already too far.
        {"pf_bouncer_short", {6, 4}, {1.0f, 0.0f}, "Start 0;End 0;"},
    };
    for (const Case& c : cases) {
        const std::unique_ptr<Projectile> shot = Predict(c.name, CellCentre(c.cell), c.direction);
        EXPECT_EQ(FlightEvents(*shot), c.events) << c.name;
        ASSERT_FALSE(shot->m_events.empty());
        // Every event has its path point.
        for (const ProjectileEvent& event : shot->m_events) {
            ASSERT_LT(static_cast<size_t>(event.m_pointIndex), shot->m_pathPoints.size()) << c.name;
        }
    }
}

TEST_F(ProjectileFlightTest, RicochetReflectsOffTheWallAndLeavesItOutside)
{
    const std::unique_ptr<Projectile> shot = Predict("pf_bouncer", CellCentre({6, 4}), {1.0f, 0.0f});
    ASSERT_GE(shot->m_events.size(), 2u);
    const ProjectileEvent& bounce = shot->m_events[1];
    EXPECT_EQ(bounce.m_normal, fpVector2(-1.0f, 0.0f));
    EXPECT_EQ(bounce.m_velocity, fpVector2(900.0f, 0.0f)) << "the velocity before the reflection";
    EXPECT_NE(bounce.m_tileMapId, 0u);
    const fpVector2 at = shot->m_pathPoints[static_cast<size_t>(bounce.m_pointIndex)].m_position;
    const float wallFace = m_mission.fixture.ship->GetCellPosition({11, 4}).x;
    EXPECT_NEAR(at.x, wallFace - 1.5f, 1e-2f);
    EXPECT_EQ(shot->m_bounces, 2);
}

TEST_F(ProjectileFlightTest, APiercingShotHitsEachTargetOnce)
{
    // Through the enemy's upper half, off the wall behind it, back through the enemy
    // (not hit again) and through the captain to the far wall.
    Actor& enemy = *m_mission.fixture.enemy;
    Actor& captain = *m_mission.fixture.captain;
    const std::unique_ptr<Projectile> shot =
        Predict("pf_piercer", CellCentre({6, 5}) + fpVector2(0.0f, 15.0f), {1.0f, 0.0f});
    const std::string hitEnemy = "Hit " + std::to_string(enemy.m_id) + ";";
    const std::string hitCaptain = "Hit " + std::to_string(captain.m_id) + ";";
    EXPECT_EQ(FlightEvents(*shot), "Start 0;" + hitEnemy + "Ricochet 0;" + hitCaptain + "End 0;");
    EXPECT_EQ(shot->m_hitIds, (std::vector<uint32_t>{enemy.m_id, captain.m_id}));
}

TEST_F(ProjectileFlightTest, SlowingBelowTheCutOffEndsWithoutContact)
{
    const std::unique_ptr<Projectile> shot = Predict("pf_dragged", CellCentre({3, 5}), {1.0f, 0.0f});
    ASSERT_FALSE(shot->m_events.empty());
    const ProjectileEvent& end = shot->m_events.back();
    EXPECT_EQ(end.m_kind, ProjectileEventKind::End);
    EXPECT_EQ(end.m_normal, fpVector2());
    EXPECT_LT(end.m_velocity.Length(), 50.0f);
    EXPECT_EQ(end.m_entityId, 0u);
}

TEST_F(ProjectileFlightTest, TheLiveFlightRetracesThePrediction)
{
    for (const char* name : {"pf_bouncer", "pf_dragged"}) {
        const fpVector2 start = CellCentre({6, 5});
        const fpVector2 direction(0.8f, -0.6f);
        const std::unique_ptr<Projectile> predicted = Predict(name, start, direction);
        Projectile& live = Fly(Make(name, start, direction), ProjectileSimulator::kPredictionStep, 1000);
        EXPECT_NE(live.GetRemovalState(), 0) << name;
        EXPECT_EQ(FlightEvents(live), FlightEvents(*predicted)) << name;
        ASSERT_EQ(live.m_events.size(), predicted->m_events.size()) << name;
        for (size_t i = 0; i < live.m_events.size(); ++i) {
            const fpVector2 a = live.m_pathPoints[static_cast<size_t>(live.m_events[i].m_pointIndex)].m_position;
            const fpVector2 b =
                predicted->m_pathPoints[static_cast<size_t>(predicted->m_events[i].m_pointIndex)].m_position;
            EXPECT_NEAR(a.x, b.x, 1e-3f) << name << " event " << i;
            EXPECT_NEAR(a.y, b.y, 1e-3f) << name << " event " << i;
        }
    }
}

TEST_F(ProjectileFlightTest, AShotStartingBehindAWallStartsBeforeIt)
{
    // The shooter stands in the left room; its muzzle pokes into the wall column 5 above
    // the deck, so the flight starts on the shooter's side of it.
    Actor& captain = *m_mission.fixture.captain;
    const fpVector2 base(CellCentre({4, 1}).x, CellCentre({4, 1}).y);
    const fpVector2 muzzle = CellCentre({5, 1});
    std::unique_ptr<Projectile> shot = Make("pf_straight", muzzle, {1.0f, 0.0f});
    shot->m_shooterId = captain.m_id;
    shot->m_predicting = 1;
    shot->m_traceLimit = 10000.0f;
    Flight().PredictPath(*shot, base + fpVector2(0.0f, captain.m_aimRig.height));
    ASSERT_FALSE(shot->m_pathPoints.empty());
    const float wallFace = m_mission.fixture.ship->GetCellPosition({5, 1}).x;
    EXPECT_NEAR(shot->m_pathPoints.front().m_position.x, wallFace - 0.025f, 1e-3f);
    EXPECT_EQ(FlightEvents(*shot), "Start 0;End 0;");
}

// A projectile that can never end by its data (static, no Life, no MaxTraceTime) ends
// after the step bound, predicted or live, and says which one it was.
TEST_F(ProjectileFlightTest, AFlightThatNeverEndsIsBoundedAndLogged)
{
    test::LogCapture log;
    const std::unique_ptr<Projectile> predicted = Predict("pf_mine", CellCentre({4, 5}), {1.0f, 0.0f});
    EXPECT_EQ(FlightEvents(*predicted), "Start 0;End 0;");
    EXPECT_LE(predicted->m_pathPoints.size(), static_cast<size_t>(ProjectileSimulator::kMaxFlightSteps) + 10);

    Projectile& live =
        Fly(Make("pf_mine", CellCentre({4, 5}), {1.0f, 0.0f}), 0.1f, ProjectileSimulator::kMaxFlightSteps + 10);
    EXPECT_NE(live.GetRemovalState(), 0);
    EXPECT_EQ(FlightEvents(live), "Start 0;End 0;");
    ASSERT_EQ(log.m_lines.size(), 2u);
    for (const std::string& line : log.m_lines) {
        EXPECT_NE(line.find("'pf_mine'"), std::string::npos) << line;
    }
}

// The launcher's shell as shipped: two ricochets, then it ends and bursts.
TEST_F(ProjectileFlightTest, TheShippedBouncingShellRicochetsTwiceThenEnds)
{
    std::ifstream file(test::SourceDir() / "Resources" / "Bundle" / "Definitions" / "projectiles.xml");
    const std::string xml((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    LooseTable<ProjectileDefinition> shipped("Projectile", "Name", "ProjectileDefinitions");
    shipped.Load(xml.c_str());
    const std::shared_ptr<const ProjectileDefinition> shell = shipped.Table().FindShared("shell_bouncing");
    ASSERT_NE(shell, nullptr);
    EXPECT_GT(shell->m_damage.m_damageRadius, 0.0f);
    EXPECT_GT(shell->m_createOnEndRange, 0);
    EXPECT_FALSE(shell->m_createOnEndType.empty());
    EXPECT_FALSE(shell->m_effectOnEnd.empty());

    Projectile shot(shell);
    shot.m_physics.SetPosition(CellCentre({6, 4}));
    shot.Launch({1.0f, 0.0f});
    shot.m_predicting = 1;
    shot.m_traceLimit = 10000.0f;
    Flight().PredictPath(shot, CellCentre({6, 4}));
    EXPECT_EQ(FlightEvents(shot), "Start 0;Ricochet 0;Ricochet 0;End 0;");
}

TEST(ProjectileIntegrator, UnderPlainGravityRK4IsExact)
{
    LooseTable<ProjectileDefinition> definitions("Projectile", "Name");
    definitions.Load("<Root><Projectile><Name>pf_lob</Name><MaxSpeed>100000</MaxSpeed></Projectile></Root>");
    Projectile lob(definitions.Table().FindShared("pf_lob"));
    const ProjectileIntegrator integrator(lob, fpVector2(0.0f, 1000.0f));
    IntegratorRK4<fpVector2>::State state{fpVector2(0.0f, 0.0f), fpVector2(300.0f, -400.0f)};
    for (int i = 0; i < 10; ++i) {
        integrator.Step(state, 0.05f);
    }
    EXPECT_NEAR(state.position.x, 150.0f, 1e-2f);
    EXPECT_NEAR(state.position.y, -200.0f + 0.5f * 1000.0f * 0.25f, 1e-2f);
    EXPECT_NEAR(state.velocity.y, 100.0f, 1e-2f);

    // The speed cap holds the velocity at MaxSpeed.
    definitions.Load("<Root><Projectile><Name>pf_capped</Name><MaxSpeed>500</MaxSpeed></Projectile></Root>");
    Projectile capped(definitions.Table().FindShared("pf_capped"));
    const ProjectileIntegrator cappedIntegrator(capped, fpVector2(0.0f, 1000.0f));
    IntegratorRK4<fpVector2>::State falling{fpVector2(), fpVector2(0.0f, 500.0f)};
    cappedIntegrator.Step(falling, 0.05f);
    EXPECT_NEAR(falling.velocity.y, 500.0f, 1e-2f);
}

} // namespace
} // namespace zov
