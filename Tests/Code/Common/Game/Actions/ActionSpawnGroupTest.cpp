#include "ActionSpawnGroup.h"

#include "ActionDefinition.h"
#include "ActionTestMission.h"
#include "Actor.h"
#include "ActorDefinition.h"
#include "DefinitionText.h"
#include "GameObject.h"
#include "GroupDefinition.h"
#include "TileMap.h"
#include "WorldState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace zov {
namespace {

using test::ActionTestMission;
using test::FrameOfStep;

// sgt_rare may be spawned once in the whole mission, so a pack that holds it is called
// in once; sgt_ghosts names only an actor nobody defines.
void LoadSpawnGroupTestDefinitions()
{
    test::LoadActionTestDefinitions();
    static uint64_t loadedIn = test::kNotLoaded;
    if (!test::StillLoaded(loadedIn)) {
        RegisterActionClasses();
        test::LoadDefinitionText(ActorDefinition::GetTable(), "sgt_actors.xml", R"(<ActorDefinitions>
            <Actor><Name>sgt_grunt</Name><Faction>enemy</Faction><HitPoints>2</HitPoints>
                <CollisionBox>-20;-90;40;90</CollisionBox><ActionsPerTurn>1</ActionsPerTurn></Actor>
            <Actor><Name>sgt_rare</Name><Faction>enemy</Faction><HitPoints>2</HitPoints>
                <CollisionBox>-20;-90;40;90</CollisionBox><ActionsPerTurn>1</ActionsPerTurn>
                <MaxSpawnCount Total="1"/></Actor>
        </ActorDefinitions>)");
        test::LoadDefinitionText(GroupDefinition::GetTable(), "sgt_groups.xml", R"(<GroupDefinitions>
            <Group><Name>sgt_pack</Name><Entries><Entry>sgt_grunt</Entry><Entry>sgt_rare</Entry></Entries></Group>
            <Group><Name>sgt_ghosts</Name><Entries><Entry>sgt_nobody_defines_this</Entry></Entries></Group>
        </GroupDefinitions>)");
        test::LoadDefinitionText(ActionDefinition::GetTable(), "sgt_actions.xml", R"(<ActionDefinitions>
            <Action><Name>sgt_call_pack</Name><Class>SpawnGroup</Class><HoldCamera>0</HoldCamera>
                <Property SpawnGroup="sgt_pack"/></Action>
            <Action><Name>sgt_call_ghosts</Name><Class>SpawnGroup</Class><HoldCamera>0</HoldCamera>
                <Property SpawnGroup="sgt_ghosts"/></Action>
            <Action><Name>sgt_call_unknown</Name><Class>SpawnGroup</Class><HoldCamera>0</HoldCamera>
                <Property SpawnGroup="sgt_no_such_group"/></Action>
            <Action><Name>sgt_call_unnamed</Name><Class>SpawnGroup</Class><HoldCamera>0</HoldCamera></Action>
        </ActionDefinitions>)");
        loadedIn = test::DefinitionTablesGeneration();
    }
}

// The spawner is the mission's first enemy, standing at (6, 2) of the 12 x 6 ship;
// spawn points are entered in a room of that ship as the mission population does.
class ActionSpawnGroupTest : public ::testing::Test
{
protected:
    // Spawn-point cells: 3 tiles right of the spawner, and 5 left of it, 2 rows down.
    static constexpr iVector2 kNearCell{9, 2};
    static constexpr iVector2 kFarCell{1, 4};

    ActionSpawnGroupTest() { LoadSpawnGroupTestDefinitions(); }

    Actor& Spawner() { return m_mission.Enemy(); }

    GameObject& AddSpawnPoint(const iVector2& cell)
    {
        const iVector2 tile = test::TestWorld::ShipTile(cell);
        const fpVector2 stand(static_cast<float>(tile.x) * 120.0f + 60.0f, static_cast<float>(tile.y) * 60.0f + 60.0f);
        GameObject* point = m_mission.Sim().GetEntitySimulator().SpawnGameObject(stand, "spawn_point", false);
        TileMap& ship = *m_mission.Mission().Base().ship;
        if (ship.m_rooms.empty()) {
            ship.m_rooms.emplace_back();
        }
        ship.m_rooms[0].m_lists[1].push_back(point->m_id);
        return *point;
    }

    ActionSpawnGroup& Give(const char* name) { return m_mission.GiveAs<ActionSpawnGroup>(Spawner(), name); }

    bool Usable(ActionSpawnGroup& action)
    {
        Spawner().m_actionsLeft = 1;
        ActorContext context(&m_mission.Sim(), &m_mission.World(), Spawner());
        return action.CanUse(context);
    }

    // Performs one frame; true when the use reported done.
    bool PerformFrame(ActionSpawnGroup& action, float step)
    {
        ActionContext context = m_mission.ContextFor(Spawner());
        context.done = true;
        action.Perform(FrameOfStep(step), context);
        return context.done;
    }

    // The actors spawned and waiting for the flush, by definition name.
    std::vector<std::string> Called()
    {
        std::vector<std::string> names;
        for (Entity* entity : m_mission.World().m_pendingAdditions) {
            if (entity->IsActor()) {
                names.emplace_back(static_cast<Actor*>(entity)->GetActorDefinition().GetName().c_str());
            }
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    ActionTestMission m_mission;
};

TEST_F(ActionSpawnGroupTest, AvailabilityNeedsASpawnPointANamedGroupAndRoomForEveryKnownEntry)
{
    struct Case
    {
        const char* action;
        bool usable;
    };
    const Case cases[] = {
        {"sgt_call_pack", true},
        // An entry the actor table lacks limits nothing.
        {"sgt_call_ghosts", true},
        {"sgt_call_unknown", false},
        {"sgt_call_unnamed", false},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(Usable(Give(c.action))) << c.action << " without a spawn point";
    }
    AddSpawnPoint(kFarCell);
    for (const Case& c : cases) {
        EXPECT_EQ(Usable(Give(c.action)), c.usable) << c.action;
    }
}

TEST_F(ActionSpawnGroupTest, TheGroupArrivesAtTheNearestSpawnPointWhenTheActivationEnds)
{
    AddSpawnPoint(kFarCell);
    AddSpawnPoint(kNearCell);
    ActionSpawnGroup& call = Give("sgt_call_pack");
    ASSERT_TRUE(Usable(call));

    // The first frame starts the one-second activation; 0.4 s frames end it on the fourth.
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_FALSE(PerformFrame(call, 0.4f)) << "frame " << frame;
        EXPECT_TRUE(Called().empty()) << "frame " << frame;
    }
    EXPECT_TRUE(PerformFrame(call, 0.4f));
    EXPECT_EQ(call.m_animTimer, 0.0f);
    EXPECT_EQ(Called(), (std::vector<std::string>{"sgt_grunt", "sgt_rare"}));
    const iVector2 nearTile = test::TestWorld::ShipTile(kNearCell);
    for (Entity* entity : m_mission.World().m_pendingAdditions) {
        if (entity->IsActor()) {
            EXPECT_EQ(entity->GetTile(), nearTile);
        }
    }

    // The rare actor is used up: the pack cannot be called again.
    m_mission.Sim().GetEntitySimulator().FlushAdds();
    EXPECT_FALSE(Usable(call));
}

TEST_F(ActionSpawnGroupTest, ASpawnPointGoneDuringTheActivationEndsTheUseWithoutSpawning)
{
    AddSpawnPoint(kNearCell);
    ActionSpawnGroup& call = Give("sgt_call_pack");
    ASSERT_TRUE(Usable(call));
    EXPECT_FALSE(PerformFrame(call, 0.5f));
    m_mission.Mission().Base().ship->m_rooms[0].m_lists[1].clear();
    EXPECT_FALSE(PerformFrame(call, 0.5f));
    EXPECT_TRUE(PerformFrame(call, 0.5f));
    EXPECT_TRUE(Called().empty());
    EXPECT_EQ(call.m_animTimer, 0.0f);

    // The next use starts with a fresh activation.
    EXPECT_FALSE(PerformFrame(call, 0.5f));
    EXPECT_EQ(call.m_animTimer, 1.0f);
}

} // namespace
} // namespace zov
