// An attack that still has a shot in hand when its crew member's turn is over: the turn
// ends the attack as the action's own end would, so the weapon comes down, the aim line
// goes and the next turn starts with the walk in hand, not a raised gun.

#include "ActionFreeFire.h"

#include "ActionDefinition.h"
#include "ActionTestMission.h"
#include "Actor.h"
#include "ActorActionSimulator.h"
#include "ActorSimulator.h"
#include "DefinitionLoader.h"
#include "EntitySimulator.h"
#include "FrameTime.h"
#include "Projectile.h"
#include "SequenceQueue.h"
#include "TurnSimulator.h"
#include "WeaponDefinition.h"
#include "WorldRecordAccess.h"
#include "WorldState.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>
#include <vector>

namespace zov {
namespace {

using test::ActionTestMission;

void LoadAttackTurnDefinitions()
{
    test::LoadActionTestDefinitions();
    static uint64_t loadedIn = test::kNotLoaded;
    if (!test::StillLoaded(loadedIn)) {
        RegisterActionClass<ActionFreeFire>("FreeFire");
        pugi::xml_document weapons;
        weapons.load_string(R"(<WeaponDefinitions>
            <Weapon><Name>ate_pair</Name><Projectile>bullet_plain</Projectile><Ammo>2</Ammo>
                <RapidFire Shots="1"/><Damage><Amount>3</Amount></Damage></Weapon>
        </WeaponDefinitions>)");
        LoadDefinitionEntries(WeaponDefinition::GetTable(), weapons.document_element(), "ate_weapons.xml");
        pugi::xml_document actions;
        actions.load_string(R"(<ActionDefinitions>
            <Action><Name>ate_fire</Name><Class>FreeFire</Class><HoldCamera>0</HoldCamera>
                <AnimationInput Select="aim" Perform="fire"/></Action>
        </ActionDefinitions>)");
        LoadDefinitionEntries(ActionDefinition::GetTable(), actions.document_element(), "ate_actions.xml");
        loadedIn = test::DefinitionTablesGeneration();
    }
}

class AttackTurnEndTest : public ::testing::Test
{
protected:
    AttackTurnEndTest() { LoadAttackTurnDefinitions(); }

    ActionTestMission& Mission() { return *m_mission; }
    Actor& Crew() { return Mission().Crew(); }
    TurnSimulator& Turns() { return Mission().Sim().GetTurnSimulator(); }

    void Update(float step) { Mission().UpdateActions(Crew(), step); }

    void LandProjectiles() { Mission().LandProjectiles(); }

    // The first of two shots is fired: the attack is spent and stays in hand, aimed at a
    // point the player placed, for the second.
    ActionFreeFire& FireFirstOfTwo()
    {
        Actor& crew = Crew();
        Mission().Sim().GetActorSimulator().SetWeapon(crew, "ate_pair");
        auto& action = Mission().GiveAs<ActionFreeFire>(crew, "ate_fire");
        Mission().Actions().UpdateAvailability(crew);
        EXPECT_TRUE(Mission().Actions().SelectActionByName(crew, "ate_fire")) << action.m_feedbackText;
        crew.m_aim.m_aimPointSet = true;
        ActionContext context = Mission().ContextFor(crew);
        action.OnActionButton(context);
        action.m_inputDone = true;
        Update(0.125f);
        LandProjectiles();
        Update(0.125f);
        return action;
    }

    std::unique_ptr<ActionTestMission> m_mission = std::make_unique<ActionTestMission>();
};

TEST_F(AttackTurnEndTest, TheTurnEndsAnAttackWithAShotLeftAsTheActionsOwnEndWould)
{
    enum class Pass
    {
        SwitchToAnother, // the player picks the next crew member
        EndFactionTurn,  // the faction's turn is ended for everyone
    };
    for (const Pass pass : {Pass::SwitchToAnother, Pass::EndFactionTurn}) {
        SCOPED_TRACE(pass == Pass::SwitchToAnother ? "switch" : "end faction turn");
        m_mission = std::make_unique<ActionTestMission>();
        Actor& crew = Crew();
        Actor& other = *Mission().Mission().crew[1];
        auto& turns = test::Turns(Mission().World());
        turns.m_turnOrder = {"rangers"};
        turns.m_currentFactionIndex = 0;
        turns.m_activeActors = {crew.m_id, other.m_id};
        turns.m_currentActorIndex = 0;

        FireFirstOfTwo();
        ASSERT_TRUE(crew.m_committed);
        ASSERT_EQ(crew.m_actionState, Actor::kActionSelected) << "the second shot waits in hand";
        ASSERT_TRUE(crew.m_aim.m_aiming);
        ASSERT_TRUE(crew.m_aim.m_aimPointSet);
        // The weapon is up again and its aim line shows where the second shot would go
        // (the test character has no aim pose to wait for).
        ASSERT_NE(Mission().Sim().GetActorSimulator().GetAiming().EnsurePreview(crew), nullptr);

        // The shot's own steps have played.
        Mission().World().m_sequenceQueue.m_sequences.clear();
        if (pass == Pass::SwitchToAnother) {
            ASSERT_TRUE(Turns().RequestSelectActor(other.m_id));
            Turns().Update(FrameTime{});
            ASSERT_EQ(Mission().World().GetCurrentActor(), &other);
        } else {
            Turns().EndFactionTurn();
        }
        EXPECT_EQ(crew.m_actionState, Actor::kActionNone);
        EXPECT_EQ(crew.m_currentAction, nullptr);
        EXPECT_FALSE(crew.m_committed);
        EXPECT_EQ(crew.m_actionsLeft, 0) << "a crew member who has fired is done for the turn";
        EXPECT_FALSE(crew.m_aim.m_aiming) << "the weapon stays raised into the next turn";
        EXPECT_FALSE(crew.m_aim.m_aimPointSet) << "the next attack would aim at the old point";
        EXPECT_EQ(crew.m_shotsFired, 0);
        EXPECT_EQ(Mission().Sim().GetActorSimulator().GetAiming().GetPreviewProjectile(crew), nullptr)
            << "the aim line of the shot not taken stays on screen";
    }
}

} // namespace
} // namespace zov
