/*
 * Checks what ProjectileSimulator does once a shot touches something: camera shake, splash damage,
 * explosions, ricochet kills, hats shot off and surface effects. Small projectile, material and
 * counter definitions go into the shared tables, and a fixture with a mission puts shots into its
 * world. Contacts are built by hand and passed straight to the simulator, so no shot is flown
 * here; end-of-flight explosions come from removing the shot through EntitySimulator. Results are
 * read from hit points, pending entities, the camera state and the achievement counters.
 */
#include "AchievementCounterDefinition.h"
#include "AchievementTracker.h"
#include "Actor.h"
#include "ActorTestShip.h"
#include "DefinitionLoader.h"
#include "Effect.h"
#include "EffectDefinition.h"
#include "EntitySimulator.h"
#include "MaterialDefinition.h"
#include "Projectile.h"
#include "ProjectileDefinition.h"
#include "ProjectileSimulator.h"
#include "TileMapLayer.h"
#include "Tileset.h"
#include "WorldRecordAccess.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zov {
namespace {

// pit_bullet: plain damage 1. pit_grenade: explodes at the end of its flight (radius
// 100, damage 3), shakes the camera and leaves sparks. pit_rocket / pit_slug: damage 1,
// radius 100, piercing, with and without an explosion effect.
void LoadImpactsDefinitions()
{
    test::LoadActorTestShipDefinitions();
    // Remembers the table generation these entries went into. While StillLoaded accepts it the
    // block is skipped, so the entries are not added again for each test; otherwise everything
    // below is loaded anew.
    static uint64_t loadedIn = test::kNotLoaded;
    if (!test::StillLoaded(loadedIn)) {
        // The documents are static and so outlive the call. On a reload load_string drops the old
        // tree before parsing, so nodes from an earlier load must not be used after this.
        static pugi::xml_document projectiles;
        projectiles.load_string(R"(<ProjectileDefinitions>
            <Projectile><Name>pit_bullet</Name><MuzzleSpeed>600</MuzzleSpeed>
                <Damage><Amount>1</Amount><CanCrit>false</CanCrit>
                    <DamageMaterialType>bullet</DamageMaterialType></Damage></Projectile>
            <Projectile><Name>pit_lethal</Name><MuzzleSpeed>600</MuzzleSpeed>
                <Damage><Amount>20</Amount><CanCrit>false</CanCrit></Damage></Projectile>
            <Projectile><Name>pit_grenade</Name><MuzzleSpeed>600</MuzzleSpeed>
                <Damage><Amount>3</Amount><CanCrit>false</CanCrit><DamageRadius>100</DamageRadius></Damage>
                <CameraShake Distance="6" Time="0.5" Interpolation="Quadratic"/>
                <EffectOnEnd>hit_sparks</EffectOnEnd></Projectile>
            <Projectile><Name>pit_rocket</Name><MuzzleSpeed>600</MuzzleSpeed><ObjectStopMask>0</ObjectStopMask>
                <Damage><Amount>1</Amount><CanCrit>false</CanCrit><DamageRadius>100</DamageRadius></Damage>
                <ExplodeOnHit Effect="jetpack"/></Projectile>
            <Projectile><Name>pit_slug</Name><MuzzleSpeed>600</MuzzleSpeed><ObjectStopMask>0</ObjectStopMask>
                <Damage><Amount>1</Amount><CanCrit>false</CanCrit><DamageRadius>100</DamageRadius></Damage>
            </Projectile>
        </ProjectileDefinitions>)");
        LoadDefinitionEntries(ProjectileDefinition::GetTable(), projectiles.document_element(), "pit_projectiles.xml");
        static pugi::xml_document materials;
        materials.load_string(R"(<MaterialDefinitions>
            <Material><Name>pit_plate</Name>
                <HitEffect DamageMaterialType="bullet" Effect="hit_sparks"/>
                <BounceEffect DamageMaterialType="bullet" Effect="jetpack"/></Material>
        </MaterialDefinitions>)");
        LoadDefinitionEntries(MaterialDefinition::GetTable(), materials.document_element(), "pit_materials.xml");
        static pugi::xml_document counters;
        counters.load_string(R"(<Root>
            <Counter><Name>cntr_ricochet_kills</Name><TrackSpan>global</TrackSpan></Counter>
            <Counter><Name>cntr_hat_trick</Name><TrackSpan>global</TrackSpan></Counter>
          </Root>)");
        LoadDefinitionEntries(AchievementCounterDefinition::GetTable(), counters.document_element(),
                              "pit_counters.xml");
        // The loop covers the whole counter table, not only the two entries above. Build comes
        // after it, so the tracker starts from counters that have been through PostLoad.
        for (const auto& counter : AchievementCounterDefinition::GetTable().GetDefinitions()) {
            counter->PostLoad();
        }
        AchievementTracker::Build();
        // Stored last, once all three tables are filled, so that the next call compares against
        // the generation that holds these entries.
        loadedIn = test::DefinitionTablesGeneration();
    }
}

// GoogleTest constructs this class anew for each test, so hit points, pending entities and the
// camera start from a new mission. The achievement tracker is reached through static calls
// instead, which is why the tests compare its counters with a value read beforehand.
class ProjectileImpactsTest : public ::testing::Test
{
protected:
    // The enemy stands in the fog; once in play it can be hit there.
    ProjectileImpactsTest()
    {
        LoadImpactsDefinitions();
        Enemy().m_activated = true;
    }

    ProjectileSimulator& Projectiles() { return mission.simulator.GetProjectileSimulator(); }
    EntitySimulator& Entities() { return mission.simulator.GetEntitySimulator(); }
    Actor& Captain() { return *mission.fixture.captain; }
    Actor& Enemy() { return *mission.fixture.enemy; }

    // A live projectile of the captain's at position, in the world.
    Projectile& Shoot(const char* name, const fpVector2& position)
    {
        auto projectile = std::make_unique<Projectile>(ProjectileDefinition::GetTable().FindShared(name));
        projectile->m_physics.SetPosition(position);
        projectile->m_shooterId = Captain().m_id;
        projectile->m_faction = Captain().m_faction;
        // Id, position, shooter and faction are set while the projectile is still held here.
        // AddEntity takes over the ownership and leaves the local pointer empty, so callers get
        // the reference it returns.
        Entities().AssignId(*projectile);
        return static_cast<Projectile&>(Entities().AddEntity(std::move(projectile), false));
    }

    // The centre of an actor's collision box.
    static fpVector2 BoxCentre(const Entity& entity)
    {
        // m_bounds is relative to the entity's position, not in world coordinates. A box of (-20,
        // -80, 40, 80) on an entity at (300, 200) has its centre at (300, 160).
        const fpRect& box = entity.m_physics.m_bounds;
        return entity.m_physics.GetPosition() + fpVector2(box.x + box.w * 0.5f, box.y + box.h * 0.5f);
    }

    // A contact as the simulator would receive it from a shot flying right at 600, the muzzle
    // speed of the pit_ projectiles. Fields not set here keep their defaults, and the tests pass
    // entity id 0 for a contact that is not with an entity.
    static ProjectileEvent Contact(ProjectileEventKind kind, uint32_t entityId, const fpVector2& normal)
    {
        ProjectileEvent event;
        event.m_kind = kind;
        event.m_velocity = fpVector2(600.0f, 0.0f);
        event.m_normal = normal;
        event.m_entityId = entityId;
        return event;
    }

    // Effects waiting to enter the world, by definition name, from the pending entry first on.
    std::vector<const Effect*> PendingEffects(const char* name, size_t first = 0)
    {
        std::vector<const Effect*> found;
        // The list belongs to the world and mixes entity types, so the type is checked before the
        // cast. A caller that notes the list's size before acting and passes it as first sees only
        // what was added since.
        const std::vector<Entity*>& pending = mission.World().m_pendingAdditions;
        for (size_t i = first; i < pending.size(); ++i) {
            const Entity* entity = pending[i];
            if (entity->GetType() == EntityType::Effect &&
                std::string_view(static_cast<const Effect*>(entity)->GetDefinition().GetName().c_str()) == name) {
                found.push_back(static_cast<const Effect*>(entity));
            }
        }
        return found;
    }

    // Members are constructed before the constructor's body runs, so the mission is built before
    // LoadImpactsDefinitions is called there and cannot rely on the pit_ entries.
    test::ActorTestShipMission mission;
};

// The time left on the running shake is weighed against the full time of the new one. If more is
// left, the stronger amplitude wins and the rest stays; if less is left, the new shake takes over
// completely, even when weaker: 0.2 left against 0.5 gives amplitude 2 although 3 was running.
TEST(ProjectileImpactsShake, CombinesIntoTheCameraShake)
{
    struct Case
    {
        float remaining, amplitude; // the running shake
        float distance, time;       // the new one
        float wantRemaining, wantDuration, wantAmplitude;
        int32_t wantCurve;
    };
    const Case cases[] = {
        {0.2f, 3.0f, 0.0f, 1.0f, 0.2f, 0.4f, 3.0f, 0}, // no distance: nothing
        {0.2f, 3.0f, 9.0f, 0.0f, 0.2f, 0.4f, 3.0f, 0}, // no time: nothing
        {1.0f, 3.0f, 9.0f, 0.5f, 1.0f, 0.4f, 9.0f, 0}, // longer running shake: only the stronger amplitude
        {1.0f, 3.0f, 2.0f, 0.5f, 1.0f, 0.4f, 3.0f, 0}, // ... which a weaker one keeps
        {0.2f, 3.0f, 2.0f, 0.5f, 0.5f, 0.5f, 2.0f, 1}, // shorter running shake: replaced
    };
    for (const Case& c : cases) {
        TacticsCameraState camera;
        // The running shake's duration is 0.4 in every case, so an expected 0.4 means it was kept
        // and 0.5 means it was replaced.
        test::SetCameraShake(camera.m_shake, c.remaining, 0.4f, c.amplitude);
        CameraShakeInfo shake;
        shake.m_distance = c.distance;
        shake.m_time = c.time;
        // Each new shake is quadratic, yet curve 1 is expected only in the last case. The 0
        // elsewhere shows that the running shake's curve survives, even where its amplitude is
        // raised.
        shake.m_interpolation = CurveType::Quadratic;
        ProjectileSimulator::CombineCameraShake(camera, shake);
        SCOPED_TRACE(testing::Message() << "distance " << c.distance << " time " << c.time);
        EXPECT_FLOAT_EQ(camera.m_shake.GetRemaining(), c.wantRemaining);
        EXPECT_FLOAT_EQ(camera.m_shake.GetDuration(), c.wantDuration);
        EXPECT_FLOAT_EQ(camera.m_shake.GetAmplitude(), c.wantAmplitude);
        EXPECT_EQ(camera.m_shake.GetCurve(), c.wantCurve);
    }
}

TEST(ProjectileImpactsSplash, FalloffIsFullInsideTheBoxAndNeverBelowAFifth)
{
    const fpRect box(100.0f, 0.0f, 40.0f, 40.0f);
    struct Case
    {
        fpVector2 centre;
        float want;
    };
    const Case cases[] = {
        {{120.0f, 20.0f}, 1.0f}, // inside
        {{75.0f, 20.0f}, 0.75f}, // 25 left of the box, at its middle height
        {{90.0f, -10.0f}, 1.0f - std::sqrt(10.0f * 10.0f + 10.0f * 10.0f) / 100.0f}, // entering at the corner
        {{10.0f, 20.0f}, 0.2f},                                                      // 90 away
        {{-500.0f, 20.0f}, 0.2f},                                                    // beyond the radius
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(ProjectileSimulator::SplashFalloff(box, c.centre, 100.0f), c.want, 1e-5f)
            << c.centre.x << ", " << c.centre.y;
    }
}

TEST_F(ProjectileImpactsTest, ObjectsInCircleKeepsBoxesCloserThanTheRadiusOnce)
{
    const fpRect& bounds = Enemy().m_physics.m_bounds;
    const fpVector2 box = Enemy().m_physics.GetPosition() + fpVector2(bounds.x, bounds.y);
    // 50 left of the box's left side, at its middle height.
    const fpVector2 centre(box.x - 50.0f, box.y + bounds.h * 0.5f);
    std::vector<Entity*> found;
    // The distance to the box is 50, equal to the radius, and the comparison is strict, so the
    // enemy is left out.
    Projectiles().ObjectsInCircle(Circle(centre, 50.0f), found);
    EXPECT_TRUE(std::find(found.begin(), found.end(), &Enemy()) == found.end());
    // The vector is passed again without being cleared. The first call did not add the enemy, so
    // the count of one comes from this call.
    Projectiles().ObjectsInCircle(Circle(centre, 51.0f), found);
    EXPECT_EQ(std::count(found.begin(), found.end(), &Enemy()), 1);
    EXPECT_TRUE(std::find(found.begin(), found.end(), &Captain()) == found.end());
}

TEST_F(ProjectileImpactsTest, ExplosiveShotStoppingOnItsTargetDealsOnlyTheSplashAtTheEnd)
{
    const int32_t hitPoints = Enemy().m_hitPoints;
    const int32_t captainHitPoints = Captain().m_hitPoints;
    Projectile& grenade = Shoot("pit_grenade", BoxCentre(Enemy()));
    // The last argument is true for a shot that stops at this target and false for one that flies
    // on. An explosive shot that stops leaves its damage to the explosion; dealing it here too
    // would cost the target 6 points instead of 3.
    Projectiles().HitEntity(grenade, BoxCentre(Enemy()),
                            Contact(ProjectileEventKind::Hit, Enemy().m_id, fpVector2(-1.0f, 0.0f)), true);
    EXPECT_EQ(Enemy().m_hitPoints, hitPoints);

    // Removal with 0 is the ordinary end of the flight, and that sets off the explosion, the
    // sparks and the shake. No shake is running yet, so the camera takes the definition's distance
    // 6 and time 0.5 unchanged.
    Entities().RemoveEntity(grenade, 0);
    // Inside the box the splash is not scaled down.
    EXPECT_EQ(Enemy().m_hitPoints, hitPoints - 3);
    EXPECT_EQ(Captain().m_hitPoints, captainHitPoints);
    EXPECT_EQ(PendingEffects("hit_sparks").size(), 1u);
    const TacticsCameraState& camera = mission.World().m_tacticsCamera;
    EXPECT_FLOAT_EQ(camera.m_shake.GetAmplitude(), 6.0f);
    EXPECT_FLOAT_EQ(camera.m_shake.GetRemaining(), 0.5f);
}

TEST_F(ProjectileImpactsTest, SilentRemovalLeavesNoExplosion)
{
    const int32_t hitPoints = Enemy().m_hitPoints;
    Projectile& grenade = Shoot("pit_grenade", BoxCentre(Enemy()));
    // The same grenade in the same place as in the test above, but removed with 1, which takes it
    // out of the world without its end-of-flight results.
    Entities().RemoveEntity(grenade, 1);
    EXPECT_EQ(Enemy().m_hitPoints, hitPoints);
    EXPECT_TRUE(PendingEffects("hit_sparks").empty());
    EXPECT_FLOAT_EQ(mission.World().m_tacticsCamera.m_shake.GetRemaining(), 0.0f);
}

// A shot that flies on deals its direct damage at each hit, and explodes there only if its
// definition names an explosion effect. pit_rocket takes 1 directly and 1 by splash at full
// strength, leaving 2 of 4; pit_slug has the same damage radius but no effect, so it takes 1 and
// leaves 3.
TEST_F(ProjectileImpactsTest, PiercingExplosiveExplodesAtATargetOnlyWithAnEffect)
{
    struct Case
    {
        const char* projectile;
        int32_t lost;
        size_t explosions;
    };
    const Case cases[] = {{"pit_rocket", 2, 1}, {"pit_slug", 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.projectile);
        // Set anew for each case, so that the second does not start from what the first left, and
        // high enough for the enemy to survive both.
        Enemy().m_hitPoints = 4;
        // Pending effects of an earlier case are still in the list, so only entries from this
        // index on are counted.
        const size_t first = mission.World().m_pendingAdditions.size();
        Projectile& shot = Shoot(c.projectile, BoxCentre(Enemy()));
        Projectiles().HitEntity(shot, BoxCentre(Enemy()),
                                Contact(ProjectileEventKind::Hit, Enemy().m_id, fpVector2(-1.0f, 0.0f)), false);
        EXPECT_EQ(Enemy().m_hitPoints, 4 - c.lost);
        EXPECT_EQ(PendingEffects("jetpack", first).size(), c.explosions);
        // Removed with 1 so that no explosion at the end of the flight reaches the enemy before
        // the next case.
        Entities().RemoveEntity(shot, 1);
    }
}

// Two bounced shots kill one enemy each, but the counter rises by one. What limits it is
// ResetRicochetKill, called once before the loop, and not the projectile: a reset between the two
// kills would start a new count.
TEST_F(ProjectileImpactsTest, RicochetKillsCountOncePerShot)
{
    Actor& second = mission.fixture.SpawnActor(mission.simulator, "ats_enemy", {8, 2});
    // The constructor puts only the fixture's own enemy in play, so this one has to be activated
    // here.
    second.m_activated = true;
    const int32_t before = AchievementTracker::GetCounterValue("cntr_ricochet_kills");
    Projectiles().ResetRicochetKill();
    for (Actor* target : {&Enemy(), &second}) {
        Projectile& shot = Shoot("pit_lethal", BoxCentre(*target));
        // HitEntity is called without a flight, so the bounce that makes this kill a ricochet kill
        // has to be recorded by hand.
        shot.m_bounces = 1;
        Projectiles().HitEntity(shot, BoxCentre(*target),
                                Contact(ProjectileEventKind::Hit, target->m_id, fpVector2(-1.0f, 0.0f)), true);
        EXPECT_EQ(target->m_hitPoints, 0);
    }
    EXPECT_EQ(AchievementTracker::GetCounterValue("cntr_ricochet_kills"), before + 1);
}

// CheckPassThroughs settles the hats a shot has gone through. A later event on the same actor
// saves the hat and any other event drops it; with no later event, the time since the pass-through
// decides, and until enough has passed the entry stays waiting. Each hat that falls adds one to
// cntr_hat_trick.
TEST_F(ProjectileImpactsTest, PassedHatFallsUnlessTheShotHitsThatActorNext)
{
    struct Case
    {
        const char* name;
        bool nextEvent;     // another event follows the pass-through
        bool nextSameActor; // ... on the same actor
        float elapsedAfter; // flight time since the pass-through when it is the last event
        bool wantHat;
        size_t wantWaiting;
    };
    // At 600 units per second, 0.02 s puts the shot 12 units past the hat, which still waits, and
    // 0.1 s puts it 60 units past, which drops the hat.
    const Case cases[] = {
        {"then a wall", true, false, 0.0f, false, 0},
        {"then the same actor", true, true, 0.0f, true, 0},
        {"still beside the hat", false, false, 0.02f, true, 1},
        {"long past the hat", false, false, 0.1f, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Put back for each case, since an earlier one may have knocked it off.
        Enemy().m_hat = InternString("pit_cap");
        Projectile& shot = Shoot("pit_bullet", BoxCentre(Enemy()));
        // Each path point is a time and a place. The pass-through refers to point 1, so it
        // happened at 0.1 s, and m_elapsed below is set relative to that.
        shot.m_pathPoints = {{0.0f, BoxCentre(Enemy())}, {0.1f, BoxCentre(Enemy())}};
        shot.m_events = {Contact(ProjectileEventKind::Start, 0, fpVector2()),
                         Contact(ProjectileEventKind::PassThrough, Enemy().m_id, fpVector2())};
        shot.m_events[1].m_pointIndex = 1;
        // The waiting entry names the actor and the index of its pass-through in m_events. An
        // event pushed below gets index 2, and so counts as following it.
        shot.m_passThroughs = {{Enemy().m_id, 1}};
        if (c.nextEvent) {
            shot.m_events.push_back(
                Contact(ProjectileEventKind::Hit, c.nextSameActor ? Enemy().m_id : 0, fpVector2(-1.0f, 0.0f)));
        }
        // Cases with a next event add no time here, so it is that event and not the elapsed time
        // that settles them.
        shot.m_elapsed = 0.1f + c.elapsedAfter;
        const int32_t tricks = AchievementTracker::GetCounterValue("cntr_hat_trick");
        Projectiles().CheckPassThroughs(shot);
        EXPECT_EQ(!Enemy().m_hat.empty(), c.wantHat);
        EXPECT_EQ(shot.m_passThroughs.size(), c.wantWaiting);
        EXPECT_EQ(AchievementTracker::GetCounterValue("cntr_hat_trick"), tricks + (c.wantHat ? 0 : 1));
        Entities().RemoveEntity(shot, 1);
    }
}

// A ricochet uses the material's bounce effect, a hit and the end of a flight use its hit effect,
// and a pass-through leaves nothing. The material lists effects for bullet damage, so the shot has
// to be pit_bullet, the one projectile here with that damage material type.
TEST_F(ProjectileImpactsTest, SurfaceEffectsFollowTheTileMaterialAndFaceTheNormal)
{
    // The fixture's walls, made of a material with a hit and a bounce effect.
    pugi::xml_document document;
    document.load_string(R"(<Tileset><TileSize>120;60</TileSize><Tiles>
        <Tile Name="wall" File="test/wall.png" Solid="true" Material="pit_plate"/>
    </Tiles></Tileset>)");
    auto tileset = std::make_shared<Tileset>();
    tileset->Read(document.document_element(), "Tilesets/pit_plate.xml");
    TileMap& ship = *mission.fixture.ship;
    ship.GetCurrentLayer().m_tileset = tileset;

    Projectile& shot = Shoot("pit_bullet", BoxCentre(Enemy()));
    struct Case
    {
        ProjectileEventKind kind;
        fpVector2 normal;
        const char* effect; // null: none
        float angle;
    };
    // The angle is that of the normal, brought into the range from 0 up to but not including 2π.
    // Straight up, (0, -1), is -π/2 and becomes 4.712389. For the tiny negative angle, adding 2π
    // in float rounds to 2π itself, so a plain addition would leave the range.
    const Case cases[] = {
        {ProjectileEventKind::Ricochet, {0.0f, -1.0f}, "jetpack", 4.712389f},
        {ProjectileEventKind::Hit, {-1.0f, 0.0f}, "hit_sparks", 3.1415927f},
        // Just below the axis: the angle wraps to 0, not to 2π.
        {ProjectileEventKind::End, {1.0f, -1e-8f}, "hit_sparks", 0.0f},
        {ProjectileEventKind::PassThrough, {1.0f, 0.0f}, nullptr, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        const size_t first = mission.World().m_pendingAdditions.size();
        ProjectileEvent event = Contact(c.kind, 0, c.normal);
        event.m_tileMapId = ship.m_id;
        // The wall is the only tile in the set, and word 1 is what selects it on the ship's map.
        event.m_tileWord = 1;
        Projectiles().SurfaceEffect(shot, fpVector2(300.0f, 200.0f), event);
        const std::vector<const Effect*> jets = PendingEffects("jetpack", first);
        const std::vector<const Effect*> sparks = PendingEffects("hit_sparks", first);
        if (c.effect == nullptr) {
            EXPECT_TRUE(jets.empty() && sparks.empty());
            continue;
        }
        // Compared as strings, because two equal literals need not share an address.
        const std::vector<const Effect*>& spawned = std::string(c.effect) == "jetpack" ? jets : sparks;
        ASSERT_EQ(spawned.size(), 1u);
        EXPECT_NEAR(spawned[0]->m_angle, c.angle, 1e-5f);
        EXPECT_LT(spawned[0]->m_angle, 6.2831855f);
    }
}

} // namespace
} // namespace zov
