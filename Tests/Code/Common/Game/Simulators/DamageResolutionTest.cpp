/*
 * Checks how a hit becomes damage and what applying it does to the world. Resolving and previewing
 * fill a HitResult from the attack, the body part, the armour, the attacker and a seed; applying
 * also changes hit points and starts timers, shakes, sounds, state changes, damage numbers and
 * removal. The fixture spawns targets into a small ship whose fog is lifted, because hits on
 * things hidden in fog are ignored. Several tests reuse one target or one world for many cases, so
 * they clear lists or compare against earlier counts. Debug switches and settings are global and
 * are put back by the test that changes them.
 */
#include "Actor.h"
#include "BehaviorMachine.h"
#include "BodyPartDefinition.h"
#include "ActorDefinition.h"
#include "ActorTestShip.h"
#include "DamageInfo.h"
#include "DamageTypeDefinition.h"
#include "DefinitionLoader.h"
#include "EntitySimulator.h"
#include "GameObject.h"
#include "GameObjectDefinition.h"
#include "GameObjectSimulator.h"
#include "HitResult.h"
#include "Random.h"
#include "SettingsHandler.h"
#include "TileMap.h"
#include "TileMapLayer.h"
#include "WorldState.h"
#include "WorldText.h"
#include "WorldTextDefinition.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>
#include <vector>

namespace zov::test {
namespace {

// Loads the base definitions first, then adds its own once per generation of the tables, so every
// fixture may call it at no further cost.
void LoadDamageTestDefinitions()
{
    LoadActorTestShipDefinitions();
    static uint64_t loadedIn = kNotLoaded;
    if (!StillLoaded(loadedIn)) {
        // dmt_weak carries two separate factors: 0.6 applies against dmt_plated armour, 0.5 when a
        // player actor hits another one. A target without that armour, hit by an enemy, takes the
        // plain amount.
        pugi::xml_document types;
        types.load_string(R"(<DamageTypes><DamageType><Name>dmt_weak</Name>
            <Multiplier AgainstArmorType="dmt_plated" Value="0.6"/>
            <FriendlyFireMultiplier>0.5</FriendlyFireMultiplier></DamageType></DamageTypes>)");
        LoadDefinitionEntries(DamageTypeDefinition::GetTable(), types.document_element(), "dmt_damagetypes.xml");
        // The entry has no separator in its name, so names such as dmtarm_2 can fall back to it by
        // their stem.
        pugi::xml_document parts;
        parts.load_string(R"(<BodyPartDefinitions><BodyPart><Name>dmtarm</Name>
            <OnHit DamageModifier="3"/></BodyPart></BodyPartDefinitions>)");
        LoadDefinitionEntries(BodyPartDefinition::GetTable(), parts.document_element(), "dmt_bodyparts.xml");
        // Each actor isolates one rule: dmt_target wears the armour, dmt_tough takes nothing
        // through its multiplier of 0, dmt_floor cannot drop below 2 hit points, and dmt_ally is
        // on the player's side without armour.
        pugi::xml_document actors;
        actors.load_string(R"(<ActorDefinitions>
            <Actor><Name>dmt_target</Name><Faction>enemy</Faction><HitPoints>20</HitPoints>
                <ArmorType>dmt_plated</ArmorType><HurtSound>dmt_hurt</HurtSound><DeathSound>dmt_death</DeathSound>
                <CollisionBox>-20;-90;40;90</CollisionBox></Actor>
            <Actor><Name>dmt_tough</Name><Faction>enemy</Faction><HitPoints>5</HitPoints>
                <HurtMultiplier>0</HurtMultiplier><CanBeDirectKilled>true</CanBeDirectKilled>
                <CollisionBox>-20;-90;40;90</CollisionBox></Actor>
            <Actor><Name>dmt_floor</Name><Faction>enemy</Faction><HitPoints>6</HitPoints><HitPointsMin>2</HitPointsMin>
                <CanBeDirectKilled>true</CanBeDirectKilled><CollisionBox>-20;-90;40;90</CollisionBox></Actor>
            <Actor><Name>dmt_ally</Name><Faction>rangers</Faction><HitPoints>9</HitPoints>
                <CollisionBox>-20;-90;40;90</CollisionBox></Actor>
        </ActorDefinitions>)");
        LoadDefinitionEntries(ActorDefinition::GetTable(), actors.document_element(), "dmt_actors.xml");
        // The crate can be damaged and shaken, the wall has 0 hit points and counts as
        // indestructible, and the switch treats damage as an interaction. The last two must ignore
        // hits.
        pugi::xml_document objects;
        objects.load_string(R"(<GameObjectDefinitions>
            <GameObject><Name>dmt_crate</Name><HitPoints>10</HitPoints><HurtSound>dmt_hurt</HurtSound>
                <ShakeOnDamage Amplitude="10" Duration="2"/></GameObject>
            <GameObject><Name>dmt_wall</Name><HitPoints>0</HitPoints></GameObject>
            <GameObject><Name>dmt_switch</Name><HitPoints>3</HitPoints><Interactable Type="damage"/></GameObject>
        </GameObjectDefinitions>)");
        LoadDefinitionEntries(GameObjectDefinition::GetTable(), objects.document_element(), "dmt_objects.xml");
        loadedIn = DefinitionTablesGeneration();
    }
}

// Critical hits are turned off so that the tests of plain amounts give exact numbers whatever the
// seed. Tests about critical hits turn them on again.
DamageInfo DamageOf(int32_t amount)
{
    DamageInfo info;
    info.m_amount = amount;
    info.m_canCrit = false;
    return info;
}

// The fixture ship with its fog lifted, and a few extra targets.
class DamageResolution : public ::testing::Test
{
protected:
    // The definitions and the random generator have to exist before the mission is built, which is
    // why the mission is made in the body and not as a plain member.
    DamageResolution()
    {
        LoadDamageTestDefinitions();
        CreateGlobalRandom(5);
        mission = std::make_unique<ActorTestShipMission>();
        // Sets one bit in each cell and keeps the others. Without it, hits on objects would be
        // ignored as hidden in fog.
        for (uint32_t& word : mission->fixture.ship->m_layers[0]->m_cells) {
            word |= TileWord::kRevealed;
        }
        target = &Spawn("dmt_target", {4, 6});
        target->m_activated = true;
    }
    // Members are destroyed only after this body has run, so the mission is released by hand
    // first. Left to itself it would go after the random generator it was created with.
    ~DamageResolution() override
    {
        mission.reset();
        DestroyGlobalRandom();
    }

    Actor& Spawn(const char* name, const iVector2& cell)
    {
        return mission->fixture.SpawnActor(mission->simulator, name, cell);
    }

    // The id is assigned before the object is handed over, and the world then owns it. The
    // returned reference is valid only as long as the entity stays in the world.
    GameObject& SpawnObject(const char* name, const iVector2& cell)
    {
        std::unique_ptr<GameObject> object = CreateGameObject(GameObjectDefinition::GetTable().FindShared(name));
        object->m_physics.SetPosition(object->GetTilePosition(ActorTestShip::Tile(cell)));
        EntitySimulator& entities = mission->simulator.GetEntitySimulator();
        entities.AssignId(*object);
        return static_cast<GameObject&>(entities.AddEntity(std::move(object), false));
    }

    void SetRevealed(const iVector2& cell, bool revealed)
    {
        const auto width = static_cast<int32_t>(ActorTestShip::Rows()[0].size());
        // Cells are stored row by row, so cell {3, 6} is found at 3 + 6 * width. Only the revealed
        // bit changes; the rest of the word describes the tile and is kept.
        uint32_t& word = mission->fixture.ship->m_layers[0]->m_cells[static_cast<size_t>(cell.x + cell.y * width)];
        word = revealed ? (word | TileWord::kRevealed) : (word & ~TileWord::kRevealed);
    }

    GameObjectSimulator& Damage() { return mission->simulator.GetGameObjectSimulator(); }
    WorldState& World() { return mission->World(); }

    // Runs the calculation without applying it, so hit points stay as they are and one target can
    // serve many cases. The object pointer starts as null and the target is given by its id.
    bool Resolve(const GameObject& on, const DamageInfo& info, const DamageSource& source, HitResult& result,
                 int32_t seed = 0, bool predicted = false)
    {
        GameObject* found = nullptr;
        return Damage().ResolveHit(static_cast<int32_t>(on.m_id), found, info, source, seed, predicted, result);
    }

    int32_t DamageDealt(const GameObject& on, const DamageInfo& info, const DamageSource& source)
    {
        HitResult result;
        // Checked with EXPECT because the ASSERT macros return without a value and cannot be used
        // in a function that returns one. When resolving fails, the caller still gets the damage
        // of a default result.
        EXPECT_TRUE(Resolve(on, info, source, result));
        return result.damage;
    }

    // Searches all requests queued since the list was last cleared and does not tell who made
    // them. To tie a sound to one hit, clear the list before it.
    bool HeardSound(const char* name) const
    {
        for (const SoundRequest& request : mission->fixture.Context().m_soundRequests) {
            if (std::string(request.m_name.c_str()) == name) {
                return true;
            }
        }
        return false;
    }

    std::unique_ptr<ActorTestShipMission> mission;
    // Points into the mission, which owns the actor, so it is not valid beyond the mission's
    // release.
    Actor* target = nullptr;
};

// The order of steps shows in the small numbers. An amount of 1 with dmt_weak becomes 0.6, and a
// scale of 0.5 does not push it lower, so it rounds to 1; plain scaling would give 0.3 and round
// to 0.
TEST_F(DamageResolution, AmountsFollowTypeBodyPartScaleAndRounding)
{
    struct Case
    {
        const char* label;
        int32_t amount;
        const char* damageType;
        const char* bodyPart;
        float scale;
        int32_t expected;
    };
    // dmt_target wears dmt_plated armour: dmt_weak deals 0.6 of its amount there.
    const Case cases[] = {
        {"scaled half of 4", 4, "", "", 0.5f, 2},
        {"scaled half of 1 keeps 1", 1, "", "", 0.5f, 1},
        {"scaled 0.6 stays 0.6, rounds to 1", 1, "dmt_weak", "", 0.5f, 1},
        {"armour multiplier, half rounds up", 5, "dmt_weak", "", 1.0f, 3},
        {"unknown type falls back to Default", 5, "dmt_none", "", 1.0f, 5},
        {"head entry", 2, "", "actor_head", 1.0f, 3},
        {"stem entry with a suffix", 2, "", "dmtarm_2", 1.0f, 6},
        {"stem entry with a dotted suffix", 2, "", "dmtarm.L", 1.0f, 6},
        // The stem ends at the first separator, whichever entries exist.
        {"stem of an entry with a separator", 2, "", "actor_head_2", 1.0f, 2},
        {"leading separator falls back", 2, "", "_dmtarm", 1.0f, 2},
        {"unknown stem falls back", 2, "", "arm_left", 1.0f, 2},
        {"negative damage is none", -3, "", "", 1.0f, 0},
    };
    // A part is looked up by its full name first, then by the text before its first separator.
    // dmtarm_2 finds dmtarm and 2 becomes 6, but actor_head_2 is cut to actor, which has no entry,
    // so 2 stays 2.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        DamageInfo info = DamageOf(c.amount);
        info.m_damageType = InternString(c.damageType);
        // A fresh source for each row keeps the part and the scale of one case out of the next.
        DamageSource source;
        source.bodyPart = c.bodyPart;
        source.damageScale = c.scale;
        EXPECT_EQ(DamageDealt(*target, info, source), c.expected);
    }
}

// The captain hitting the ally gives 4 * 0.5 = 2. The armour factor plays no part because dmt_ally
// wears none.
TEST_F(DamageResolution, FriendlyFireOnlyBetweenPlayerActors)
{
    Actor& ally = Spawn("dmt_ally", {6, 6});
    ally.m_activated = true;
    DamageInfo info = DamageOf(4);
    info.m_damageType = InternString("dmt_weak");
    DamageSource source;
    source.attackerId = static_cast<int32_t>(mission->fixture.captain->m_id);
    EXPECT_EQ(DamageDealt(ally, info, source), 2);

    // Two enemies hitting each other are not friendly; dmt_weak is plain against no armour.
    Actor& other = Spawn("dmt_tough", {7, 6});
    source.attackerId = static_cast<int32_t>(other.m_id);
    mission->fixture.enemy->m_activated = true;
    EXPECT_EQ(DamageDealt(*mission->fixture.enemy, info, source), 4);
}

// A multiplier of 0 wins over a direct kill: dmt_tough allows direct kills and the hit asks for
// one, yet the damage is 0 and marked as having no effect.
TEST_F(DamageResolution, HurtMultiplierZeroAndDirectKills)
{
    Actor& tough = Spawn("dmt_tough", {6, 6});
    tough.m_activated = true;
    DamageInfo info = DamageOf(3);
    info.m_canDirectKill = true;
    HitResult result;
    ASSERT_TRUE(Resolve(tough, info, {}, result));
    EXPECT_EQ(result.damage, 0);
    EXPECT_TRUE(result.noEffect);

    Actor& floor = Spawn("dmt_floor", {7, 6});
    floor.m_activated = true;
    floor.m_hitPoints = 5;
    // The direct kill raises the hit from 3 to the 5 points the target has left.
    EXPECT_EQ(DamageDealt(floor, info, {}), 5);
    HitResult preview;
    ASSERT_TRUE(Damage().PreviewHit(static_cast<int32_t>(floor.m_id), info, {}, 0, preview));
    EXPECT_TRUE(preview.noEffect);
    // Taking 5 from 5 would reach 0, but HitPointsMin holds the value at 2. Since it does not
    // reach 0, no removal is scheduled.
    EXPECT_TRUE(Damage().ApplyDamage(static_cast<int32_t>(floor.m_id), info, {}, 0));
    EXPECT_EQ(floor.m_hitPoints, 2);
    EXPECT_EQ(floor.GetRemovalState(), 0);
}

TEST_F(DamageResolution, CritRollsAreSeededAndNeverStuck)
{
    DamageInfo info = DamageOf(2);
    info.m_canCrit = true;
    // The factor works in reverse: at 1 no hit is critical, at 0 a hit is, and 0.5 makes about
    // half of them critical.
    info.m_critFactor = 0.5f;
    info.m_critAmount = 3;

    // The same shot on the same target resolves alike, preview or not.
    for (int32_t seed : {1, -7, 123456, -2000000000}) {
        SCOPED_TRACE(seed);
        HitResult first;
        HitResult second;
        // The live hit and the preview get the same seed and must agree, since a player would
        // otherwise be shown a different result from the one dealt. A critical hit adds its
        // amount: 2 + 3 = 5.
        ASSERT_TRUE(Resolve(*target, info, {}, first, seed, false));
        ASSERT_TRUE(Damage().PreviewHit(static_cast<int32_t>(target->m_id), info, {}, seed, second));
        EXPECT_EQ(first.critical, second.critical);
        EXPECT_EQ(first.damage, first.critical ? 5 : 2);
        EXPECT_EQ(first.damage, second.damage);
    }

    // Both seeds 0 used to make an all-zero generator that crits every time.
    EXPECT_GT(GameObjectSimulator::RollCritical(0, 0), 0.0f);
    // The roll depends only on its two arguments, so calling it twice gives the same value, for
    // negative numbers as well.
    EXPECT_EQ(GameObjectSimulator::RollCritical(-3, -65536), GameObjectSimulator::RollCritical(-3, -65536));
    // Pinned so that the count below depends on the shot seeds 0 to 399 alone.
    target->m_randomValue = 0;
    int32_t crits = 0;
    for (int32_t seed = 0; seed < 400; ++seed) {
        HitResult result;
        ASSERT_TRUE(Resolve(*target, info, {}, result, seed));
        crits += result.critical ? 1 : 0;
    }
    // At a factor of 0.5 about 200 of the 400 shots should be critical. The wide bounds of 120 and
    // 280 reject a roll that is stuck or strongly biased without demanding an exact count.
    EXPECT_GT(crits, 120);
    EXPECT_LT(crits, 280);

    struct Case
    {
        const char* label;
        float critFactor;
        int32_t critAmount;
        const char* bodyPart;
    };
    // The last two rows use a factor of 0, at which hits are otherwise critical. What prevents it
    // there can only be the missing amount or the body part.
    const Case never[] = {
        {"factor 1 never crits", 1.0f, 3, ""},
        {"crit amount 0 is no crit", 0.0f, 0, ""},
        {"a part that cannot crit", 0.0f, 3, "object_default"},
    };
    for (const Case& c : never) {
        SCOPED_TRACE(c.label);
        info.m_critFactor = c.critFactor;
        info.m_critAmount = c.critAmount;
        DamageSource source;
        source.bodyPart = c.bodyPart;
        for (int32_t seed = 0; seed < 50; ++seed) {
            HitResult result;
            ASSERT_TRUE(Resolve(*target, info, source, result, seed));
            EXPECT_FALSE(result.critical);
            EXPECT_EQ(result.damage, 2);
        }
    }
}

// A predicted hit may carry one extra point from the shooter's leftover damage, found through the
// attacker id: 3 + 1 = 4. The result record notes that the point was used.
TEST_F(DamageResolution, PredictedHitsTakeOneRemainderPoint)
{
    Actor& shooter = *mission->fixture.captain;
    shooter.m_aim.m_shot.damageRemainder = 1;
    DamageSource source;
    source.attackerId = static_cast<int32_t>(shooter.m_id);
    const DamageInfo info = DamageOf(3);

    HitResult result;
    ASSERT_TRUE(Resolve(*target, info, source, result, 0, true));
    EXPECT_EQ(result.damage, 4);
    EXPECT_TRUE(result.overflowUsed);
    // A record that already took the point takes no second one.
    ASSERT_TRUE(Resolve(*target, info, source, result, 0, true));
    EXPECT_EQ(result.damage, 3);
    EXPECT_TRUE(result.overflowUsed);

    // One leftover point with one already given leaves nothing to hand out, so even a fresh record
    // gets the plain 3.
    shooter.m_aim.m_shot.remainderPointsGiven = 1;
    HitResult spent;
    ASSERT_TRUE(Resolve(*target, info, source, spent, 0, true));
    EXPECT_EQ(spent.damage, 3);
    // The point is available again, so the only thing that keeps the next hit at 3 is that it is
    // not predicted.
    shooter.m_aim.m_shot.remainderPointsGiven = 0;
    HitResult live;
    ASSERT_TRUE(Resolve(*target, info, source, live, 0, false));
    EXPECT_EQ(live.damage, 3);
    EXPECT_FALSE(live.overflowUsed);
}

// Sets up one target for each reason to ignore a hit. ApplyDamage must return false for all of
// them and leave their hit points untouched.
TEST_F(DamageResolution, IgnoredHitsChangeNothing)
{
    GameObject& wall = SpawnObject("dmt_wall", {4, 5});
    GameObject& lever = SpawnObject("dmt_switch", {5, 6});
    Actor& ally = Spawn("dmt_ally", {6, 6});
    ally.m_activated = true;
    Actor& asleep = Spawn("dmt_target", {7, 6});
    Actor& leaving = Spawn("dmt_target", {8, 6});
    leaving.m_activated = true;
    // This only schedules the removal. The actor is still in the world and can be looked up, yet
    // it must not take further damage.
    leaving.RequestRemoval(0);
    GameObject& hidden = SpawnObject("dmt_crate", {3, 6});
    // The actor in fog was not activated, unlike the ally, and that is what makes its fog count.
    // For the crate, the hidden tile is enough.
    SetRevealed({3, 6}, false);
    SetRevealed({7, 6}, false);

    // A static switch that all tests share, so it has to be turned off again below. The checks in
    // between use EXPECT, which continues after a failure and therefore always reaches that line.
    GameObjectSimulator::s_debug.invincible = true;
    struct Case
    {
        const char* label;
        int32_t id;
        GameObject* object;
    };
    const Case cases[] = {
        {"unknown id", 99999, nullptr},
        {"indestructible", static_cast<int32_t>(wall.m_id), &wall},
        {"takes hits as an interaction", static_cast<int32_t>(lever.m_id), &lever},
        {"player faction while invincible", static_cast<int32_t>(ally.m_id), &ally},
        {"actor in fog not yet in play", static_cast<int32_t>(asleep.m_id), &asleep},
        {"object in fog", static_cast<int32_t>(hidden.m_id), &hidden},
        {"removal scheduled", static_cast<int32_t>(leaving.m_id), &leaving},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const int32_t before = c.object != nullptr ? c.object->m_hitPoints : 0;
        EXPECT_FALSE(Damage().ApplyDamage(c.id, DamageOf(2), {}, 0));
        if (c.object != nullptr) {
            EXPECT_EQ(c.object->m_hitPoints, before);
        }
    }
    GameObjectSimulator::s_debug.invincible = false;
    // The same ally and the same hit, now without invincibility, take effect: 9 - 2 = 7. This
    // shows that the switch alone protected it before.
    EXPECT_TRUE(Damage().ApplyDamage(static_cast<int32_t>(ally.m_id), DamageOf(2), {}, 0));
    EXPECT_EQ(ally.m_hitPoints, 7);
    // The one timer belongs to the hit just applied, so none of the ignored hits started any.
    EXPECT_EQ(World().m_entityTimers.size(), 1u);
}

// Walks through three strengths of hit: one that damages, one of 0, and one that destroys. Each
// has its own set of side effects.
TEST_F(DamageResolution, AppliedHitsStartTimerShakeSoundAndRemoval)
{
    GameObject& crate = SpawnObject("dmt_crate", {5, 6});
    ASSERT_TRUE(Damage().ApplyDamage(static_cast<int32_t>(crate.m_id), DamageOf(5), {}, 0));
    EXPECT_EQ(crate.m_hitPoints, 5);
    // An object's character updates even off screen to show the hit.
    EXPECT_TRUE(crate.m_animationRefresh);
    // The size is asserted before the first entry is read. The timer belongs to the crate and runs
    // for 0.4.
    ASSERT_EQ(World().m_entityTimers.size(), 1u);
    EXPECT_EQ(World().m_entityTimers[0].m_entityId, crate.m_id);
    EXPECT_FLOAT_EQ(World().m_entityTimers[0].m_remaining, 0.4f);
    ASSERT_EQ(World().m_entityShakes.size(), 1u);
    // Half its hit points: half the amplitude and half the duration.
    EXPECT_FLOAT_EQ(World().m_entityShakes[0].m_amplitude, 5.0f);
    EXPECT_FLOAT_EQ(World().m_entityShakes[0].m_duration, 1.0f);
    EXPECT_EQ(World().m_entityShakes[0].m_curve, CurveType::Quadratic);
    EXPECT_TRUE(HeardSound("dmt_hurt"));

    // A hit of 0 still sounds but neither flashes nor shakes.
    World().m_entityTimers.clear();
    // All three lists are emptied, or the entries left by the crate would satisfy or spoil the
    // checks for the next hit. The crate uses the same hurt sound as the target.
    World().m_entityShakes.clear();
    mission->fixture.Context().m_soundRequests.clear();
    // A hit of 0 still counts as applied, so the call returns true.
    ASSERT_TRUE(Damage().ApplyDamage(static_cast<int32_t>(target->m_id), DamageOf(0), {}, 0));
    EXPECT_TRUE(World().m_entityTimers.empty());
    EXPECT_TRUE(World().m_entityShakes.empty());
    EXPECT_TRUE(HeardSound("dmt_hurt"));
    EXPECT_EQ(target->m_hitPoints, 20);

    // Overkill stops at 0 and removes the target.
    ASSERT_TRUE(Damage().ApplyDamage(static_cast<int32_t>(target->m_id), DamageOf(50), {}, 0));
    // 20 - 50 is held at 0 and does not go negative. The target can still be read because its
    // removal has only been scheduled.
    EXPECT_EQ(target->m_hitPoints, 0);
    EXPECT_NE(target->GetRemovalState(), 0);
    EXPECT_TRUE(HeardSound("dmt_death"));
    // With removal scheduled, another hit is refused, which keeps the death from being handled
    // twice.
    EXPECT_FALSE(Damage().ApplyDamage(static_cast<int32_t>(target->m_id), DamageOf(1), {}, 0));
}

// A damaging hit sends the actor's machine into Hit, except when the actor is aiming, so that its
// pose is not broken off. A hit of 0 sends nothing.
TEST_F(DamageResolution, HitInputSparesAnAimingActorOutsideFiring)
{
    struct Case
    {
        const char* label;
        bool aiming;
        const char* state;
        int32_t amount;
        bool signalled;
    };
    const Case cases[] = {
        {"standing", false, "Idle", 1, true},
        {"aiming keeps its pose", true, "Aim", 1, false},
        {"no damage, no input", false, "Idle", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Actor& actor = Spawn("ats_enemy", {6, 6});
        actor.m_activated = true;
        actor.m_aim.m_aiming = c.aiming;
        BehaviorMachine& machine = *actor.GetBehaviorMachine();
        // Events left from entering the state are dropped, so that only the hit can cause a change
        // in the update below.
        machine.ChangeState(c.state);
        machine.ClearPendingEvents();
        ASSERT_TRUE(Damage().ApplyDamage(static_cast<int32_t>(actor.m_id), DamageOf(c.amount), {}, 0));
        // The hit only queues its input; the machine changes state when it is updated.
        machine.Update();
        // Comparing the two truth values checks both directions: Hit must be entered in the first
        // case and must not be in the others.
        EXPECT_EQ(machine.GetCurrentStateName() == "Hit", c.signalled);
    }
}

// The number shown is the damage after all rules, so the critical row shows 2 + 2 = 4. All rows
// hit the same target, and together they take 3 + 0 + 4 + 3 = 10 of its 20 hit points, so it lives
// through the test.
TEST_F(DamageResolution, DamageNumbersFollowTheSettingAndTheHit)
{
    struct Case
    {
        const char* label;
        bool setting;
        int32_t amount;
        float critFactor;
        const char* key; // empty: no text
        const char* text;
        const char* icon;
    };
    const Case cases[] = {
        {"a plain hit uses the body part's text", true, 3, 1.0f, "damage_actor", "3", ""},
        {"no damage", true, 0, 1.0f, "damage_none", "0", ""},
        {"a critical hit carries the icon", true, 2, 0.0f, "damage_actor", "4", "Icons/Symbols/hit_critical"},
        {"numbers switched off", false, 3, 1.0f, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SettingsHandler& settings = SettingsHandler::CreateInstance();
        // Each row creates the settings and registers the switch with its own value, then destroys
        // them at its end, so no value carries over.
        settings.Register("Game.ShowDamage", "", Variant(c.setting), SettingsTemporary, SettingsInternal);
        // New entities wait in this list, and nothing here empties it between rows. Remembering
        // its size lets the search start at what this hit added.
        const size_t pendingBefore = World().m_pendingAdditions.size();
        DamageInfo info = DamageOf(c.amount);
        info.m_canCrit = true;
        info.m_critFactor = c.critFactor;
        info.m_critAmount = 2;
        ASSERT_TRUE(Damage().ApplyDamage(static_cast<int32_t>(target->m_id), info, {}, 0));
        std::vector<WorldText*> texts;
        for (size_t i = pendingBefore; i < World().m_pendingAdditions.size(); ++i) {
            // The list holds entities of any kind, so the cast picks out the texts and skips the
            // rest.
            if (auto* text = dynamic_cast<WorldText*>(World().m_pendingAdditions[i])) {
                texts.push_back(text);
            }
        }
        // An empty key marks the row with the setting off, where the hit still applies but must
        // add no text.
        if (*c.key == '\0') {
            EXPECT_TRUE(texts.empty());
        } else {
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_STREQ(texts[0]->GetDefinition().GetName().c_str(), c.key);
            EXPECT_EQ(texts[0]->m_text, c.text);
            EXPECT_EQ(texts[0]->m_icon, c.icon);
        }
        SettingsHandler::DestroyInstance();
    }
}

} // namespace
} // namespace zov::test
