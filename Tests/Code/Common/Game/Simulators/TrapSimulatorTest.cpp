/*
 * Counts the projectiles that traps on the fixture ship leave in the registry. A test places a
 * trap, sets the fog on its cell and calls CheckTraps once per round. A trap without a focus range
 * fires inside that call, while one with crew in range queues a SequenceTriggerTrap step that
 * Update fires once its camera has arrived. Cases that share one world must take out the trap, its
 * projectiles and its id in the ship's list before the next one starts.
 */
#include "TrapSimulator.h"

#include "ActorTestShip.h"
#include "Constants.h"
#include "DefinitionLoader.h"
#include "EntitySimulator.h"
#include "FrameTime.h"
#include "GameObject.h"
#include "GameObjectDefinition.h"
#include "ProjectileDefinition.h"
#include "SequenceKinds.h"
#include "SequenceQueue.h"
#include "Simulator.h"
#include "TileMap.h"
#include "TileMapLayer.h"
#include "WorldState.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <memory>
#include <string>

namespace zov {
namespace {

// trt_vent fires every third round with no camera; trt_eye every round, shown to crew
// within 200 units.
void LoadTrapTestDefinitions()
{
    test::LoadActorTestShipDefinitions();
    // Static, so the entries are added again only when StillLoaded says the tables they went into
    // have been replaced.
    static uint64_t loadedIn = test::kNotLoaded;
    if (!test::StillLoaded(loadedIn)) {
        static pugi::xml_document projectiles;
        projectiles.load_string(R"(<ProjectileDefinitions>
            <Projectile><Name>trt_dart</Name><MuzzleSpeed>300</MuzzleSpeed><GravityFactor>0</GravityFactor>
                <Damage><Amount>1</Amount><CanCrit>false</CanCrit></Damage></Projectile>
        </ProjectileDefinitions>)");
        // The projectile goes in first, so its name is in the table when the two objects that
        // refer to it are read.
        LoadDefinitionEntries(ProjectileDefinition::GetTable(), projectiles.document_element(), "trt_shots.xml");
        static pugi::xml_document objects;
        objects.load_string(R"(<GameObjectDefinitions>
            <GameObject><Name>trt_vent</Name><CollisionBox>-20;-20;40;20</CollisionBox>
                <Trap Projectile="trt_dart" UpdateRoundDelay="3"/></GameObject>
            <GameObject><Name>trt_eye</Name><CollisionBox>-20;-20;40;20</CollisionBox>
                <Trap Projectile="trt_dart" UpdateRoundDelay="1" FocusRange="200"/></GameObject>
        </GameObjectDefinitions>)");
        LoadDefinitionEntries(GameObjectDefinition::GetTable(), objects.document_element(), "trt_objects.xml");
        loadedIn = test::DefinitionTablesGeneration();
    }
}

class TrapSimulatorTest : public ::testing::Test
{
protected:
    // Members are built before this body runs, so the trap definitions go into the tables as
    // m_mission leaves them.
    TrapSimulatorTest() { LoadTrapTestDefinitions(); }

    WorldState& World() { return m_mission.World(); }
    Simulator& Sim() { return m_mission.simulator; }
    TrapSimulator& Traps() { return Sim().GetTrapSimulator(); }
    TileMap& Ship() { return *m_mission.fixture.ship; }

    // A trap standing on a cell of the fixture ship, listed as the ship's trap.
    GameObject& PlaceTrap(const char* name, const iVector2& cell)
    {
        std::unique_ptr<GameObject> object = CreateGameObject(GameObjectDefinition::GetTable().FindShared(name));
        object->m_physics.SetPosition(object->GetTilePosition(test::ActorTestShip::Tile(cell)));
        object->m_tileMap = Ship().m_id;
        EntitySimulator& entities = Sim().GetEntitySimulator();
        entities.AssignId(*object);
        // AddEntity takes over the pointer; the returned reference ends with the entity, once a
        // removal is flushed.
        auto& trap = static_cast<GameObject&>(entities.AddEntity(std::move(object), false));
        Ship().m_ids.push_back(trap.m_id);
        return trap;
    }

    void SetRevealed(const iVector2& cell, bool revealed)
    {
        TileMapLayer& layer = Ship().GetCurrentLayer();
        // Cells lie row by row: {11, 2} is word 2 * width + 11.
        uint32_t& word = layer.m_cells[static_cast<size_t>(cell.y) * layer.m_width + cell.x];
        // kOutside is cleared in both cases, so the cell ends up either revealed or fogged.
        word &= ~(TileWord::kRevealed | TileWord::kOutside);
        if (revealed) {
            word |= TileWord::kRevealed;
        }
    }

    int Shots()
    {
        int count = 0;
        for (const auto& entry : World().GetRegistry().GetView(EntityType::Projectile)) {
            (void)entry;
            ++count;
        }
        return count;
    }

    test::ActorTestShipMission m_mission;
};

TEST_F(TrapSimulatorTest, TrapCountsOnlyRoundsItIsSeenAndFiresOnItsDelay)
{
    const iVector2 cell{11, 2}; // far from the captain: no camera
    GameObject& vent = PlaceTrap("trt_vent", cell);
    struct Round
    {
        bool revealed;
        int shots;
    };
    // Rounds under the fog are not counted: the third seen round fires, and again three
    // seen rounds later.
    const Round rounds[] = {{true, 0}, {false, 0}, {true, 0}, {true, 1}, {false, 1}, {true, 1}, {true, 1}, {true, 2}};
    int index = 0;
    for (const Round& round : rounds) {
        SCOPED_TRACE(index++);
        SetRevealed(cell, round.revealed);
        // Indices 0, 2 and 3 are the first three seen rounds, so the first shot comes at index 3;
        // index 4 is fogged and 5, 6 and 7 lead to the second.
        Traps().CheckTraps();
        EXPECT_EQ(Shots(), round.shots);
    }
    // Update is not called in this test, so the shots came from CheckTraps itself.
    EXPECT_EQ(PendingSequence<SequenceTriggerTrap>(World().m_sequenceQueue), nullptr);
    for (const auto& [id, entity] : World().GetRegistry().GetView(EntityType::Projectile)) {
        EXPECT_EQ(entity->m_physics.GetPosition(), vent.m_physics.GetPosition()) << "fired from the trap";
    }
}

TEST_F(TrapSimulatorTest, CrewNearQueuesTheCameraStepWhichFiresOnceAndEnds)
{
    const Constants& constants = Constants::GetDefault();
    const float trigger = constants.m_trapCameraTriggerTime;
    const float linger = constants.m_trapCameraLingerTime;
    struct Case
    {
        const char* what;
        bool skipped;
        bool trapRemoved;
        float elapsed;
        int shots;
        bool fired;
        bool finished;
    };
    // An elapsed time equal to the trigger time does not fire yet, 0.01 s more does, and trigger
    // plus linger also finishes the step. Skipping does both at time 0. With the trap gone the
    // step still counts as fired, without a projectile, and so can finish.
    const Case cases[] = {
        {"camera still on its way", false, false, trigger, 0, false, false},
        {"camera arrived", false, false, trigger + 0.01f, 1, true, false},
        {"lingered", false, false, trigger + linger, 1, true, true},
        {"skipped", true, false, 0.0f, 1, true, true},
        {"trap gone", false, true, trigger + 0.01f, 0, true, false},
        {"trap gone, lingered", false, true, trigger + linger, 0, true, true},
    };
    const iVector2 cell{2, 6}; // one tile from the captain
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World().m_sequenceQueue.m_sequences.clear();
        GameObject& eye = PlaceTrap("trt_eye", cell);
        SetRevealed(cell, true);
        Traps().CheckTraps();
        auto* step = CurrentSequence<SequenceTriggerTrap>(World().m_sequenceQueue);
        ASSERT_NE(step, nullptr) << "a crew actor is within the focus range";
        EXPECT_EQ(step->m_trapId, static_cast<int32_t>(eye.m_id));
        EXPECT_EQ(Shots(), 0) << "the shot waits for the camera";
        if (c.trapRemoved) {
            // Flushed before Update, so the step's m_trapId no longer finds an entity.
            Sim().GetEntitySimulator().RemoveEntity(eye, 0);
            Sim().GetEntitySimulator().FlushRemovals();
        }
        step->m_skipped = c.skipped;
        // The camera's clock is written directly, so the case fixes the exact time Update sees.
        step->m_camera.m_elapsed = c.elapsed;
        Traps().Update(FrameTime());
        EXPECT_EQ(Shots(), c.shots);
        EXPECT_EQ(step->m_fired, c.fired);
        EXPECT_EQ(step->m_finished, c.finished);
        // It never fires twice.
        Traps().Update(FrameTime());
        EXPECT_EQ(Shots(), c.shots);

        for (const auto& [id, entity] : World().GetRegistry().GetView(EntityType::Projectile)) {
            Sim().GetEntitySimulator().RemoveEntity(*entity, 0);
        }
        // A trap removed above is already gone, and eye no longer refers to a live object.
        if (!c.trapRemoved) {
            Sim().GetEntitySimulator().RemoveEntity(eye, 0);
        }
        Sim().GetEntitySimulator().FlushRemovals();
        // Drops the id PlaceTrap listed, or the next CheckTraps would meet that of a removed trap.
        Ship().m_ids.clear();
    }
}

} // namespace
} // namespace zov
