/*
 * Tests the simulator that gives game objects and actors their rigid characters, steps their
 * animation machines and advances the poses. In-memory XML and a small hand-built rig supply the
 * definitions, loaded before the first fixture test runs. Each fixture test then puts entities
 * into a world registry and the simulator through Enter, drives them with UpdateFrame or with the
 * narrower UpdateStateMachine, UpdateCharacter and OnAnimationMarker, and reads the result from
 * the CharacterState found by entity id. The fake factory records every time step it is handed,
 * which shows when a character was advanced and by how much.
 */
#include "RigidCharacterSimulator.h"

#include "Actor.h"
#include "ActorDefinition.h"
#include "ActorTestShip.h"
#include "AnimationDefinition.h"
#include "AnimationMarkerDefinition.h"
#include "BehaviorMachine.h"
#include "DefinitionLoader.h"
#include "GameContext.h"
#include "GameObject.h"
#include "GameObjectDefinition.h"
#include "IRigidCharacterFactory.h"
#include "Persistent.h"
#include "RigidCharacter.h"
#include "RigidCharacterDefinition.h"
#include "TestWorld.h"
#include "TileMap.h"
#include "WorldState.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace zov {
namespace {

// A quarter turn, the largest angle in the aim table below that still changes the weights.
constexpr float kRcsHalfPi = std::numbers::pi_v<float> / 2.0f;

// A root, an arm and, when asked, a muzzle 30 right of and 50 above the origin in every
// key. Idle runs 2 s at 10 keys a second; the aim animations hold one key.
std::shared_ptr<const RigidCharacterDefinition> MakeRcsCharacter(bool withMuzzle)
{
    RigidCharacterData data;
    data.frameRate = 10.0f;
    data.linears.push_back(RigidLinear{{1, 0, 0, 0, 1, 0, 0, 0, 1}});
    data.translations.push_back(RigidTranslation{{0.0f, 0.0f, 0.0f}});
    // Y grows downwards, so -50 puts the point 50 above the origin.
    // AimRigFromTheMuzzleOrHalfTheCollisionBox expects exactly these two numbers back.
    data.translations.push_back(RigidTranslation{{30.0f, -50.0f, 0.0f}});
    data.bones.push_back({0, InternString("Root")});
    data.poseRecords.push_back({0, 0});
    data.bones.push_back({0, InternString("Arm")});
    data.poseRecords.push_back({0, 0});
    if (withMuzzle) {
        data.bones.push_back({1, InternString("Muzzle")});
        // Picks the second translation, 30;-50, while root and arm use the first, which is zero.
        // The only linear part is the identity, so nothing turns the offset.
        data.poseRecords.push_back({1, 0});
    }
    const auto bonesPerKey = static_cast<uint32_t>(data.bones.size());
    // Every key reuses the same pose records.
    data.poseRecords.resize(bonesPerKey);
    data.visibilitySets.emplace_back();
    // Appends the keys of one animation behind those already there and stores where they begin.
    // Idle takes keys 0 to 19, so AimUp begins at 20, AimFront at 21 and AimDown at 22.
    auto addAnimation = [&](const char* name, uint32_t keys, float length) {
        const auto first = static_cast<uint32_t>(data.keys.size());
        for (uint32_t k = 0; k < keys; ++k) {
            data.keys.push_back(RigidKey{});
        }
        data.animations.push_back({InternString(name), length, first, keys});
    };
    // Twenty keys at 10 a second fill the 2 s length; change the keys, the rate or the length
    // together. The Wave state plays this same animation, so its end also depends on the 2 s.
    addAnimation("Idle", 20, 2.0f);
    for (const char* name : {"AimUp", "AimFront", "AimDown"}) {
        addAnimation(name, 1, 0.0f);
    }
    auto definition = std::make_shared<RigidCharacterDefinition>();
    definition->Assign(std::move(data));
    return definition;
}

// Plain characters by name; records the time of every advance.
class RcsFactory : public IRigidCharacterFactory
{
public:
    RcsFactory()
    {
        m_definitions["rcs_box"] = MakeRcsCharacter(false);
        m_definitions["rcs_gun"] = MakeRcsCharacter(true);
    }

    // Gives a new character on each call, so two entities with the same visuals never share
    // playback state. A name that is not in the map gives null.
    std::shared_ptr<RigidCharacter> Create(mapped_const_string_ref name) override
    {
        const auto found = m_definitions.find(name.c_str());
        return found == m_definitions.end() ? nullptr : std::make_shared<RigidCharacter>(found->second);
    }
    void Update(RigidCharacter& character, const fpVector2&, float dt, float overrideTime) override
    {
        // An override of zero or more replaces dt, and a negative one means there is none. Zero is
        // therefore a real step of no time, not a request to use dt.
        const float step = overrideTime >= 0.0f ? overrideTime : dt;
        m_steps.push_back(step);
        character.Update(step);
    }
    fpRect GetBounds(const RigidCharacter& character, uint32_t mask) const override
    {
        return character.GetBounds(mask);
    }

    std::map<std::string, std::shared_ptr<const RigidCharacterDefinition>> m_definitions;
    // One entry for each Update call, in call order and for all characters together. Tests that
    // count entries clear it first and keep a single entity.
    std::vector<float> m_steps;
};

// Fills the global definition tables once per table generation. If the tables have been reset
// since the last load, the stored generation no longer matches and everything is loaded again;
// without that check FindShared could look for entries that are gone.
void LoadRcsDefinitions()
{
    test::LoadActorTestShipDefinitions();
    static uint64_t loadedIn = test::kNotLoaded;
    if (!test::StillLoaded(loadedIn)) {
        static pugi::xml_document animations;
        // Name is the machine's state and State the animation it plays. Again, Replay and Wave all
        // play Idle, so they differ only in restart and playback mode. Nowhere is an animation the
        // rig does not have, and :Stop is a command instead of an animation.
        animations.load_string(R"(<Animations><Animation><Name>rcs_machine</Name><InitialState>Idle</InitialState>
            <State Name="Idle"><Transition Input="again" Destination="Again"/>
                <Transition Input="replay" Destination="Replay"/>
                <Transition Input="missing" Destination="Missing"/>
                <Transition Input="stop" Destination=":Stop"/>
                <Transition Input="wave" Destination="Wave"/></State>
            <State Name="Wave" State="Idle"><Property PlaybackMode="OnceStop" Restart="true"/>
                <Transition Input="done" Destination="Idle"/></State>
            <State Name="Again" State="Idle"><Transition Input="back" Destination="Idle"/></State>
            <State Name="Replay" State="Idle"><Property Restart="true"/>
                <Transition Input="back" Destination="Idle"/></State>
            <State Name="Missing" State="Nowhere"><Property Channel="0"/>
                <Transition Input="done" Destination="Idle"/></State>
            <State Name=":Stop"><Transition Input="back" Destination="Idle"/></State>
        </Animation></Animations>)");
        LoadDefinitionEntries(AnimationDefinition::GetTable(), animations.document_element(), "rcs_animations.xml");
        // Has to follow the loading of the animation entries it builds from, and comes before the
        // objects below that name rcs_machine.
        BuildAnimationMachines();
        static pugi::xml_document objects;
        // The panel has a machine and the crate has none. Tests about skipped updates need the
        // crate, because a machine is stepped whether or not it is in view.
        objects.load_string(R"(<GameObjectDefinitions><GameObject><Name>rcs_panel</Name>
            <Visuals><RigidCharacter>rcs_box</RigidCharacter><Animation>rcs_machine</Animation></Visuals>
        </GameObject><GameObject><Name>rcs_crate</Name>
            <Visuals><RigidCharacter>rcs_box</RigidCharacter></Visuals>
        </GameObject></GameObjectDefinitions>)");
        LoadDefinitionEntries(GameObjectDefinition::GetTable(), objects.document_element(), "rcs_objects.xml");
        static pugi::xml_document actors;
        // The two actors differ only in their rig, with or without a muzzle. The box is 90 high,
        // which gives the unarmed one its aim height of 45.
        actors.load_string(R"(<ActorDefinitions>
            <Actor><Name>rcs_gunner</Name><Faction>rangers</Faction><HitPoints>4</HitPoints>
                <CollisionBox>-20;-90;40;90</CollisionBox>
                <Visuals><RigidCharacter>rcs_gun</RigidCharacter><Animation>actor_basic</Animation></Visuals></Actor>
            <Actor><Name>rcs_unarmed</Name><Faction>rangers</Faction><HitPoints>4</HitPoints>
                <CollisionBox>-20;-90;40;90</CollisionBox>
                <Visuals><RigidCharacter>rcs_box</RigidCharacter><Animation>actor_basic</Animation></Visuals></Actor>
        </ActorDefinitions>)");
        LoadDefinitionEntries(ActorDefinition::GetTable(), actors.document_element(), "rcs_actors.xml");
        static pugi::xml_document markers;
        markers.load_string(R"(<MarkerDefinitions><MarkerDefinition><Name>rcs_step</Name>
            <ActorProperty>WalkSound</ActorProperty><ResetTime>0.5</ResetTime>
            <FrameSkipCount>1</FrameSkipCount><MinRepeatTime>0.2</MinRepeatTime>
        </MarkerDefinition></MarkerDefinitions>)");
        LoadDefinitionEntries(AnimationMarkerDefinition::GetTable(), markers.document_element(), "rcs_markers.xml");
        loadedIn = test::DefinitionTablesGeneration();
    }
}

// Holds one world with one simulator, built afresh for each test, while the definitions are shared
// by the whole suite. Entities belong to m_entities; the registry and the simulator only get
// references.
class RigidCharacterSimulatorTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { LoadRcsDefinitions(); }

    RigidCharacterSimulatorTest()
        : m_context(std::make_shared<Persistent>())
        , m_world(&m_context)
        , m_factory(std::make_shared<RcsFactory>())
        , m_characters(m_factory, m_world, nullptr)
    {
        // Covers -500 to 500 on both axes, so entities left at the origin are in view unless a
        // test moves the camera.
        m_world.m_tacticsCamera.m_view.m_visibleRect = fpRect(-500.0f, -500.0f, 1000.0f, 1000.0f);
    }

    // Takes the entities out of the simulator and the registry while they are still alive;
    // m_entities frees them only after this body. A test may already have removed one itself, so
    // RemoveEntity must accept an entity it no longer holds.
    ~RigidCharacterSimulatorTest() override
    {
        for (const auto& entity : m_entities) {
            m_characters.RemoveEntity(*entity);
            m_world.GetRegistry().Erase(*entity);
        }
    }

    // Takes ownership and returns a reference that stays valid until the fixture ends, since
    // moving the unique_ptr does not move the entity. Anything AddEntity reads, such as the
    // position, must be set before this call.
    template <class T>
    T& Enter(std::unique_ptr<T> entity)
    {
        // Ids run 100, 101 and so on, and stay unique because m_entities never shrinks during a
        // test. The test ship uses 90 to keep clear of them.
        entity->m_id = static_cast<uint32_t>(100 + m_entities.size());
        T& result = *entity;
        m_world.GetRegistry().Insert(result);
        m_characters.AddEntity(result);
        m_entities.push_back(std::move(entity));
        return result;
    }

    GameObject& Panel()
    {
        return Enter(std::make_unique<GameObject>(0, GameObjectDefinition::GetTable().FindShared("rcs_panel")));
    }

    Actor& ActorOf(const char* name)
    {
        return Enter(std::make_unique<Actor>(ActorDefinition::GetTable().FindShared(name)));
    }

    // Needs an object that has entered and has at least one track, as nothing is checked here.
    // Call it again after each update instead of keeping the reference, since the player may
    // change its tracks.
    const AnimationTrack& FirstTrack(const GameObject& object)
    {
        return m_characters.FindCharacterState(object.m_id)->character->player.GetTracks().front();
    }

    // The order of these members matters: the world takes the context's address, and the simulator
    // takes the factory and the world, so each must be built before its user and destroyed after
    // it.
    GameContext m_context;
    WorldState m_world;
    std::shared_ptr<RcsFactory> m_factory;
    RigidCharacterSimulator m_characters;
    std::vector<std::unique_ptr<Entity>> m_entities;
};

TEST(RigidCharacterAimWeights, FollowTheAngleFromUpToDown)
{
    struct Case
    {
        float angle;
        float up, front, down;
    };
    // The weights need not add up to 1. At -45 degrees up stays at 1 while front is halfway in at
    // 0.5, and at +45 degrees down is halfway in over a full front. Angles past a quarter turn,
    // here -4 and 4 radians, give the same weights as the quarter turn itself.
    const Case cases[] = {
        {-kRcsHalfPi, 1.0f, 0.0f, 0.0f}, {-kRcsHalfPi / 2.0f, 1.0f, 0.5f, 0.0f},
        {0.0f, 0.0f, 1.0f, 0.0f},        {kRcsHalfPi / 2.0f, 0.0f, 1.0f, 0.5f},
        {kRcsHalfPi, 0.0f, 1.0f, 1.0f},  {-4.0f, 1.0f, 0.0f, 0.0f},
        {4.0f, 0.0f, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        float weights[3];
        RigidCharacterSimulator::GetAimCompoundWeights(c.angle, weights);
        EXPECT_NEAR(weights[0], c.up, 1e-6f) << c.angle;
        EXPECT_NEAR(weights[1], c.front, 1e-6f) << c.angle;
        EXPECT_NEAR(weights[2], c.down, 1e-6f) << c.angle;
    }
}

// Only what no rule reads: an object without an animation machine.
TEST_F(RigidCharacterSimulatorTest, UnseenCharacterCatchesUpInOneUpdate)
{
    GameObject& panel =
        Enter(std::make_unique<GameObject>(0, GameObjectDefinition::GetTable().FindShared("rcs_crate")));
    ASSERT_NE(m_characters.FindCharacterState(panel.m_id), nullptr);
    // Drops any steps made while the character was being added, so the counts below cover
    // UpdateFrame alone.
    m_factory->m_steps.clear();
    m_characters.UpdateFrame(0.1f);
    ASSERT_EQ(m_factory->m_steps.size(), 1u);

    m_world.m_tacticsCamera.m_view.m_visibleRect = fpRect(10000.0f, 10000.0f, 100.0f, 100.0f);
    for (int i = 0; i < 10; ++i) {
        m_characters.UpdateFrame(0.5f);
    }
    EXPECT_EQ(m_factory->m_steps.size(), 1u);

    m_world.m_tacticsCamera.m_view.m_visibleRect = fpRect(-500.0f, -500.0f, 1000.0f, 1000.0f);
    // A frame of no time still hands over what was saved up: ten skipped frames of 0.5 s make one
    // step of 5 s. The earlier 0.1 s was already played and is not counted again.
    m_characters.UpdateFrame(0.0f);
    ASSERT_EQ(m_factory->m_steps.size(), 2u);
    EXPECT_NEAR(m_factory->m_steps.back(), 5.0f, 1e-4f);
}

// A machine steps, and its once-played animation ends, at the same updates whether the
// camera looks at the object (a drawn run) or elsewhere (a headless run's small view).
TEST_F(RigidCharacterSimulatorTest, AnimationMachinesStepAlikeWhateverTheCameraSees)
{
    const fpRect seen(-500.0f, -500.0f, 1000.0f, 1000.0f);
    const fpRect elsewhere(10000.0f, 10000.0f, 100.0f, 100.0f);
    std::vector<std::string> runs[2];
    for (int run = 0; run < 2; ++run) {
        m_world.m_tacticsCamera.m_view.m_visibleRect = run == 0 ? seen : elsewhere;
        GameObject& panel = Panel();
        m_characters.UpdateFrame(0.25f);
        panel.GetBehaviorMachine()->Signal("wave");
        // Twelve updates of 0.25 s make 3 s, enough for the 2 s wave to end and for done to lead
        // back to Idle. Names are stored per update, so a change that comes one update late also
        // fails the comparison.
        for (int update = 0; update < 12; ++update) {
            m_characters.UpdateFrame(0.25f);
            runs[run].push_back(panel.GetBehaviorMachine()->GetCurrentStateName());
        }
    }
    EXPECT_EQ(runs[1], runs[0]);
    ASSERT_EQ(runs[0].size(), 12u);
    EXPECT_EQ(runs[0].front(), "Wave");
    EXPECT_EQ(runs[0].back(), "Idle") << "the two-second wave has ended";
}

TEST_F(RigidCharacterSimulatorTest, CharacterIsPlacedWhenAddedAndGoesWithTheEntity)
{
    auto object = std::make_unique<GameObject>(0, GameObjectDefinition::GetTable().FindShared("rcs_panel"));
    object->m_physics.SetPosition(fpVector2(40.0f, 25.0f));
    GameObject& panel = Enter(std::move(object));
    const CharacterState* state = m_characters.FindCharacterState(panel.m_id);
    ASSERT_NE(state, nullptr);
    EXPECT_FLOAT_EQ(state->character->position.x, 40.0f);
    EXPECT_FLOAT_EQ(state->character->position.y, 25.0f);

    m_characters.RemoveEntity(panel);
    EXPECT_EQ(m_characters.FindCharacterState(panel.m_id), nullptr);
    Matrix4x3 point;
    EXPECT_FALSE(m_characters.FindPoint(panel.m_id, "Arm", point, -1));
}

// A ship on its way in or out is drawn away from where it stands (its walk graph stays
// at the berth): whatever stands on it is drawn shifted by as much, so it does not float
// in space where the ship was.
TEST_F(RigidCharacterSimulatorTest, CharacterIsDrawnWhereTheShipUnderItIsDrawn)
{
    std::unique_ptr<TileMap> ship = test::MakeTestShip(test::TestWorldTileset(), {0, 0}, {"WWWW", "W..W", "WWWW"});
    ship->m_id = 90;
    // The drawing shift is the reference position minus the ship's own position. With the ship at
    // 0;0 it is 700;-40, which takes the crate from 150;110 to 850;70.
    ship->m_referencePosition = fpVector2(700.0f, -40.0f);
    m_world.GetRegistry().Insert(*ship);
    auto object = std::make_unique<GameObject>(0, GameObjectDefinition::GetTable().FindShared("rcs_crate"));
    object->m_physics.SetPosition(fpVector2(150.0f, 110.0f));
    object->m_tileMap = ship->m_id;
    GameObject& crate = Enter(std::move(object));
    m_characters.UpdateFrame(0.1f);
    const CharacterState* state = m_characters.FindCharacterState(crate.m_id);
    // EXPECT with an if, not ASSERT, because ASSERT would leave the test before the Erase at the
    // end. The registry would then still refer to a ship that this function has already freed.
    EXPECT_NE(state, nullptr);
    if (state != nullptr) {
        EXPECT_FLOAT_EQ(state->character->position.x, 850.0f);
        EXPECT_FLOAT_EQ(state->character->position.y, 70.0f);
        // Back at its berth, nothing is shifted.
        ship->m_referencePosition = ship->m_physics.GetPosition();
        m_characters.UpdateFrame(0.1f);
        EXPECT_FLOAT_EQ(state->character->position.x, 150.0f);
        EXPECT_FLOAT_EQ(state->character->position.y, 110.0f);
    }
    m_world.GetRegistry().Erase(*ship);
}

TEST_F(RigidCharacterSimulatorTest, SameAnimationRestartsOnlyWithRestart)
{
    GameObject& panel = Panel();
    CharacterState& state = *m_characters.FindCharacterState(panel.m_id);
    BehaviorMachine& machine = *panel.GetBehaviorMachine();
    // Advances the character directly, without the machine, so that a track which keeps playing
    // (0.5) can be told from one that restarted (0).
    state.character->Update(0.5f);
    ASSERT_NEAR(FirstTrack(panel).time, 0.5f, 1e-4f);

    machine.Signal("again");
    m_characters.UpdateStateMachine(panel, state);
    ASSERT_EQ(machine.GetCurrentStateName(), "Again");
    EXPECT_NEAR(FirstTrack(panel).time, 0.5f, 1e-4f) << "the same animation keeps playing";

    // Again has no transition but back, so the machine must return to Idle before replay can be
    // taken.
    machine.Signal("back");
    m_characters.UpdateStateMachine(panel, state);
    machine.Signal("replay");
    m_characters.UpdateStateMachine(panel, state);
    ASSERT_EQ(machine.GetCurrentStateName(), "Replay");
    state.character->Update(0.0f);
    // Reads the last track, not the first as above, because that is where the restarted animation
    // is expected.
    EXPECT_NEAR(state.character->player.GetTracks().back().time, 0.0f, 1e-4f) << "restarted";
}

TEST_F(RigidCharacterSimulatorTest, MissingAnimationSendsDoneAtOnce)
{
    GameObject& panel = Panel();
    CharacterState& state = *m_characters.FindCharacterState(panel.m_id);
    BehaviorMachine& machine = *panel.GetBehaviorMachine();
    panel.m_animationRefresh = false;
    machine.Signal("missing");
    // No time passes in this test. The first step enters Missing, where there is nothing to play,
    // and the second takes the done transition to Idle, so a machine cannot get stuck in a state
    // whose animation does not exist.
    m_characters.UpdateStateMachine(panel, state);
    ASSERT_EQ(machine.GetCurrentStateName(), "Missing");
    m_characters.UpdateStateMachine(panel, state);
    EXPECT_EQ(machine.GetCurrentStateName(), "Idle");
}

TEST_F(RigidCharacterSimulatorTest, StopCommandStopsTheChannelAtOnce)
{
    GameObject& panel = Panel();
    CharacterState& state = *m_characters.FindCharacterState(panel.m_id);
    // Shows that Idle is still playing, without which the finished layer below would prove
    // nothing. No time is advanced in between, so the layer cannot have ended by itself.
    ASSERT_FALSE(state.character->player.IsLayerFinished(0));
    panel.GetBehaviorMachine()->Signal("stop");
    m_characters.UpdateStateMachine(panel, state);
    EXPECT_TRUE(state.character->player.IsLayerFinished(0));
}

TEST_F(RigidCharacterSimulatorTest, MarkersCountRepeatAndSkipUnknownNames)
{
    GameObject& panel = Panel();
    CharacterState& state = *m_characters.FindCharacterState(panel.m_id);

    // No timing for this name: skipped, however often it comes.
    m_characters.OnAnimationMarker("rcs_no_such_marker", panel.m_id);
    m_characters.OnAnimationMarker("rcs_no_such_marker", panel.m_id);
    EXPECT_TRUE(state.markers.empty());

    m_characters.OnAnimationMarker("rcs_step", panel.m_id);
    ASSERT_EQ(state.markers.size(), 1u);
    EXPECT_EQ(state.markers[0].count, 1);
    // The timer starts at the ResetTime of 0.5 and runs down, so the time since it was last set is
    // 0.5 minus its value.
    EXPECT_FLOAT_EQ(state.markers[0].timer, 0.5f);

    // Too soon to repeat: counted, not fired.
    state.markers[0].timer = 0.3f;
    m_characters.OnAnimationMarker("rcs_step", panel.m_id);
    EXPECT_EQ(state.markers[0].count, 2);
    EXPECT_FLOAT_EQ(state.markers[0].timer, 0.3f);

    // At 0.2 left, 0.3 s have gone by, more than the MinRepeatTime of 0.2. The third marker
    // therefore sets the timer back to 0.5.
    state.markers[0].timer = 0.2f;
    m_characters.OnAnimationMarker("rcs_step", panel.m_id);
    EXPECT_EQ(state.markers[0].count, 3);
    EXPECT_FLOAT_EQ(state.markers[0].timer, 0.5f);

    // A pause longer than the reset time starts counting again.
    m_characters.UpdateCharacter(0.6f, panel, state, 0);
    EXPECT_TRUE(state.markers.empty());
}

TEST_F(RigidCharacterSimulatorTest, AimRigFromTheMuzzleOrHalfTheCollisionBox)
{
    auto gunner = std::make_unique<Actor>(ActorDefinition::GetTable().FindShared("rcs_gunner"));
    // A position away from zero shows that the rig is measured from the actor's own origin:
    // neither 200 nor 100 appears in the values below.
    gunner->m_physics.SetPosition(fpVector2(200.0f, 100.0f));
    Actor& armed = Enter(std::move(gunner));
    // The muzzle sits 50 above the origin in every pose, 30 ahead.
    EXPECT_FLOAT_EQ(armed.m_aimRig.height, 50.0f);
    for (const AimPose& pose : armed.m_aimRig.poses) {
        EXPECT_NEAR(pose.offset.x, 30.0f, 1e-4f);
        // Zero and not -50, because the offset is measured from the rig's height, which already
        // holds the 50.
        EXPECT_NEAR(pose.offset.y, 0.0f, 1e-4f);
    }
    EXPECT_FALSE(armed.m_aimRig.fullCircle);

    Actor& unarmed = ActorOf("rcs_unarmed");
    // Without a muzzle the height is half the 90 of the collision box, and there is no reach ahead
    // of the actor.
    EXPECT_FLOAT_EQ(unarmed.m_aimRig.height, 45.0f);
    EXPECT_FLOAT_EQ(unarmed.m_aimRig.poses[4].offset.x, 0.0f);
}

TEST_F(RigidCharacterSimulatorTest, ActorsGetNestedAimPlayersAndBlinkDelays)
{
    Actor& actor = ActorOf("rcs_gunner");
    const CharacterState& state = *m_characters.FindCharacterState(actor.m_id);
    ASSERT_TRUE(state.actor.has_value());
    // Three nested players, as many as there are aim animations and weights from
    // GetAimCompoundWeights.
    EXPECT_EQ(state.character->player.GetLayerPlayerCount(), 3u);
    EXPECT_GE(state.actor->blinkTimer, 3.0f);
    EXPECT_LE(state.actor->blinkTimer, 12.0f);
}

} // namespace
} // namespace zov
