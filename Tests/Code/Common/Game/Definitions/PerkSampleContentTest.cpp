/*
 * Loads the shipped perks together with the personas, actions, modifiers, weapons and constants
 * they refer to, and checks that the names linking them resolve. After mounting and loading, it
 * gathers the perks that personas can unlock, then compares their classes, the names held in the
 * constants and the charge data with the tables. A broken link in the data shows up here as a
 * failed lookup.
 */
#include "ActionDefinition.h"
#include "Constants.h"
#include "DefinitionLoader.h"
#include "ModifierDefinition.h"
#include "PerkDefinition.h"
#include "PersonaDefinition.h"
#include "TempBundle.h"
#include "TestEnvironment.h"
#include "WeaponDefinition.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace zov {
namespace {

// The shipped perks load through the real group loads: every perk class has a perk that
// a crew persona unlocks, the names the perk rules look up exist with the class they
// need, the charge perks' step lists and the charge actions' weapons are there, and so
// are the modifiers the perks add.
TEST(PerkSampleContent, EveryPerkClassIsUnlockableAndTheRulesNamesExist)
{
    test::TempBundle::MountFolder(test::SourceDir() / "Resources", test::FreshTempDir("PerkSampleContent") / "User");
    const DefinitionTable<PerkDefinition>& perks = PerkDefinition::GetTable();
    const DefinitionTable<PersonaDefinition>& personas = PersonaDefinition::GetTable();
    const DefinitionTable<ActionDefinition>& actions = ActionDefinition::GetTable();
    // These three results are dropped: the calls are made for their effect, ahead of the group
    // loads.
    Constants::GetTable();
    ModifierDefinition::GetTable();
    WeaponDefinition::GetTable();
    ASSERT_NO_THROW(LoadDefinitionGroup(2));
    ASSERT_NO_THROW(LoadDefinitionGroup(3));

    // Gathers the perk named by each level of each persona's categories. Using a set means a perk
    // offered by several personas counts once.
    std::set<std::string> unlockable;
    for (size_t i = 0; i < personas.GetCount(); ++i) {
        for (const PersonaLevelCategory& category : personas.GetAt(i).m_levelCategories) {
            for (const PersonaLevel& level : category.m_levels) {
                unlockable.insert(level.m_perk.c_str());
            }
        }
    }
    std::set<std::string> classes;
    for (size_t i = 0; i < perks.GetCount(); ++i) {
        const PerkDefinition& perk = perks.GetAt(i);
        // A perk that no persona level names does not contribute its class, so a class held only
        // by such perks would be absent from the comparison below.
        if (unlockable.count(perk.GetName().c_str()) != 0) {
            classes.insert(perk.GetClass().c_str());
        }
        // The property is optional: an empty name passes, but a given one must be an existing
        // modifier.
        const std::string modifier = perk.GetProperties().GetString("AddModifier", std::string());
        EXPECT_TRUE(modifier.empty() || FindModifierDefinition(modifier.c_str()) != nullptr) << modifier;
    }
    // The sets must match in both directions, so a new unlockable class fails here until it is
    // listed. The empty string stands for unlockable perks without a class.
    EXPECT_EQ(classes, (std::set<std::string>{"", "berserker", "camper", "chargebeam", "chargeheal", "flanker", "guts",
                                              "killer", "leader", "quicklooter", "soaker"}));

    const Constants::PerkRuleNames& rules = Constants::GetDefault().m_perkRules;
    // Pairs each perk name from the constants with the class it must have; three need none, and
    // the crit perk must be a "flanker".
    for (const auto& [name, perkClass] : {std::pair{rules.m_explosionResistancePerk, ""},
                                          {rules.m_reserveBatteryPerk, ""},
                                          {rules.m_vampirePerk, ""},
                                          {rules.m_flankerCritPerk, "flanker"}}) {
        // Asserted before the Get on the next line, so a missing perk ends the test with its name.
        ASSERT_NE(perks.Find(name), nullptr) << name.c_str();
        EXPECT_STREQ(perks.Get(name).GetClass().c_str(), perkClass) << name.c_str();
        EXPECT_EQ(unlockable.count(name.c_str()), 1u) << name.c_str();
    }
    ASSERT_NE(actions.Find(rules.m_chargeBeamAction), nullptr);
    const ActionDefinition& beam = actions.Get(rules.m_chargeBeamAction);
    EXPECT_STREQ(beam.m_class.c_str(), "ChargeBeam");
    for (const char* key : {"WeaponCharge1", "WeaponCharge2", "WeaponCharge3"}) {
        // The action's properties hold weapon names, one for each charge key, and each has to be
        // in the weapon table.
        EXPECT_NE(WeaponDefinition::GetTable().Find(beam.m_properties.GetString(key, std::string())), nullptr) << key;
    }

    // The coil's incremental modifier exists for every charge it can hold.
    for (size_t i = 0; i < perks.GetCount(); ++i) {
        const PerkDefinition& perk = perks.GetAt(i);
        if (std::string(perk.GetClass().c_str()) != "chargebeam") {
            continue;
        }
        std::vector<int32_t> steps;
        // The parser reports success by its return value and fills the vector. An empty list is
        // rejected separately, because the loop below would then check nothing.
        ASSERT_TRUE(PerkDefinition::ParseChargeSteps(
            perk.GetProperties().GetString("ChargeStepDamage", std::string()), steps));
        EXPECT_FALSE(steps.empty()) << perk.GetName().c_str();
        const std::string prefix = perk.GetProperties().GetString("IncrementalModifier", std::string());
        // Counts start at 1 and include the last step. With a step list of "1;2;3" the modifiers
        // needed are the prefix followed by 1, 2 and 3.
        for (size_t count = 1; count <= steps.size(); ++count) {
            EXPECT_NE(FindModifierDefinition((prefix + std::to_string(count)).c_str()), nullptr) << prefix << count;
        }
    }
}

} // namespace
} // namespace zov
