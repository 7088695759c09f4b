/*
 * Takes the melee action through its stages: OnSelect collects the targets, a target is selected
 * and confirmed, UpdateSelected reports done once the attack may start, and repeated Perform calls
 * play the attack out until they report done. The fixture places actors around a fixed cell and
 * lists them as contacts before the action is selected. Tests either use its Strike helper for the
 * whole sequence or call the stages themselves to step in between them. Results are read from hit
 * points, facing, the attack timer and the state of the global random generator.
 */
#include "ActionMelee.h"

#include "ActionDefinition.h"
#include "ActionTestMission.h"
#include "Actor.h"
#include "ActorDefinition.h"
#include "AnimationDefinition.h"
#include "BehaviorMachine.h"
#include "DefinitionLoader.h"
#include "FrameTime.h"
#include "LocalizationHandler.h"
#include "Random.h"
#include "TacticsCursor.h"
#include "UserInput.h"
#include "WorldState.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

using test::ActionTestMission;
using test::FrameOfStep;

// Melee actions of each kind and actors to strike and be struck: a brawler whose blow is
// 3 at a difficulty factor of 1.5, a jabber of 1, a puncher whose punch animation plays
// until told "done", a target that always dodges and hits back, and a plain target.
void LoadMeleeTestDefinitions()
{
    test::LoadActionTestDefinitions();
    static uint64_t loadedIn = test::kNotLoaded;
    if (!test::StillLoaded(loadedIn)) {
        RegisterActionClasses();
        // Static, unlike the other two documents, so the parsed animation nodes stay alive after
        // this function returns.
        static pugi::xml_document animations;
        // The only way out of MeleePunch is the input "done", so the punch cannot end by itself.
        // The timer test depends on this.
        animations.load_string(R"(<Animations><Animation><Name>mlt_punch</Name><InitialState>Idle</InitialState>
            <State Name="Idle"><Transition Input="punch" Destination="MeleePunch"/></State>
            <State Name="MeleePunch"><Transition Input="done" Destination="Idle"/></State>
            </Animation></Animations>)");
        LoadDefinitionEntries(AnimationDefinition::GetTable(), animations.document_element(), "mlt_animations.xml");
        // Built once the animation table is filled and before the actors are loaded, one of which
        // names mlt_punch in its visuals.
        BuildAnimationMachines();
        pugi::xml_document actions;
        // ExtraAttacks counts the blows beyond the first, so with a value of 1 mlt_melee_twice
        // strikes a target two times.
        actions.load_string(R"(<ActionDefinitions>
            <Action><Name>mlt_melee</Name><Class>Melee</Class><HoldCamera>0</HoldCamera></Action>
            <Action><Name>mlt_melee_twice</Name><Class>Melee</Class><HoldCamera>0</HoldCamera>
                <Property ExtraAttacks="1"/></Action>
            <Action><Name>mlt_melee_adjacent</Name><Class>Melee</Class><HoldCamera>0</HoldCamera>
                <Property RequireMeleeTargets="true"/></Action>
        </ActionDefinitions>)");
        LoadDefinitionEntries(ActionDefinition::GetTable(), actions.document_element(), "mlt_actions.xml");
        pugi::xml_document actors;
        // Attackers start at 10 hit points and targets at 8, and the tests subtract from these.
        // One jab leaves a target at 7, and the dodger's return damage of 2 leaves an attacker at
        // 8.
        actors.load_string(R"(<ActorDefinitions>
            <Actor><Name>mlt_brawler</Name><Faction>rangers</Faction><HitPoints>10</HitPoints>
                <CollisionBox>-20;-90;40;90</CollisionBox><ActionsPerTurn>2</ActionsPerTurn>
                <MeleeDamage><Amount>3</Amount><DamageMultiplier>1.5</DamageMultiplier></MeleeDamage></Actor>
            <Actor><Name>mlt_jabber</Name><Faction>rangers</Faction><HitPoints>10</HitPoints>
                <CollisionBox>-20;-90;40;90</CollisionBox><ActionsPerTurn>2</ActionsPerTurn>
                <MeleeDamage><Amount>1</Amount></MeleeDamage></Actor>
            <Actor><Name>mlt_puncher</Name><Faction>rangers</Faction><HitPoints>10</HitPoints>
                <CollisionBox>-20;-90;40;90</CollisionBox><ActionsPerTurn>2</ActionsPerTurn>
                <MeleeDamage><Amount>1</Amount></MeleeDamage>
                <Visuals><Animation>mlt_punch</Animation></Visuals></Actor>
            <Actor><Name>mlt_dodger</Name><Faction>enemy</Faction><HitPoints>8</HitPoints>
                <CollisionBox>-20;-90;40;90</CollisionBox>
                <DodgeMelee>1.0</DodgeMelee><MeleeReturnDamage>2</MeleeReturnDamage></Actor>
            <Actor><Name>mlt_target</Name><Faction>enemy</Faction><HitPoints>8</HitPoints>
                <CollisionBox>-20;-90;40;90</CollisionBox></Actor>
        </ActorDefinitions>)");
        LoadDefinitionEntries(ActorDefinition::GetTable(), actors.document_element(), "mlt_actors.xml");
        loadedIn = test::DefinitionTablesGeneration();
    }
}

// An attacker on the left room's floor with targets placed on the tiles beside it; the
// actor simulation's contact list is filled by hand, as it would list them.
class ActionMeleeTest : public ::testing::Test
{
protected:
    // The tiles one column to the left and right must be free floor as well, because targets are
    // spawned there.
    static constexpr iVector2 kAttackerCell{3, 4};

    ActionMeleeTest()
    {
        // The definitions are loaded before the mission is created, which is why the mission is
        // made in this body and not by a member initializer.
        LoadMeleeTestDefinitions();
        m_mission = std::make_unique<ActionTestMission>();
    }

    ActionTestMission& Mission() { return *m_mission; }

    Actor& Spawn(const char* definition, const iVector2& cell)
    {
        Actor& actor = Mission().Mission().SpawnActor(Mission().Sim().GetEntitySimulator(), definition, cell,
                                                      false);
        // Activation and actions are set by hand, since no turn start is run here to grant them.
        actor.m_activated = true;
        actor.m_actionsLeft = 2;
        return actor;
    }

    // Places target on the tile dx columns beside the attacker and lists it as a contact.
    Actor& AddTarget(Actor& attacker, const char* definition, int32_t dx)
    {
        Actor& target = Spawn(definition, {kAttackerCell.x + dx, kAttackerCell.y});
        // Contacts are kept by id, in the order of the calls. The test on facing uses that order
        // to list the target behind first.
        attacker.m_meleeContacts.push_back(target.m_id);
        return target;
    }

    ActionMelee& Give(Actor& actor, const char* action = "mlt_melee") { return Mission().GiveAs<ActionMelee>(actor, action); }

    // Selects, confirms the target and performs until the action reports done.
    void Strike(ActionMelee& melee, Actor& attacker, uint32_t targetId)
    {
        // The target must have been added as a contact before this point, because OnSelect works
        // out the targets and the selection that follows refers to one of them by id.
        ActionContext context = Mission().ContextFor(attacker);
        melee.OnSelect(context);
        melee.SetSelection(targetId, true);
        melee.UpdateSelected(FrameOfStep(0.1f), context);
        // A failed ASSERT returns from this helper only, so the calling test still goes on to its
        // own checks.
        ASSERT_TRUE(context.done) << "a confirmed selection starts the attack";
        PerformToEnd(melee, attacker);
    }

    void PerformToEnd(ActionMelee& melee, Actor& attacker)
    {
        // Allows 200 frames of 0.1 s, about 20 s of game time, so an attack that never finishes
        // fails the test instead of hanging it. Each frame gets a fresh context, so done can only
        // come from that frame's Perform.
        for (int frame = 0; frame < 200; ++frame) {
            ActionContext context = Mission().ContextFor(attacker);
            melee.Perform(FrameOfStep(0.1f), context);
            if (context.done) {
                return;
            }
        }
        FAIL() << "the melee never finished";
    }

    std::unique_ptr<ActionTestMission> m_mission;
};

TEST_F(ActionMeleeTest, AFirstClickSelectsASecondConfirmsAnotherTargetOnlyMovesTheSelection)
{
    Actor& attacker = Spawn("mlt_jabber", kAttackerCell);
    Actor& right = AddTarget(attacker, "mlt_target", 1);
    Actor& left = AddTarget(attacker, "mlt_target", -1);
    ActionMelee& melee = Give(attacker);
    ActionContext context = Mission().ContextFor(attacker);
    melee.OnSelect(context);
    ASSERT_EQ(melee.m_targetTiles.size(), 2u);
    TacticsCursor& cursor = Mission().World().m_tacticsCamera.m_cursor;

    // The button acts on the tile under the cursor, so moving the cursor by hand stands for
    // pointing at a target.
    cursor.m_targetTile = right.GetTile();
    melee.OnActionButton(context);
    EXPECT_EQ(melee.GetSelectedId(), right.m_id);
    // An id of 0 means that no target is confirmed.
    EXPECT_EQ(melee.GetConfirmedId(), 0u);

    cursor.m_targetTile = left.GetTile();
    melee.OnActionButton(context);
    EXPECT_EQ(melee.GetSelectedId(), left.m_id);
    EXPECT_EQ(melee.GetConfirmedId(), 0u) << "a click on another target only moves the selection";

    // The second press on the same target, as the "activate" input, confirms it.
    UserInput input;
    input.Press("activate", true);
    EXPECT_TRUE(melee.HandleInput(input, context));
    EXPECT_EQ(melee.GetConfirmedId(), left.m_id);

    // A click on an empty tile with nothing selected confirms nothing.
    melee.BuildTargets(melee.m_targetIds, context);
    cursor.m_targetTile = {-50, -50};
    melee.OnActionButton(context);
    EXPECT_EQ(melee.GetConfirmedId(), 0u);
}

TEST_F(ActionMeleeTest, WithNothingSelectedTheTargetInFrontWinsOverAnEqualOneBehind)
{
    struct Case
    {
        float facing;
        int32_t expectedSide;
    };
    // Both facings are tried, so a rule that prefers a fixed side would fail one of them. Both
    // targets are one tile away, which leaves the facing to decide.
    for (const Case& c : {Case{1.0f, 1}, Case{-1.0f, -1}}) {
        SCOPED_TRACE(c.facing);
        m_mission = std::make_unique<ActionTestMission>();
        Actor& attacker = Spawn("mlt_jabber", kAttackerCell);
        // Listed behind-first, so the list order cannot decide.
        Actor& behind = AddTarget(attacker, "mlt_target", -c.expectedSide);
        Actor& front = AddTarget(attacker, "mlt_target", c.expectedSide);
        attacker.m_facing = fpVector2(c.facing, 0.0f);
        ActionMelee& melee = Give(attacker);
        ActionContext context = Mission().ContextFor(attacker);
        melee.OnSelect(context);
        // Nothing has been selected yet, so this update has to make the pick itself. It also moves
        // the cursor onto the chosen target's tile.
        melee.UpdateSelected(FrameOfStep(0.1f), context);
        EXPECT_EQ(melee.GetSelectedId(), front.m_id) << "not " << behind.m_id;
        EXPECT_EQ(Mission().World().m_tacticsCamera.m_cursor.m_targetTile, front.GetTile());
        EXPECT_FALSE(context.done) << "an automatic pick is not a confirmation";
    }
}

TEST_F(ActionMeleeTest, ConfirmingATargetBehindTurnsTheAttackerRound)
{
    Actor& attacker = Spawn("mlt_jabber", kAttackerCell);
    Actor& behind = AddTarget(attacker, "mlt_target", -1);
    // Set explicitly to the right while the target stands on the left, so a negative x afterwards
    // can only come from a turn.
    attacker.m_facing = fpVector2(1.0f, 0.0f);
    ActionMelee& melee = Give(attacker);
    Strike(melee, attacker, behind.m_id);
    EXPECT_LT(attacker.m_facing.x, 0.0f);
    EXPECT_EQ(behind.m_hitPoints, 7);
}

TEST_F(ActionMeleeTest, ADodgeOfOneAlwaysDodgesNoneDrawsNothingAndReturnDamageComesEitherWay)
{
    Actor& attacker = Spawn("mlt_jabber", kAttackerCell);
    Actor& dodger = AddTarget(attacker, "mlt_dodger", 1);
    Actor& plain = AddTarget(attacker, "mlt_target", -1);
    ActionMelee& melee = Give(attacker);

    // The blow is dodged, so the dodger keeps its 8, yet the attacker drops from 10 to 8: return
    // damage does not depend on the blow landing.
    Strike(melee, attacker, dodger.m_id);
    EXPECT_EQ(dodger.m_hitPoints, 8) << "dodged";
    EXPECT_EQ(attacker.m_hitPoints, 8) << "the dodger hits back although it dodged";

    uint32_t z = 0;
    uint32_t w = 0;
    // Captured after the first strike, so any draw made for the dodger lies outside the
    // comparison. Only the strike on the plain target falls between the two readings.
    GetGlobalRandom()->GetState(z, w);
    // Uses the same action object a second time. Strike begins with OnSelect, which has to replace
    // the selection left over from the first attack.
    Strike(melee, attacker, plain.m_id);
    EXPECT_EQ(plain.m_hitPoints, 7);
    EXPECT_EQ(attacker.m_hitPoints, 8) << "no return damage from a plain target";
    uint32_t z2 = 0;
    uint32_t w2 = 0;
    GetGlobalRandom()->GetState(z2, w2);
    EXPECT_TRUE(z == z2 && w == w2) << "a target that cannot dodge costs no draw";
}

TEST_F(ActionMeleeTest, TheDifficultyFactorRoundsTheBlowHalfAwayFromZero)
{
    Actor& attacker = Spawn("mlt_brawler", kAttackerCell);
    Actor& target = AddTarget(attacker, "mlt_target", 1);
    ActionMelee& melee = Give(attacker);
    Strike(melee, attacker, target.m_id);
    // The halfway value is chosen on purpose: rounding down or to the nearest even number would
    // strike 4 and leave 4, while rounding away from zero strikes 5 and leaves 3.
    EXPECT_EQ(target.m_hitPoints, 8 - 5) << "3 x 1.5 = 4.5 strikes 5";
}

// The number of blows per target and the number of targets vary independently. With both switched
// on, each target takes two blows and ends at 6, so extra attacks are not shared out among the
// surrounded targets.
TEST_F(ActionMeleeTest, ExtraAttacksAndSurroundStrikeEachTargetTheirNumberOfTimes)
{
    struct Case
    {
        const char* action;
        bool surround;
        int32_t selectedLeft;
        int32_t otherLeft;
    };
    const Case cases[] = {
        {"mlt_melee", false, 7, 8},
        {"mlt_melee_twice", false, 6, 8},
        {"mlt_melee", true, 7, 7},
        {"mlt_melee_twice", true, 6, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.action) + (c.surround ? " surround" : ""));
        m_mission = std::make_unique<ActionTestMission>();
        Actor& attacker = Spawn("mlt_jabber", kAttackerCell);
        if (c.surround) {
            // Works on a copy, so MeleeSurround is set for this attacker alone. Changing the
            // definition in the table would turn surround on for the jabbers of later cases and
            // tests too.
            auto definition = std::make_shared<ActorDefinition>(attacker.GetActorDefinition());
            definition->m_properties.GetOrAdd("MeleeSurround") = Variant(true);
            // Has to be in place before OnSelect, after which m_surround is expected to reflect
            // the property.
            attacker.SetActorDefinition(definition);
        }
        Actor& selected = AddTarget(attacker, "mlt_target", 1);
        Actor& other = AddTarget(attacker, "mlt_target", -1);
        ActionMelee& melee = Give(attacker, c.action);
        ActionContext context = Mission().ContextFor(attacker);
        melee.OnSelect(context);
        EXPECT_EQ(melee.m_surround, c.surround);
        // Surround mode picks the first target itself and waits for the confirmation.
        melee.UpdateSelected(FrameOfStep(0.1f), context);
        // In the surround cases this call carries the confirmation, as no single target is
        // confirmed. In the others SetSelection confirms the chosen target after the mode is set.
        melee.SetMode(c.surround, true);
        if (!c.surround) {
            melee.SetSelection(selected.m_id, true);
        }
        melee.UpdateSelected(FrameOfStep(0.1f), context);
        ASSERT_TRUE(context.done);
        PerformToEnd(melee, attacker);
        EXPECT_EQ(selected.m_hitPoints, c.selectedLeft);
        EXPECT_EQ(other.m_hitPoints, c.otherLeft);
        // The attack must not leave the attacker aiming once it has reported done.
        EXPECT_FALSE(attacker.m_aim.m_aiming);
    }
}

// The timer counts down and goes on below zero while the punch plays. Once it has passed
// kPunchOverrun the action itself has to send "done", or the attacker would stay in MeleePunch and
// the attack would never finish.
TEST_F(ActionMeleeTest, APunchThatNeverEndsIsToldDoneOnceTheTimerPassesMinusTwo)
{
    Actor& attacker = Spawn("mlt_puncher", kAttackerCell);
    Actor& target = AddTarget(attacker, "mlt_target", 1);
    BehaviorMachine* machine = attacker.GetBehaviorMachine();
    ASSERT_NE(machine, nullptr);
    ActionMelee& melee = Give(attacker);
    ActionContext select = Mission().ContextFor(attacker);
    melee.OnSelect(select);
    melee.SetSelection(target.m_id, true);
    melee.UpdateSelected(FrameOfStep(0.1f), select);
    // The machine is stepped by hand throughout this test. This step takes in the "punch" input,
    // so the attacker is already in MeleePunch before the first Perform.
    machine->Update();
    ASSERT_EQ(attacker.CheckAnimationState("MeleePunch"), 1);

    bool done = false;
    // At most 100 frames of a quarter second, so a punch that is never released ends in the failed
    // check on done below and not in an endless loop.
    for (int frame = 0; frame < 100 && !done; ++frame) {
        ActionContext context = Mission().ContextFor(attacker);
        melee.Perform(FrameOfStep(0.25f), context);
        // Stepped after Perform, so a "done" sent during this frame has already taken effect when
        // the state is checked below.
        machine->Update();
        done = context.done;
        if (attacker.CheckAnimationState("MeleePunch") == 1) {
            EXPECT_FALSE(done);
            // One frame of slack: the timer moves in steps of 0.25, so at exactly -2 it has not
            // yet passed the limit, and the release comes at -2.25. Still punching below that
            // would be too long, and having left the punch at -2 or above would be too early.
            ASSERT_GE(melee.m_attackTimer, ActionMelee::kPunchOverrun - 0.25f) << "left punching too long";
        } else if (!done) {
            EXPECT_LT(melee.m_attackTimer, ActionMelee::kPunchOverrun) << "told done too early";
        }
    }
    EXPECT_TRUE(done);
    // Quarter-second frames run the half-second delay out at exactly 0, which must not
    // land the blow on two frames.
    EXPECT_EQ(target.m_hitPoints, 7) << "the blow landed once";
}

TEST_F(ActionMeleeTest, RequiredTargetsRefuseTheActionWithNobodyBeside)
{
    // No contacts are listed in this test, and both actions belong to the same attacker, so only
    // RequireMeleeTargets tells them apart.
    Actor& attacker = Spawn("mlt_jabber", kAttackerCell);
    ActionMelee& strict = Give(attacker, "mlt_melee_adjacent");
    ActionMelee& loose = Give(attacker, "mlt_melee");
    ActorContext alone(&Mission().Sim(), &Mission().World(), attacker);
    EXPECT_TRUE(loose.CanUse(alone));
    EXPECT_FALSE(strict.CanUse(alone));
    EXPECT_EQ(strict.m_feedbackText, LocalizationHandler::GetTextOrKey("action_disabled_melee_only_feedback"));

    // Spawned without a contact entry, unlike AddTarget, so CanUse has to find the neighbour
    // without the list filled by hand.
    Spawn("mlt_target", {kAttackerCell.x - 1, kAttackerCell.y});
    // A new context is built after the spawn, so the answer cannot rest on anything the earlier
    // one held.
    ActorContext beside(&Mission().Sim(), &Mission().World(), attacker);
    EXPECT_TRUE(strict.CanUse(beside));
}

TEST_F(ActionMeleeTest, ATargetGoneBeforeTheBlowTakesNothingAndGetsNoExtraAttack)
{
    Actor& attacker = Spawn("mlt_jabber", kAttackerCell);
    Actor& target = AddTarget(attacker, "mlt_target", 1);
    // Stands ready as a second listed contact, so an attack that looked for a replacement would
    // find one and show it in the hit points.
    Actor& bystander = AddTarget(attacker, "mlt_target", -1);
    ActionMelee& melee = Give(attacker, "mlt_melee_twice");
    ActionContext context = Mission().ContextFor(attacker);
    melee.OnSelect(context);
    melee.SetSelection(target.m_id, true);
    melee.UpdateSelected(FrameOfStep(0.1f), context);
    // Removed after the confirmation but before the first Perform, so the action holds an id that
    // no longer leads to an actor. The reference target must not be used once the removals are
    // flushed, and the checks below leave it alone.
    Mission().Sim().GetEntitySimulator().RemoveEntity(target, EntitySimulator::kRemoveSilent);
    Mission().Sim().GetEntitySimulator().FlushRemovals();
    PerformToEnd(melee, attacker);
    EXPECT_EQ(attacker.m_hitPoints, 10);
    // Neither the lost blow nor the extra attack may pass to the bystander, who keeps all 8
    // points.
    EXPECT_EQ(bystander.m_hitPoints, 8);
}

// A use cut off while its blow is on the way (the actor's action was aborted) must not
// leave the action refused for the rest of the mission.
TEST_F(ActionMeleeTest, AUseEndedBeforeItsBlowLeavesTheActionUsable)
{
    Actor& attacker = Spawn("mlt_jabber", kAttackerCell);
    Actor& target = AddTarget(attacker, "mlt_target", 1);
    ActionMelee& melee = Give(attacker);
    ActionContext context = Mission().ContextFor(attacker);
    melee.OnSelect(context);
    melee.SetSelection(target.m_id, true);
    melee.UpdateSelected(FrameOfStep(0.1f), context);
    ActorContext during(&Mission().Sim(), &Mission().World(), attacker);
    // The confirmed attack has started but no Perform has run, so the blow is still pending and a
    // second use is refused.
    EXPECT_FALSE(melee.CanUse(during)) << "not while a blow is on its way";

    // Ends the use in place of performing it. This has to clear the pending blow: the action
    // becomes usable again, and the target keeps its 8 points because the blow never landed.
    melee.OnEnd(context);
    ActorContext after(&Mission().Sim(), &Mission().World(), attacker);
    EXPECT_TRUE(melee.CanUse(after));
    EXPECT_EQ(target.m_hitPoints, 8);
}

} // namespace
} // namespace zov
