#include "Actor.h"
#include "ActorAimingSimulator.h"
#include "ActorDefinition.h"
#include "ActorSimulator.h"
#include "ActorTestShip.h"
#include "DefinitionLoader.h"
#include "EntitySimulator.h"
#include "FrameTime.h"
#include "GameObjectSimulator.h"
#include "HitResult.h"
#include "Projectile.h"
#include "ProjectileDefinition.h"
#include "ProjectileSimulator.h"
#include "Random.h"
#include "Simulator.h"
#include "WeaponDefinition.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

// One line per event: kind, entity, tile word and the point it was recorded at.
std::string ShotRoadListing(const std::vector<ProjectileEvent>& events, const std::vector<ProjectilePathPoint>& points)
{
    std::string text;
    for (const ProjectileEvent& event : events) {
        fpVector2 point;
        if (event.m_pointIndex >= 0 && static_cast<size_t>(event.m_pointIndex) < points.size()) {
            point = points[static_cast<size_t>(event.m_pointIndex)].m_position;
        }
        char line[128];
        std::snprintf(line, sizeof(line), "%d %u %u %.1f %.1f\n", static_cast<int>(event.m_kind), event.m_entityId,
                      event.m_tileWord, point.x, point.y);
        text += line;
    }
    return text;
}

struct ShotRoadOutcome
{
    std::string predicted;
    std::string live;
    int32_t previewedDamage = -1;
    int32_t damageTaken = 0;
};

// Runs the mission until the live projectile is gone; its record is listed as it goes,
// at the removal flush, and the damage the enemy took is noted.
void ShotRoadFlyLive(Simulator& simulator, WorldState& world, Actor& enemy, uint32_t liveId, ShotRoadOutcome& outcome)
{
    const ConnectionTagPtr removal = world.EntityRemoved.Connect([&](Entity& entity) {
        if (entity.m_id == liveId) {
            const Projectile& removed = static_cast<const Projectile&>(entity);
            outcome.live = ShotRoadListing(removed.m_events, removed.m_pathPoints);
        }
    });
    const int32_t hitPoints = enemy.m_hitPoints;
    FrameTime frame;
    frame.m_step = 1.0f / 30.0f;
    for (int i = 0; i < 120 && world.FindProjectile(liveId) != nullptr; ++i) {
        frame.m_totalTime += frame.m_step;
        simulator.Update(frame);
    }
    outcome.damageTaken = hitPoints - enemy.m_hitPoints;
}

// A seeded round from the captain's side at the enemy on the fixture ship: its prediction, the
// preview of its first hit, and its live flight to the end.
ShotRoadOutcome FlyShotRoad()
{
    CreateGlobalRandom(24);
    test::ActorTestShipMission mission;
    Simulator& simulator = mission.simulator;
    WorldState& world = mission.World();
    Actor& captain = *mission.fixture.captain;
    Actor& enemy = *mission.fixture.enemy;
    ShotRoadOutcome outcome;

    // In play, the enemy can be hit in the fog; nothing scripted holds the shot.
    enemy.m_activated = true;
    world.m_sequenceQueue.m_sequences.clear();
    // The pistol's round from chest height. Without a character the aim rig is never
    // calibrated and a fired shot would leave at the feet, inside the floor.
    // High enough to pass over the slope and the step before the enemy.
    const fpVector2 chest = captain.m_physics.GetPosition() + fpVector2(30.0f, -75.0f);
    Projectile* live =
        simulator.GetEntitySimulator().SpawnProjectile("bullet_plain", chest, fpVector2(1.0f, 0.0f), false);
    if (live == nullptr) {
        ADD_FAILURE() << "no sample bullet";
        return outcome;
    }
    live->m_faction = captain.m_faction;
    live->m_damage.m_amount = 2;
    live->m_damage.m_critFactor = 0.5f;
    live->m_damage.m_critAmount = 1;

    // The same shot predicted from where it leaves.
    const fpVector2 muzzle = live->m_physics.GetPosition();
    Projectile prediction(ProjectileDefinition::GetTable().FindShared(live->GetDefinition()->GetName()));
    prediction.m_physics.SetPosition(muzzle);
    prediction.m_velocity = live->m_velocity;
    prediction.m_physics.SetVelocity(live->m_velocity);
    prediction.m_shooterId = live->m_shooterId;
    prediction.m_faction = live->m_faction;
    prediction.m_damage = live->m_damage;
    prediction.m_damageMask = live->m_damageMask;
    prediction.m_bounceMask = live->m_bounceMask;
    prediction.m_stopMask = live->m_stopMask;
    // A live flight is traced up to 10000 units.
    prediction.m_traceLimit = 10000.0f;
    prediction.m_physics.m_bounds = live->m_physics.m_bounds;
    prediction.m_seed = live->m_seed;
    prediction.m_predicting = 1;
    ProjectileSimulator& projectiles = simulator.GetProjectileSimulator();
    projectiles.PredictPath(prediction, muzzle);
    outcome.predicted = ShotRoadListing(prediction.m_events, prediction.m_pathPoints);
    for (const ProjectileEvent& event : prediction.m_events) {
        if (event.m_kind == ProjectileEventKind::Hit && event.m_entityId == enemy.m_id) {
            DamageSource source;
            source.bodyPart = event.m_shapeName.c_str();
            HitResult result;
            if (simulator.GetGameObjectSimulator().PreviewHit(static_cast<int32_t>(enemy.m_id), live->m_damage, source,
                                                              static_cast<int32_t>(live->m_seed), result)) {
                outcome.previewedDamage = result.damage;
            }
            break;
        }
    }

    ShotRoadFlyLive(simulator, world, enemy, live->m_id, outcome);
    return outcome;
}

// A gun without spread or extra damage, so only the crit draw is left to the seed.
void LoadShotRoadGun()
{
    static uint64_t loadedIn = test::kNotLoaded;
    if (!test::StillLoaded(loadedIn)) {
        pugi::xml_document weapons;
        weapons.load_string(R"(<WeaponDefinitions>
            <Weapon><Name>shot_road_gun</Name><Projectile>bullet_plain</Projectile><Ammo>1</Ammo>
                <RapidFire Shots="1"/>
                <Damage><Amount>2</Amount><CritFactor>0.5</CritFactor><CritAmount>1</CritAmount></Damage></Weapon>
        </WeaponDefinitions>)");
        LoadDefinitionEntries(WeaponDefinition::GetTable(), weapons.document_element(), "shot_road_weapons.xml");
        loadedIn = test::DefinitionTablesGeneration();
    }
}

// The same road, but the captain fires through the aiming rules from a rig filled as the
// calibration fills it for a character without a muzzle point: the pivot half the
// collision box up. The prediction is made on the aim preview, before the shot.
ShotRoadOutcome FireShotRoad()
{
    LoadShotRoadGun();
    CreateGlobalRandom(24);
    test::ActorTestShipMission mission;
    Simulator& simulator = mission.simulator;
    WorldState& world = mission.World();
    Actor& captain = *mission.fixture.captain;
    Actor& enemy = *mission.fixture.enemy;
    ShotRoadOutcome outcome;

    enemy.m_activated = true;
    world.m_sequenceQueue.m_sequences.clear();
    ActorSimulator& actors = simulator.GetActorSimulator();
    actors.SetWeapon(captain, "shot_road_gun");
    captain.m_aimRig.height = captain.GetActorDefinition().m_collisionBox.h * 0.5f;
    ActorAimingSimulator& aiming = actors.GetAiming();
    // At the enemy's head: from mid-body a level shot would strike the step before it.
    const fpVector2 target =
        enemy.m_physics.GetPosition() - fpVector2(0.0f, enemy.GetActorDefinition().m_collisionBox.h * 0.9f);
    aiming.AimAt(captain, target);
    captain.m_aim.m_aimAngle = captain.m_aim.m_targetAimAngle;

    Projectile* preview = aiming.EnsurePreview(captain);
    if (preview == nullptr) {
        ADD_FAILURE() << "no aim preview";
        return outcome;
    }
    // The sample bullet's preview shows no path of its own; traced as far as the fire
    // action predicts a shot, it is the shot's prediction.
    preview->m_traceLimit = 10000.0f;
    aiming.PredictPreview(captain, *preview);
    outcome.predicted = ShotRoadListing(preview->m_events, preview->m_pathPoints);
    std::string enemyPart;
    bool enemyHit = false;
    for (const ProjectileEvent& event : preview->m_events) {
        if (event.m_kind == ProjectileEventKind::Hit && event.m_entityId == enemy.m_id) {
            enemyPart = event.m_shapeName.c_str();
            enemyHit = true;
            break;
        }
    }

    if (!aiming.Fire(captain, nullptr, enemy.m_id, true)) {
        ADD_FAILURE() << "nothing fired";
        return outcome;
    }
    simulator.GetEntitySimulator().FlushAdds();
    const Projectile* live = nullptr;
    for (const auto& [id, entity] : world.GetRegistry().GetView(EntityType::Projectile)) {
        const Projectile& projectile = static_cast<const Projectile&>(*entity);
        if (projectile.m_shooterId == captain.m_id && projectile.m_predicting == 0) {
            live = &projectile;
        }
    }
    if (live == nullptr) {
        ADD_FAILURE() << "the fired shot is not in the world";
        return outcome;
    }
    if (enemyHit) {
        DamageSource source;
        source.bodyPart = enemyPart;
        HitResult result;
        if (simulator.GetGameObjectSimulator().PreviewHit(static_cast<int32_t>(enemy.m_id), live->m_damage, source,
                                                          static_cast<int32_t>(live->m_seed), result)) {
            outcome.previewedDamage = result.damage;
        }
    }

    ShotRoadFlyLive(simulator, world, enemy, live->m_id, outcome);
    return outcome;
}

TEST(ShotRoad, PredictedFlightEqualsTheLiveOneAndTheHitItsPreview)
{
    const ShotRoadOutcome first = FlyShotRoad();
    ASSERT_FALSE(first.predicted.empty());
    EXPECT_EQ(first.live, first.predicted);
    EXPECT_GT(first.previewedDamage, 0);
    EXPECT_EQ(first.damageTaken, first.previewedDamage);
    const ShotRoadOutcome second = FlyShotRoad();
    EXPECT_EQ(second.predicted, first.predicted);
    EXPECT_EQ(second.live, first.live);
}

TEST(ShotRoad, AFiredShotFromAFilledRigFliesItsPreviewAndDealsItsDamage)
{
    const ShotRoadOutcome first = FireShotRoad();
    ASSERT_FALSE(first.predicted.empty());
    EXPECT_EQ(first.live, first.predicted);
    EXPECT_GT(first.previewedDamage, 0) << "the preview should hit the enemy:\n" << first.predicted;
    EXPECT_EQ(first.damageTaken, first.previewedDamage);
    const ShotRoadOutcome second = FireShotRoad();
    EXPECT_EQ(second.predicted, first.predicted);
    EXPECT_EQ(second.live, first.live);
}

} // namespace
} // namespace zov
