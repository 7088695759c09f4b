/*
 * Checks how perks react to damage, kills, turns and positions by calling the passive ability
 * simulator's hooks directly, without playing out real attacks. A test gives an actor a perk,
 * reports an event through Hit, Kill or one of the update calls, and then reads the damage kept,
 * the perk's own counters or the number of modifiers on the actor. Modifier counts are the usual
 * evidence, so most perks here add a modifier that is theirs alone. Definitions are loaded once
 * for as long as the shared tables stay filled, while every test builds its own mission.
 */
#include "PassiveAbilitySimulator.h"

#include "Action.h"
#include "ActionDefinition.h"
#include "ActorDefinition.h"
#include "CrewMember.h"
#include "Persistent.h"
#include "ActorTestShip.h"
#include "FrameTime.h"
#include "Constants.h"
#include "HitResult.h"
#include "ModifierDefinition.h"
#include "PerkData.h"
#include "PerkDataChargebeam.h"
#include "PerkDataFlanker.h"
#include "PerkDataKiller.h"
#include "PerkDataLeader.h"
#include "PerkDefinition.h"
#include "NavigationFlags.h"
#include "SequenceSimulator.h"
#include "WeaponDefinition.h"
#include "WorldRecordAccess.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

// Fills the shared definition tables with the modifiers, perks, weapon, action and actor the tests
// name. It may be called before every test: the tables' generation is remembered, and the work is
// done again when the tables no longer hold what was loaded.
void LoadPassiveTestDefinitions()
{
    test::LoadActorTestShipDefinitions();
    static uint64_t loadedIn = test::kNotLoaded;
    if (!test::StillLoaded(loadedIn)) {
        static pugi::xml_document modifiers;
        // A MaxStack of 9 leaves room to count repeated applications, of which the tests expect up
        // to 3. The numbered pas_charge entries are the steps of the beam perk, whose
        // IncrementalModifier gives the name without its number. The last two carry a property
        // that a test needs on an actor.
        modifiers.load_string(R"(<ModifierDefinitions>
            <Modifier><Name>pas_mod_plain</Name><MaxStack>9</MaxStack></Modifier>
            <Modifier><Name>pas_mod_guts</Name><MaxStack>9</MaxStack></Modifier>
            <Modifier><Name>pas_mod_killer</Name><MaxStack>9</MaxStack></Modifier>
            <Modifier><Name>pas_mod_beam</Name><MaxStack>9</MaxStack></Modifier>
            <Modifier><Name>pas_mod_berserk</Name></Modifier>
            <Modifier><Name>pas_mod_leader</Name></Modifier>
            <Modifier><Name>pas_charge1</Name></Modifier>
            <Modifier><Name>pas_charge2</Name></Modifier>
            <Modifier><Name>pas_charge3</Name></Modifier>
            <Modifier><Name>pas_two_kills</Name><Property MaxKillerCount="2"/></Modifier>
            <Modifier><Name>pas_reach</Name><Property LeaderRange="3.5"/></Modifier>
        </ModifierDefinitions>)");
        LoadDefinitionEntries(ModifierDefinition::GetTable(), modifiers.document_element(), "pas_modifiers.xml");

        // The perks whose rules go by name take the names the game's constants give.
        const ConstantsValues::PerkRuleNames& names = Constants::GetDefault().m_perkRules;
        // The three ChargeStepDamage entries set both the damage per charge and the highest
        // charge: 10 at one, 20 at two and 40 at three, which is full.
        const std::string perkText =
            std::string(R"(<PerkDefinitions>
            <Perk><Name>pas_plain</Name><Property AddModifier="pas_mod_plain"/></Perk>
            <Perk><Name>pas_restore</Name><Property RestoreHitPoints="5"/></Perk>
            <Perk><Name>pas_guts</Name><Class>guts</Class><Property AddModifier="pas_mod_guts"/></Perk>
            <Perk><Name>pas_berserker</Name><Class>berserker</Class><Property AddModifier="pas_mod_berserk"/></Perk>
            <Perk><Name>pas_killer</Name><Class>killer</Class><Property AddModifier="pas_mod_killer"/></Perk>
            <Perk><Name>pas_beam</Name><Class>chargebeam</Class>
                <Property ChargeStepDamage="10;20;40" IncrementalModifier="pas_charge" AddModifier="pas_mod_beam"/></Perk>
            <Perk><Name>pas_beam_plain</Name><Class>chargebeam</Class>
                <Property ChargeStepDamage="10;20;40" AddModifier="pas_mod_beam"/></Perk>
            <Perk><Name>pas_flanker</Name><Class>flanker</Class></Perk>
            <Perk><Name>pas_flanker_shot</Name><Class>flanker</Class><ShootDamage><Amount>5</Amount></ShootDamage></Perk>
            <Perk><Name>pas_leader</Name><Class>leader</Class><Property AddModifier="pas_mod_leader"/></Perk>
            <Perk><Name>)") +
            names.m_explosionResistancePerk.c_str() + R"(</Name></Perk>
            <Perk><Name>)" + names.m_reserveBatteryPerk.c_str() + R"(</Name></Perk>
        </PerkDefinitions>)";
        static pugi::xml_document perks;
        perks.load_string(perkText.c_str());
        LoadDefinitionEntries(PerkDefinition::GetTable(), perks.document_element(), "pas_perks.xml");
        RegisterPerkDataClasses();

        RegisterActionClasses();
        static pugi::xml_document weapons;
        weapons.load_string(R"(<WeaponDefinitions>
            <Weapon><Name>pas_gun</Name><Projectile>bullet_plain</Projectile></Weapon>
        </WeaponDefinitions>)");
        LoadDefinitionEntries(WeaponDefinition::GetTable(), weapons.document_element(), "pas_weapons.xml");
        static pugi::xml_document actions;
        actions.load_string(R"(<ActionDefinitions>
            <Action><Name>pas_shot</Name><Class>FreeFire</Class><Type>attack</Type></Action>
        </ActionDefinitions>)");
        LoadDefinitionEntries(ActionDefinition::GetTable(), actions.document_element(), "pas_actions.xml");

        static pugi::xml_document actors;
        // Unlike the enemy of the test ship, this target can set off the killer perk. It can be
        // flanked as well, and its facing along x decides whether a shot comes from behind.
        actors.load_string(R"(<ActorDefinitions>
            <Actor><Name>pas_target</Name><Faction>enemy</Faction><HitPoints>4</HitPoints>
                <CollisionBox>-20;-90;40;90</CollisionBox><CanBeFlanked>true</CanBeFlanked>
                <CanTriggerKiller>true</CanTriggerKiller><DirectionMode>flip_x</DirectionMode>
                <Visuals><Animation>actor_basic</Animation></Visuals></Actor>
        </ActorDefinitions>)");
        LoadDefinitionEntries(ActorDefinition::GetTable(), actors.document_element(), "pas_actors.xml");
        // Recorded last, when all the tables above have been filled.
        loadedIn = test::DefinitionTablesGeneration();
    }
}

class PassiveAbilitySimulatorTest : public ::testing::Test
{
protected:
    // The definitions have to be in place before SetUp builds the mission and before a test looks
    // up a perk.
    PassiveAbilitySimulatorTest() { LoadPassiveTestDefinitions(); }

    void SetUp() override
    {
        mission = std::make_unique<test::ActorTestShipMission>();
        // Both pointers refer to actors of the mission's fixture and are valid as long as the
        // mission is.
        captain = mission->fixture.captain;
        enemy = mission->fixture.enemy;
        // Boarded and running: passive abilities are in force.
        test::Encounter(World()).m_encounterState = EncounterState::Finished;
    }

    WorldState& World() { return mission->World(); }
    PassiveAbilitySimulator& Passive() { return mission->simulator.GetPassiveAbilitySimulator(); }

    // The result of the lookup is dereferenced at once, so the name must be one of the loaded
    // perks.
    static const PerkDefinition& Definition(const char* name) { return *PerkDefinition::GetTable().Find(name); }

    template <class T = PerkData>
    static T* Give(Actor& actor, const std::string& name)
    {
        std::shared_ptr<PerkData> perk(PerkData::Create(name).release());
        actor.m_perks.push_back(perk);
        return dynamic_cast<T*>(perk.get());
    }

    // Actor properties come into the effective definition through status modifiers.
    void AddModifier(Actor& actor, const char* name)
    {
        // A failed ASSERT leaves this helper but not the calling test, which goes on with the
        // failure recorded.
        ASSERT_NE(mission->simulator.GetActorSimulator().GetModifiers().AddModifier(actor, name), nullptr);
    }

    // Counts the instances stacked under one modifier name; a name the actor does not have counts
    // as 0.
    static size_t Count(const Actor& actor, const std::string& name)
    {
        const auto entry = actor.m_modifiers.find(name);
        return entry == actor.m_modifiers.end() ? 0 : entry->second.size();
    }

    Actor& Spawn(const char* definition, const iVector2& cell)
    {
        return mission->fixture.SpawnActor(mission->simulator, definition, cell);
    }

    // One hit resolved on target from the attacker; returns the damage it keeps.
    int32_t Hit(Actor& target, uint32_t attackerId, int32_t damage)
    {
        DamageSource source;
        source.attackerId = static_cast<int32_t>(attackerId);
        HitResult result;
        result.damage = damage;
        Passive().OnActorDamaged(target, source, result);
        return result.damage;
    }

    // Reports 5 damage as a killing blow and leaves the target as it was, so the same target can
    // be reported killed again and again.
    void Kill(Actor& attacker, Actor& target)
    {
        DamageInfo info;
        Passive().OnDamageDealt(attacker, target, 5, info, DamageSource{}, true);
    }

    std::unique_ptr<test::ActorTestShipMission> mission;
    Actor* captain = nullptr;
    Actor* enemy = nullptr;
};

TEST_F(PassiveAbilitySimulatorTest, NothingIsAppliedOutsideRunningTacticsButRemovalsStillHappen)
{
    struct Case
    {
        const char* label;
        GameState state;
        EncounterState phase;
        bool evacuating;
        bool applies;
    };
    const Case cases[] = {
        {"running tactics", GameState::Tactics, EncounterState::Finished, false, true},
        {"roaming", GameState::Roaming, EncounterState::Finished, false, false},
        {"still docking", GameState::Tactics, EncounterState::Active, false, false},
        {"evacuation step current", GameState::Tactics, EncounterState::Finished, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The actor and the queue are shared by the cases, so what one left behind must go before
        // the next is counted.
        captain->m_modifiers.clear();
        World().m_sequenceQueue.m_sequences.clear();
        mission->fixture.Context().SetState(c.state);
        test::Encounter(World()).m_encounterState = c.phase;
        if (c.evacuating) {
            // Pushed after the queue was cleared, so the evacuation is the current step when the
            // perk is applied.
            mission->simulator.GetSequenceSimulator().PushEvac("evac");
        }
        Passive().ApplyPerk(*captain, Definition("pas_plain"));
        EXPECT_EQ(Count(*captain, "pas_mod_plain"), c.applies ? 1u : 0u);

        // Added directly, past the check that ApplyPerk makes, so that there is something to
        // remove in the cases where the perk was refused. In the running case the perk's own
        // modifier is there too, and the count must still come down to 0.
        mission->simulator.GetActorSimulator().GetModifiers().AddModifier(*captain, "pas_mod_plain");
        Passive().RemovePerk(*captain, Definition("pas_plain"));
        EXPECT_EQ(Count(*captain, "pas_mod_plain"), 0u);
    }
}

TEST_F(PassiveAbilitySimulatorTest, RestoredHitPointsStopAtTheMaximum)
{
    // ats_captain has 10 hit points; the perk restores 5.
    const struct
    {
        int32_t before;
        int32_t after;
    } cases[] = {{3, 8}, {8, 10}, {10, 10}};
    for (const auto& c : cases) {
        captain->m_hitPoints = c.before;
        // From 3 the full 5 are restored, giving 8. From 8 the sum would be 13 and is held at 10,
        // and at 10 nothing changes.
        Passive().ApplyPerk(*captain, Definition("pas_restore"));
        EXPECT_EQ(captain->m_hitPoints, c.after) << "from " << c.before;
    }
}

TEST_F(PassiveAbilitySimulatorTest, BerserkerComesWithAFallToHalfAndGoesWithARiseAboveIt)
{
    Give(*captain, "pas_berserker");
    // No time passes in these updates: the perk answers to the change in hit points between one
    // update and the next.
    const FrameTime time{};
    Passive().Update(time); // records 10
    // 5 of 10 is exactly half and already counts; 6 is above half and takes the modifier away
    // again.
    captain->m_hitPoints = 5;
    Passive().Update(time);
    EXPECT_EQ(Count(*captain, "pas_mod_berserk"), 1u);
    captain->m_hitPoints = 6;
    Passive().Update(time);
    EXPECT_EQ(Count(*captain, "pas_mod_berserk"), 0u);
}

TEST_F(PassiveAbilitySimulatorTest, GutsSavesFromEachPelletOfOneAttackerAndAppliesOnce)
{
    Give(*captain, "pas_guts");
    captain->m_hitPoints = 3;
    // 5 damage against 3 hit points would kill, so the perk cuts it to 2 and leaves 1.
    captain->m_hitPoints -= Hit(*captain, enemy->m_id, 5);
    EXPECT_EQ(captain->m_hitPoints, 1);
    // The next pellet of the same attacker is cut to 0, since the captain is at 1 hit point and
    // must stay there. The modifier is not added a second time.
    EXPECT_EQ(Hit(*captain, enemy->m_id, 5), 0);
    EXPECT_EQ(Count(*captain, "pas_mod_guts"), 1u);

    // Another attacker finds it at 1 hit point: nothing left to save.
    const Actor& second = Spawn("ats_enemy", {8, 6});
    // The damage comes back whole: being saved from one attacker gives no cover against the next.
    EXPECT_EQ(Hit(*captain, second.m_id, 5), 5);
    EXPECT_EQ(Count(*captain, "pas_mod_guts"), 1u);
}

TEST_F(PassiveAbilitySimulatorTest, ExplosionResistanceLimitsOnlySelfInflictedDamage)
{
    Give(*captain, Constants::GetDefault().m_perkRules.m_explosionResistancePerk.c_str());
    // The source here carries nothing but an attacker id. When that is the target's own id 5
    // damage becomes 1, and from anyone else it stays 5.
    EXPECT_EQ(Hit(*captain, captain->m_id, 5), 1);
    EXPECT_EQ(Hit(*captain, enemy->m_id, 5), 5);
}

TEST_F(PassiveAbilitySimulatorTest, FlankerBonusIsSplitWithPredictedAndAppliedRemaindersApart)
{
    auto* flanker = Give<PerkDataFlanker>(*captain, "pas_flanker");
    ASSERT_NE(flanker, nullptr);
    // 5 over 3 projectiles is 1 each with 2 left over. The remainder is handed out one point at a
    // time to the first hits, so the bonuses run 2, 2 and then 1.
    flanker->SplitBonus(5, 3);
    Actor& target = Spawn("pas_target", {6, 6});

    // The shot travels towards positive x. A target facing the same way is hit from behind and
    // flanked; one facing negative x looks into the shot. The name of the perk is appended to
    // names when it gives a bonus.
    const auto bonusOf = [&](bool predicted, float facing, std::vector<std::string>& names) {
        target.m_facing = fpVector2(facing, 0.0f);
        DamageSource source;
        source.attackerId = static_cast<int32_t>(captain->m_id);
        source.impulse = fpVector2(1.0f, 0.0f);
        int32_t bonus = 0;
        bool critical = false;
        Passive().ApplyFlankerBonus(*captain, target, DamageInfo{}, source, predicted, bonus, critical, names);
        return bonus;
    };
    std::vector<std::string> names;
    // Facing the shot: no flank.
    EXPECT_EQ(bonusOf(true, -1.0f, names), 0);
    EXPECT_TRUE(names.empty());

    // Both rounds use the one split made above. Getting 2, 2, 1, 1 twice shows that predicting
    // hits does not use up the remainder meant for the applied ones.
    for (const bool predicted : {true, false}) {
        SCOPED_TRACE(predicted ? "predicted" : "applied");
        std::vector<int32_t> bonuses;
        for (int i = 0; i < 4; ++i) {
            bonuses.push_back(bonusOf(predicted, 1.0f, names));
        }
        EXPECT_EQ(bonuses, (std::vector<int32_t>{2, 2, 1, 1}));
    }
    // Four hits in each of two rounds add one name apiece, and the shot from the front added none.
    EXPECT_EQ(names.size(), 8u);
    EXPECT_EQ(names.front(), "pas_flanker");
}

TEST_F(PassiveAbilitySimulatorTest, FlankerSplitAtTheAttacksStartCountsAShotlessActorAsOneProjectile)
{
    mission->fixture.Base().Campaign().GetCrewRoster().GetMembers().emplace("ats_captain", CrewMember(nullptr));
    // The bonus to split is the perk's ShootDamage of 5.
    auto* flanker = Give<PerkDataFlanker>(*captain, "pas_flanker_shot");
    ASSERT_NE(flanker, nullptr);
    captain->m_weapon = InternString("pas_gun");
    captain->m_currentAction = CreateActionByName("pas_shot");
    ASSERT_NE(captain->m_currentAction, nullptr);

    // No projectiles yet is treated as one, which avoids dividing by 0 and gives the whole 5.
    // Three projectiles give 1 each with 2 left over.
    const struct
    {
        int32_t projectiles; // of the latest shot; 0 before the first
        int32_t perProjectile;
        int32_t remainder;
    } cases[] = {{0, 5, 0}, {1, 5, 0}, {3, 1, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.projectiles);
        captain->m_aim.m_shotProjectileCount = c.projectiles;
        // Splits the bonus anew and sets both remainders to the same value, so that each can then
        // be used up on its own.
        Passive().OnActionPerform(*captain);
        EXPECT_EQ(flanker->m_bonusPerProjectile, c.perProjectile);
        EXPECT_EQ(flanker->m_fireRemainder, c.remainder);
        EXPECT_EQ(flanker->m_hitRemainder, c.remainder);
    }
    // After a committed action this turn the split is left as it was.
    captain->m_committed = true;
    // A new split over one projectile would give 5, so the 1 left from the case with three shows
    // that none was made.
    captain->m_aim.m_shotProjectileCount = 1;
    Passive().OnActionPerform(*captain);
    EXPECT_EQ(flanker->m_bonusPerProjectile, 1);
}

TEST_F(PassiveAbilitySimulatorTest, KillerTriggersOncePerAttackAndAtMostMaxTimesPerFactionTurn)
{
    auto* killer = Give<PerkDataKiller>(*captain, "pas_killer");
    ASSERT_NE(killer, nullptr);
    // Sets the limit to 2 triggers in a faction turn through the actor's effective definition.
    AddModifier(*captain, "pas_two_kills");
    Actor& a = Spawn("pas_target", {6, 6});
    Actor& b = Spawn("pas_target", {8, 6});

    // Each attack begins by clearing the per-attack mark (as its action starts performing).
    const auto attack = [&](std::initializer_list<Actor*> victims) {
        killer->m_triggeredThisAttack = false;
        for (Actor* victim : victims) {
            Kill(*captain, *victim);
        }
        return Count(*captain, "pas_mod_killer");
    };
    // Two victims in one attack give one modifier, the second attack gives another, and the third
    // finds the limit of 2 reached.
    EXPECT_EQ(attack({&a, &b}), 1u);
    EXPECT_EQ(attack({&a}), 2u);
    EXPECT_EQ(attack({&b}), 2u);
    // A target that cannot trigger kill perks never counts.
    Passive().OnFactionTurnEnd("rangers");
    killer->m_triggeredThisAttack = false;
    Kill(*captain, *enemy);
    EXPECT_EQ(Count(*captain, "pas_mod_killer"), 2u);
    // The third modifier shows both that the limit was reset and that the kill before it did not
    // use up a trigger.
    EXPECT_EQ(attack({&a}), 3u);
}

TEST_F(PassiveAbilitySimulatorTest, BeamChargesStepTheIncrementalModifierUpToTheStepCount)
{
    auto* beam = Give<PerkDataChargebeam>(*captain, "pas_beam");
    ASSERT_NE(beam, nullptr);
    Actor& target = Spawn("pas_target", {6, 6});
    // Each kill adds one charge and one pas_mod_beam. The charge modifier is replaced and not
    // stacked: after three kills pas_charge3 stands alone.
    for (int i = 0; i < 3; ++i) {
        Kill(*captain, target);
    }
    EXPECT_EQ(Passive().GetBeamCharges(*captain), 3);
    EXPECT_EQ(Passive().GetChargeBeamDamage(*captain), 40);
    EXPECT_EQ(Count(*captain, "pas_charge1") + Count(*captain, "pas_charge2"), 0u);
    EXPECT_EQ(Count(*captain, "pas_charge3"), 1u);
    EXPECT_EQ(Count(*captain, "pas_mod_beam"), 3u);

    // Full: a fourth kill neither charges nor applies.
    Kill(*captain, target);
    EXPECT_EQ(Passive().GetBeamCharges(*captain), 3);
    EXPECT_EQ(Count(*captain, "pas_mod_beam"), 3u);

    // Spent to nothing, the reserve battery keeps one charge.
    Passive().SetBeamCharges(*captain, 0);
    EXPECT_EQ(Passive().GetBeamCharges(*captain), 0);
    Give(*captain, Constants::GetDefault().m_perkRules.m_reserveBatteryPerk.c_str());
    // Charged to 2 again so that there is something to spend. Setting 0 then leaves 1, and
    // pas_charge1 takes the place of pas_charge2.
    Passive().SetBeamCharges(*captain, 2);
    Passive().SetBeamCharges(*captain, 0);
    EXPECT_EQ(Passive().GetBeamCharges(*captain), 1);
    EXPECT_EQ(Count(*captain, "pas_charge1"), 1u);
    EXPECT_EQ(Count(*captain, "pas_charge2"), 0u);
}

TEST_F(PassiveAbilitySimulatorTest, BeamWithoutIncrementalModifierAppliesButKeepsNoCharge)
{
    Give(*captain, "pas_beam_plain");
    Actor& target = Spawn("pas_target", {6, 6});
    // Both kills apply the perk's modifier, but with no numbered modifier to step there is no
    // charge, and so the beam damage is 0 too.
    Kill(*captain, target);
    Kill(*captain, target);
    EXPECT_EQ(Count(*captain, "pas_mod_beam"), 2u);
    EXPECT_EQ(Passive().GetBeamCharges(*captain), 0);
    EXPECT_EQ(Passive().GetChargeBeamDamage(*captain), 0);
}

TEST_F(PassiveAbilitySimulatorTest, LeaderLosesItsModifierInTheUpdateItsLastFollowerLeaves)
{
    auto* leader = Give<PerkDataLeader>(*captain, "pas_leader");
    ASSERT_NE(leader, nullptr);
    // The perk definition gives no range; the leader gets its reach of 3.5 from this modifier.
    AddModifier(*captain, "pas_reach");
    Actor& follower = Spawn("ats_captain", {3, 6});

    // The leader's reach stops at the fog: lift it from the lower floor.
    for (int32_t x = 1; x < 11; ++x) {
        // Tiles without a node are skipped. Only the fog bit is cleared, and the cast brings the
        // mask back to the width of the flags after integer promotion.
        if (GraphNode* node = mission->fixture.ship->GetNodeAt(test::ActorTestShip::Tile({x, 6}))) {
            node->m_dynamicFlags &= static_cast<uint8_t>(~NavigationFlags::kFogOfWar);
        }
    }
    // One call finds the follower and gives the modifier to both it and the leader. The enemy is
    // passed over.
    Passive().UpdateLeaders();
    EXPECT_EQ(leader->m_followers, std::vector<uint32_t>{follower.m_id});
    EXPECT_EQ(Count(follower, "pas_mod_leader"), 1u);
    EXPECT_EQ(Count(*captain, "pas_mod_leader"), 1u);
    EXPECT_EQ(Count(*enemy, "pas_mod_leader"), 0u);

    std::vector<uint32_t> ids;
    // The call appends to the list it is given, so starting from an empty one lets the comparison
    // show exactly what was added.
    EXPECT_TRUE(Passive().AppendLeaderFollowers(*captain, ids));
    EXPECT_EQ(ids, std::vector<uint32_t>{follower.m_id});

    // Moves the follower out of reach in one step. The single update after it has to empty the
    // list and take the modifier from the follower and, with nobody left to lead, from the captain
    // as well.
    mission->simulator.GetActorSimulator().GetMovement().PlaceActor(
        follower, follower.GetTilePosition(test::ActorTestShip::Tile({9, 5})));
    Passive().UpdateLeaders();
    EXPECT_TRUE(leader->m_followers.empty());
    EXPECT_EQ(Count(follower, "pas_mod_leader"), 0u);
    EXPECT_EQ(Count(*captain, "pas_mod_leader"), 0u);
}

} // namespace
} // namespace zov
