#include "ActorAimingSimulator.h"
#include "ActorTestShip.h"
#include "DamageInfo.h"
#include "EntitySimulator.h"
#include "FrameTime.h"
#include "Projectile.h"
#include "ProjectileDefinition.h"
#include "Random.h"
#include "SequenceKinds.h"
#include "SequenceQueue.h"
#include "SequenceSimulator.h"
#include "WeaponDefinition.h"
#include "WorldRecordAccess.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace zov {
namespace {

constexpr float kAimTestPi = 3.1415927f;

// Test weapons fire "aim_round", a straight shot without damage of its own, so the
// shot's damage is all the weapon's.
void LoadAimingTestDefinitions()
{
    test::LoadActorTestShipDefinitions();
    static uint64_t loadedIn = test::kNotLoaded;
    if (!test::StillLoaded(loadedIn)) {
        static pugi::xml_document projectiles;
        projectiles.load_string(R"(<ProjectileDefinitions>
            <Projectile><Name>aim_round</Name><MuzzleSpeed>600</MuzzleSpeed><GravityFactor>0</GravityFactor>
                <MaxBounces>0</MaxBounces></Projectile>
            <Projectile><Name>aim_round_extra</Name><MuzzleSpeed>600</MuzzleSpeed><GravityFactor>0</GravityFactor>
                <MaxBounces>0</MaxBounces><Damage><AmountExtra>2</AmountExtra></Damage></Projectile>
        </ProjectileDefinitions>)");
        LoadDefinitionEntries(ProjectileDefinition::GetTable(), projectiles.document_element(), "aim_projectiles.xml");
        static pugi::xml_document weapons;
        weapons.load_string(R"(<WeaponDefinitions>
            <Weapon><Name>aim_burst</Name><Projectile>aim_round</Projectile><ProjectileCount>3</ProjectileCount>
                <Ammo>1</Ammo><Spread>0.3</Spread><EvenSpread>true</EvenSpread>
                <Damage><Amount>10</Amount></Damage></Weapon>
            <Weapon><Name>aim_scatter</Name><Projectile>aim_round_extra</Projectile><ProjectileCount>2</ProjectileCount>
                <Ammo>1</Ammo><Spread>0.2</Spread><Damage><Amount>6</Amount><AmountExtra>4</AmountExtra></Damage></Weapon>
            <Weapon><Name>aim_loud</Name><Projectile>aim_round</Projectile><Ammo>1</Ammo>
                <ShootSound>aim_bang</ShootSound><Damage><Amount>2</Amount></Damage>
                <CameraShake Distance="5" Time="0.5" Interpolation="Linear"/>
                <CameraRecoil Distance="4" Time="0.2" Interpolation="Linear"/></Weapon>
            <Weapon><Name>aim_heavy</Name><Projectile>aim_round</Projectile><Ammo>1</Ammo>
                <Damage><Amount>20</Amount><CanCrit>false</CanCrit></Damage></Weapon>
            <Weapon><Name>aim_heavy_calm</Name><Projectile>aim_round</Projectile><Ammo>1</Ammo>
                <DisableBulletTime>true</DisableBulletTime><Damage><Amount>20</Amount></Damage></Weapon>
            <Weapon><Name>aim_blank</Name><Projectile>aim_round</Projectile><Ammo>1</Ammo>
                <ShootSound>aim_bang</ShootSound></Weapon>
        </WeaponDefinitions>)");
        LoadDefinitionEntries(WeaponDefinition::GetTable(), weapons.document_element(), "aim_weapons.xml");
        loadedIn = test::DefinitionTablesGeneration();
    }
}

class ActorAimingTest : public testing::Test
{
protected:
    ActorAimingTest()
    {
        LoadAimingTestDefinitions();
        CreateGlobalRandom(41);
        // Nothing scripted runs: a step ahead would hide the shot's camera step.
        mission.World().m_sequenceQueue.m_sequences.clear();
    }

    Actor& Crew() { return *mission.fixture.captain; }
    ActorAimingSimulator& Aiming() { return mission.simulator.GetActorSimulator().GetAiming(); }

    // Arms an actor (the crew actor by default) for one shot of the weapon, aiming at
    // angle; the pivot and the muzzle sit 45 above its feet, the middle of its body.
    void Arm(const char* weapon, float angle) { Arm(Crew(), weapon, angle); }
    void Arm(Actor& actor, const char* weapon, float angle)
    {
        mission.simulator.GetActorSimulator().SetWeapon(actor, weapon);
        actor.m_facing = fpVector2(1.0f, 0.0f);
        actor.m_aim.m_aimAngle = angle;
        actor.m_aimRig = AimRig();
        actor.m_aimRig.height = 45.0f;
        actor.m_aim.m_shot = ActorShotRecord();
        actor.m_aim.m_shot.shots = 1;
    }

    // A fresh enemy three cells right of the crew actor, on the same open floor.
    Actor& NearEnemy()
    {
        Actor& enemy = mission.fixture.SpawnActor(mission.simulator, "ats_enemy", {4, 6});
        enemy.m_activated = true; // seen: hidden targets take no hits
        return enemy;
    }

    // The projectiles waiting to enter the world, in spawn order.
    std::vector<Projectile*> Spawned()
    {
        std::vector<Projectile*> out;
        for (Entity* entity : mission.World().m_pendingAdditions) {
            if (entity->GetType() == EntityType::Projectile && entity->GetRemovalState() == 0) {
                out.push_back(static_cast<Projectile*>(entity));
            }
        }
        return out;
    }

    static float AngleOf(const Projectile& projectile)
    {
        return std::atan2(projectile.m_velocity.y, projectile.m_velocity.x);
    }

    test::ActorTestShipMission mission;
};

TEST_F(ActorAimingTest, BurstSplitsItsDamageAndFansOutEvenly)
{
    Arm("aim_burst", 0.0f);
    ASSERT_TRUE(Aiming().Fire(Crew(), nullptr, 0, true));

    const ActorShotRecord& record = Crew().m_aim.m_shot;
    EXPECT_EQ(record.burstDamage, 10);
    EXPECT_EQ(record.burstSize, 3);
    EXPECT_EQ(record.damageRemainder, 1);
    EXPECT_EQ(record.projectilesFired, 3);

    const std::vector<Projectile*> shots = Spawned();
    ASSERT_EQ(shots.size(), 3u);
    int32_t total = 0;
    std::vector<float> angles;
    for (const Projectile* shot : shots) {
        total += shot->m_damage.m_amount;
        EXPECT_EQ(shot->m_predicting, 0); // in flight
        EXPECT_FLOAT_EQ(shot->m_damage.m_modifierFactor, 1.0f / 3.0f);
        angles.push_back(AngleOf(*shot));
    }
    // The remainder point goes to at most one projectile, the first that hits.
    EXPECT_LE(record.remainderPointsGiven, 1);
    EXPECT_EQ(total, 9 + record.remainderPointsGiven);
    std::sort(angles.begin(), angles.end());
    EXPECT_NEAR(angles[0], -0.15f, 1e-5f);
    EXPECT_NEAR(angles[1], -0.05f, 1e-5f);
    EXPECT_NEAR(angles[2], 0.05f, 1e-5f);

    // A later shot of the same firing reuses the split instead of drawing a new one.
    ASSERT_TRUE(Aiming().Fire(Crew(), nullptr, 0, true));
    EXPECT_EQ(Crew().m_aim.m_shot.projectilesFired, 6);
    EXPECT_EQ(Crew().m_aim.m_shot.burstDamage, 10);
}

TEST_F(ActorAimingTest, RemainderPointGoesToTheFirstPredictedHit)
{
    Actor& target = NearEnemy();
    Arm("aim_burst", 0.0f);
    ASSERT_TRUE(Aiming().Fire(Crew(), nullptr, target.m_id, true));

    // The upper pellet passes over the target; the level one and the lower one hit.
    EXPECT_EQ(Crew().m_aim.m_shot.remainderPointsGiven, 1);
    std::vector<int32_t> amounts;
    for (const Projectile* shot : Spawned()) {
        amounts.push_back(shot->m_damage.m_amount);
    }
    std::sort(amounts.begin(), amounts.end());
    EXPECT_EQ(amounts, (std::vector<int32_t>{3, 3, 4}));
}

TEST_F(ActorAimingTest, PredictedKillAsksForBulletTime)
{
    struct Case
    {
        bool crewShoots; // else the enemy shoots the crew actor
        const char* weapon;
        int32_t bulletTime;
    };
    const Case cases[] = {
        {true, "aim_heavy", 1},      // an enemy falls
        {false, "aim_heavy", 3},     // a crew member falls
        {true, "aim_heavy_calm", 0}, // the weapon never slows time
        {true, "aim_blank", 0},      // no damage, no kill
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.weapon << (c.crewShoots ? " crew shoots" : " enemy shoots"));
        mission.World().m_sequenceQueue.m_sequences.clear();
        Actor& enemy = NearEnemy();
        Actor& shooter = c.crewShoots ? Crew() : enemy;
        Actor& target = c.crewShoots ? enemy : Crew();
        Arm(shooter, c.weapon, c.crewShoots ? 0.0f : kAimTestPi);
        Aiming().Fire(shooter, nullptr, target.m_id, true);
        SequenceProjectile* step = CurrentSequence<SequenceProjectile>(mission.World().m_sequenceQueue);
        ASSERT_NE(step, nullptr);
        EXPECT_EQ(step->m_bulletTime, c.bulletTime);
        mission.simulator.GetEntitySimulator().RemoveEntity(enemy, EntitySimulator::kRemoveSilent);
        mission.simulator.GetEntitySimulator().FlushRemovals();
    }
}

TEST_F(ActorAimingTest, EnemyShotWithoutDamageIsADud)
{
    Actor& enemy = NearEnemy();
    Arm(enemy, "aim_blank", kAimTestPi);
    const size_t soundsBefore = mission.fixture.Context().m_soundRequests.size();
    EXPECT_FALSE(Aiming().Fire(enemy, nullptr, Crew().m_id, true));
    EXPECT_TRUE(enemy.m_abortAction);
    EXPECT_TRUE(Spawned().empty());
    EXPECT_EQ(mission.fixture.Context().m_soundRequests.size(), soundsBefore);
    // The camera step still happens.
    EXPECT_NE(CurrentSequence<SequenceProjectile>(mission.World().m_sequenceQueue), nullptr);

    // The crew's blank shot still flies.
    Arm("aim_blank", 0.0f);
    EXPECT_TRUE(Aiming().Fire(Crew(), nullptr, 0, true));
    EXPECT_FALSE(Crew().m_abortAction);
}

TEST_F(ActorAimingTest, ScaledShotDamageRoundsHalvesAwayFromZero)
{
    struct Case
    {
        int32_t bonus; // added to the weapon's 10
        float multiplier;
        int32_t burst;
    };
    const Case cases[] = {{-8, 1.25f, 3}, {-12, 1.25f, -3}, {-7, 0.5f, 2}, {0, 1.0f, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "bonus " << c.bonus << " multiplier " << c.multiplier);
        auto definition = std::make_shared<ActorDefinition>(Crew().GetActorDefinition());
        definition->m_damage[ActorDefinition::DefaultDamageName()].m_damageMultiplier = c.multiplier;
        Crew().SetActorDefinition(definition);
        Arm("aim_burst", 0.0f);
        DamageInfo bonus;
        bonus.m_amount = c.bonus;
        Aiming().Fire(Crew(), &bonus, 0, true);
        EXPECT_EQ(Crew().m_aim.m_shot.burstDamage, c.burst);
    }
}

TEST_F(ActorAimingTest, SeededShotDrawsInItsOrder)
{
    // Aimed into the wall behind the crew actor: nothing is hit, so no remainder moves.
    Arm("aim_scatter", kAimTestPi);
    Random* global = GetGlobalRandom();
    ASSERT_NE(global, nullptr);
    global->SetState(1234u, 98765u);
    Random replica(1234u, 98765u);

    ASSERT_TRUE(Aiming().Fire(Crew(), nullptr, 0, true));

    const int32_t burst = 6 + replica.NextInt(5); // the shot's AmountExtra, first shot only
    (void)replica.NextUInt();                     // the new entity's own value
    const uint32_t seed = replica.NextUInt();     // the first projectile's seed
    const int32_t own = replica.NextInt(3);       // its AmountExtra
    const float offset = replica.NextFloatRange(-0.2f, 0.2f);

    EXPECT_EQ(Crew().m_aim.m_shot.burstDamage, burst);
    const std::vector<Projectile*> shots = Spawned();
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_EQ(shots[0]->m_seed, seed);
    EXPECT_EQ(shots[0]->m_damage.m_amount, own + burst / 2);
    // Facing right, an aim of pi is straight left; the spread turns it by offset.
    const fpVector2 expected(std::cos(kAimTestPi + offset), std::sin(kAimTestPi + offset));
    const fpVector2 actual = fpVector2::Normalized(shots[0]->m_velocity);
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
}

TEST_F(ActorAimingTest, ShotStartsOneCameraStepAndCombinesTheShake)
{
    Arm("aim_loud", 0.0f);
    TacticsCameraState& camera = mission.World().m_tacticsCamera;
    test::SetCameraShake(camera.m_shake, 1.0f, 0.0f, 8.0f);
    ASSERT_TRUE(Aiming().Fire(Crew(), nullptr, 0, true));

    // A longer shake under way keeps its time and the larger distance.
    EXPECT_EQ(camera.m_shake.GetRemaining(), 1.0f);
    EXPECT_EQ(camera.m_shake.GetAmplitude(), 8.0f);
    const CameraRecoilRecord& recoil = mission.World().m_tacticsCamera.m_cameraRecoil;
    EXPECT_EQ(recoil.m_timeLeft, 0.2f);
    EXPECT_NEAR(recoil.m_offset.x, 4.0f, 1e-5f);
    EXPECT_NEAR(recoil.m_offset.y, 0.0f, 1e-5f);
    const std::vector<SoundRequest>& sounds = mission.fixture.Context().m_soundRequests;
    ASSERT_FALSE(sounds.empty());
    EXPECT_STREQ(sounds.back().m_name.c_str(), "aim_bang");

    SequenceProjectile* step = CurrentSequence<SequenceProjectile>(mission.World().m_sequenceQueue);
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->m_shooterId, static_cast<int32_t>(Crew().m_id));
    EXPECT_TRUE(step->m_focusAreaSet);

    // A shorter shake is replaced by a longer one; the second shot joins the same step.
    test::SetCameraShake(camera.m_shake, 0.1f, camera.m_shake.GetDuration(), 2.0f);
    Aiming().Fire(Crew(), nullptr, 0, true);
    EXPECT_EQ(camera.m_shake.GetRemaining(), 0.5f);
    EXPECT_EQ(camera.m_shake.GetAmplitude(), 5.0f);
    size_t steps = 0;
    for (const SequencePtr& queued : mission.World().m_sequenceQueue.m_sequences) {
        steps += queued->m_type == SequenceProjectile::kTypeName ? 1 : 0;
    }
    EXPECT_EQ(steps, 1u);
}

TEST_F(ActorAimingTest, ProjectileStepLingersOnlyOnceTheShotHasSettled)
{
    Arm("aim_loud", 0.0f);
    SequenceSimulator& sequences = mission.simulator.GetSequenceSimulator();
    SequenceProjectile* step = sequences.PushProjectile();
    step->m_linger = 0.5f;
    step->m_skipped = true; // skipping never cuts a shot short
    Projectile* flying = Aiming().CreateWeaponProjectile(Crew(), Crew().m_physics.GetPosition(), 0.0f);
    ASSERT_NE(flying, nullptr);

    FrameTime frame;
    frame.m_step = 0.3f;
    Aiming().Update(frame);
    EXPECT_EQ(step->m_linger, 0.5f);

    flying->m_predicting = 1;
    Aiming().Update(frame);
    EXPECT_NEAR(step->m_linger, 0.2f, 1e-6f);
    EXPECT_FALSE(step->m_finished);
    Aiming().Update(frame);
    EXPECT_TRUE(step->m_finished);

    // A hurt step anywhere in the queue counts down too, and a skip ends it.
    SequenceHurt* hurt = sequences.PushHurt();
    hurt->m_linger = 5.0f;
    Aiming().Update(frame);
    EXPECT_NEAR(hurt->m_linger, 4.7f, 1e-5f);
    hurt->m_skipped = true;
    Aiming().Update(frame);
    EXPECT_TRUE(hurt->m_finished);
}

TEST_F(ActorAimingTest, MuzzleIsBlockedBySolidTilesAndDoors)
{
    // Half-circle rig: the pivot 30 above the feet, the muzzle 80 ahead of it.
    Actor& actor = Crew();
    actor.m_aimRig.height = 30.0f;
    for (AimPose& pose : actor.m_aimRig.poses) {
        pose.offset = fpVector2(80.0f, 0.0f);
    }
    const fpVector2 besideWall = actor.m_physics.GetPosition(); // the left wall is one cell away
    const fpVector2 besideDoor = actor.GetTilePosition(test::ActorTestShip::Tile({6, 2}));

    struct Case
    {
        fpVector2 position;
        float angle;
        bool clear;
    };
    const Case cases[] = {
        {besideWall, 0.0f, true},        // into the room
        {besideWall, kAimTestPi, false}, // into the wall
        {besideDoor, kAimTestPi, false}, // into the closed door
        {besideDoor, 0.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.position.x << "," << c.position.y << " angle " << c.angle);
        EXPECT_EQ(Aiming().IsMuzzleClear(actor, c.position, c.angle), c.clear);
    }
    // A muzzle on the pivot has nothing to cross.
    actor.m_aimRig = AimRig();
    EXPECT_TRUE(Aiming().IsMuzzleClear(actor, besideWall, kAimTestPi));
}

TEST_F(ActorAimingTest, WorldAimAngleSplitsIntoFacingAndBodyAngle)
{
    constexpr float kHalfPi = 1.5707964f;
    struct Case
    {
        float angle;
        float facingX;
        float body;
    };
    const Case cases[] = {
        {0.3f, 1.0f, 0.3f},
        {5.5f, 1.0f, 5.5f - 6.2831855f},
        {kHalfPi, -1.0f, kHalfPi},         // straight down faces left
        {3.0f * kHalfPi, -1.0f, -kHalfPi}, // straight up faces left
        {kAimTestPi, -1.0f, 0.0f},
        {-0.3f, 1.0f, -0.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "angle " << c.angle);
        fpVector2 facing(0.0f, 0.0f);
        float body = 0.0f;
        ActorAimingSimulator::SplitAimAngle(Crew(), facing, body, c.angle);
        EXPECT_EQ(facing.x, c.facingX);
        EXPECT_NEAR(body, c.body, 1e-5f);
    }

    // A body that rotates freely keeps its facing and takes the whole angle.
    auto definition = std::make_shared<ActorDefinition>(Crew().GetActorDefinition());
    definition->m_simpleAimRotateBone = InternString("Spine");
    Crew().SetActorDefinition(definition);
    fpVector2 facing(0.5f, 0.0f);
    float body = 0.0f;
    ActorAimingSimulator::SplitAimAngle(Crew(), facing, body, kAimTestPi);
    EXPECT_EQ(facing.x, 0.5f);
    EXPECT_NEAR(body, kAimTestPi, 1e-6f);
}

// Aiming at a point (a click on an enemy, a dragged aim handle) turns the actor toward it
// and stores the angle relative to that side: once the aim arrives, the line of fire from
// the muzzle passes through the point, behind the actor as well as in front.
TEST_F(ActorAimingTest, AimingAtAPointFacesItAndTheLineOfFirePassesThroughIt)
{
    Actor& actor = Crew();
    Arm("aim_loud", 0.0f);
    const fpVector2 position = actor.m_physics.GetPosition();
    const struct
    {
        const char* label;
        fpVector2 offset;
        float facingX;
    } cases[] = {
        {"ahead, level", {400.0f, -45.0f}, 1.0f},
        {"ahead, above", {300.0f, -300.0f}, 1.0f},
        {"behind, level", {-400.0f, -45.0f}, -1.0f},
        {"behind, below", {-300.0f, 200.0f}, -1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        actor.m_facing = fpVector2(c.facingX > 0.0f ? -1.0f : 1.0f, 0.0f);
        const fpVector2 point = position + c.offset;
        Aiming().AimAt(actor, point);
        EXPECT_EQ(actor.m_facing.x, c.facingX);
        EXPECT_LE(std::fabs(actor.m_aim.m_targetAimAngle), kAimTestPi / 2.0f + 1e-5f) << "relative to the side faced";
        actor.m_aim.m_aimAngle = actor.m_aim.m_targetAimAngle;
        const fpVector2 muzzle = actor.GetMuzzlePosition();
        const float angle = actor.GetAimAngle();
        const fpVector2 toPoint = point - muzzle;
        const float across = std::cos(angle) * toPoint.y - std::sin(angle) * toPoint.x;
        const float along = std::cos(angle) * toPoint.x + std::sin(angle) * toPoint.y;
        EXPECT_NEAR(across, 0.0f, 0.5f);
        EXPECT_GT(along, 0.0f);
    }
}

TEST_F(ActorAimingTest, PreviewIsKeptUntilRemovedAndGivesTheAimFocus)
{
    Arm("aim_loud", 0.0f);
    Projectile* preview = Aiming().EnsurePreview(Crew());
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->m_predicting, 1);
    EXPECT_EQ(Crew().m_aim.m_previewProjectileId, preview->m_id);
    EXPECT_EQ(Aiming().EnsurePreview(Crew()), preview);

    // The focus is the second contact's point, else the last point of the path.
    preview->m_pathPoints = {
        {0.0f, fpVector2(1.0f, 1.0f)}, {0.5f, fpVector2(2.0f, 2.0f)}, {1.0f, fpVector2(3.0f, 3.0f)}};
    preview->m_events.assign(1, ProjectileEvent{});
    fpVector2 focus;
    ASSERT_TRUE(Aiming().GetAimFocusPoint(Crew(), focus));
    EXPECT_EQ(focus, fpVector2(3.0f, 3.0f));
    ProjectileEvent contact;
    contact.m_kind = ProjectileEventKind::Hit;
    contact.m_pointIndex = 1;
    preview->m_events.push_back(contact);
    ASSERT_TRUE(Aiming().GetAimFocusPoint(Crew(), focus));
    EXPECT_EQ(focus, fpVector2(2.0f, 2.0f));

    Aiming().RemovePreview(Crew());
    EXPECT_EQ(Crew().m_aim.m_previewProjectileId, 0u);
    EXPECT_NE(preview->GetRemovalState(), 0);
    EXPECT_EQ(Aiming().GetPreviewProjectile(Crew()), nullptr);
    EXPECT_FALSE(Aiming().GetAimFocusPoint(Crew(), focus));
}

} // namespace
} // namespace zov
