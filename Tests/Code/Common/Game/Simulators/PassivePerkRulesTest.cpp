/*
 * Drives the passive ability simulator with game events and checks when a captain's perks take
 * effect. Small XML definitions are loaded into the global tables first, then the fixture builds a
 * ship mission and puts perks straight into an actor's list. A test reports a selection, a hit, a
 * loot pickup, dealt damage, a flanking shot or a turn end, and reads the outcome from modifier
 * stacks, perk fields, hit points or output arguments. State carries over from one event to the
 * next inside a mission, so the order of the calls is part of what is tested.
 */
#include "PassiveAbilitySimulator.h"

#include "AIOrder.h"
#include "ActorDefinition.h"
#include "ActorSimulator.h"
#include "ActorTestShip.h"
#include "Constants.h"
#include "DamageInfo.h"
#include "Door.h"
#include "HitResult.h"
#include "ModifierDefinition.h"
#include "PerkData.h"
#include "PerkDataCamper.h"
#include "PerkDataQuicklooter.h"
#include "PerkDataSoaker.h"
#include "PerkDefinition.h"
#include "WorldRecordAccess.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

// Each class perk adds a stacking modifier of its own, so the modifier count is the
// number of times the perk was applied.
void LoadPerkRuleTestDefinitions()
{
    // Runs on each call, ahead of the check below, so the shared ship definitions are in place
    // before this file adds its own.
    test::LoadActorTestShipDefinitions();
    // Static, so it keeps the table generation of the last load across tests; the entries go in
    // again only when that generation no longer counts as loaded.
    static uint64_t loadedIn = test::kNotLoaded;
    if (!test::StillLoaded(loadedIn)) {
        static pugi::xml_document modifiers;
        modifiers.load_string(R"(<ModifierDefinitions>
            <Modifier><Name>ppr_mod_camp</Name><MaxStack>9</MaxStack></Modifier>
            <Modifier><Name>ppr_mod_soak</Name><MaxStack>9</MaxStack></Modifier>
            <Modifier><Name>ppr_mod_loot</Name><MaxStack>9</MaxStack></Modifier>
        </ModifierDefinitions>)");
        LoadDefinitionEntries(ModifierDefinition::GetTable(), modifiers.document_element(), "ppr_modifiers.xml");

        // The rules that go by perk name take the names the game's constants give; where the
        // loaded content defines those perks already, its definitions stand.
        const ConstantsValues::PerkRuleNames& names = Constants::GetDefault().m_perkRules;
        // The text is assembled at run time because two of the perk names come from the constants;
        // the other names are fixed and carry the ppr_ prefix.
        const std::string perkText =
            std::string(R"(<PerkDefinitions>
            <Perk><Name>ppr_camper</Name><Class>camper</Class><Property AddModifier="ppr_mod_camp"/></Perk>
            <Perk><Name>ppr_soaker</Name><Class>soaker</Class><Property AddModifier="ppr_mod_soak"/></Perk>
            <Perk><Name>ppr_looter</Name><Class>quicklooter</Class><Property AddModifier="ppr_mod_loot"/></Perk>
            <Perk><Name>ppr_flanker</Name><Class>flanker</Class></Perk>
            <Perk><Name>ppr_flanker_gun_only</Name><Class>flanker</Class>
                <DisableForTemporaryWeapons>true</DisableForTemporaryWeapons></Perk>
            <Perk><Name>)") +
            names.m_vampirePerk.c_str() + R"(</Name><Property RestoreHitPoints="2"/></Perk>
            <Perk><Name>)" + names.m_flankerCritPerk.c_str() + R"(</Name></Perk>
        </PerkDefinitions>)";
        static pugi::xml_document perks;
        perks.load_string(perkText.c_str());
        LoadDefinitionEntries(PerkDefinition::GetTable(), perks.document_element(), "ppr_perks.xml");
        RegisterPerkDataClasses();

        // The target for the flanking test: it may be flanked, and its facing is a left or right
        // flip, which that test sets through m_facing.
        static pugi::xml_document actors;
        actors.load_string(R"(<ActorDefinitions>
            <Actor><Name>ppr_flankable</Name><Faction>enemy</Faction><HitPoints>4</HitPoints>
                <CollisionBox>-20;-90;40;90</CollisionBox><CanBeFlanked>true</CanBeFlanked>
                <DirectionMode>flip_x</DirectionMode><Visuals><Animation>actor_basic</Animation></Visuals></Actor>
        </ActorDefinitions>)");
        LoadDefinitionEntries(ActorDefinition::GetTable(), actors.document_element(), "ppr_actors.xml");
        loadedIn = test::DefinitionTablesGeneration();
    }
}

// The fixture ship in tactics with its encounter running: passive abilities are in force.
class PassivePerkRulesTest : public ::testing::Test
{
protected:
    // GoogleTest runs the constructor before SetUp, so the definitions are loaded by the time the
    // mission is built from them.
    PassivePerkRulesTest() { LoadPerkRuleTestDefinitions(); }

    // Also called by hand to start over within a test. Replacing the mission destroys the previous
    // one, so captain and enemy are fetched again and older pointers into it must not be used.
    void SetUp() override
    {
        mission = std::make_unique<test::ActorTestShipMission>();
        captain = mission->fixture.captain;
        enemy = mission->fixture.enemy;
        // Finished is the state in which these tests expect perks to act; they switch to Active to
        // turn them off.
        test::Encounter(World()).m_encounterState = EncounterState::Finished;
    }

    WorldState& World() { return mission->World(); }
    PassiveAbilitySimulator& Passive() { return mission->simulator.GetPassiveAbilitySimulator(); }

    // Returns a borrowed pointer: the actor's list holds the owning reference, so clearing the
    // list or rebuilding the mission ends it. If the perk is not a T the result is null, though
    // the perk has still been added, which is why callers assert on it.
    template <class T = PerkData>
    static T* GivePerk(Actor& actor, const std::string& name)
    {
        std::shared_ptr<PerkData> perk(PerkData::Create(name).release());
        actor.m_perks.push_back(perk);
        return dynamic_cast<T*>(perk.get());
    }

    // Counts the stacked entries under one modifier name; a name that was never added gives 0. The
    // definitions allow 9 stacks and the highest count expected is 7, so the cap never hides an
    // extra application.
    static size_t Applied(const Actor& actor, const std::string& modifier)
    {
        const auto entry = actor.m_modifiers.find(modifier);
        return entry == actor.m_modifiers.end() ? 0 : entry->second.size();
    }

    // A hit of that much damage on target from attackerId (0: no attacker), as the
    // damage rules report it before the hit points drop; the damage it keeps.
    int32_t TakeHit(Actor& target, uint32_t attackerId, int32_t damage)
    {
        // Only the attacker and the damage are filled in. The result is handed over as an object
        // and read back afterwards, so a perk that changed the damage would show in the returned
        // value. This helper does not lower the target's hit points itself.
        DamageSource source;
        source.attackerId = static_cast<int32_t>(attackerId);
        HitResult result;
        result.damage = damage;
        Passive().OnActorDamaged(target, source, result);
        return result.damage;
    }

    // Owns the world that the two actor pointers below point into.
    std::unique_ptr<test::ActorTestShipMission> mission;
    Actor* captain = nullptr;
    Actor* enemy = nullptr;
};

TEST_F(PassivePerkRulesTest, CamperHoldsWhileItsActorIsSelectedStandingStillAndGoesWithTheNextSelection)
{
    // The three flags are the conditions that each keep the camper from applying; at most one is
    // set per row, so a failure points to a single rule.
    struct Case
    {
        const char* label;
        bool moved;
        bool walking;
        bool meleeOrder;
        bool applies;
    };
    const Case cases[] = {
        {"standing still", false, false, false, true},
        {"moved this turn", true, false, false, false},
        {"movement pending", false, true, false, false},
        {"carrying out a melee order", false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A fresh mission per case; otherwise the moved flag, path node or melee order of one case
        // would still block the next.
        SetUp();
        auto* camper = GivePerk<PerkDataCamper>(*captain, "ppr_camper");
        ASSERT_NE(camper, nullptr);
        captain->m_moved = c.moved;
        // One default node is enough to make the path non-empty, which counts as movement still to
        // come.
        if (c.walking) {
            captain->m_path.m_nodes.emplace_back();
        }
        if (c.meleeOrder) {
            captain->m_aiState = 2;
            captain->m_aiOrder.kind = kAIOrderMelee;
        }
        Passive().OnActorSelected(*captain);
        EXPECT_EQ(Applied(*captain, "ppr_mod_camp"), c.applies ? 1u : 0u);
        EXPECT_EQ(camper->m_active, c.applies);

        // Another actor's selection takes an active camper away.
        Passive().OnActorSelected(*enemy);
        // For the three cases that never applied this confirms that the count stays at 0; for the
        // first it checks the removal from 1 to 0.
        EXPECT_EQ(Applied(*captain, "ppr_mod_camp"), 0u);
        EXPECT_FALSE(camper->m_active);
    }
}

TEST_F(PassivePerkRulesTest, CamperStaysWhileAbilitiesAreOffAndGoesWithAGameStateChange)
{
    auto* camper = GivePerk<PerkDataCamper>(*captain, "ppr_camper");
    ASSERT_NE(camper, nullptr);
    Passive().OnActorSelected(*captain);
    ASSERT_EQ(Applied(*captain, "ppr_mod_camp"), 1u);

    // While the encounter is not running, selections change nothing.
    test::Encounter(World()).m_encounterState = EncounterState::Active;
    // The same call removes an active camper in the test above; here it must leave both the flag
    // and the modifier alone.
    Passive().OnActorSelected(*enemy);
    EXPECT_TRUE(camper->m_active);
    EXPECT_EQ(Applied(*captain, "ppr_mod_camp"), 1u);

    // A change of game state takes the crew's perks away and starts them afresh.
    mission->fixture.Context().SetState(GameState::Roaming);
    EXPECT_FALSE(camper->m_active);
    EXPECT_EQ(Applied(*captain, "ppr_mod_camp"), 0u);
}

TEST_F(PassivePerkRulesTest, SoakerCountsEachAttackerOnceUntilItsTurnEndsAndRemembersWhoStartedTheSoak)
{
    auto* soaker = GivePerk<PerkDataSoaker>(*captain, "ppr_soaker");
    ASSERT_NE(soaker, nullptr);
    // A second enemy is needed because the outcome depends on whether the attacker differs from
    // the one counted before.
    Actor& second = mission->fixture.SpawnActor(mission->simulator, "ats_enemy", {8, 6});

    struct Step
    {
        const char* label;
        Actor* attacker; // null: a hit without attacker
        int32_t damage;   // of 10 hit points, which these hits do not lower
        const char* turnEnd; // faction whose turn ends before the hit, or null
        size_t appliedAfter;
    };
    // The steps share one captain and build on each other. Only the attacker counted last is held
    // back, not every earlier one: enemy, enemy, second, enemy gives 1, 1, 2, 3. Hits without an
    // attacker add one each time, 5 then 6. The end of the rangers' turn lets the same attacker
    // count again, 3 to 4, while the end of the enemy's turn does not, so the count stays at 7.
    const Step steps[] = {
        {"first hit", enemy, 2, nullptr, 1},
        {"same attacker again", enemy, 2, nullptr, 1},
        {"another attacker", &second, 2, nullptr, 2},
        {"the first attacker once more", enemy, 2, nullptr, 3},
        // A lethal hit is not counted, nor is its attacker remembered.
        {"lethal hit from the other", &second, 10, nullptr, 3},
        {"the first attacker right after", enemy, 2, nullptr, 3},
        {"the first attacker after the crew's turn", enemy, 2, "rangers", 4},
        {"no attacker", nullptr, 1, nullptr, 5},
        {"no attacker again", nullptr, 1, nullptr, 6},
        {"the other attacker", &second, 1, nullptr, 7},
        {"the other attacker after the enemy's turn", &second, 1, "enemy", 7},
    };
    // Sets the threshold for the lethal step: 10 damage against 10 hit points kills, while 2 does
    // not.
    captain->m_hitPoints = 10;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.label);
        // The turn end comes before the hit, so the hit already sees whatever the turn end reset.
        if (s.turnEnd != nullptr) {
            Passive().OnFactionTurnEnd(s.turnEnd);
        }
        const uint32_t id = s.attacker != nullptr ? s.attacker->m_id : 0;
        // The soaker only adds its modifier; the damage must come back unchanged.
        EXPECT_EQ(TakeHit(*captain, id, s.damage), s.damage);
        EXPECT_EQ(Applied(*captain, "ppr_mod_soak"), s.appliedAfter);
    }
    // Only the hit that first added the soak modifier names the source, and turn ends
    // keep it.
    EXPECT_EQ(soaker->m_soakSourceId, enemy->m_id);
}

TEST_F(PassivePerkRulesTest, QuicklooterAppliesAtTheFirstLootOfEachTurn)
{
    auto* looter = GivePerk<PerkDataQuicklooter>(*captain, "ppr_looter");
    ASSERT_NE(looter, nullptr);
    // Two pickups in one turn give a single application.
    Passive().OnLootCollected(*captain);
    Passive().OnLootCollected(*captain);
    EXPECT_EQ(Applied(*captain, "ppr_mod_loot"), 1u);

    // The captain's perk is not renewed by another faction's turn end, so the count remains 1.
    Passive().OnFactionTurnEnd("enemy");
    Passive().OnLootCollected(*captain);
    EXPECT_EQ(Applied(*captain, "ppr_mod_loot"), 1u);

    // The end of the rangers' turn renews the use. Earlier modifiers stay, so the counts add up
    // over the test: 1, 2, then 3.
    Passive().OnFactionTurnEnd("rangers");
    Passive().OnLootCollected(*captain);
    EXPECT_EQ(Applied(*captain, "ppr_mod_loot"), 2u);

    // Loot picked up while abilities are off neither applies nor uses up the turn's go.
    Passive().OnFactionTurnEnd("rangers");
    test::Encounter(World()).m_encounterState = EncounterState::Active;
    Passive().OnLootCollected(*captain);
    // The use counter was reset by the turn end and must still be 0 after the ignored pickup,
    // which leaves the next one free to apply.
    EXPECT_EQ(looter->m_uses, 0);
    test::Encounter(World()).m_encounterState = EncounterState::Finished;
    Passive().OnLootCollected(*captain);
    EXPECT_EQ(Applied(*captain, "ppr_mod_loot"), 3u);
}

TEST_F(PassivePerkRulesTest, VampireFeedsOnlyOnMeleeDamageToAnActorWhileHurt)
{
    // The perk goes by the name the game's constants give; its healing is what shows it.
    const char* vampire = Constants::GetDefault().m_perkRules.m_vampirePerk.c_str();
    GivePerk(*captain, vampire);
    const PerkDefinition* definition = PerkDefinition::GetTable().Find(vampire);
    ASSERT_NE(definition, nullptr);
    // Read from the table instead of assuming the 2 written above, because content loaded earlier
    // may define this perk with another amount.
    const int32_t heal = definition->GetProperties().GetInt("RestoreHitPoints", 0);
    ASSERT_GT(heal, 0);
    // The hurt cases start at 6 of 10, so a heal below 4 ends short of full health and shows
    // completely: a heal of 2 gives 8.
    ASSERT_LT(heal, 4);

    struct Case
    {
        const char* label;
        const char* damageType;
        int32_t damage;
        int32_t hitPoints; // of 10
        bool onActor;
        bool applies;
    };
    // The first row meets every condition; each later row changes one of them, so each is shown to
    // be necessary.
    const Case cases[] = {
        {"melee while hurt", "Melee", 3, 6, true, true},
        {"melee at full health", "Melee", 3, 10, true, false},
        {"a shot while hurt", "Default", 3, 6, true, false},
        {"melee that deals nothing", "Melee", 0, 6, true, false},
        {"melee on an object", "Melee", 3, 6, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Set anew per case, since a heal in one row would otherwise shift the starting value of
        // the next.
        captain->m_hitPoints = c.hitPoints;
        DamageInfo info;
        info.m_damageType = InternString(c.damageType);
        // Both branches are cast to the common base because a conditional expression needs one
        // type for an actor and a door.
        GameObject& target = c.onActor ? static_cast<GameObject&>(*enemy)
                                       : static_cast<GameObject&>(*mission->fixture.door);
        Passive().OnDamageDealt(*captain, target, c.damage, info, DamageSource{}, false);
        EXPECT_EQ(captain->m_hitPoints, c.hitPoints + (c.applies ? heal : 0));
    }
}

TEST_F(PassivePerkRulesTest, FlankerCritMakesOnlyFlankingHitsCritical)
{
    Actor& target = mission->fixture.SpawnActor(mission->simulator, "ppr_flankable", {6, 6});
    struct Case
    {
        const char* label;
        const char* flankerPerk;
        bool withCritPerk;
        bool temporaryWeapon;
        float targetFacing; // the shot travels towards +x, from another column
        bool flanks;
        bool critical;
    };
    // The shot flies towards +x, so a target facing +1 has its back to it and one facing -1 looks
    // at it. The third row flanks without a critical, which shows that the two results are
    // separate.
    const Case cases[] = {
        {"from behind", "ppr_flanker", true, false, 1.0f, true, true},
        {"from the front", "ppr_flanker", true, false, -1.0f, false, false},
        {"from behind without the crit perk", "ppr_flanker", false, false, 1.0f, true, false},
        {"flanker switched off by a temporary weapon", "ppr_flanker_gun_only", false, true, 1.0f, false, false},
        {"flanker kept with a temporary weapon", "ppr_flanker", true, true, 1.0f, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The captain and target are shared by all cases, so perks from the previous row have to
        // go first.
        captain->m_perks.clear();
        GivePerk(*captain, c.flankerPerk);
        if (c.withCritPerk) {
            GivePerk(*captain, Constants::GetDefault().m_perkRules.m_flankerCritPerk.c_str());
        }
        // A default reference stands for no temporary weapon; any name set here makes the perk
        // that is disabled for such weapons drop out.
        captain->m_temporaryWeapon = c.temporaryWeapon ? InternString("ppr_borrowed_gun") : mapped_const_string_ref();
        target.m_facing = fpVector2(c.targetFacing, 0.0f);
        DamageSource source;
        source.attackerId = static_cast<int32_t>(captain->m_id);
        source.impulse = fpVector2(1.0f, 0.0f);
        // The three results are passed in and filled by the call, so they start from neutral
        // values in each case.
        int32_t bonus = 0;
        bool critical = false;
        std::vector<std::string> names;
        Passive().ApplyFlankerBonus(*captain, target, DamageInfo{}, source, true, bonus, critical, names);
        EXPECT_EQ(critical, c.critical);
        // The perk's name is listed exactly once when it flanks, which reveals a flank even where
        // no critical follows.
        EXPECT_EQ(std::count(names.begin(), names.end(), c.flankerPerk), c.flanks ? 1 : 0);
        // No bonus was split at the attack's start: a flank adds nothing to the damage.
        EXPECT_EQ(bonus, 0);
    }
}

} // namespace
} // namespace zov
