/*
 * Drives the free-fire action inside a small mission and checks when it may be used, how it is
 * aimed, when its shots leave and how it ends. Weapons, actions and actors come from global
 * definition tables, filled once per table generation, while the fixture gives a test its own
 * mission. The usual path is to arm an actor, give it the action, select it, request a shot and
 * then step time by hand. Projectiles are landed by an explicit call, so a test decides when a
 * performing action can finish. Other tests call the action's input, selection and update methods
 * directly.
 */
#include "ActionFreeFire.h"

#include "ActionDefinition.h"
#include "ActionTestMission.h"
#include "Actor.h"
#include "ActorActionSimulator.h"
#include "ActorDefinition.h"
#include "ActorSimulator.h"
#include "DefinitionLoader.h"
#include "EntitySimulator.h"
#include "AnimationPlayer.h"
#include "FrameTime.h"
#include "IRigidCharacterFactory.h"
#include "Projectile.h"
#include "RigidCharacter.h"
#include "RigidCharacterDefinition.h"
#include "RigidCharacterSimulator.h"
#include "RunningAverage.h"
#include "SequenceKinds.h"
#include "SettingsHandler.h"
#include "TestEnvironment.h"
#include "TutorialPopupDefinition.h"
#include "UserInput.h"
#include "WeaponDefinition.h"
#include "WorldState.h"
#include "WorldRecordAccess.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zov {
namespace {

using test::ActionTestMission;
using test::FrameOfStep;

// Weapons: a three-shot burst, a six-shot symmetric burst, a three-projectile scatter
// gun, a two-shot pistol that may not
// fire after moving; an action without the sample's Stationary rule so the weapon's own
// move-and-shoot rule is what decides; an AI gunner that holds its aim 0.25 s, and a
// crew member with a secondary weapon.
void LoadFreeFireTestDefinitions()
{
    // Called ahead of the check below, so that if it moves the tables to a new generation, the
    // entries of this function are loaded again too.
    test::LoadActionTestDefinitions();
    static uint64_t loadedIn = test::kNotLoaded;
    if (!test::StillLoaded(loadedIn)) {
        RegisterActionClass<ActionFreeFire>("FreeFire");
        pugi::xml_document weapons;
        weapons.load_string(R"(<WeaponDefinitions>
            <Weapon><Name>fft_burst</Name><Projectile>bullet_plain</Projectile><Ammo>1</Ammo>
                <RapidFire Shots="3" Time="0.25" AngleOffsetMin="-0.1" AngleOffsetMax="0.1" AngleReset="true"/>
                <Damage><Amount>3</Amount></Damage></Weapon>
            <Weapon><Name>fft_fan</Name><Projectile>bullet_plain</Projectile><Ammo>1</Ammo>
                <RapidFire Shots="6" Time="0.25" AngleOffsetMin="-0.1" AngleOffsetMax="0.1" AngleReset="true"/>
                <Damage><Amount>3</Amount></Damage></Weapon>
            <Weapon><Name>fft_scatter</Name><Projectile>bullet_plain</Projectile><Ammo>1</Ammo>
                <ProjectileCount>3</ProjectileCount><RapidFire Shots="1"/>
                <Damage><Amount>3</Amount></Damage></Weapon>
            <Weapon><Name>fft_pair</Name><Projectile>bullet_plain</Projectile><Ammo>2</Ammo>
                <MoveAndShoot>false</MoveAndShoot><RapidFire Shots="1"/>
                <Damage><Amount>3</Amount></Damage></Weapon>
        </WeaponDefinitions>)");
        LoadDefinitionEntries(WeaponDefinition::GetTable(), weapons.document_element(), "fft_weapons.xml");
        pugi::xml_document actions;
        // The second action names its own weapon, one that no table holds. It is therefore
        // unusable even for an actor who carries a good weapon.
        actions.load_string(R"(<ActionDefinitions>
            <Action><Name>fft_fire</Name><Class>FreeFire</Class><HoldCamera>0</HoldCamera>
                <ApplyDamageBonuses>true</ApplyDamageBonuses></Action>
            <Action><Name>fft_fire_unknown</Name><Class>FreeFire</Class><HoldCamera>0</HoldCamera>
                <Property Weapon="fft_no_such_weapon"/></Action>
        </ActionDefinitions>)");
        LoadDefinitionEntries(ActionDefinition::GetTable(), actions.document_element(), "fft_actions.xml");
        pugi::xml_document actors;
        // The two enemies differ only in AimHoldDelay, so a difference in when they fire comes
        // from that value alone. The swapper has a second weapon, and its two weapons have
        // different names so that a swap can be seen.
        actors.load_string(R"(<ActorDefinitions>
            <Actor><Name>fft_gunner</Name><Faction>enemy</Faction><HitPoints>4</HitPoints>
                <CollisionBox>-20;-90;40;90</CollisionBox><ActionsPerTurn>1</ActionsPerTurn>
                <Weapon>fft_pair</Weapon><AimHoldDelay>0.25</AimHoldDelay></Actor>
            <Actor><Name>fft_quick</Name><Faction>enemy</Faction><HitPoints>4</HitPoints>
                <CollisionBox>-20;-90;40;90</CollisionBox><ActionsPerTurn>1</ActionsPerTurn>
                <Weapon>fft_pair</Weapon><AimHoldDelay>0</AimHoldDelay></Actor>
            <Actor><Name>fft_swapper</Name><Faction>rangers</Faction><HitPoints>4</HitPoints>
                <CollisionBox>-20;-90;40;90</CollisionBox><ActionsPerTurn>2</ActionsPerTurn>
                <Weapon>fft_pair</Weapon><WeaponSecondary>fft_burst</WeaponSecondary></Actor>
        </ActorDefinitions>)");
        LoadDefinitionEntries(ActorDefinition::GetTable(), actors.document_element(), "fft_actors.xml");
        pugi::xml_document popups;
        popups.load_string(R"(<TutorialPopups>
            <TutorialPopup><Name>sniper_no_move_shoot</Name><HeaderId>fft_sniper_header</HeaderId></TutorialPopup>
        </TutorialPopups>)");
        LoadDefinitionEntries(TutorialPopupDefinition::GetTable(), popups.document_element(), "fft_popups.xml");
        // Stored after the loads, so the guard compares with the generation as they leave it.
        loadedIn = test::DefinitionTablesGeneration();
    }
}

// A character with one bone and two one-key animations, "Idle" and "Aim".
class FftCharacterFactory : public IRigidCharacterFactory
{
public:
    // Builds the smallest character that can play and blend: an identity rotation, a zero
    // translation, one root bone and one pose record that the keys can refer to. The finished
    // definition is kept as const and shared by the characters made from it.
    FftCharacterFactory()
    {
        RigidCharacterData data;
        data.frameRate = 10.0f;
        data.linears.push_back(RigidLinear{{1, 0, 0, 0, 1, 0, 0, 0, 1}});
        data.translations.push_back(RigidTranslation{{0.0f, 0.0f, 0.0f}});
        data.bones.push_back({0, InternString("Root")});
        data.poseRecords.push_back({0, 0});
        data.visibilitySets.emplace_back();
        for (const char* name : {"Idle", "Aim"}) {
            // The key count is read before this animation's own key is added, so "Idle" starts at
            // key 0 and "Aim" at key 1, with one key each.
            data.animations.push_back({InternString(name), 0.0f, static_cast<uint32_t>(data.keys.size()), 1});
            data.keys.push_back(RigidKey{});
        }
        auto definition = std::make_shared<RigidCharacterDefinition>();
        definition->Assign(std::move(data));
        m_definition = std::move(definition);
    }

    // Ignores the requested name, so a test may ask for a body that no definition describes.
    // Characters share the definition but are separate objects with their own playback.
    std::shared_ptr<RigidCharacter> Create(mapped_const_string_ref) override
    {
        return std::make_shared<RigidCharacter>(m_definition);
    }
    // Only the time step reaches the character; position and the last argument have no effect
    // here.
    void Update(RigidCharacter& character, const fpVector2&, float dt, float) override { character.Update(dt); }
    fpRect GetBounds(const RigidCharacter& character, uint32_t mask) const override
    {
        return character.GetBounds(mask);
    }

private:
    std::shared_ptr<const RigidCharacterDefinition> m_definition;
};

class ActionFreeFireTest : public ::testing::Test
{
protected:
    // The mission member is built before this body runs, so on the first load these definitions
    // are not yet in the tables while the mission is being constructed. Tests look them up later,
    // when they arm and spawn actors.
    ActionFreeFireTest() { LoadFreeFireTestDefinitions(); }

    ActionTestMission& Mission() { return *m_mission; }
    ActorSimulator& Actors() { return Mission().Sim().GetActorSimulator(); }

    // The crew actor armed with weapon and given the test action, selected.
    ActionFreeFire& SelectOnCrew(const char* weapon)
    {
        Actor& crew = Mission().Crew();
        // The weapon goes first because the action's usability depends on the weapon held;
        // availability worked out earlier would describe the previous one.
        Actors().SetWeapon(crew, weapon);
        ActionFreeFire& action = Give(crew, "fft_fire");
        Mission().Actions().UpdateAvailability(crew);
        // This is an EXPECT because gtest's fatal assertions need a function that returns void. A
        // failed selection is reported with the action's refusal text, and the test goes on.
        EXPECT_TRUE(Mission().Actions().SelectActionByName(crew, "fft_fire")) << action.m_feedbackText;
        EXPECT_EQ(crew.m_actionState, Actor::kActionSelected);
        return action;
    }

    ActionFreeFire& Give(Actor& actor, const char* name) { return Mission().GiveAs<ActionFreeFire>(actor, name); }

    ActionContext Context(Actor& actor) { return Mission().ContextFor(actor); }

    // The player asks for a shot and the input pass has run.
    void RequestShot(Actor& actor, ActionFreeFire& action)
    {
        ActionContext context = Context(actor);
        action.OnActionButton(context);
        // Set by hand because this helper runs no input pass. No shot leaves here: the request is
        // taken up, or dropped, by the next update.
        action.m_inputDone = true;
    }

    void Update(Actor& actor, float step) { Mission().UpdateActions(actor, step); }

    void LandProjectiles() { Mission().LandProjectiles(); }

    // Shots in flight; an aim preview is only predicted and does not count.
    int32_t LiveProjectileCount()
    {
        int32_t count = 0;
        for (const auto& [id, entity] : Mission().World().GetRegistry().GetView(EntityType::Projectile)) {
            // The view yields projectile entities only, which is what makes the static downcast
            // valid.
            if (static_cast<const Projectile&>(*entity).m_predicting == 0) {
                ++count;
            }
        }
        return count;
    }

    // Held by pointer so that a test can replace the mission between its cases. References to
    // actors and actions of the old mission must not be used after that.
    std::unique_ptr<ActionTestMission> m_mission = std::make_unique<ActionTestMission>();
};

TEST(FreeFireRunningAverage, AveragesTheLastSamplesAndStartsOverWhenCleared)
{
    RunningAverage average(3);
    EXPECT_EQ(average.GetAverage(), 0.0f);
    // The sum is divided by the number of samples held, so 3 and 6 give 4.5 although there is room
    // for three. Once full, the window slides: 6, 9 and 12 give 9, then 9, 12 and 0 give 7.
    const struct
    {
        float sample;
        float expected;
    } steps[] = {
        {3.0f, 3.0f},  // one sample
        {6.0f, 4.5f},  // two
        {9.0f, 6.0f},  // full: the ring wraps and the sum is rebuilt
        {12.0f, 9.0f}, // the oldest (3) gives way
        {0.0f, 7.0f},
    };
    for (const auto& step : steps) {
        average.Push(step.sample);
        EXPECT_FLOAT_EQ(average.GetAverage(), step.expected) << "after pushing " << step.sample;
    }
    EXPECT_EQ(average.GetFilled(), 3);
    average.Clear();
    EXPECT_EQ(average.GetFilled(), 0);
    EXPECT_EQ(average.GetAverage(), 0.0f);
    // A lone -1 averaging to -1 shows that neither the old samples nor their count survive the
    // clearing, and that negative values are kept.
    average.Push(-1.0f);
    EXPECT_FLOAT_EQ(average.GetAverage(), -1.0f);
}

TEST_F(ActionFreeFireTest, RefusalsNameTheirReason)
{
    Actor& crew = Mission().Crew();
    // The last case holds a weapon that would be accepted and has not moved, so its refusal can
    // only come from the weapon named by the action itself.
    const struct
    {
        const char* weapon;
        const char* action;
        bool moved;
        const char* feedback; // null: usable
    } cases[] = {
        {"fft_pair", "fft_fire", true, "action_disabled_move_and_shoot_feedback"},
        {"fft_pair", "fft_fire", false, nullptr},
        {"fft_burst", "fft_fire", true, nullptr}, // may move and shoot
        {"fft_burst", "fft_fire_unknown", false, "action_disabled_generic_feedback"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.weapon) + " " + c.action + (c.moved ? " moved" : ""));
        Actors().SetWeapon(crew, c.weapon);
        ActionFreeFire& action = Give(crew, c.action);
        // The context is built by hand so that a move can be claimed through its flag, without
        // walking the actor anywhere.
        ActorContext context(&Mission().Sim(), &Mission().World(), crew);
        context.moved = c.moved;
        EXPECT_EQ(action.CanUse(context), c.feedback == nullptr);
        // The text is compared only after a refusal; for a usable action its content is left open.
        if (c.feedback != nullptr) {
            EXPECT_EQ(action.m_feedbackText, c.feedback);
        }
    }
}

// The shipped attack leaves a move to each shipped weapon's own rule: a weapon that may
// move and shoot stays usable, one that may not is refused with its text, never with the
// generic one.
TEST_F(ActionFreeFireTest, TheShippedAttackAsksTheShippedWeaponWhetherItMayFireAfterAMove)
{
    const std::filesystem::path definitions = test::SourceDir() / "Resources" / "Bundle" / "Definitions";
    pugi::xml_document weapons;
    ASSERT_TRUE(weapons.load_file((definitions / "weapons.xml").c_str()));
    std::vector<std::pair<std::string, bool>> shipped;
    for (pugi::xml_node weapon : weapons.document_element().children("Weapon")) {
        // The prefix keeps the shipped entries apart from those already in the table, so loading
        // them neither replaces nor collides with a weapon of the same name.
        const std::string name = std::string("fft_shipped_") + weapon.child_value("Name");
        weapon.child("Name").text().set(name.c_str());
        const pugi::xml_node rule = weapon.child("MoveAndShoot");
        // A missing rule counts as permission. Only the exact text "false" forbids firing after a
        // move.
        shipped.emplace_back(name, !rule || std::string_view(rule.child_value()) != "false");
    }
    LoadDefinitionEntries(WeaponDefinition::GetTable(), weapons.document_element(), "fft_shipped_weapons.xml");
    pugi::xml_document actions;
    ASSERT_TRUE(actions.load_file((definitions / "actions.xml").c_str()));
    pugi::xml_node attack = actions.document_element().find_child(
        [](pugi::xml_node node) { return std::string_view(node.child_value("Name")) == "attack"; });
    ASSERT_TRUE(attack);
    attack.child("Name").text().set("fft_shipped_attack");
    pugi::xml_document only;
    // The attack is copied into a document of its own, so the other shipped actions are not loaded
    // along with it.
    only.append_child("ActionDefinitions").append_copy(attack);
    LoadDefinitionEntries(ActionDefinition::GetTable(), only.document_element(), "fft_shipped_actions.xml");

    Actor& crew = Mission().Crew();
    // Both flags must be true at the end. Otherwise shipped data with just one kind of weapon
    // would let the loop pass with half of the rule untested.
    bool refusedOne = false;
    bool allowedOne = false;
    for (const auto& [weapon, mayMove] : shipped) {
        SCOPED_TRACE(weapon);
        Actors().SetWeapon(crew, weapon);
        ActionFreeFire& action = Give(crew, "fft_shipped_attack");
        for (const bool moved : {false, true}) {
            ActorContext context(&Mission().Sim(), &Mission().World(), crew);
            context.moved = moved;
            // Standing still, any of these weapons may fire; after a move, only one whose rule
            // allows it. The single refused combination is moved with a weapon that may not.
            const bool usable = !moved || mayMove;
            EXPECT_EQ(action.CanUse(context), usable) << (moved ? "moved" : "standing");
            if (!usable) {
                EXPECT_EQ(action.m_feedbackText, "action_disabled_move_and_shoot_feedback");
            }
        }
        (mayMove ? allowedOne : refusedOne) = true;
    }
    EXPECT_TRUE(refusedOne) << "no shipped weapon forbids firing after a move";
    EXPECT_TRUE(allowedOne) << "every shipped weapon forbids firing after a move";
}

TEST_F(ActionFreeFireTest, ABurstFiresAtOnceThenEveryIntervalAlongThePlannedAngles)
{
    Actor& crew = Mission().Crew();
    ActionFreeFire& action = SelectOnCrew("fft_burst");
    RequestShot(crew, action);
    // Steps of 0.125 s are exact in binary, so two of them make up the 0.25 s interval without
    // rounding and a shot cannot slip into a neighbouring update.
    Update(crew, 0.125f);
    ASSERT_EQ(crew.m_actionState, Actor::kActionPerforming);
    EXPECT_EQ(crew.m_shotsFired, 1);
    EXPECT_EQ(crew.m_aim.m_shot.shots, 3);
    EXPECT_EQ(LiveProjectileCount(), 1);
    ASSERT_EQ(action.m_burstAngles.size(), 3u);
    // A copy, so the later checks compare with the plan as it stood at the first shot, whatever
    // the action does to its own list.
    const std::vector<float> planned = action.m_burstAngles;
    // This count runs one behind the shots: it still reads 3 after the first, then 2 after the
    // second and 1 after the third.
    EXPECT_EQ(action.m_burstShots, 3);

    // The update of the first shot already counts toward the next: with an interval of two
    // updates the second shot comes one update later, the third two after it, while the
    // aim glides to each planned angle.
    Update(crew, 0.125f);
    EXPECT_EQ(action.m_burstShots, 2);
    EXPECT_FLOAT_EQ(crew.m_aim.m_aimAngle, planned[0]);
    Update(crew, 0.125f);
    EXPECT_EQ(action.m_burstShots, 2);
    // Half of the interval has passed, 0.125 s of 0.25 s, so the aim stands midway between the two
    // angles.
    EXPECT_NEAR(crew.m_aim.m_aimAngle, (planned[0] + planned[1]) * 0.5f, 1e-5f);
    EXPECT_TRUE(crew.m_aim.m_aiming) << "the weapon stays up between burst shots";
    Update(crew, 0.125f);
    EXPECT_EQ(action.m_burstShots, 1);
    EXPECT_FLOAT_EQ(crew.m_aim.m_aimAngle, planned[1]);
    EXPECT_FALSE(crew.m_aim.m_aiming);

    // Performing waits for the last projectile to land.
    ASSERT_GT(LiveProjectileCount(), 0) << "the last shot should still be flying";
    Update(crew, 0.125f);
    EXPECT_EQ(crew.m_actionState, Actor::kActionPerforming);
    LandProjectiles();
    // The landing alone does not end the action; the state changes in the update that finds no
    // projectile left to wait for.
    Update(crew, 0.125f);
    EXPECT_EQ(crew.m_actionState, Actor::kActionNone);
    EXPECT_EQ(crew.m_actionsLeft, 1);
}

TEST_F(ActionFreeFireTest, ASymmetricBurstAlternatesSidesAndWidensPairByPair)
{
    Actor& crew = Mission().Crew();
    ActionFreeFire& action = SelectOnCrew("fft_fan");
    // An aim away from zero shows that the angles are laid around the aim and are not plain
    // offsets.
    crew.m_aim.m_targetAimAngle = 0.2f;
    RequestShot(crew, action);
    Update(crew, 0.125f);
    ASSERT_EQ(action.m_burstAngles.size(), 6u);
    // Three pairs: the offsets reach a third, two thirds and all of 0.1 (times 0.9..1.1),
    // the two shots of each pair on opposite sides of the aim.
    for (size_t i = 0; i < 6; ++i) {
        const float offset = action.m_burstAngles[i] - 0.2f;
        // Integer division gives both shots of a pair the same reach: shots 0 and 1 get 0.033,
        // shots 2 and 3 get 0.067, shots 4 and 5 get 0.1. With the spread of 0.9 to 1.1, the first
        // pair lies between 0.03 and 0.037 from the aim.
        const float reach = 0.1f * static_cast<float>(i / 2 + 1) / 3.0f;
        EXPECT_GE(std::fabs(offset), reach * 0.9f - 1e-6f) << i;
        EXPECT_LT(std::fabs(offset), reach * 1.1f + 1e-6f) << i;
        if (i % 2 == 1) {
            const float previous = action.m_burstAngles[i - 1] - 0.2f;
            // A negative product means opposite signs. Which side comes first is left open; only
            // the change of side within a pair is required.
            EXPECT_LT(offset * previous, 0.0f) << "pair " << i / 2 << " on one side";
        }
    }
}

TEST_F(ActionFreeFireTest, TheFirstShotOfTwoSpendsTheActionAndTheSecondEndsIt)
{
    Actor& crew = Mission().Crew();
    ActionFreeFire& action = SelectOnCrew("fft_pair");
    // The two shots come from the ammo, not from a burst: the weapon fires one per request, so the
    // second needs an aim and a request of its own.
    ASSERT_EQ(crew.m_aim.m_shot.ammo, 2);
    RequestShot(crew, action);
    Update(crew, 0.125f);
    LandProjectiles();
    Update(crew, 0.125f);
    // Spent and committed, yet selected again to aim the second shot.
    EXPECT_EQ(crew.m_actionsLeft, 1);
    EXPECT_TRUE(crew.m_committed);
    EXPECT_EQ(crew.m_actionState, Actor::kActionSelected);
    // The same action object stays current, so the reference taken at the start is still good for
    // the second shot.
    EXPECT_EQ(crew.m_currentAction.get(), &action);
    EXPECT_TRUE(action.m_reaim);
    EXPECT_TRUE(action.m_waitingForAim);

    RequestShot(crew, action);
    // One update both brings the weapon up again and fires, although the action was still waiting
    // for its aim just before.
    Update(crew, 0.125f);
    EXPECT_EQ(crew.m_shotsFired, 2);
    LandProjectiles();
    Update(crew, 0.125f);
    EXPECT_EQ(crew.m_actionState, Actor::kActionNone);
    EXPECT_EQ(crew.m_shotsFired, 0) << "ending the action forgets the shots";
    EXPECT_EQ(crew.m_actionsLeft, 1) << "the second shot costs nothing more";
}

TEST_F(ActionFreeFireTest, ASecondaryWeaponTakesTurnsWithTheFirstAtEveryEnd)
{
    Actor& swapper = Mission().Mission().SpawnActor(Mission().Sim().GetEntitySimulator(), "fft_swapper",
                                                    test::TestMission::kCrewCells[1], false);
    // Makes the spawned actor the only active one and puts the turn on it, as if the turn order
    // had reached it.
    test::Turns(Mission().World()).m_activeActors = {swapper.m_id};
    test::Turns(Mission().World()).m_currentActorIndex = 0;
    swapper.m_actionsLeft = 2;
    swapper.m_activated = true;
    Give(swapper, "fft_fire");
    // Every end counts, performed or cancelled.
    const char* expected[] = {"fft_burst", "fft_pair", "fft_burst"};
    for (const char* weapon : expected) {
        SCOPED_TRACE(weapon);
        Mission().Actions().UpdateAvailability(swapper);
        ASSERT_TRUE(Mission().Actions().SelectActionByName(swapper, "fft_fire"));
        ASSERT_EQ(swapper.m_actionState, Actor::kActionSelected);
        // Ends the action straight from its selected state, with no shot fired, which is the
        // cancelled case.
        Mission().Actions().EndAction(swapper, nullptr);
        // The weapon used for firing and the one shown are checked separately, because both have
        // to follow the swap.
        EXPECT_STREQ(Actors().GetWeaponDefinition(swapper).GetName().c_str(), weapon);
        EXPECT_STREQ(swapper.GetShownWeapon().c_str(), weapon);
    }
}

TEST_F(ActionFreeFireTest, SelectingSetsTheShotsProjectileCountBeforeThePerformHooksRun)
{
    // The passive hooks of a confirmed attack (the flanker's split) run before its
    // first shot, so the count must already be this weapon's, not the last shot's.
    Actor& crew = Mission().Crew();
    // A leftover that differs from the weapon's count of 3; without it, an untouched field could
    // pass for a set one.
    crew.m_aim.m_shotProjectileCount = 1;
    SelectOnCrew("fft_scatter");
    EXPECT_EQ(crew.m_aim.m_shotProjectileCount, 3);
}

TEST_F(ActionFreeFireTest, AStaleFireRequestIsDropped)
{
    Actor& crew = Mission().Crew();
    ActionFreeFire& action = SelectOnCrew("fft_pair");
    RequestShot(crew, action);
    // Elsewhere the same request fires after a step of 0.125 s. Here 0.5 s goes by in one step,
    // the request is too old, and the action stays selected for another try.
    Update(crew, 0.5f);
    EXPECT_EQ(crew.m_actionState, Actor::kActionSelected);
    EXPECT_EQ(crew.m_shotsFired, 0);
}

TEST_F(ActionFreeFireTest, HeldKeysRampTheAimSpeedUpToThreeTimes)
{
    Actor& crew = Mission().Crew();
    ActionFreeFire& action = SelectOnCrew("fft_pair");
    ActionContext context = Context(crew);
    constexpr float kStep = 0.01f;
    // Without settings the sensitivity is 0: a key turns 0.4 rad/s times the factor.
    const auto frameTurn = [&] {
        action.m_keyAim = 1.0f;
        const float before = crew.m_aim.m_targetAimAngle;
        action.UpdateSelected(FrameOfStep(kStep), context);
        // Dividing by the plain turn of one step, 0.4 * 0.01 = 0.004 rad, leaves just the ramp's
        // factor.
        return (crew.m_aim.m_targetAimAngle - before) / (0.4f * kStep);
    };
    // The first update brings the weapon up; keys count from the next.
    action.UpdateSelected(FrameOfStep(kStep), context);
    ASSERT_FALSE(action.m_waitingForAim);
    float factor = 0.0f;
    // Thirteen frames of 0.01 s hold the key for 0.13 s, where the factor is 1. The tolerances
    // allow for the rounding that adds up over the frames.
    for (int frame = 0; frame < 13; ++frame) {
        factor = frameTurn();
    }
    EXPECT_NEAR(crew.m_aim.m_keyAimRamp, 0.13f, 1e-4f);
    EXPECT_NEAR(factor, 1.0f, 2e-3f);
    // 47 more frames make 0.6 s of holding, yet the ramp stops at 0.5 and the factor at 3.
    for (int frame = 13; frame < 60; ++frame) {
        factor = frameTurn();
    }
    EXPECT_FLOAT_EQ(crew.m_aim.m_keyAimRamp, 0.5f);
    EXPECT_NEAR(factor, 3.0f, 2e-3f);
    // Let go: the ramp falls three times as fast.
    action.m_keyAim = 0.0f;
    // 0.1 s of release takes off 0.3, so the ramp falls from 0.5 to 0.2.
    action.UpdateSelected(FrameOfStep(0.1f), context);
    EXPECT_NEAR(crew.m_aim.m_keyAimRamp, 0.2f, 1e-5f);
}

TEST_F(ActionFreeFireTest, AimingByPointerLetsTheActionDelayRunOut)
{
    Actor& crew = Mission().Crew();
    // A weapon that may move and shoot: the stationary one's tutorial popup would hold
    // the delay while it shows.
    ActionFreeFire& action = SelectOnCrew("fft_scatter");
    WorldState& world = Mission().World();
    world.StartActionDelay();
    for (int frame = 0; frame < 12; ++frame) {
        UserInput input;
        ActionContext context = Context(crew);
        // An input pass before every step gives the aim its chance to hold or restart the delay.
        // The twelve steps, 1.2 s in all, must still run it down to 0.
        action.HandleInput(input, context);
        Actors().Update(FrameOfStep(0.1f));
    }
    EXPECT_EQ(world.m_actionDelay, 0.0f);
}

TEST_F(ActionFreeFireTest, TheBigMapOnItsWayTakesThePointerFromTheAim)
{
    Actor& crew = Mission().Crew();
    ActionFreeFire& action = SelectOnCrew("fft_scatter");
    ActionContext context = Context(crew);
    // The player aims with the mouse: the pointer may aim unless something holds it.
    UserInput input;
    input.SetDeviceType(InputDeviceMouseAndKeyboard);
    action.HandleInput(input, context);
    struct Case
    {
        bool shown;
        bool ready;
        bool aims;
    };
    // Shown but not ready: the map is opening or closing over the world.
    for (const Case& c : {Case{false, false, true}, Case{true, false, false}, Case{true, true, true}}) {
        // The context was made before the loop, so the action has to look at these flags at the
        // moment it is asked and cannot rely on an earlier answer.
        Mission().UI().m_miniMapShown = c.shown;
        Mission().UI().m_miniMapReady = c.ready;
        EXPECT_EQ(action.CanPointerAim(context), c.aims) << c.shown << c.ready;
    }
}

// Adds a settings handler with direct aiming switched on to the fixture, for tests in which a
// stick's value sets the aim.
class ActionFreeFireStickTest : public ActionFreeFireTest
{
protected:
    ActionFreeFireStickTest()
    {
        // The handler is one per process. An existing one is used as it is, and only one created
        // here is marked for destruction.
        if (SettingsHandler::TryGet() == nullptr) {
            SettingsHandler::CreateInstance();
            m_ownsSettings = true;
        }
        SettingsHandler& settings = *SettingsHandler::TryGet();
        settings.Register("Game.DirectAim", "", Variant(true), SettingsTemporary, SettingsInternal);
        // Set explicitly as well, so the value holds even if the handler already knew the setting
        // with another value.
        settings.SetValue("Game.DirectAim", true);
    }
    ~ActionFreeFireStickTest() override
    {
        // Taking down the handler made here puts later tests back in the state without settings,
        // on which the key-aiming test bases its turn speed.
        if (m_ownsSettings) {
            SettingsHandler::DestroyInstance();
        }
    }

    bool m_ownsSettings = false;
};

TEST_F(ActionFreeFireStickTest, AStickInsideTheDeadZoneLeavesTheAimToTheKeys)
{
    Actor& crew = Mission().Crew();
    ActionFreeFire& action = SelectOnCrew("fft_pair");
    ActionContext context = Context(crew);
    // The small value counts as no stick, so the key gets 0.05 * 0.05 * 1.5 = 0.00375. At 0.5 the
    // stick takes over with its value unchanged and the key aim is 0, so the two do not add up.
    const struct
    {
        float value;
        float stickY;
        float keyAim;
    } cases[] = {
        {0.05f, 0.0f, 0.05f * 0.05f * 1.5f}, // no stick: the analogue key aims, squared
        {0.5f, 0.5f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        UserInput input;
        // The key is marked as not pressed and only its analogue value is raised, so the result
        // comes from that value and not from a key press.
        input.SetDown("move_down", false);
        input.RaiseValue("move_down", c.value);
        action.HandleInput(input, context);
        EXPECT_FLOAT_EQ(action.m_stickAim.x, 0.0f);
        EXPECT_FLOAT_EQ(action.m_stickAim.y, c.stickY);
        EXPECT_FLOAT_EQ(action.m_keyAim, c.keyAim);
    }
}

TEST_F(ActionFreeFireTest, AnAIActorFiresItsHoldDelayAfterItsAimArrives)
{
    // The aim arrives in the first update. A hold of 0.25 s then takes two more steps of 0.125 s,
    // so the shot comes in the third; the minimum wait of 0.01 s fits into one step, so it comes
    // in the second.
    const struct
    {
        const char* definition;
        int updatesToShot; // at 0.125 s each, counting the one the aim arrives in
    } cases[] = {
        {"fft_gunner", 3}, // 0.25 s after arriving
        {"fft_quick", 2},  // a delay of 0 still waits 0.01 s
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.definition);
        // A fresh mission per case keeps the earlier gunner, its turn and its projectile out of
        // the next one. The actor is spawned afterwards because it belongs to the new mission.
        m_mission = std::make_unique<ActionTestMission>();
        Actor& gunner = Mission().Mission().SpawnActor(Mission().Sim().GetEntitySimulator(), c.definition,
                                                       test::TestMission::kEnemyCells[1], false);
        test::Turns(Mission().World()).m_activeActors = {gunner.m_id};
        test::Turns(Mission().World()).m_currentActorIndex = 0;
        gunner.m_actionsLeft = 1;
        gunner.m_activated = true;
        Give(gunner, "fft_fire");
        // Its order aims level, where it already aims.
        gunner.m_aiOrder.aimAngle = 0.0f;
        ASSERT_TRUE(Mission().Actions().SelectActionByName(gunner, "fft_fire"));
        // Covers the updates before the expected one, so a shot that comes early fails here and
        // one that comes late fails after the loop.
        for (int update = 1; update < c.updatesToShot; ++update) {
            Update(gunner, 0.125f);
            ASSERT_EQ(gunner.m_shotsFired, 0) << "fired early, update " << update;
        }
        Update(gunner, 0.125f);
        EXPECT_EQ(gunner.m_shotsFired, 1);
        EXPECT_EQ(gunner.m_actionState, Actor::kActionPerforming);
    }
}

// A weapon that may not fire after a move tells the player's crew so, once; other
// weapons and other factions' actors say nothing.
TEST_F(ActionFreeFireTest, AWeaponThatCannotFireAfterAMoveShowsItsPopupToTheCrewOnce)
{
    const auto popups = [this] {
        int count = 0;
        for (const SequencePtr& step : Mission().World().m_sequenceQueue.m_sequences) {
            // The type is compared before the downcast, since the queue can hold steps of other
            // kinds. The comparison of the popup's name then adds 1 or 0 to the count.
            if (step->m_type == SequenceActorEffect::kTypeName) {
                count += static_cast<const SequenceActorEffect&>(*step).m_tutorialPopup == "sniper_no_move_shoot";
            }
        }
        return count;
    };
    struct Case
    {
        const char* label;
        Actor* actor;
        const char* weapon;
        int popupsAfter;
    };
    // The cases share one mission and the count covers its whole queue, so their order matters.
    // The silent ones come first, and the last repeats the third to show that the total stays at
    // 1.
    const Case cases[] = {
        {"enemy, stationary weapon", &Mission().Enemy(), "fft_pair", 0},
        {"crew, weapon that moves and shoots", &Mission().Crew(), "fft_burst", 0},
        {"crew, stationary weapon", &Mission().Crew(), "fft_pair", 1},
        {"crew again", &Mission().Crew(), "fft_pair", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Actors().SetWeapon(*c.actor, c.weapon);
        ActionFreeFire& action = Give(*c.actor, "fft_fire");
        ActionContext context = Context(*c.actor);
        // Called directly, without selecting by name, so the enemy needs neither the turn nor an
        // available action for its case.
        action.OnSelect(context);
        EXPECT_EQ(popups(), c.popupsAfter);
    }
}

// The shot leaves from the aim pose: while the character still fades into it, the
// action keeps waiting even though the animation machine already says "Aim".
TEST_F(ActionFreeFireTest, TheWeaponComesUpOnlyOnceTheCharacterHasBlendedIntoItsAim)
{
    Actor& crew = Mission().Crew();
    WorldState& world = Mission().World();
    // Gives the world a simulator whose bodies come from the one-bone factory, so the action has a
    // real character whose blending it can ask about.
    world.m_characterSimulator =
        std::make_unique<RigidCharacterSimulator>(std::make_shared<FftCharacterFactory>(), world, &Mission().Sim());
    RigidCharacterSimulator& characters = *world.m_characterSimulator;
    CharacterState* state = characters.CreateCharacter(crew.m_id, InternString("fft_body"));
    ASSERT_NE(state, nullptr);
    AnimationPlayer& player = state->character->player;
    AnimationPlayRequest idle;
    idle.name = "Idle";
    idle.mode = AnimationPlayMode::Loop;
    player.Play(idle);
    // With no fade requested, the idle animation is fully in after one step, which gives the test
    // a starting point without a blend.
    player.Update(0.1f);
    EXPECT_FALSE(characters.IsBlending(crew.m_id));
    AnimationPlayRequest aim = idle;
    aim.name = "Aim";
    aim.fadeIn = 0.5f;
    player.Play(aim);
    // 0.1 s into a fade of 0.5 s, so both animations still contribute to the pose.
    player.Update(0.1f);
    ASSERT_TRUE(characters.IsBlending(crew.m_id));
    EXPECT_FALSE(characters.IsBlending(Mission().Enemy().m_id)) << "no character, no blend";

    ActionFreeFire& action = SelectOnCrew("fft_pair");
    ActionContext context = Context(crew);
    action.UpdateSelected(FrameOfStep(0.1f), context);
    EXPECT_TRUE(action.m_waitingForAim);
    // Brings the fade to 0.6 s, past its 0.5 s. The player is advanced by hand, so the blend ends
    // exactly between the two updates of the action.
    player.Update(0.5f);
    ASSERT_FALSE(characters.IsBlending(crew.m_id));
    action.UpdateSelected(FrameOfStep(0.1f), context);
    EXPECT_FALSE(action.m_waitingForAim);
    // Released while the world and the simulation it was given are still alive. The state and
    // player obtained from it must not be used beyond this point.
    world.m_characterSimulator.reset();
}

} // namespace
} // namespace zov
