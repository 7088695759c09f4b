/*
 * Exercises how an actor's effective state is derived from its definition, modifiers, loadout and
 * upgrade levels. Small XML tables are loaded for the tests, and each fixture test then builds a
 * fresh mission with one extra crew actor. The tests change an input on that actor or in the
 * campaign, call the matching step of the actor simulator (RefreshActorStats after modifiers,
 * ApplyCrewEquipment after loadouts, RebuildPerks after upgrades) and read the result from the
 * actor. Several of them also check that the shared definition tables keep their loaded values.
 * The last test needs no mission and merges two property maps directly.
 */
#include "Action.h"
#include "ActionDefinition.h"
#include "Actor.h"
#include "ActorDefinition.h"
#include "ActorSimulator.h"
#include "Assert.h"
#include "DefinitionLoader.h"
#include "EntitySimulator.h"
#include "ExperienceDefinition.h"
#include "HatDefinition.h"
#include "ModifierDefinition.h"
#include "PerkData.h"
#include "PerkDefinition.h"
#include "Persistent.h"
#include "PersonaDefinition.h"
#include "Random.h"
#include "RecordingUserInterface.h"
#include "Simulator.h"
#include "TestMission.h"
#include "WeaponDefinition.h"
#include "WorldRecordAccess.h"
#include "WorldState.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <string>

namespace zov {
namespace {

// Adds no behaviour to Action; it gives the class name "StatsProbe" in the XML below a concrete
// type to construct.
class StatsProbeAction : public Action
{
public:
    using Action::Action;
};

// Parses literal XML and hands its root element to the normal definition loader. A parse failure
// is a fatal assertion, which in gtest leaves this helper only: the caller still goes on to the
// next table.
void StatsLoad(DefinitionTableBase& table, const char* xml, const char* file)
{
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(xml));
    LoadDefinitionEntries(table, document.document_element(), file);
}

// Fills the global definition tables once and skips the work while they still hold these entries,
// because every test in the fixture calls this from its constructor. The action class and the perk
// data classes are registered before the tables that name them are read.
void LoadActorStatsDefinitions()
{
    test::LoadTestMissionDefinitions();
    // Static so that it outlives the fixture object; it remembers which generation of the tables
    // these entries went into, and a different generation makes the next call load them again.
    static uint64_t loadedIn = test::kNotLoaded;
    if (!test::StillLoaded(loadedIn)) {
        RegisterActionClass<StatsProbeAction>("StatsProbe");
        RegisterPerkDataClasses();
        StatsLoad(ActionDefinition::GetTable(), R"(<ActionDefinitions>
            <Action><Name>st_heal</Name><Class>StatsProbe</Class><Cooldown>1</Cooldown>
                <Damage><Amount>2</Amount></Damage></Action>
            <Action><Name>st_jab</Name><Class>StatsProbe</Class></Action>
            <Action><Name>st_given</Name><Class>StatsProbe</Class></Action>
        </ActionDefinitions>)",
                  "actions.xml");
        // The two capacities differ so that a test can tell from the number alone which weapon was
        // counted.
        StatsLoad(WeaponDefinition::GetTable(), R"(<WeaponDefinitions>
            <Weapon><Name>st_pistol</Name><Ammo>3</Ammo></Weapon>
            <Weapon><Name>st_rifle</Name><Ammo>7</Ammo></Weapon>
        </WeaponDefinitions>)",
                  "weapons.xml");
        StatsLoad(HatDefinition::GetTable(), R"(<HatDefinitions>
            <Hat><Name>st_beret</Name><LocalizedNameId>hat_st_beret</LocalizedNameId></Hat>
        </HatDefinitions>)",
                  "hats.xml");
        // Each modifier drives one kind of change. st_lost_action names an action that has no
        // entry above; loading accepts it, and the error is expected only when an actor's stats
        // are refreshed.
        StatsLoad(ModifierDefinition::GetTable(), R"(<ModifierDefinitions>
            <Modifier><Name>st_second_heal</Name><Actions><Action>st_heal</Action></Actions></Modifier>
            <Modifier><Name>st_sturdy</Name><Property HitPoints="2"/></Modifier>
            <Modifier><Name>st_stunned</Name><DisableAction>true</DisableAction></Modifier>
            <Modifier><Name>st_ammo_belt</Name><Property MultiplyAmmo="1.5"/></Modifier>
            <Modifier><Name>st_ammo_pouch</Name><Property AddAmmo="1"/></Modifier>
            <Modifier><Name>st_ghost</Name><Property ImmuneToTargeting="true" ActionTypeFilter="melee"/></Modifier>
            <Modifier><Name>st_sharp</Name><ShootDamage><Amount>1</Amount></ShootDamage>
                <ActionChanges><ActionChange><Action>st_heal</Action><Cooldown>2</Cooldown>
                    <LocalizedDescId>st_heal_sharp</LocalizedDescId></ActionChange></ActionChanges></Modifier>
            <Modifier><Name>st_lost_action</Name><Actions><Action>st_missing</Action></Actions></Modifier>
        </ModifierDefinitions>)",
                  "modifiers.xml");
        // st_aim_better makes st_aim obsolete. The persona below grants the two in different
        // categories, so the replacement has to work across categories.
        StatsLoad(PerkDefinition::GetTable(), R"(<PerkDefinitions>
            <Perk><Name>st_aim</Name><Class/></Perk>
            <Perk><Name>st_aim_better</Name><Class/><Obsolete>st_aim</Obsolete></Perk>
            <Perk><Name>st_grit</Name><Class/></Perk>
            <Perk><Name>st_locked</Name><Class/></Perk>
        </PerkDefinitions>)",
                  "perks.xml");
        // The amounts are running totals, not steps to be summed: with 0, 10, 20, 30 a value of 20
        // is level 2.
        StatsLoad(ExperienceDefinition::GetTable(), R"(<ExperienceDefinitions>
            <Experience><Name>st_combat</Name><Amounts>0, 10, 20, 30</Amounts></Experience>
            <Experience><Name>st_tech</Name><Amounts>0, 10, 20</Amounts></Experience>
        </ExperienceDefinitions>)",
                  "experience.xml");
        // Each Level entry grants its perk when that level is reached, so combat level 2 gives
        // st_aim and st_grit. st_locked needs combat level 3, which no test sets, so it must never
        // show up in a result.
        StatsLoad(PersonaDefinition::GetTable(), R"(<PersonaDefinitions>
            <Persona><Name>st_pilot</Name><LevelCategories>
                <Levels Type="st_combat"><Level Perk="st_aim"/><Level Perk="st_grit"/><Level Perk="st_locked"/></Levels>
                <Levels Type="st_tech"><Level Perk="st_aim_better"/></Levels>
            </LevelCategories></Persona>
        </PersonaDefinitions>)",
                  "personas.xml");
        // The base numbers the tests calculate from: 6 hit points, 2 actions per turn, a walk
        // distance of 4, and a pistol holding 3 rounds. The action order matters too, as some
        // tests take the first action to be st_heal.
        StatsLoad(ActorDefinition::GetTable(), R"(<ActorDefinitions>
            <Actor><Name>st_pilot</Name><Faction>rangers</Faction><HitPoints>6</HitPoints>
                <CollisionBox>-20;-90;40;90</CollisionBox><ActionsPerTurn>2</ActionsPerTurn>
                <WalkDistance>4</WalkDistance><Weapon>st_pistol</Weapon>
                <Actions><Action>st_heal</Action><Action>st_jab</Action></Actions></Actor>
        </ActorDefinitions>)",
                  "actors.xml");
        loadedIn = test::DefinitionTablesGeneration();
    }
}

// A populated mission with one more crew actor, "st_pilot", whose crew record exists.
class ActorStats : public ::testing::Test
{
protected:
    // The order counts: the persona must be in its table before the crew member is built from it,
    // and the simulator is initialised before its entity simulator populates the mission. The crew
    // list entry, the roster member, the persona and the actor definition all use the name
    // "st_pilot", which ties the spawned actor to its campaign records.
    ActorStats()
    {
        LoadActorStatsDefinitions();
        CreateGlobalRandom(5);
        m_simulator.Init();
        Campaign().SetDifficultyName("Regular");
        Campaign().GetInventory().GetCrewList().Add("st_pilot");
        Campaign().GetCrewRoster().GetMembers().emplace("st_pilot",
                                                        CrewMember(PersonaDefinition::GetTable().Find("st_pilot")));
        m_mission.Populate(m_simulator.GetEntitySimulator());
        pilot = &m_mission.SpawnActor(m_simulator.GetEntitySimulator(), "st_pilot", {5, 4}, false);
    }

    ActorSimulator& Actors() { return m_simulator.GetActorSimulator(); }
    Persistent& Campaign() { return m_mission.Campaign(); }

    // Puts an instance straight into the actor's modifier map and then refreshes, since the map
    // alone changes no derived stat. Adding the same name twice stacks a second instance under one
    // key. An unknown name fails before the actor is touched, but ends only this helper, not the
    // calling test.
    void AddModifier(Actor& actor, const char* name)
    {
        Actor::Modifier instance;
        instance.definition = ModifierDefinition::GetTable().FindShared(name);
        ASSERT_NE(instance.definition, nullptr) << name;
        actor.m_modifiers[name].push_back(std::move(instance));
        Actors().RefreshActorStats(actor);
    }

    // Erases the whole entry, so all stacked instances of that name go at once, then refreshes to
    // take their effects back out.
    void RemoveModifier(Actor& actor, const char* name)
    {
        actor.m_modifiers.erase(name);
        Actors().RefreshActorStats(actor);
    }

    static int CountActions(const Actor& actor, const char* name)
    {
        return static_cast<int>(std::count_if(actor.m_actions.begin(), actor.m_actions.end(), [name](const auto& a) {
            return std::string(a->GetDefinition().GetName().c_str()) == name;
        }));
    }

    // Declaration order matters: the simulator is built from references to the mission's world and
    // to the recorder, so both must be constructed before it and destroyed after it.
    test::TestMission m_mission;
    test::RecordingUserInterface m_ui;
    Simulator m_simulator{m_mission.World(), m_ui};
    // Borrowed from the mission that spawned it; the fixture never deletes it.
    Actor* pilot = nullptr;
};

TEST_F(ActorStats, AnAddedActorGetsItsDefinitionsActionsOnce)
{
    EXPECT_EQ(CountActions(*pilot, "st_heal"), 1);
    EXPECT_EQ(CountActions(*pilot, "st_jab"), 1);
    // Spawning has already given the actor its actions, so this second derivation must recognise
    // them instead of adding both again.
    Actors().RefreshActorStats(*pilot);
    EXPECT_EQ(pilot->m_actions.size(), 2u);
}

TEST_F(ActorStats, AModifierAddsASecondActionAndItsRemovalDropsTheLaterOne)
{
    // Both copies have the same name, so a count cannot tell which one was removed. The handle
    // kept here shows that the original action survives, along with whatever state it carries.
    const ActionHandle first = pilot->m_actions.front();
    AddModifier(*pilot, "st_second_heal");
    ASSERT_EQ(CountActions(*pilot, "st_heal"), 2);
    RemoveModifier(*pilot, "st_second_heal");
    ASSERT_EQ(CountActions(*pilot, "st_heal"), 1);
    EXPECT_EQ(pilot->m_actions.front(), first);
    EXPECT_EQ(CountActions(*pilot, "st_jab"), 1);
}

TEST_F(ActorStats, ARebuildKeepsActionsNoDefinitionOrModifierGives)
{
    // Given from elsewhere (a script, a save of an older definition): no stat source owns it.
    Actors().GetActions().AddAction(*pilot, "st_given");
    // Adding and removing an unrelated modifier forces two refreshes, each of which could wrongly
    // drop the extra action.
    AddModifier(*pilot, "st_sturdy");
    RemoveModifier(*pilot, "st_sturdy");
    EXPECT_EQ(CountActions(*pilot, "st_given"), 1);
    // The three are st_heal and st_jab from the definition, plus st_given.
    EXPECT_EQ(pilot->m_actions.size(), 3u);

    // One a modifier gives still goes with the modifier.
    AddModifier(*pilot, "st_second_heal");
    RemoveModifier(*pilot, "st_second_heal");
    EXPECT_EQ(CountActions(*pilot, "st_heal"), 1);
}

TEST_F(ActorStats, HitPointsFollowARaisedMaximumAndAreClampedWhenItFalls)
{
    // Starts one point below the maximum of 6. The modifier adds 2 to both values, giving 7 of 8,
    // so the missing point stays missing. Removing it lowers the maximum to 6 and cuts 7 down to
    // 6; it does not subtract 2, which would give 5.
    pilot->m_hitPoints = 5;
    AddModifier(*pilot, "st_sturdy");
    EXPECT_EQ(pilot->GetActorDefinition().m_hitPoints, 8);
    EXPECT_EQ(pilot->m_hitPoints, 7);
    RemoveModifier(*pilot, "st_sturdy");
    EXPECT_EQ(pilot->m_hitPoints, 6);

    // An actor just read from a save keeps the hit points it was saved with.
    pilot->m_lifecycle = Entity::Lifecycle::Loaded;
    pilot->m_hitPoints = 3;
    // For an actor in any other state the raised maximum would have lifted 3 to 5.
    AddModifier(*pilot, "st_sturdy");
    EXPECT_EQ(pilot->m_hitPoints, 3);
}

// The modifier has to clear both what is left of the current turn and the per-turn allowances.
// Otherwise the actor could still act now, or would get its actions back when the next turn is
// filled from the definition.
TEST_F(ActorStats, DisableActionTakesActionsAndMovement)
{
    pilot->m_actionsLeft = 2;
    pilot->m_movementLeft = 3.0f;
    AddModifier(*pilot, "st_stunned");
    EXPECT_EQ(pilot->m_actionsLeft, 0);
    EXPECT_EQ(pilot->m_movementLeft, 0.0f);
    EXPECT_EQ(pilot->GetActorDefinition().m_actionsPerTurn, 0);
    EXPECT_EQ(pilot->GetActorDefinition().m_walkDistance, 0.0f);
    // The table's definition is untouched.
    EXPECT_EQ(ActorDefinition::GetTable().Get("st_pilot").m_actionsPerTurn, 2);
}

TEST_F(ActorStats, ModifierBlocksFillFlagsFiltersBonusesAndActionChanges)
{
    AddModifier(*pilot, "st_ghost");
    AddModifier(*pilot, "st_sharp");
    EXPECT_TRUE(pilot->m_immuneToTargeting);
    EXPECT_EQ(pilot->m_actionTypeFilter.count("melee"), 1u);
    // The ShootDamage block of st_sharp names no damage type, and its bonus is expected under the
    // key "Default".
    const auto bonuses = pilot->m_damageBonuses.find(InternString("Default"));
    ASSERT_NE(bonuses, pilot->m_damageBonuses.end());
    ASSERT_EQ(bonuses->second.size(), 1u);
    EXPECT_EQ(bonuses->second[0].m_amount, 1);

    const Action& heal = *pilot->m_actions.front();
    // The change is added to the base cooldown, 1 + 2 = 3, while the description id is replaced.
    // Both land in a definition private to this actor's action, as the table's cooldown of 1 below
    // confirms.
    EXPECT_EQ(heal.GetDefinition().m_cooldown, 3);
    EXPECT_STREQ(heal.GetDefinition().m_localizedDescId.c_str(), "st_heal_sharp");
    EXPECT_EQ(ActionDefinition::GetTable().Get("st_heal").m_cooldown, 1);

    // Flags, filters and bonuses must be rebuilt from the remaining modifiers on each refresh;
    // values that only accumulated would survive these removals.
    RemoveModifier(*pilot, "st_ghost");
    RemoveModifier(*pilot, "st_sharp");
    EXPECT_FALSE(pilot->m_immuneToTargeting);
    EXPECT_TRUE(pilot->m_actionTypeFilter.empty());
    EXPECT_TRUE(pilot->m_damageBonuses.empty());
}

TEST_F(ActorStats, AnActionNamedByDataThatDoesNotExistIsAReleaseAssertionNamingIt)
{
    // Inserted by hand instead of through AddModifier, so that the refresh inside the try block is
    // the one call expected to throw.
    Actor::Modifier instance;
    instance.definition = ModifierDefinition::GetTable().FindShared("st_lost_action");
    pilot->m_modifiers["st_lost_action"].push_back(std::move(instance));
    try {
        Actors().RefreshActorStats(*pilot);
        FAIL() << "no assertion";
    } catch (const AssertReleaseError& error) {
        const std::string text = error.what();
        // The message must give both the missing name and the table it was looked up in, so that
        // whoever edits the data can find the bad reference.
        EXPECT_NE(text.find("st_missing"), std::string::npos) << text;
        EXPECT_NE(text.find("ActionDefinitions"), std::string::npos) << text;
    }
}

TEST_F(ActorStats, AmmoCapacityScalesOnlyTheDefinitionsWeapon)
{
    struct Case
    {
        std::vector<const char*> modifiers;
        const char* ownWeapon;
        int32_t expected;
    };
    // 3 * 1.5 = 4.5 goes to 5, plus AddAmmo 1; an own weapon ignores both.
    const Case cases[] = {
        {{}, "", 3},
        {{"st_ammo_belt"}, "", 5},
        {{"st_ammo_belt", "st_ammo_pouch"}, "", 6},
        {{"st_ammo_belt", "st_ammo_pouch"}, "st_rifle", 7},
        {{}, "st_rifle", 7},
    };
    for (const Case& c : cases) {
        // One actor serves all cases, so modifiers left by the previous case are cleared and
        // refreshed away first. SetWeapon below likewise runs in every case and replaces the
        // earlier choice.
        pilot->m_modifiers.clear();
        Actors().RefreshActorStats(*pilot);
        for (const char* modifier : c.modifiers) {
            AddModifier(*pilot, modifier);
        }
        Actors().SetWeapon(*pilot, c.ownWeapon);
        EXPECT_EQ(Actors().GetAmmoCapacity(*pilot), c.expected) << c.modifiers.size() << c.ownWeapon;
    }
    // The actor's own "AddAmmo" counts too, for the definition's weapon only.
    pilot->m_properties.GetOrAdd("AddAmmo") = Variant(2);
    // The last case left the actor with no modifiers and with st_rifle as its own weapon, so the
    // property has no effect and the capacity stays at 7.
    EXPECT_EQ(Actors().GetAmmoCapacity(*pilot), 7);
    Actors().SetWeapon(*pilot, "");
    // Back on the definition's pistol, the property counts: 3 + 2 = 5.
    EXPECT_EQ(Actors().GetAmmoCapacity(*pilot), 5);
}

TEST_F(ActorStats, AWeaponNamedByDataThatDoesNotExistIsAReleaseAssertionNamingIt)
{
    // As a saved actor or a loadout could name it.
    pilot->m_weaponOverride = InternString("st_no_such_gun");
    // Storing the override checks nothing; the name is resolved, and the assertion raised, when
    // the weapon definition is asked for.
    try {
        (void)Actors().GetWeaponDefinition(*pilot);
        FAIL() << "no assertion";
    } catch (const AssertReleaseError& error) {
        const std::string text = error.what();
        EXPECT_NE(text.find("st_no_such_gun"), std::string::npos) << text;
        EXPECT_NE(text.find("WeaponDefinitions"), std::string::npos) << text;
    }
}

TEST_F(ActorStats, CrewEquipmentTakesTheLoadoutOrFallsBackToTheDefinitionsWeapon)
{
    Inventory& inventory = Campaign().GetInventory();
    Loadout& loadout = inventory.GetOrAddLoadout("st_pilot");
    // Loadouts refer to hats and items by the id their inventory list hands out, not by name.
    loadout.m_hatId = inventory.GetHatList().Add("st_beret");

    struct Case
    {
        const char* item; // the loadout's weapon item; null for none
        const char* weapon;
        bool own;
    };
    const Case cases[] = {
        {nullptr, "st_pistol", false},
        {"st_rifle", "st_rifle", true},
        {"st_beret_box", "st_pistol", false}, // an item that is no weapon
    };
    for (const Case& c : cases) {
        // An id of 0 stands for no item. The cases run in order on one actor, so the third also
        // shows that the st_rifle equipped by the second is dropped when the new item turns out
        // not to be a weapon.
        loadout.m_weaponId = c.item != nullptr ? inventory.GetItemList().Add(c.item) : 0;
        // Requesting only marks the work as pending; applying carries it out and clears the mark,
        // which the next check confirms.
        Actors().RequestCrewEquipment();
        Actors().ApplyCrewEquipment();
        EXPECT_FALSE(Actors().IsCrewEquipmentRequested());
        EXPECT_STREQ(Actors().GetWeaponDefinition(*pilot).GetName().c_str(), c.weapon);
        EXPECT_EQ(Actors().HasOwnWeapon(*pilot), c.own);
        EXPECT_STREQ(pilot->m_hat.c_str(), "st_beret");
    }
}

TEST_F(ActorStats, CrewHatsAreSavedToTheLoadoutsAndLootHatsUnlockOnce)
{
    test::Roster(m_mission.World()).m_crew.push_back(pilot->m_id);
    Inventory& inventory = Campaign().GetInventory();
    inventory.GetOrAddLoadout("st_pilot").m_hatId = 0;

    EXPECT_FALSE(Actors().UnlockHatFromLoot(*pilot, "", true));
    // A name without a hat definition is refused and must not reach the inventory.
    EXPECT_FALSE(Actors().UnlockHatFromLoot(*pilot, "st_no_such_hat", true));
    // The first unlock reports true and adds the hat. The second finds it already owned, reports
    // false and leaves the count at 1.
    EXPECT_TRUE(Actors().UnlockHatFromLoot(*pilot, "st_beret", false));
    EXPECT_FALSE(Actors().UnlockHatFromLoot(*pilot, "st_beret", false));
    EXPECT_EQ(inventory.GetHatList().CountName("st_beret"), 1);

    Actors().SetHat(*pilot, "st_beret");
    Actors().SaveCrewHats();
    // Saving goes from the name worn by the actor to the id in the hat list, so the loadout must
    // hold the id found under that name.
    EXPECT_EQ(inventory.FindLoadout("st_pilot")->m_hatId, inventory.GetHatList().FindId("st_beret"));
    Actors().SetHat(*pilot, "");
    Actors().SaveCrewHats();
    // Saving also writes the 0 for no hat over the id stored just before; skipping bare heads
    // would leave the old hat in the loadout.
    EXPECT_EQ(inventory.FindLoadout("st_pilot")->m_hatId, 0);
}

TEST_F(ActorStats, PerksFollowUpgradeLevelsLessThoseMadeObsoleteAcrossCategories)
{
    CrewMember* member = Campaign().GetCrewRoster().Find("st_pilot");
    ASSERT_NE(member, nullptr);
    struct Case
    {
        int32_t combat;
        int32_t tech;
        std::vector<std::string> perks;
    };
    // In the last case combat level 2 still grants st_aim, but st_aim_better from the tech
    // category removes it. The survivors keep their order, combat before tech, and the vector
    // comparison checks that order too.
    const Case cases[] = {
        {0, 0, {}},
        {2, 0, {"st_aim", "st_grit"}},
        {2, 1, {"st_grit", "st_aim_better"}},
    };
    for (const Case& c : cases) {
        // Each level takes 10 experience.
        member->SetUpgradeValue("st_combat", 10 * c.combat);
        member->SetUpgradeValue("st_tech", 10 * c.tech);
        // Confirms that the experience gave the intended levels, so a wrong threshold fails here
        // and not as a puzzling perk list.
        ASSERT_EQ(member->GetUpgradeLevel("st_combat"), c.combat);
        ASSERT_EQ(member->GetUpgradeLevel("st_tech"), c.tech);
        Actors().RebuildPerks(*pilot);
        std::vector<std::string> names;
        for (const auto& perk : pilot->m_perks) {
            names.push_back(perk->m_name);
        }
        EXPECT_EQ(names, c.perks) << c.combat << "/" << c.tech;
    }
    // Not crew: no perks.
    Actors().RebuildPerks(*m_mission.enemies[0]);
    EXPECT_TRUE(m_mission.enemies[0]->m_perks.empty());
}

TEST_F(ActorStats, RestoreHitPointsFillsToTheEffectiveMaximum)
{
    AddModifier(*pilot, "st_sturdy");
    pilot->m_hitPoints = 1;
    Actors().RestoreHitPoints(*pilot);
    // 8 is the base 6 plus 2 from the modifier; filling from the table's definition would stop at
    // 6.
    EXPECT_EQ(pilot->m_hitPoints, 8);
}

// The values are all strings, so the merge must work out from the text how to combine them: 2 + 3
// = 5 as integers, 1.5 + 0.25 = 1.75 as floats, and true with false stays true. Text that is
// neither number nor flag takes the block's value, and a key missing from the target is simply
// added.
TEST(ActorStatsMerge, NumbersAddFlagsOrAndOtherKindsAreReplaced)
{
    PropertyMap target;
    target.GetOrAdd("Count") = Variant(std::string("2"));
    target.GetOrAdd("Scale") = Variant(std::string("1.5"));
    target.GetOrAdd("Flag") = Variant(std::string("true"));
    target.GetOrAdd("Name") = Variant(std::string("old"));
    PropertyMap block;
    block.GetOrAdd("Count") = Variant(std::string("3"));
    block.GetOrAdd("Scale") = Variant(std::string("0.25"));
    block.GetOrAdd("Flag") = Variant(std::string("false"));
    block.GetOrAdd("Name") = Variant(std::string("new"));
    block.GetOrAdd("Fresh") = Variant(std::string("7"));
    // Changes the target in place and is called on the class, so no simulator or mission is
    // needed.
    ActorSimulator::MergeProperties(target, block);
    EXPECT_EQ(target.GetInt("Count", 0), 5);
    EXPECT_FLOAT_EQ(target.GetFloat("Scale", 0.0f), 1.75f);
    EXPECT_TRUE(target.GetBool("Flag", false));
    EXPECT_EQ(target.GetString("Name", ""), "new");
    EXPECT_EQ(target.GetInt("Fresh", 0), 7);
}

} // namespace
} // namespace zov
