/*
 * Checks the pieces an AI-controlled actor decides with: which entities it may target, whether a
 * shot is clear or covered, how good its cover is, how it finds and turns to an aim angle, and how
 * orders are scored. Each test gets a new small mission with a captain and an enemy, places
 * further actors by cell, and wraps the deciding actor in an ActorContext that is passed to the
 * functions under test. Several tests change the tile in that context to rate a place other than
 * the one the actor stands on. Definitions are shared between tests and loaded again only when the
 * tables were reset.
 */
#include "AIScoring.h"

#include "AIDefinition.h"
#include "AIOrder.h"
#include "Action.h"
#include "ActorTestShip.h"
#include "DefinitionLoader.h"
#include "EntitySimulator.h"
#include "FrameTime.h"
#include "ModifierDefinition.h"
#include "PhysicsSimulator.h"
#include "Projectile.h"
#include "ProjectileSimulator.h"
#include "Random.h"
#include "WeaponDefinition.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

using test::ActorTestShip;
using test::ActorTestShipMission;

// Gunners of the enemy faction with the sample pistol, one per aim setting; a cover
// object that always covers; AI entries for the cover terms.
void LoadScoringTestDefinitions()
{
    // The entries below refer to names they do not define, such as gun_plain and actor_basic, so
    // the shared ship definitions go in first.
    test::LoadActorTestShipDefinitions();
    // Remembers the table generation these entries were loaded into. While that generation lasts,
    // later calls skip the load; after a reset the entries are gone and are loaded again.
    static uint64_t loadedIn = test::kNotLoaded;
    if (!test::StillLoaded(loadedIn)) {
        static pugi::xml_document ai;
        ai.load_string(R"(<AIDefinitions>
            <AI><Name>sct_once</Name><AimMaxTries>1</AimMaxTries></AI>
            <AI><Name>sct_never</Name><AimMaxTries>0</AimMaxTries></AI>
            <AI><Name>sct_bad_only</Name><BadCoverWeight Constant="-2"/></AI>
            <AI><Name>sct_both</Name><GoodCoverWeight Constant="5"/><BadCoverWeight Constant="-2"/></AI>
            <AI><Name>sct_keeper</Name><OptimalEnemyDistance>3</OptimalEnemyDistance>
                <OptimalEnemyDistanceTooCloseWeight Linear="-1"/><OptimalEnemyDistanceTooFarWeight Linear="-0.5"/>
                <MeleeRangeWeight Constant="4"/>
                <Abilities><Ability Action="guard"><BaseWeight Constant="2"/></Ability></Abilities></AI>
        </AIDefinitions>)");
        LoadDefinitionEntries(AIDefinition::GetTable(), ai.document_element(), "sct_ai.xml");
        static pugi::xml_document actors;
        actors.load_string(R"(<ActorDefinitions>
            <Actor><Name>sct_gunner</Name><Faction>enemy</Faction><HitPoints>4</HitPoints>
                <CollisionBox>-20;-90;40;90</CollisionBox><ActionsPerTurn>1</ActionsPerTurn>
                <Weapon>gun_plain</Weapon><AI>sct_once</AI>
                <Visuals><Animation>actor_basic</Animation></Visuals></Actor>
            <Actor><Name>sct_blind</Name><Faction>enemy</Faction><HitPoints>4</HitPoints>
                <CollisionBox>-20;-90;40;90</CollisionBox><Weapon>gun_plain</Weapon><AI>sct_never</AI>
                <Visuals><Animation>actor_basic</Animation></Visuals></Actor>
            <Actor><Name>sct_keeper</Name><Faction>enemy</Faction><HitPoints>4</HitPoints>
                <CollisionBox>-20;-90;40;90</CollisionBox><JumpHeight>4</JumpHeight><AI>sct_keeper</AI>
                <Visuals><Animation>actor_basic</Animation></Visuals></Actor>
            <Actor><Name>sct_mate</Name><Faction>rangers</Faction><HitPoints>6</HitPoints>
                <CollisionBox>-20;-90;40;90</CollisionBox>
                <Visuals><Animation>actor_basic</Animation></Visuals></Actor>
        </ActorDefinitions>)");
        LoadDefinitionEntries(ActorDefinition::GetTable(), actors.document_element(), "sct_actors.xml");
        static pugi::xml_document objects;
        objects.load_string(R"(<GameObjectDefinitions>
            <GameObject><Name>sct_cover</Name><SpecialType>Cover</SpecialType>
                <CollisionType>cover_hard</CollisionType><CollisionBox>-50;-15;100;15</CollisionBox></GameObject>
        </GameObjectDefinitions>)");
        LoadDefinitionEntries(GameObjectDefinition::GetTable(), objects.document_element(), "sct_objects.xml");
        // Set only after all three tables are filled, so a load that throws midway is not taken
        // for a finished one.
        loadedIn = test::DefinitionTablesGeneration();
    }
}

class AIScoringTest : public ::testing::Test
{
protected:
    AIScoringTest()
    {
        // The order matters: definitions first, then the random generator, then the mission that
        // is built on them.
        LoadScoringTestDefinitions();
        // A fixed seed makes every test see the same sequence of draws on each run.
        CreateGlobalRandom(7);
        m_mission = std::make_unique<ActorTestShipMission>();
        // Only activated entities count as targets, so without this the enemy would have nobody to
        // aim at.
        Captain().m_activated = true;
    }

    // The body runs before the members are destroyed, so the mission is torn down after the global
    // generator is gone.
    ~AIScoringTest() override { DestroyGlobalRandom(); }

    Actor& Captain() { return *m_mission->fixture.captain; }
    Actor& Enemy() { return *m_mission->fixture.enemy; }
    WorldState& World() { return m_mission->World(); }
    Simulator& Sim() { return m_mission->simulator; }
    Actor& Spawn(const std::string& name, const iVector2& cell)
    {
        return m_mission->fixture.SpawnActor(Sim(), name, cell);
    }
    // The context reads the actor's modifiers live, so a test may change them after building it.
    // The tile is a field of the context itself and can be set without moving the actor.
    ActorContext Context(Actor& actor) { return ActorContext(&Sim(), &World(), actor); }

    // A cover object standing on the cell, covering its neighbours.
    GameObject& SpawnCover(const iVector2& cell)
    {
        const iVector2 tile = ActorTestShip::Tile(cell);
        // An object's position is the middle of its bottom edge, and y grows downwards. Tile (10,
        // 4) therefore gives x = 10.5 tile widths and y = 5 tile heights.
        const fpVector2 feet((static_cast<float>(tile.x) + 0.5f) * kTileWidth,
                             (static_cast<float>(tile.y) + 1.0f) * kTileHeight);
        GameObject* cover = Sim().GetEntitySimulator().SpawnGameObject(feet, "sct_cover", false);
        // ASSERT macros cannot be used in a function that returns a value, and a reference cannot
        // report failure, so a failed spawn throws and ends the test.
        if (cover == nullptr) {
            throw std::logic_error("AIScoringTest: no cover object");
        }
        return *cover;
    }

    // Puts a taunt from sourceId on the actor, as the modifier rules would.
    static void Taunt(Actor& actor, uint32_t sourceId)
    {
        Actor::Modifier instance;
        // The entry is filed under "taunt" although its definition is "shielded". What binds the
        // actor is the key together with the source id.
        instance.definition = ModifierDefinition::GetTable().FindShared("shielded");
        instance.source = sourceId;
        actor.m_modifiers["taunt"].push_back(instance);
    }

    // Held by pointer so that it can be created inside the constructor body; a direct member would
    // be built before the definitions are loaded.
    std::unique_ptr<ActorTestShipMission> m_mission;
};

TEST_F(AIScoringTest, ATauntedActorConsidersOnlyItsTaunterUntilTheTaunterIsGone)
{
    Actor& mate = Spawn("sct_mate", {4, 6});
    mate.m_activated = true;
    // The captain is a known target and the mate is not, so the taunt has to do two things: bring
    // in the mate and shut out the captain.
    Enemy().m_knownTargets.insert(Captain().m_id);
    const ActorContext context = Context(Enemy());

    Taunt(Enemy(), mate.m_id);
    std::vector<Entity*> candidates;
    GatherTargetCandidates(context, candidates);
    ASSERT_EQ(candidates.size(), 1u);
    EXPECT_EQ(candidates[0], &mate);
    EXPECT_TRUE(IsValidTarget(context, mate));
    EXPECT_FALSE(IsValidTarget(context, Captain()));
    EXPECT_EQ(FindClosestTarget(context), &mate);

    // A taunter that left the world no longer binds the actor.
    Enemy().m_modifiers["taunt"].front().source = mate.m_id + 1000;
    // Emptied so that the size below counts the second call alone.
    candidates.clear();
    GatherTargetCandidates(context, candidates);
    ASSERT_EQ(candidates.size(), 1u);
    EXPECT_EQ(candidates[0], &Captain());
    EXPECT_TRUE(IsValidTarget(context, Captain()));
}

TEST_F(AIScoringTest, OnlyLiveActivatedEntitiesOfAnotherNamedFactionAreTargets)
{
    Actor& mate = Spawn("sct_mate", {4, 6});
    struct Case
    {
        const char* name;
        bool activated;
        const char* faction;
        int32_t hitPoints;
        bool expected;
    };
    // Each rejected row differs from the accepted first row in exactly one field, so a failure
    // points to a single rule.
    const Case cases[] = {
        {"activated crew", true, "rangers", 6, true},
        {"not activated", false, "rangers", 6, false},
        {"no faction", true, "", 6, false},
        {"own faction", true, "enemy", 6, false},
        {"no hit points", true, "rangers", 0, false},
    };
    // All rows reuse the same mate, so each one sets all three fields and nothing carries over
    // from the row before.
    for (const Case& c : cases) {
        mate.m_activated = c.activated;
        mate.m_faction = InternString(c.faction);
        mate.m_hitPoints = c.hitPoints;
        EXPECT_EQ(CanTarget(Enemy(), mate), c.expected) << c.name;
    }
}

TEST_F(AIScoringTest, ATargetExactlyAtTheRangeCounts)
{
    Enemy().m_knownTargets.insert(Captain().m_id);
    const ActorContext context = Context(Enemy());
    const fpVector2 pivot = GetAimPivot(context);
    const fpVector2 position = Captain().m_physics.GetPosition();
    const fpRect& bounds = Captain().m_physics.m_bounds;
    // The range is measured from the aim pivot to the centre of the target's box, not to its feet.
    // The box is relative to the position: -20;-90;40;90 has its centre at x = -20 + 20 = 0 and y
    // = -90 + 45 = -45.
    const float dx = position.x + bounds.x + bounds.w * 0.5f - pivot.x;
    const float dy = position.y + bounds.y + bounds.h * 0.5f - pivot.y;
    const float distance = std::sqrt(dx * dx + dy * dy);
    // Between 256 and 512 neighbouring floats lie about 0.00003 apart, and further apart above
    // that. Adding 0.00001 to such a range rounds away, so the comparison itself has to accept
    // equality.
    ASSERT_GT(distance, 500.0f); // far enough that 0.00001 is below a float's step

    EXPECT_EQ(FindNearestTargetInRange(context, distance), &Captain());
    EXPECT_FLOAT_EQ(GetNearestTargetDistance(context, distance), distance);
    EXPECT_EQ(FindNearestTargetInRange(context, distance - 0.1f), nullptr);
    // Having no target in range is reported as 0, so a caller must not read 0 as a target at
    // point-blank distance.
    EXPECT_EQ(GetNearestTargetDistance(context, distance - 0.1f), 0.0f);
}

TEST_F(AIScoringTest, LineOfFireSeesPastCoverFromTheTargetsOwnColumn)
{
    // The captain on (4, 6) with cover on its right at (5, 6).
    Captain().m_physics.SetPosition(Captain().GetTilePosition(ActorTestShip::Tile({4, 6})));
    GameObject& cover = SpawnCover({5, 6});
    const ActorContext context = Context(Enemy());
    const iVector2 target = ActorTestShip::Tile({4, 6});
    struct Case
    {
        const char* name;
        iVector2 shooterCell;
        LineOfFire expected;
    };
    // The cover stands on (5, 6), between the captain and a shooter on (8, 6). It does not protect
    // against (1, 6) on the other side, nor against a shooter directly above at (4, 5).
    const Case cases[] = {
        {"from the covered side", {8, 6}, kLineOfFireCovered},
        {"from the open side", {1, 6}, kLineOfFireClear},
        {"from the same column", {4, 5}, kLineOfFireClear},
    };
    for (const Case& c : cases) {
        // The shooter's tile is an argument of its own, so the enemy does not have to move. The
        // range of 1e6 keeps distance out of these rows.
        EXPECT_EQ(GetLineOfFire(context, Enemy(), ActorTestShip::Tile(c.shooterCell), Captain(), target, 1e6f),
                  c.expected)
            << c.name;
    }
    // A non-actor target is never covered.
    EXPECT_EQ(GetLineOfFire(context, Enemy(), ActorTestShip::Tile({8, 6}), cover, ActorTestShip::Tile({4, 6}), 1e6f),
              kLineOfFireClear);
    // Out of range, and exactly at the range.
    const fpVector2 a = Enemy().GetTilePosition(ActorTestShip::Tile({8, 6}));
    const fpVector2 b = Captain().GetTilePosition(target);
    // Both tiles lie in row 6, so the horizontal difference is the whole distance.
    const float distance = std::fabs(a.x - b.x);
    EXPECT_EQ(GetLineOfFire(context, Enemy(), ActorTestShip::Tile({8, 6}), Captain(), target, distance),
              kLineOfFireCovered);
    // The same shot was covered at full range; one unit less and the range verdict takes
    // precedence over the cover.
    EXPECT_EQ(GetLineOfFire(context, Enemy(), ActorTestShip::Tile({8, 6}), Captain(), target, distance - 1.0f),
              kLineOfFireOutOfRange);
}

TEST_F(AIScoringTest, CoverQualityFollowsTheSidesTheCandidatesStandOn)
{
    // The enemy stands on (4, 6); cover objects on (3, 6) and/or (5, 6); candidates on
    // either side of it.
    Enemy().m_physics.SetPosition(Enemy().GetTilePosition(ActorTestShip::Tile({4, 6})));
    // Both mates stand there in every row. Which of them counts as an enemy is decided by
    // m_knownTargets alone.
    Actor& left = Spawn("sct_mate", {1, 6});
    Actor& right = Spawn("sct_mate", {7, 6});
    struct Case
    {
        const char* name;
        bool coverLeft;
        bool coverRight;
        bool enemyLeft;
        bool enemyRight;
        CoverQuality expected;
    };
    // Cover is good when each side with a known enemy has a cover object. One object on the right
    // is good against an enemy on the right, bad against one on the left or on both sides, and
    // good when no enemy is known.
    const Case cases[] = {
        {"no cover", false, false, true, true, kCoverNone},
        {"both sides, enemies both sides", true, true, true, true, kCoverGood},
        {"one side, enemies both sides", false, true, true, true, kCoverBad},
        {"one side, no enemies", false, true, false, false, kCoverGood},
        {"one side facing the only enemy", false, true, false, true, kCoverGood},
        {"one side away from the only enemy", false, true, true, false, kCoverBad},
    };
    EntitySimulator& entities = Sim().GetEntitySimulator();
    for (const Case& c : cases) {
        std::vector<GameObject*> covers;
        if (c.coverLeft) {
            covers.push_back(&SpawnCover({3, 6}));
        }
        if (c.coverRight) {
            covers.push_back(&SpawnCover({5, 6}));
        }
        Enemy().m_knownTargets.clear();
        if (c.enemyLeft) {
            Enemy().m_knownTargets.insert(left.m_id);
        }
        if (c.enemyRight) {
            Enemy().m_knownTargets.insert(right.m_id);
        }
        ActorContext context = Context(Enemy());
        context.tile = ActorTestShip::Tile({4, 6});
        EXPECT_EQ(GetCoverQuality(context), c.expected) << c.name;
        for (GameObject* cover : covers) {
            // Each row starts without cover objects. A left one remaining from the second row
            // would turn the expected bad cover of the third into good.
            entities.RemoveEntity(*cover, EntitySimulator::kRemoveSilent);
        }
        // The removals are completed here, before the next row spawns its own; the pointers in
        // covers must not be used afterwards.
        entities.FlushRemovals();
    }
}

TEST_F(AIScoringTest, GoodCoverScoresAsBadCoverWhenOnlyTheBadWeightIsSet)
{
    Enemy().m_physics.SetPosition(Enemy().GetTilePosition(ActorTestShip::Tile({4, 6})));
    SpawnCover({3, 6});
    SpawnCover({5, 6});
    ActorContext context = Context(Enemy());
    context.tile = ActorTestShip::Tile({4, 6});
    ASSERT_EQ(GetCoverQuality(context), kCoverGood);

    // A copy, so that changing m_ai does not alter the shared definition the enemy itself uses.
    auto definition = std::make_shared<ActorDefinition>(Enemy().GetActorDefinition());
    for (const char* name : {"sct_bad_only", "sct_both"}) {
        definition->m_ai = InternString(name);
        // A new actor for each AI name. It is never spawned into the simulator, so its position is
        // set by hand.
        Actor scorer(definition);
        scorer.m_physics.SetPosition(Enemy().m_physics.GetPosition());
        ActorContext at(&Sim(), &World(), scorer);
        at.tile = context.tile;
        AIOrder order;
        AddCoverTerms(at, order);
        const AIDefinition& ai = GetAIDefinition(scorer);
        ASSERT_EQ(order.terms.size(), 1u) << name;
        // Compares addresses, because a term points at the weight inside the AI definition.
        // sct_bad_only has no good weight, so good cover falls back to its -2; sct_both uses its
        // own 5. The definition must outlive the order.
        EXPECT_EQ(order.terms[0].weight, ai.m_goodCoverWeight.IsSet() ? &ai.m_goodCoverWeight : &ai.m_badCoverWeight)
            << name;
    }
}

TEST_F(AIScoringTest, AimMaxTriesOneTriesTheDirectAngleAndZeroNeverAims)
{
    // A gunner three columns right of the captain, shooting from the height of its
    // target's centre.
    Actor& gunner = Spawn("sct_gunner", {7, 6});
    // Half the height of a 90 high box, which levels the gunner's pivot with the captain's centre.
    gunner.m_aimRig.height = 45.0f;
    Captain().m_physics.SetPosition(Captain().GetTilePosition(ActorTestShip::Tile({4, 6})));
    const ActorContext context = Context(gunner);
    float angle = -1.0f;
    ASSERT_TRUE(FindAimAngle(context, Captain(), 0u, angle));
    const fpVector2 pivot = GetAimPivot(context);
    const fpVector2 centre = Captain().m_physics.GetPosition() + fpVector2(0.0f, -45.0f);
    // The captain is to the left, so the x difference is negative. atan2 takes both signs into
    // account and gives an angle close to half a turn, where a plain quotient would point to the
    // right.
    EXPECT_FLOAT_EQ(angle, std::atan2(centre.y - pivot.y, centre.x - pivot.x));

    Actor& blind = Spawn("sct_blind", {8, 6});
    blind.m_aimRig.height = 45.0f;
    // The shot prediction draws too, so only the search without tries is counted.
    Random& random = *GetGlobalRandom();
    uint32_t z = 0;
    uint32_t w = 0;
    // The generator's whole state is compared before and after the calls; a single draw would show
    // up as a difference.
    random.GetState(z, w);
    Entity* target = nullptr;
    bool coversIgnored = false;
    // The blind actor must know the captain, otherwise ChooseTargetAndAim would fail for lack of a
    // target and prove nothing about the number of tries.
    blind.m_knownTargets.insert(Captain().m_id);
    EXPECT_FALSE(FindAimAngle(Context(blind), Captain(), 0u, angle));
    EXPECT_FALSE(ChooseTargetAndAim(Context(blind), target, angle, coversIgnored, 1e6f));
    EXPECT_EQ(target, nullptr);
    uint32_t z2 = 0;
    uint32_t w2 = 0;
    random.GetState(z2, w2);
    EXPECT_EQ(z2, z); // no draws without tries
    EXPECT_EQ(w2, w);

    // Needed only now: FindAimAngle was handed its target, while ChooseTargetAndAim picks one from
    // the known targets.
    gunner.m_knownTargets.insert(Captain().m_id);
    ASSERT_TRUE(ChooseTargetAndAim(context, target, angle, coversIgnored, 1e6f));
    EXPECT_EQ(target, &Captain());
    EXPECT_FALSE(coversIgnored);
}

TEST_F(AIScoringTest, OnlyHitsWithinTheBounceWindowCountButSplashAlwaysDoes)
{
    Actor& gunner = Spawn("sct_gunner", {7, 6});
    const ActorContext context = Context(gunner);
    const uint32_t target = Captain().m_id;
    auto event = [](ProjectileEventKind kind, uint32_t id) {
        ProjectileEvent e;
        e.m_kind = kind;
        e.m_entityId = id;
        return e;
    };
    Projectile shot(ProjectileDefinition::GetTable().FindShared("bullet_plain"));
    // The events are written by hand instead of simulated, so the number of bounces before the hit
    // is exact.
    shot.m_events = {event(ProjectileEventKind::Start, 0), event(ProjectileEventKind::Hit, target)};
    EXPECT_TRUE(DoesShotHitTarget(context, shot, target, 0, 0));
    // The hit belongs to another entity id, so it does not count.
    EXPECT_FALSE(DoesShotHitTarget(context, shot, target + 1, 0, 0));

    shot.m_events = {event(ProjectileEventKind::Start, 0), event(ProjectileEventKind::Ricochet, 0),
                     event(ProjectileEventKind::Hit, target)};
    EXPECT_FALSE(DoesShotHitTarget(context, shot, target, 0, 0));
    // The last two arguments are the smallest and largest number of bounces allowed before the
    // hit. One ricochet fits 0 to 1, but neither 0 to 0 nor 2 to 3.
    EXPECT_TRUE(DoesShotHitTarget(context, shot, target, 0, 1));
    EXPECT_FALSE(DoesShotHitTarget(context, shot, target, 2, 3));

    // A blast at the end of the flight reaches the captain whatever it bounced.
    const fpVector2 centre = Captain().m_physics.GetPosition() + fpVector2(0.0f, -45.0f);
    shot.m_pathPoints = {ProjectilePathPoint{0.0f, centre}};
    // The event list still holds the ricochet that fails the 0 to 0 window, so only the blast can
    // make this true. Setting the radius back to 0 confirms it.
    shot.m_damage.m_damageRadius = 60.0f;
    EXPECT_TRUE(DoesShotHitTarget(context, shot, target, 0, 0));
    shot.m_damage.m_damageRadius = 0.0f;
    EXPECT_FALSE(DoesShotHitTarget(context, shot, target, 0, 0));
}

TEST_F(AIScoringTest, AimTurningSnapsWithinAStepAndNeverTurnsSlowerThanTwoRadiansASecond)
{
    auto definition = std::make_shared<ActorDefinition>(Enemy().GetActorDefinition());
    Actor actor(definition);
    struct Case
    {
        const char* name;
        float from;
        float to;
        float dt;
        bool reached;
        float after;
        float step;
    };
    // The speed depends on the angle left to turn: 0.1 goes at 2 rad/s, 0.5 at 5 and 1.0 at 8.
    // Over 0.01 s these give steps of 0.02, 0.05 and 0.08. In the first row the step of 0.2
    // exceeds the 0.01 left, so the aim lands exactly on the target.
    const Case cases[] = {
        {"snaps when closer than a step", 0.0f, 0.01f, 0.1f, true, 0.01f, 0.2f},
        {"tiny turns at 2 rad/s", 0.0f, 0.1f, 0.01f, false, 0.02f, 0.02f},
        {"large turns at 8 rad/s", 0.0f, 1.0f, 0.01f, false, 0.08f, 0.08f},
        {"backwards", 1.0f, 0.5f, 0.01f, false, 0.95f, 0.05f},
    };
    for (const Case& c : cases) {
        actor.m_aim.m_aimAngle = c.from;
        actor.m_aim.m_targetAimAngle = c.to;
        const AimTurn turn = TurnAimTowardsTarget(FrameTime{c.dt, 0.0, false}, actor);
        EXPECT_EQ(turn.reached, c.reached) << c.name;
        // The step is what the frame allows, not what was turned: it stays positive when turning
        // backwards and is larger than the actual turn when the aim snaps.
        EXPECT_NEAR(turn.step, c.step, 1e-6f) << c.name;
        EXPECT_NEAR(actor.m_aim.m_aimAngle, c.after, 1e-6f) << c.name;
    }

    // A barrier straight down keeps a half turn from passing through it.
    actor.m_facing = fpVector2(1.0f, 0.0f);
    actor.m_aim.m_aimAngle = 0.0f;
    // 3.0 rad is just under half a turn, so the short way is through positive angles; the other
    // way round would take about 3.28.
    actor.m_aim.m_targetAimAngle = 3.0f;
    TurnAimTowardsTarget(FrameTime{0.01f, 0.0, false}, actor);
    EXPECT_GT(actor.m_aim.m_aimAngle, 0.0f);
    // The barrier is in degrees while the aim angles are in radians. The actor shares this
    // definition, so the change takes effect without building a new actor. The positive way to 3.0
    // would cross 90 degrees, so the turn now starts in the negative direction.
    definition->m_simpleAimAngleBarrier = 90.0f;
    actor.m_aim.m_aimAngle = 0.0f;
    TurnAimTowardsTarget(FrameTime{0.01f, 0.0, false}, actor);
    EXPECT_LT(actor.m_aim.m_aimAngle, 0.0f);
}

TEST_F(AIScoringTest, AWeaponDamageOverrideOfZeroKeepsTheWeaponsAmount)
{
    auto definition = std::make_shared<ActorDefinition>(*ActorDefinition::GetTable().Find("sct_gunner"));
    const int32_t pistol = WeaponDefinition::GetTable().Get("gun_plain").m_damage.m_amount;
    const int32_t rapid = WeaponDefinition::GetTable().Get("gun_rapid").m_damage.m_amount;
    struct Case
    {
        int32_t override;
        const char* weaponOverride;
        int32_t expected;
    };
    // An override of 0 means none is set and the weapon's own amount applies; 7 replaces it. A
    // weapon override changes which weapon that amount is taken from.
    const Case cases[] = {
        {0, "", pistol},
        {7, "", 7},
        {0, "gun_rapid", rapid},
    };
    for (const Case& c : cases) {
        definition->m_weaponDamageOverride = c.override;
        Actor actor(definition);
        actor.m_weaponOverride = InternString(c.weaponOverride);
        EXPECT_EQ(GetBaseDamage(actor, "Default").m_amount, c.expected) << c.override << " " << c.weaponOverride;
    }
    Actor actor(definition);
    // The last row left the definition's override at 0, and an attack name that does not exist
    // gives a default DamageInfo.
    EXPECT_EQ(GetBaseDamage(actor, "NoSuchAttack"), DamageInfo());
}

TEST_F(AIScoringTest, DistanceTermsCountOnlyEnemiesThatCanReachTheTile)
{
    Actor& keeper = Spawn("sct_keeper", {10, 6});
    const ActorContext home = Context(keeper);
    // The path from a tile to itself is 0 steps, so 0 is a valid result and does not mean that no
    // path exists.
    EXPECT_EQ(GetPathSteps(home, home.tile), 0);
    const iVector2 near = ActorTestShip::Tile({3, 6});
    // The steps are counted from the enemy to the rated tile. The bounds below ensure that the
    // captain can get there in fewer than the AI's optimal 3 steps, so the weight for being too
    // close applies.
    const int32_t enemySteps = GetPathSteps(Context(Captain()), near);
    ASSERT_GE(enemySteps, 0);
    ASSERT_LT(enemySteps, 3);

    struct Case
    {
        const char* name;
        bool captainActivated;
        iVector2 cell;
        size_t terms;
    };
    const Case cases[] = {
        {"an enemy close by", true, {3, 6}, 1},
        {"no enemy", false, {3, 6}, 0},
        {"a tile nobody reaches", true, {4, 4}, 0},
    };
    for (const Case& c : cases) {
        Captain().m_activated = c.captainActivated;
        AIOrder order;
        // Rates the cell as if the keeper stood there, while it stays on (10, 6).
        AddDistanceTerms(ActorContext::AtTile(home, ActorTestShip::Tile(c.cell)), order);
        ASSERT_EQ(order.terms.size(), c.terms) << c.name;
        if (c.terms == 1) {
            EXPECT_EQ(order.terms[0].weight, &GetAIDefinition(keeper).m_optimalEnemyDistanceTooCloseWeight);
            // The term is scaled by the missing distance: with an optimum of 3 and an enemy 2
            // steps away, x is 1.
            EXPECT_EQ(order.terms[0].x, static_cast<float>(3 - enemySteps));
        }
    }
    // Off the ship: no navigation node at all.
    EXPECT_EQ(GetStepsToMeleeReach(home, ActorTestShip::Tile({30, 4})), -1);
}

TEST_F(AIScoringTest, AnAbilityOrderScoresItsBaseWeightAndTheMeleeRange)
{
    Actor& keeper = Spawn("sct_keeper", {10, 6});
    // Right beside the captain on (1, 6).
    ActorContext context = ActorContext::AtTile(Context(keeper), ActorTestShip::Tile({2, 6}));
    EXPECT_TRUE(context.moved);
    EXPECT_EQ(context.position, keeper.GetTilePosition(context.tile));
    // The box origin is moved along with the assumed position: -20 and -90 are the top left corner
    // of the keeper's collision box relative to its feet.
    EXPECT_EQ(context.boundsOrigin, context.position + fpVector2(-20.0f, -90.0f));

    std::vector<AIOrder> orders;
    Action::AddAbilityOrder(context, 0, orders, false, false);
    ASSERT_EQ(orders.size(), 1u);
    const AIOrder& order = orders[0];
    EXPECT_EQ(order.kind, kAIOrderAbility);
    EXPECT_EQ(order.tile, context.tile);
    EXPECT_EQ(order.abilityIndex, 0);
    ASSERT_EQ(order.terms.size(), 2u);
    // The weights of an ability are looked up by the name of their XML element.
    EXPECT_EQ(order.terms[0].weight, &GetAIDefinition(keeper).m_abilities[0].m_weights.at("BaseWeight"));
    EXPECT_EQ(order.terms[1].weight, &GetAIDefinition(keeper).m_meleeRangeWeight);
    // The constant base weight of 2 plus the melee range weight of 4, which applies because the
    // tile is right beside the captain.
    EXPECT_FLOAT_EQ(order.score, 6.0f);

    // An index the AI's list does not hold is a data error, never read past the list.
    EXPECT_THROW(Action::AddAbilityOrder(context, 1, orders, false, false), std::out_of_range);
    EXPECT_THROW(Action::AddAbilityOrder(context, -1, orders, false, false), std::out_of_range);
    // The failed calls must throw before they append anything, so the list still holds just the
    // first order.
    EXPECT_EQ(orders.size(), 1u);
}

} // namespace
} // namespace zov
