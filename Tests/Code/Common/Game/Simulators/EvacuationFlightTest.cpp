#include "EvacuationSimulator.h"

#include "Actor.h"
#include "BasicPopup.h"
#include "EntityRegistry.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "PopupQueue.h"
#include "Random.h"
#include "RecordingUserInterface.h"
#include "SequenceKinds.h"
#include "SequenceQueue.h"
#include "Simulator.h"
#include "TestMission.h"
#include "TileMap.h"
#include "TileMapZone.h"
#include "WorldRecordAccess.h"
#include "WorldState.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace zov {
namespace {

// The boarded ship's flight as a player watches it: whatever stands on the ship is drawn
// where the ship is drawn. An entity is drawn at its physics position plus the
// offset of the ship under it, a ship at its reference position.
class EvacuationFlight : public ::testing::Test
{
protected:
    EvacuationFlight()
    {
        CreateGlobalRandom(13);
        RegisterSequenceKinds();
        GetPopupQueue().clear();
        m_simulator.Init();
        m_mission.Populate(m_simulator.GetEntitySimulator());
        m_mission.Context().SetState(GameState::Tactics);
        test::Turns(World()).m_turnOrder = {test::TestMission::kPlayerFaction, test::TestMission::kEnemyFaction};
        test::Turns(World()).m_currentFactionIndex = 0;
        // The player's ship is away: the crew leaves on the evacuation ship.
        test::Roster(World()).m_playerShipId = 0;
        test::Encounter(World()).m_encounterShipId = Ship().m_id;
        TileMapZone zone;
        zone.m_active = true;
        zone.m_type = TileMapZone::ZoneType::Type0;
        for (Actor* actor : m_mission.crew) {
            actor->m_currentNode = Ship().GetNodeAt(actor->GetTile());
            actor->m_tileMap = Ship().m_id;
            zone.m_tiles.push_back(actor->GetTile());
        }
        Ship().m_zones.push_back(zone);
        World().m_sequenceQueue.m_sequences.clear();
    }
    ~EvacuationFlight() override { GetPopupQueue().clear(); }

    WorldState& World() { return m_mission.World(); }
    TileMap& Ship() { return *m_mission.Base().ship; }
    SequenceEvac* Evac() { return PendingSequence<SequenceEvac>(World().m_sequenceQueue); }

    void Tick()
    {
        FrameTime frame;
        frame.m_step = 0.05f;
        m_simulator.GetEvacuationSimulator().Update(frame);
    }

    // The player ends the turn inside the zone and says yes.
    void Confirm()
    {
        World().m_missionFlags[MissionFlag_TurnEvac] = true;
        Tick();
        Tick();
        ASSERT_FALSE(GetPopupQueue().empty());
        std::shared_ptr<BasicPopup> popup = GetPopupQueue().back();
        popup->chosenIndex = 1;
        popup->Close();
        RemovePopup(popup);
        ASSERT_NE(Evac(), nullptr);
    }

    // Ticks until the step reaches the stage with at least that much of its flight flown.
    void RunUntil(int32_t stage, float elapsed)
    {
        for (int i = 0; i < 2000 && Evac() != nullptr; ++i) {
            if (Evac()->m_phase == stage && Evac()->m_elapsed >= elapsed) {
                return;
            }
            Tick();
        }
        FAIL() << "the evacuation never reached stage " << stage;
    }

    fpVector2 DrawPosition(const Entity& entity) { return entity.m_physics.GetPosition() + World().GetTileMapOffsetAt(entity); }

    // The draw positions of everything but ships standing on the tile map.
    std::map<uint32_t, fpVector2> DrawnAboard(const TileMap& ship)
    {
        std::map<uint32_t, fpVector2> found;
        for (const auto& [id, entity] : World().GetRegistry().GetView(EntityType::GameObject)) {
            if (World().GetTileMapAtTile(entity->GetTile()) == &ship) {
                found[id] = DrawPosition(*entity);
            }
        }
        return found;
    }

    test::TestMission m_mission;
    test::RecordingUserInterface m_ui;
    Simulator m_simulator{m_mission.World(), m_ui};
};

TEST_F(EvacuationFlight, TheBoardedShipTakesItsRaidersCratesAndDoorsAlongAsItFliesOff)
{
    const fpVector2 berth = Ship().m_physics.GetPosition();
    const std::map<uint32_t, fpVector2> before = DrawnAboard(Ship());
    // The crew, the gunners, the raider and the door at least.
    ASSERT_GE(before.size(), 6u);

    Confirm();
    RunUntil(4, 2.0f);
    const fpVector2 flown = Ship().m_referencePosition - berth;
    EXPECT_GT(flown.x, 500.0f) << "the ship is drawn on its way out";
    EXPECT_EQ(Ship().m_physics.GetPosition(), berth) << "its walk graph stays at the berth";
    for (const auto& [id, position] : before) {
        const Entity* entity = World().FindEntity(id);
        ASSERT_NE(entity, nullptr) << id;
        const fpVector2 moved = DrawPosition(*entity) - position;
        EXPECT_NEAR(moved.x, flown.x, 1e-2f) << "entity " << id;
        EXPECT_NEAR(moved.y, flown.y, 1e-2f) << "entity " << id;
    }
}

} // namespace
} // namespace zov
