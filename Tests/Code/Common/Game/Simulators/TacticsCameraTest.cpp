/*
 * Drives the camera of a simulated mission through its update, input and hit or kill calls, and
 * checks the view, game speed, queued steps and banners that follow. Fixture tests start from a
 * populated mission in the tactics state with an empty sequence queue. They write the camera state
 * they need straight into the world, advance a hand-kept clock with Tick and read the same shared
 * state back. Steps pushed into the queue are watched through the raw pointers the push calls
 * return. The teardown test builds its own simulator because it must destroy it early, and the
 * shake test needs only a bare shake record.
 */
#include "Actor.h"
#include "ActorSimulator.h"
#include "Constants.h"
#include "DebugToggles.h"
#include "DefinitionLoader.h"
#include "EntitySimulator.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "GameObject.h"
#include "GameObjectDefinition.h"
#include "InputNames.h"
#include "RecordingUserInterface.h"
#include "SequenceKinds.h"
#include "SequenceQueue.h"
#include "SequenceSimulator.h"
#include "Simulator.h"
#include "TacticsCamera.h"
#include "TestMission.h"
#include "TestPointerConstants.h"
#include "TileMap.h"
#include "TileMapLayer.h"
#include "UserInput.h"
#include "WeaponDefinition.h"
#include "WorldRecordAccess.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cmath>
#include <memory>

namespace zov {
namespace {

// Objects the camera looks at when hit: a crate, and a boss whose death ends the fight
// with a banner; a rifle that needs no charge, for aiming enemies.
void LoadTacticsCameraObjects()
{
    // Keeps the generation of the definition tables these entries went into, across the tests of
    // one process. The entries are loaded again only when StillLoaded rejects that generation, so
    // a fixture built for every test does not parse the XML each time.
    static uint64_t loadedIn = test::kNotLoaded;
    if (!test::StillLoaded(loadedIn)) {
        pugi::xml_document objects;
        objects.load_string(R"(<GameObjectDefinitions>
            <GameObject><Name>tc_crate</Name><HitPoints>3</HitPoints><FocusCameraOnHitPriority>2</FocusCameraOnHitPriority></GameObject>
            <GameObject><Name>tc_boss</Name><HitPoints>3</HitPoints><FocusCameraOnHitPriority>5</FocusCameraOnHitPriority>
                <KillSequence Music="music_win" Banner="banner_boss" BannerHeader="boss_header" BannerText="boss_text"/>
            </GameObject>
        </GameObjectDefinitions>)");
        LoadDefinitionEntries(GameObjectDefinition::GetTable(), objects.document_element(), "gameobjects.xml");
        pugi::xml_document weapons;
        weapons.load_string(R"(<WeaponDefinitions>
            <Weapon><Name>tc_rifle</Name><Projectile>bullet_plain</Projectile><Ammo>1</Ammo></Weapon>
        </WeaponDefinitions>)");
        LoadDefinitionEntries(WeaponDefinition::GetTable(), weapons.document_element(), "tc_weapons.xml");
        loadedIn = test::DefinitionTablesGeneration();
    }
}

class TacticsCameraTest : public ::testing::Test
{
protected:
    // The simulator is built on the mission's world and the user interface, so both have to exist
    // before it.
    TacticsCameraTest() : m_simulator(m_mission.World(), m_userInterface)
    {
        LoadTacticsCameraObjects();
        test::InstallPointerConstants();
        m_simulator.Init();
        m_mission.Populate(m_simulator.GetEntitySimulator());
        m_mission.Context().SetState(GameState::Tactics);
        // Start with nothing queued (not even the first turn): each test queues what it
        // looks at.
        World().m_sequenceQueue.m_sequences.clear();
        // A fixed view size gives checks measured in view widths known numbers: 1.15 widths are
        // 1472 units in the manual camera test.
        World().m_tacticsCamera.m_view.m_viewport = fpRect(0.0f, 0.0f, 1280.0f, 720.0f);
    }

    WorldState& World() { return m_mission.World(); }
    TacticsCamera& Camera() { return m_simulator.GetTacticsCamera(); }
    TacticsCameraState& State() { return World().m_tacticsCamera; }

    // Calls the camera's own Update rather than one for the whole simulator. The step and the
    // total time move together, because the camera state holds absolute times such as
    // m_bulletTimeEnd next to countdowns such as the recoil's time left.
    void Tick(float seconds)
    {
        m_clock += seconds;
        FrameTime time;
        time.m_step = seconds;
        time.m_totalTime = m_clock;
        Camera().Update(time);
    }

    // Replaces the list of active actors with this one alone. The index is set along with it,
    // since an index left from a longer list would point past the end.
    void MakeCurrent(const Actor& actor)
    {
        test::Turns(World()).m_activeActors = {actor.m_id};
        test::Turns(World()).m_currentActorIndex = 0;
    }

    // Lifts the fog from the actor's tile.
    void Reveal(const Actor& actor)
    {
        TileMap& ship = *m_mission.Base().ship;
        TileMapLayer& layer = ship.GetCurrentLayer();
        // The actor's tile and the ship's tile share one grid, so the difference is the cell
        // inside the ship. Cells lie row by row: in a layer 20 wide, cell (3, 2) is at 2 * 20 + 3
        // = 43. The actor must stand within this layer, because a negative cell would turn into a
        // huge index in the cast.
        const iVector2 cell = actor.GetTile() - ship.GetTile();
        // The flag is or-ed in so the other bits of the cell's word survive.
        layer.m_cells[static_cast<size_t>(cell.y * layer.m_width + cell.x)] |= TileWord::kRevealed;
    }

    // Declaration order matters: members are destroyed in reverse, so the simulator goes first,
    // while the world and the user interface it was given still exist.
    test::TestMission m_mission;
    test::RecordingUserInterface m_userInterface;
    Simulator m_simulator;
    // Total game time in seconds. Tests that set or measure an absolute end time do it relative to
    // this value.
    double m_clock = 100.0;
};

TEST_F(TacticsCameraTest, NonPlayerActorIsFramedOnItsThirdUpdateAPlayerActorAtOnce)
{
    Actor& enemy = *m_mission.enemies[0];
    Reveal(enemy);
    MakeCurrent(enemy);
    // A marker position: as long as the focus still equals it exactly, the camera has not framed
    // anybody.
    const fpVector2 before(-5000.0f, -5000.0f);
    State().m_focus = before;
    Tick(0.02f);
    Tick(0.02f);
    EXPECT_EQ(State().m_focus, before) << "the camera keeps its focus for two updates";
    EXPECT_FALSE(World().m_tacticsCamera.m_onActor);
    Tick(0.02f);
    // The third update has to land on the focus point in one go; a focus still gliding there from
    // the marker would miss the 0.01 tolerance.
    const fpVector2 expected = Camera().GetFocusPoint(enemy);
    EXPECT_NEAR(State().m_focus.x, expected.x, 0.01f);
    EXPECT_NEAR(State().m_focus.y, expected.y, 0.01f);
    EXPECT_TRUE(World().m_tacticsCamera.m_onActor);

    Actor& ranger = *m_mission.crew[0];
    MakeCurrent(ranger);
    State().m_focus = before;
    Tick(0.02f);
    EXPECT_NE(State().m_focus, before) << "the player's actor is framed on the first update";
}

TEST_F(TacticsCameraTest, AnAimingEnemyFramesTheTargetOfTheOrderItCarriesOut)
{
    Actor& enemy = *m_mission.enemies[0];
    const Actor& ranger = *m_mission.crew[0];
    const fpRect& box = ranger.m_physics.m_bounds;
    // The bounds are relative to the actor's position, so both are added. A box of (-20, -40, 40,
    // 40) at (300, 200) has its centre at (300, 180).
    const fpVector2 centre = ranger.m_physics.GetPosition() + fpVector2(box.x + box.w * 0.5f, box.y + box.h * 0.5f);
    m_simulator.GetActorSimulator().SetWeapon(enemy, "tc_rifle");
    Reveal(enemy);
    MakeCurrent(enemy);
    enemy.m_aim.m_aiming = true;
    // The order it carries out aims at the ranger; a newer order (planned, not carried out)
    // names nobody, and the other way round.
    struct Case
    {
        uint32_t carriedOut;
        uint32_t planned;
        bool framed;
    };
    // The second case swaps the two ids, so a camera that followed the planned order, or framed
    // the ranger regardless, would fail one of them. Each case gets three updates because an enemy
    // is framed only on its third.
    for (const Case c : {Case{ranger.m_id, 0, true}, Case{0, ranger.m_id, false}}) {
        SCOPED_TRACE(c.framed);
        enemy.m_aiCurrentTarget = c.carriedOut;
        enemy.m_aiOrder.targetId = c.planned;
        for (int i = 0; i < 3; ++i) {
            Tick(0.02f);
        }
        const fpRect& framed = State().m_focusRect;
        const bool inside = centre.x >= framed.x && centre.x <= framed.x + framed.w && centre.y >= framed.y &&
                            centre.y <= framed.y + framed.h;
        EXPECT_EQ(inside, c.framed);
    }
}

TEST_F(TacticsCameraTest, WheelZoomGrowsWithTheZoomAndTheResetToggles)
{
    // The wide debug range, so a zoom of 4 is inside it.
    std::atomic<bool>& huge = DeclareDebugToggle("zoomHuge");
    huge = true;
    struct Case
    {
        float zoom;
        float change;
    };
    // One wheel notch adds 0.1 at zoom 1 and 0.8 at zoom 4: four times the zoom gives eight times
    // the step, so the step grows faster than in proportion.
    for (const Case& c : {Case{1.0f, 0.1f}, Case{4.0f, 0.8f}}) {
        State().m_targetZoom = c.zoom;
        UserInput input;
        input.SetAxis(kInputAxisMouseWheel, 1.0f);
        // The pointer state is refreshed from the input after the axis is set and before the
        // camera is handed the input.
        input.GetPointerState().Update(input);
        Camera().HandleInput(input);
        EXPECT_NEAR(State().m_targetZoom, c.zoom + c.change, 1e-4f) << "at zoom " << c.zoom;
        EXPECT_TRUE(State().m_manualCamera);
    }
    // The toggle is found by name and outlives this test, so it is switched off again here. The
    // reset below is then checked in the normal zoom range.
    huge = false;

    const float defaultZoom = State().m_defaultZoom;
    State().m_targetZoom = defaultZoom;
    State().m_manualCamera = false;
    float seen[2] = {};
    // Each round uses a fresh UserInput, so the second press counts as a new one. The camera state
    // carries over between the rounds, which is what makes the reset a toggle.
    for (float& zoom : seen) {
        UserInput input;
        input.Press("camera_zoom_reset", true);
        Camera().HandleInput(input);
        zoom = State().m_targetZoom;
    }
    EXPECT_LT(seen[0], defaultZoom) << "the first reset goes to the smallest manual zoom";
    EXPECT_EQ(seen[1], defaultZoom) << "the second comes back";
}

TEST_F(TacticsCameraTest, NoZoomWhileAStepIsQueued)
{
    // No Tick follows, so the wait is still queued when the wheel turns. The same notch does zoom
    // when the queue is empty.
    m_simulator.GetSequenceSimulator().PushWait(0, "hold", 1.0f);
    const float before = State().m_targetZoom;
    UserInput input;
    input.SetAxis(kInputAxisMouseWheel, 1.0f);
    input.GetPointerState().Update(input);
    Camera().HandleInput(input);
    EXPECT_EQ(State().m_targetZoom, before);
    EXPECT_FALSE(State().m_manualCamera);
}

TEST_F(TacticsCameraTest, ShotRecoilRunsOutStepByStep)
{
    // The time left and the total both start at 0.25. Steps of 0.1 leave 0.15 and then 0.05.
    State().m_cameraRecoil = CameraRecoilRecord{0.25f, 0.25f, fpVector2(30.0f, 0.0f), 0};
    Tick(0.1f);
    EXPECT_NEAR(State().m_cameraRecoil.m_timeLeft, 0.15f, 1e-5f);
    Tick(0.1f);
    EXPECT_NEAR(State().m_cameraRecoil.m_timeLeft, 0.05f, 1e-5f);
    // This step is longer than the 0.05 that is left, so the countdown has to stop at exactly 0
    // instead of reaching -0.05. The total keeps its starting value.
    Tick(0.1f);
    EXPECT_EQ(State().m_cameraRecoil.m_timeLeft, 0.0f);
    EXPECT_EQ(State().m_cameraRecoil.m_total, 0.25f);
}

TEST_F(TacticsCameraTest, ScriptedMoveLastsDistanceOverSpeedOrHoldsWithoutEither)
{
    SequenceSimulator& sequences = m_simulator.GetSequenceSimulator();
    State().m_cameraTarget = fpVector2(0.0f, 0.0f);
    SequenceCamera* timed = sequences.PushCamera(fpVector2(600.0f, 800.0f), CurveType::Linear, "flight", 0.0f);
    // Set before the first update, because the duration is worked out when the move starts. From
    // (0, 0) to (600, 800) is 1000 units, which takes 3.33 seconds at speed 300. After 0.5 seconds
    // a linear move has done 0.15 of the way, so x is 90.
    timed->m_camera.m_speed = 300.0f;
    Tick(0.5f);
    EXPECT_TRUE(timed->m_camera.m_started);
    EXPECT_NEAR(timed->m_camera.m_duration, 1000.0f / 300.0f, 1e-4f);
    EXPECT_NEAR(State().m_cameraTarget.x, 600.0f * 0.5f * 300.0f / 1000.0f, 0.01f);
    EXPECT_EQ(World().m_blockingRequests.m_levels[BlockingRequests::kTacticsCamera], 2);
    // Ended by hand with about 2.8 seconds still to run, so that the camera takes up the step
    // pushed next.
    timed->m_finished = true;

    State().m_cameraTarget = fpVector2(50.0f, 70.0f);
    // With neither a speed nor a duration the step gives up its own destination: m_to is
    // overwritten with where the camera target already is. The second update shows that the target
    // does not creep away afterwards.
    SequenceCamera* still = sequences.PushCamera(fpVector2(600.0f, 800.0f), CurveType::Linear, "still", 0.0f);
    Tick(0.5f);
    Tick(0.5f);
    EXPECT_EQ(still->m_camera.m_to, fpVector2(50.0f, 70.0f));
    EXPECT_EQ(State().m_cameraTarget, fpVector2(50.0f, 70.0f));
}

TEST_F(TacticsCameraTest, KillShotBulletTimeSlowsTheGameWhileMovesRunOnRealTime)
{
    const float factor = Constants::GetDefault().m_bulletTimeTimeFactor;
    // The factor divides the step further down, so zero must be ruled out first.
    ASSERT_GT(factor, 0.0f);
    State().m_bulletTimeEnd = m_clock + 10.0;
    State().m_bulletTimeKind = 1;
    // A full blend makes the time factor equal the constant exactly; a partial one would lie
    // between it and normal speed.
    State().m_bulletTimeBlend = 1.0f;
    State().m_cameraTarget = fpVector2(0.0f, 0.0f);
    SequenceCamera* move = m_simulator.GetSequenceSimulator().PushCamera(fpVector2(1000.0f, 0.0f), CurveType::Linear,
                                                                        "flight", 10.0f);
    // The step is game time that is already slowed, so the move divides it by the factor to get
    // real time. With a factor of 0.25, a step of 0.02 would advance the move by 0.08.
    Tick(0.02f);
    EXPECT_FLOAT_EQ(m_mission.Context().m_timeFactor, factor);
    EXPECT_NEAR(move->m_camera.m_elapsed, 0.02f / factor, 1e-5f) << "the move advances by real time";

    // A skip ends it: the blend falls and the game speeds up again.
    State().m_bulletTimeBlend = 1.0f;
    UserInput input;
    input.Press("skip", true);
    // The skip is handled before the update, which then lowers the blend and writes the new time
    // factor into the context.
    Camera().HandleInput(input);
    Tick(0.02f);
    EXPECT_FALSE(Camera().IsBulletTimeActive());
    EXPECT_GT(m_mission.Context().m_timeFactor, factor);
}

TEST_F(TacticsCameraTest, GlobalCooldownStopsAKillShotButNotAForcedOne)
{
    // StartBulletTime is given no time, so an update first shows the camera the clock against
    // which the length is measured below. It also comes before the cooldown is set, leaving that
    // at its full 5 seconds.
    Tick(0.02f);
    State().m_bulletTimeCooldown = 5.0f;
    Camera().StartBulletTime(1, 0.0f);
    EXPECT_FALSE(Camera().IsBulletTimeActive());
    Camera().StartBulletTime(0, 0.0f);
    EXPECT_FALSE(Camera().IsBulletTimeActive());

    const Constants& constants = Constants::GetDefault();
    // Kind 3 is the forced one: it passes the cooldown that stopped kinds 1 and 0, and then sets
    // the cooldown anew from the constants.
    Camera().StartBulletTime(3, 0.5f);
    EXPECT_TRUE(Camera().IsBulletTimeActive());
    EXPECT_EQ(State().m_bulletTimeKind, 3);
    EXPECT_EQ(State().m_bulletTimeCooldown, constants.m_bulletTimeGlobalCooldown);
    // The length may fall anywhere between the minimum and maximum duration, with the forced extra
    // and the 0.5 passed in added to both ends. The small tolerance covers mixing float constants
    // with a double clock.
    const double length = State().m_bulletTimeEnd - m_clock;
    EXPECT_GE(length, constants.m_bulletTimeDurationMin + constants.m_bulletTimeForcedExtraDuration + 0.5f - 1e-4);
    EXPECT_LE(length, constants.m_bulletTimeDurationMax + constants.m_bulletTimeForcedExtraDuration + 0.5f + 1e-4);
    ASSERT_FALSE(m_mission.Context().m_soundRequests.empty());
}

TEST_F(TacticsCameraTest, ShotStepStartsItsBulletTimeAndFramesItsTargetOnceRunning)
{
    Actor& ranger = *m_mission.crew[0];
    MakeCurrent(ranger);
    SequenceProjectile* shot = m_simulator.GetSequenceSimulator().PushProjectile();
    shot->m_bulletTime = 3;
    shot->m_focusId = static_cast<int32_t>(m_mission.enemies[0]->m_id);
    shot->m_focusArea = fpRect(1500.0f, 100.0f, 100.0f, 60.0f);
    shot->m_pathArea = fpRect(200.0f, 100.0f, 1400.0f, 60.0f);
    shot->m_viewArea = fpRect(0.0f, 0.0f, 1280.0f, 720.0f);
    Tick(0.02f);
    EXPECT_TRUE(Camera().IsBulletTimeActive());
    EXPECT_EQ(State().m_bulletTimeKind, 3);
    EXPECT_EQ(shot->m_bulletTime, 0) << "the camera takes the step's bullet time once";
    EXPECT_TRUE(shot->m_focusReached);
    // The path area runs from 200 to 1600 and the focus area only from 1500 to 1600. Framing the
    // latter alone puts the focus at 1500 + 100 / 2 = 1550.
    EXPECT_EQ(State().m_focusRect, shot->m_focusArea) << "in bullet time only the target is framed";
    EXPECT_NEAR(State().m_focus.x, 1550.0f, 0.01f);

    // The hit marks the shot and gives the hurt step the view the shot was fired in.
    std::unique_ptr<GameObject> crate = CreateGameObject(GameObjectDefinition::GetTable().FindShared("tc_crate"));
    // The crate is not the target named in m_focusId, yet its hit marks the running shot all the
    // same.
    Camera().OnObjectHit(*crate);
    EXPECT_TRUE(shot->m_focusSuppressed);
    const SequenceHurt* hurt = PendingSequence<SequenceHurt>(World().m_sequenceQueue);
    ASSERT_NE(hurt, nullptr);
    EXPECT_EQ(hurt->m_viewArea, shot->m_viewArea);
}

TEST(TacticsCameraLifetime, MissionTornDownInBulletTimeLeavesTheGameAtFullSpeed)
{
    test::TestMission mission;
    test::RecordingUserInterface userInterface;
    // Held by pointer so the simulator can be destroyed while the mission, and the context read at
    // the end, live on.
    auto simulator = std::make_unique<Simulator>(mission.World(), userInterface);
    simulator->Init();
    TacticsCameraState& camera = mission.World().m_tacticsCamera;
    camera.m_bulletTimeEnd = 1000.0;
    camera.m_bulletTimeKind = 2;
    camera.m_bulletTimeBlend = 1.0f;
    FrameTime time;
    time.m_step = 0.02f;
    time.m_totalTime = 1.0;
    simulator->GetTacticsCamera().Update(time);
    // Makes sure the game really was slowed; otherwise the last check would pass without teardown
    // having restored anything.
    ASSERT_LT(mission.Context().m_timeFactor, 1.0f);
    simulator.reset();
    EXPECT_EQ(mission.Context().m_timeFactor, 1.0f);
}

TEST(CameraShake, ANewShakeMeetsTheRunningOneByItsCallersRule)
{
    struct Case
    {
        const char* name;
        ShakeMerge merge;
        float remaining, duration, amplitude; // the running shake, curve 0
        float time, strength;                 // the new one, curve 1
        float wantRemaining, wantDuration, wantAmplitude;
        int32_t wantCurve;
    };
    // The curve tells which shake won: 0 is the running one, 1 the new one. In the second row 0.5
    // outlasts the remaining 0.2, so everything is replaced and the amplitude even drops from 3 to
    // 2. In the last row each value is the larger of two: 0.7 over 0.2 remaining, 1.5 over 0.7
    // duration, 12 over 10 amplitude.
    const Case cases[] = {
        {"longer running: only the stronger amplitude", ShakeMerge::Longer, 1.0f, 1.5f, 3.0f, 0.5f, 9.0f, 1.0f, 1.5f,
         9.0f, 0},
        {"shorter running: replaced", ShakeMerge::Longer, 0.2f, 0.4f, 3.0f, 0.5f, 2.0f, 0.5f, 0.5f, 2.0f, 1},
        {"no time: only the amplitude", ShakeMerge::Longer, 0.2f, 0.4f, 3.0f, 0.0f, 9.0f, 0.2f, 0.4f, 9.0f, 0},
        {"no time stops it", ShakeMerge::LongerOrStop, 0.2f, 0.4f, 3.0f, 0.0f, 9.0f, 0.0f, 0.0f, 9.0f, 1},
        {"stop rule, longer running", ShakeMerge::LongerOrStop, 1.0f, 1.5f, 3.0f, 0.5f, 2.0f, 1.0f, 1.5f, 3.0f, 0},
        {"widen: each the larger, curve kept", ShakeMerge::Widen, 0.2f, 1.5f, 12.0f, 0.7f, 10.0f, 0.7f, 1.5f, 12.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CameraShakeRecord shake;
        test::SetCameraShake(shake, c.remaining, c.duration, c.amplitude);
        shake.Start(c.time, c.strength, 1, c.merge);
        EXPECT_FLOAT_EQ(shake.GetRemaining(), c.wantRemaining);
        EXPECT_FLOAT_EQ(shake.GetDuration(), c.wantDuration);
        EXPECT_FLOAT_EQ(shake.GetAmplitude(), c.wantAmplitude);
        EXPECT_EQ(shake.GetCurve(), c.wantCurve);
    }
}

TEST_F(TacticsCameraTest, HitFillsTheHurtStepAndABanneredKillPushesVictory)
{
    const Constants& constants = Constants::GetDefault();
    std::unique_ptr<GameObject> crate = CreateGameObject(GameObjectDefinition::GetTable().FindShared("tc_crate"));
    crate->m_physics.SetPosition(fpVector2(300.0f, 200.0f));
    crate->m_physics.m_bounds = fpRect(-20.0f, -40.0f, 40.0f, 40.0f);
    Camera().OnObjectHit(*crate);
    const SequenceHurt* hurt = PendingSequence<SequenceHurt>(World().m_sequenceQueue);
    ASSERT_NE(hurt, nullptr);
    // The crate's box spans 280 to 320 across and 160 to 200 down. A margin of 50 on each side
    // gives a corner at (230, 110) and a size of 140.
    EXPECT_EQ(hurt->m_focusArea, fpRect(230.0f, 110.0f, 140.0f, 140.0f));
    // No shot is queued here, so there is no firing view to hand over and the view area equals the
    // focus area.
    EXPECT_EQ(hurt->m_viewArea, hurt->m_focusArea);
    EXPECT_EQ(hurt->m_priority, 2);
    EXPECT_EQ(hurt->m_linger, constants.m_cameraLingerTimeHurt);

    // A kill outranks the hit and takes the same step over.
    Camera().OnObjectKilled(*crate);
    EXPECT_EQ(World().m_sequenceQueue.m_sequences.size(), 1u);
    // The kill adds 10 to the priority of 2 from the crate's definition. The pointer is still good
    // because the queued step was changed in place.
    EXPECT_EQ(hurt->m_priority, 12);
    EXPECT_EQ(hurt->m_linger, constants.m_cameraLingerTimeKill);

    std::unique_ptr<GameObject> boss = CreateGameObject(GameObjectDefinition::GetTable().FindShared("tc_boss"));
    boss->m_physics.SetPosition(fpVector2(600.0f, 240.0f));
    boss->m_physics.m_bounds = fpRect(-20.0f, -80.0f, 40.0f, 80.0f);
    Camera().OnObjectKilled(*boss);
    EXPECT_TRUE(hurt->m_finished) << "the victory takes over from the hurt step";
    const SequenceVictory* victory = PendingSequence<SequenceVictory>(World().m_sequenceQueue);
    ASSERT_NE(victory, nullptr);
    EXPECT_EQ(victory->m_banner, "banner_boss");
    // The victory looks at the middle of the boss's box: 240 - 80 + 80 / 2 = 200 down, and 600
    // across.
    EXPECT_EQ(victory->m_camera.m_to, fpVector2(600.0f, 200.0f));

    // Once a victory is pending, further hits leave the camera alone.
    const size_t steps = World().m_sequenceQueue.m_sequences.size();
    Camera().OnObjectHit(*crate);
    EXPECT_EQ(World().m_sequenceQueue.m_sequences.size(), steps);
}

TEST_F(TacticsCameraTest, EnemyMovementBannerIsQueuedOnceAndHiddenWhenTheEnemyIsSeen)
{
    Actor& enemy = *m_mission.enemies[0];
    // The enemy's tile is not revealed, so its turn brings up the banner.
    MakeCurrent(enemy);
    for (int i = 0; i < 40; ++i) {
        Tick(0.02f);
    }
    ASSERT_EQ(m_userInterface.m_banners.size(), 1u) << "asked every update, queued only once";
    EXPECT_EQ(m_userInterface.m_banners[0].m_name, "banner_enemy_movement");

    // Lifting the fog changes only the map; the next update notices it and takes the banner away.
    Reveal(enemy);
    Tick(0.02f);
    EXPECT_TRUE(m_userInterface.m_banners.empty());
}

TEST_F(TacticsCameraTest, ManualCameraIsPulledBackTowardsTheShips)
{
    Tick(0.02f);
    // The pull works from the ship's bounds, so they have to be filled in before the far target is
    // set.
    ASSERT_NE(m_mission.Base().ship->m_shipBounds, fpRect::Zero());
    State().m_manualCamera = true;
    State().m_cameraTarget = fpVector2(-100000.0f, 100.0f);
    Tick(0.02f);
    const float viewW = World().m_tacticsCamera.m_view.m_viewport.w;
    const fpVector2 playerShip = m_mission.Base().playerShip->m_physics.GetPosition();
    // At a view width of 1280 the target may lie at most 1472 units left of the player ship, plus
    // 1 for rounding. It must still be more than about 610 units away, so one update clamps the
    // target but does not bring it all the way back.
    EXPECT_GE(State().m_cameraTarget.x, playerShip.x - 1.15f * viewW - 1.0f)
        << "clamped into the wide margin, then pulled on";
    EXPECT_LT(State().m_cameraTarget.x, playerShip.x - viewW / 2.1f);
}

} // namespace
} // namespace zov
