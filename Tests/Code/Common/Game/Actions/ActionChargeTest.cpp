/*
 * Tests the two actions that live off the charges stored in the beam perk: a shot whose damage and
 * weapon depend on their number, and a heal whose amount does. Both empty the same counter, so the
 * heal too relies on the beam perk for its charges, while its steps come from a perk of its own.
 * The fixture loads the definitions, and Restart supplies a mission in the state where charges can
 * be spent. Tests then pick perks and charges through CrewWithPerks before giving the action and
 * asking it.
 */
#include "ActionChargeBeam.h"
#include "ActionChargeHeal.h"

#include "ActionDefinition.h"
#include "ActionTestMission.h"
#include "Actor.h"
#include "ActorDefinition.h"
#include "DefinitionLoader.h"
#include "PassiveAbilitySimulator.h"
#include "PerkData.h"
#include "PerkDataChargebeam.h"
#include "PerkDefinition.h"
#include "Simulator.h"
#include "WeaponDefinition.h"
#include "WorldState.h"
#include "WorldText.h"
#include "WorldTextDefinition.h"
#include "WorldRecordAccess.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <optional>
#include <string>
#include <vector>

namespace zov {
namespace {

using test::ActionTestMission;

// A beam with weapons for one to three charges, one whose second weapon is missing, a
// heal with an effect; perks with steps 10;20;40 and heals 2;3;5, counted through the
// incremental modifier "ct_coil".
void LoadChargeTestDefinitions()
{
    test::LoadActionTestDefinitions();
    // Remembers the table generation the entries below went into, so the call made for each test
    // loads them again only when StillLoaded says they are gone.
    static uint64_t loadedIn = test::kNotLoaded;
    if (!test::StillLoaded(loadedIn)) {
        RegisterActionClasses();
        RegisterPerkDataClasses();
        pugi::xml_document weapons;
        weapons.load_string(R"(<WeaponDefinitions>
            <Weapon><Name>ct_small</Name><Projectile>bullet_plain</Projectile></Weapon>
            <Weapon><Name>ct_mid</Name><Projectile>bullet_plain</Projectile></Weapon>
            <Weapon><Name>ct_big</Name><Projectile>bullet_plain</Projectile></Weapon>
            <Weapon><Name>ct_before</Name><Projectile>bullet_plain</Projectile></Weapon>
        </WeaponDefinitions>)");
        LoadDefinitionEntries(WeaponDefinition::GetTable(), weapons.document_element(), "ct_weapons.xml");
        // The 99 in ct_beam matches no expected damage, so a shot that used it would show up.
        // ct_beam_gap leaves out WeaponCharge2 to test where the weapon list ends.
        pugi::xml_document actions;
        actions.load_string(R"(<ActionDefinitions>
            <Action><Name>ct_beam</Name><Class>ChargeBeam</Class><HoldCamera>0</HoldCamera>
                <Damage><Amount>99</Amount></Damage>
                <Property Weapon="ct_before" WeaponCharge1="ct_small" WeaponCharge2="ct_mid" WeaponCharge3="ct_big"/>
            </Action>
            <Action><Name>ct_beam_gap</Name><Class>ChargeBeam</Class><HoldCamera>0</HoldCamera>
                <Property WeaponCharge1="ct_small" WeaponCharge3="ct_big"/></Action>
            <Action><Name>ct_heal</Name><Class>ChargeHeal</Class><HoldCamera>0</HoldCamera></Action>
        </ActionDefinitions>)");
        LoadDefinitionEntries(ActionDefinition::GetTable(), actions.document_element(), "ct_actions.xml");
        pugi::xml_document perks;
        perks.load_string(R"(<PerkDefinitions>
            <Perk><Name>ct_beam_perk</Name><Class>chargebeam</Class>
                <Property ChargeStepDamage="10;20;40" IncrementalModifier="ct_coil"/></Perk>
            <Perk><Name>ct_heal_perk</Name><Class>chargeheal</Class><Property ChargeStepHeal="2;3;5"/></Perk>
        </PerkDefinitions>)");
        LoadDefinitionEntries(PerkDefinition::GetTable(), perks.document_element(), "ct_perks.xml");
        loadedIn = test::DefinitionTablesGeneration();
    }
}

class ActionChargeTest : public ::testing::Test
{
protected:
    // The initializer of m_mission has already built a mission when this body runs; SetUp replaces
    // it with one created after the definitions are loaded.
    ActionChargeTest() { LoadChargeTestDefinitions(); }

    // A fresh mission whose encounter runs: passive abilities, and so the spending of
    // charges, hold only then (encounter phase 3).
    void Restart()
    {
        // Destroys the previous mission first, so references to its actors, actions or world are
        // dead afterwards; tests fetch the crew again after each call.
        m_mission.emplace();
        test::Encounter(Mission().World()).m_encounterState = EncounterState::Finished;
        ASSERT_TRUE(Mission().Sim().GetPassiveAbilitySimulator().IsActive());
    }

    void SetUp() override { Restart(); }

    ActionTestMission& Mission() { return *m_mission; }

    // The crew actor with the perks named, the beam perk holding charges.
    Actor& CrewWithPerks(const std::vector<const char*>& perks, int32_t charges)
    {
        Actor& crew = Mission().Crew();
        // Replaces whatever perks the actor came with, so a case has exactly the ones it names.
        crew.m_perks.clear();
        for (const char* name : perks) {
            crew.m_perks.push_back(PerkData::Create(name));
        }
        // Without a beam perk there is nowhere to store charges, and the argument has no effect.
        if (auto* beam = FindPerkData<PerkDataChargebeam>(crew, PerkDataChargebeam::kClassKey)) {
            beam->m_charges = charges;
        }
        return crew;
    }

    static int32_t Charges(const Actor& actor)
    {
        const auto* beam = FindPerkData<PerkDataChargebeam>(actor, PerkDataChargebeam::kClassKey);
        // -1 keeps an actor without the beam perk apart from one whose charges are spent, which
        // gives 0.
        return beam != nullptr ? beam->m_charges : -1;
    }

    // Reads the texts from the world's queue of pending additions. The caller passes the queue's
    // size from before the action, so older entries are left out; entries that are not a WorldText
    // are skipped.
    std::vector<std::string> HealTextsSince(size_t first)
    {
        std::vector<std::string> texts;
        const auto& pending = Mission().World().m_pendingAdditions;
        for (size_t i = first; i < pending.size(); ++i) {
            if (const auto* text = dynamic_cast<const WorldText*>(pending[i])) {
                texts.push_back(text->m_text);
            }
        }
        return texts;
    }

    std::optional<ActionTestMission> m_mission{std::in_place};
};

TEST_F(ActionChargeTest, BeamShotTakesTheStepOfItsChargesAndSpendsThemAll)
{
    // Charges pick the step by position, so 2 give 20; 5 are more than the three steps and take
    // the last one, 40.
    const struct
    {
        int32_t charges;
        int32_t damage;
    } cases[] = {{1, 10}, {2, 20}, {3, 40}, {5, 40}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.charges);
        Restart();
        Actor& crew = CrewWithPerks({"ct_beam_perk"}, c.charges);
        ActionChargeBeam& beam = Mission().GiveAs<ActionChargeBeam>(crew, "ct_beam");
        ActionContext context = Mission().ContextFor(crew);
        // Asking for the damage also spends the charges, so the result is kept here instead of
        // being asked for again.
        const DamageInfo first = beam.GetShotDamage(context);
        EXPECT_EQ(first.m_amount, c.damage); // the definition's Damage plays no part
        EXPECT_EQ(Charges(crew), 0);
        // A second shot of the same use finds nothing left.
        EXPECT_EQ(beam.GetShotDamage(context).m_amount, 0);
    }
}

TEST_F(ActionChargeTest, BeamWeaponFollowsTheChargesWhileThereIsOneForTheCount)
{
    Actor& crew = CrewWithPerks({"ct_beam_perk"}, 0);
    ActionChargeBeam& beam = Mission().GiveAs<ActionChargeBeam>(crew, "ct_beam");
    EXPECT_EQ(beam.m_chargeWeapons, (std::vector<std::string>{"ct_small", "ct_mid", "ct_big"}));
    // The list stops at the first missing number.
    EXPECT_EQ(Mission().GiveAs<ActionChargeBeam>(crew, "ct_beam_gap").m_chargeWeapons,
              std::vector<std::string>{"ct_small"});

    ActorContext context(&Mission().Sim(), &Mission().World(), crew);
    // With no charges the beam is refused, yet its weapon is already set, to the one named by the
    // plain Weapon property.
    EXPECT_FALSE(beam.CanUse(context));
    EXPECT_EQ(beam.m_feedbackText, "action_disabled_no_charges");
    EXPECT_EQ(beam.m_weaponOverride, "ct_before");

    // The order matters, since one beam goes through all rows and keeps its weapon between them.
    // The 5 follows a 1 and so must still show ct_small; after the 3 it could not be told from a
    // count cut down to the last weapon.
    const struct
    {
        int32_t charges;
        const char* weapon;
    } steps[] = {{2, "ct_mid"}, {1, "ct_small"}, {5, "ct_small"}, {3, "ct_big"}};
    for (const auto& step : steps) {
        FindPerkData<PerkDataChargebeam>(crew, "chargebeam")->m_charges = step.charges;
        EXPECT_TRUE(beam.CanUse(context)) << step.charges << " " << beam.m_feedbackText;
        // A count above the listed weapons keeps the weapon held before.
        EXPECT_EQ(beam.m_weaponOverride, step.weapon) << step.charges;
    }

    // Without the perk there is nothing to fire.
    crew.m_perks.clear();
    EXPECT_FALSE(beam.CanUse(context));
    EXPECT_EQ(beam.m_feedbackText, "action_disabled_no_charges");
}

// Two charges pick the heal step 3, taking 2 hit points to 5. Three charges pick 5, but from 6
// only 2 are missing, so the actor ends at 8 and the text says "+ 2", the amount really mended.
// Seven charges use the last step, 5, and take 1 to 6.
TEST_F(ActionChargeTest, HealMendsUpToTheMaximumAndSpendsTheCharges)
{
    // The crew's maximum is 8 hit points.
    const struct
    {
        const char* name;
        std::vector<const char*> perks;
        int32_t charges;
        int32_t hitPoints;
        const char* refusal; // nullptr: usable
        int32_t healedTo;
        const char* text; // nullptr: none shown
    } cases[] = {
        {"full health", {"ct_beam_perk", "ct_heal_perk"}, 2, 8, "action_disabled_no_injured_feedback", 8, nullptr},
        {"two charges", {"ct_beam_perk", "ct_heal_perk"}, 2, 2, nullptr, 5, "+ 3"},
        {"more than missing", {"ct_beam_perk", "ct_heal_perk"}, 3, 6, nullptr, 8, "+ 2"},
        {"charges past the steps", {"ct_beam_perk", "ct_heal_perk"}, 7, 1, nullptr, 6, "+ 5"},
        {"no charges", {"ct_beam_perk", "ct_heal_perk"}, 0, 2, "action_disabled_no_charges", 2, nullptr},
        {"no heal steps", {"ct_beam_perk"}, 2, 2, nullptr, 2, nullptr},
        // Without a beam perk it stays usable while hurt, and heals nothing.
        {"no beam perk", {"ct_heal_perk"}, 0, 2, nullptr, 2, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        Actor& crew = CrewWithPerks(c.perks, c.charges);
        crew.m_hitPoints = c.hitPoints;
        ActionChargeHeal& heal = Mission().GiveAs<ActionChargeHeal>(crew, "ct_heal");
        ActorContext availability(&Mission().Sim(), &Mission().World(), crew);
        EXPECT_EQ(heal.CanUse(availability), c.refusal == nullptr);
        if (c.refusal != nullptr) {
            EXPECT_EQ(heal.m_feedbackText, c.refusal);
            // A refused action is not performed, so healedTo and text are not compared for these
            // rows.
            continue;
        }
        // Taken just before performing, so that texts queued while the mission was set up are not
        // counted as heals.
        const size_t before = Mission().World().m_pendingAdditions.size();
        ActionContext context = Mission().ContextFor(crew);
        // The heal needs no time to pass: a single call with an empty frame completes it.
        heal.Perform(FrameTime{}, context);
        EXPECT_TRUE(context.done);
        EXPECT_EQ(crew.m_hitPoints, c.healedTo);
        EXPECT_EQ(HealTextsSince(before),
                  c.text != nullptr ? std::vector<std::string>{c.text} : std::vector<std::string>{});
        // Leaves out the row without a beam perk, which has no counter to check.
        if (Charges(crew) != -1) {
            EXPECT_EQ(Charges(crew), 0); // spent whether or not anything was healed
        }
    }
}

} // namespace
} // namespace zov
