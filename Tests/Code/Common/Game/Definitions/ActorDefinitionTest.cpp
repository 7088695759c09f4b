/*
 * Checks how actor entries are read: defaults, the rule that puts the character's folder in front
 * of a hat name, and how blocks, lists and flag words combine with a template. Most tests load XML
 * through a LooseTable and look the actor up by name; the hat cases call Read directly on one
 * element, since they need only a single actor and its abstract flag. The damage map is keyed by
 * two fixed names, one for shooting and one for melee, and both keys are there even when the XML
 * names neither.
 */
#include "ActorDefinition.h"
#include "Assert.h"
#include "CollisionTypes.h"
#include "LooseTable.h"
#include "NameTexts.h"
#include "NavigationFlags.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cmath>
#include <string>
#include <vector>

namespace zov {
namespace {

using test::LooseTable;

using test::Texts;

// An entry with nothing but a name shows the defaults of the actor itself and, further down, those
// it takes over from the object definition.
TEST(ActorDefinition, EntryWithoutChildrenHoldsTheDefaults)
{
    LooseTable<ActorDefinition> loose("Actor", "Name");
    const ActorDefinition& actor = loose.Load("<Root><Actor><Name>a</Name></Actor></Root>").Get("a");
    EXPECT_EQ(actor.m_actionsPerTurn, 1);
    EXPECT_EQ(actor.m_jumpHeight, 2);
    EXPECT_FLOAT_EQ(actor.m_walkSpeed, 5.0f);
    EXPECT_FLOAT_EQ(actor.m_climbSpeed, 5.0f);
    // The default barrier is plus infinity, so no finite angle exceeds it. The sign is checked as
    // well because isinf also accepts minus infinity.
    EXPECT_TRUE(std::isinf(actor.m_simpleAimAngleBarrier) && actor.m_simpleAimAngleBarrier > 0.0f);
    EXPECT_EQ(actor.m_meleeAttackForce, fpVector2(1000.0f, -200.0f));
    EXPECT_STREQ(actor.m_meleeAttackBone.c_str(), "Hand.R");
    EXPECT_STREQ(actor.m_hatDrawBehindPart.c_str(), "UpperArm.R");
    EXPECT_STREQ(actor.m_shieldModifier.c_str(), "shielded");
    EXPECT_EQ(actor.m_renderPriorityWhenCurrent, 1030);
    EXPECT_EQ(actor.m_maxSpawnCountTotal, 9);
    EXPECT_EQ(actor.m_maxSpawnCountPerParent, 3);
    EXPECT_EQ(actor.m_collisionType, CollisionType::kActor);
    EXPECT_EQ(actor.m_effectScale, fpVector2(1.0f, 1.0f));
    EXPECT_TRUE(actor.m_hat.empty());
    EXPECT_TRUE(actor.m_weaponDamageOverridePerDifficulty.empty());
    // Object defaults come through unchanged.
    EXPECT_EQ(actor.m_hitPoints, 1);
    EXPECT_EQ(actor.m_minFlyHeight, 4);

    ASSERT_EQ(actor.m_damage.size(), 2u);
    // The shooting entry starts as a plain DamageInfo, while the melee entry differs in its type
    // and material. These two are spelled differently, "Melee" and "melee".
    EXPECT_EQ(actor.m_damage.at(ActorDefinition::DefaultDamageName()), DamageInfo());
    DamageInfo melee;
    melee.m_damageType = InternString("Melee");
    melee.m_damageMaterialType = InternString("melee");
    EXPECT_EQ(actor.m_damage.at(ActorDefinition::MeleeDamageName()), melee);
}

TEST(ActorDefinition, HatIsPrefixedWithTheCharacterFolder)
{
    const struct
    {
        const char* character;
        const char* hat;
        bool isAbstract;
        // The folder is the part after "Characters/", up to the next slash or the end:
        // Characters/Robot/robot_a and Characters/Robot both turn Cap into Robot_Cap. The hat
        // stays as written when it already starts with the folder name, when IgnoreTerritory is
        // set, when the folder is Common or empty, when the path lies outside Characters, and when
        // the actor is abstract.
        const char* expected;
    } kCases[] = {
        {"Characters/Robot/robot_a", "<Hat>Cap</Hat>", false, "Robot_Cap"},
        {"Characters/Robot", "<Hat>Cap</Hat>", false, "Robot_Cap"},
        // The prefix test does not include the "_".
        {"Characters/Robot/robot_a", "<Hat>RobotCap</Hat>", false, "RobotCap"},
        {"Characters/Robot/robot_a", "<Hat IgnoreTerritory=\"true\">Cap</Hat>", false, "Cap"},
        {"Characters/Common/robot_a", "<Hat>Cap</Hat>", false, "Cap"},
        {"Characters/Robot/robot_a", "<Hat>Cap</Hat>", true, "Cap"},
        {"Characters//robot_a", "<Hat>Cap</Hat>", false, "Cap"},
        {"Objects/Robot/robot_a", "<Hat>Cap</Hat>", false, "Cap"},
        {"", "<Hat>Cap</Hat>", false, "Cap"},
        {"Characters/Robot/robot_a", "", false, ""},
    };
    for (const auto& c : kCases) {
        const std::string xml = std::string("<Actor><Visuals><RigidCharacter>") + c.character +
                                "</RigidCharacter></Visuals>" + c.hat + "</Actor>";
        pugi::xml_document document;
        ASSERT_TRUE(document.load_string(xml.c_str()));
        ActorDefinition actor;
        // The flag has to be set before Read, because the read decides by it whether the hat gets
        // its prefix.
        actor.SetAbstract(c.isAbstract);
        actor.Read(document.child("Actor"));
        EXPECT_STREQ(actor.m_hat.c_str(), c.expected) << xml << (c.isAbstract ? " (abstract)" : "");
    }
}

// The abstract template keeps the plain hat, so its children get their own folder; an
// override reads the entry again without prefixing twice.
TEST(ActorDefinition, HatRuleHoldsThroughTemplatesAndOverrides)
{
    LooseTable<ActorDefinition> loose("Actor", "Name");
    const DefinitionTable<ActorDefinition>& table = loose.Load(R"(<Root>
        <Actor Abstract="true"><Name>crew_base</Name><Hat>Cap</Hat>
            <Visuals><RigidCharacter>Characters/Crew/base</RigidCharacter></Visuals></Actor>
        <Actor><Name>robot</Name><Template>crew_base</Template>
            <Visuals><RigidCharacter>Characters/Robot/robot_a</RigidCharacter></Visuals></Actor>
        <Actor Override="true"><Name>robot</Name><JumpHeight>3</JumpHeight></Actor>
    </Root>)");
    const ActorDefinition& robot = table.Get("robot");
    // The base keeps Cap, the robot turns it into Robot_Cap through its own folder, and on the
    // override the name already starts with Robot, so it is left alone.
    EXPECT_STREQ(robot.m_hat.c_str(), "Robot_Cap");
    EXPECT_EQ(robot.m_jumpHeight, 3);
}

// The base fills the lists and the melee damage; the gunner then adds to some and replaces others,
// so each check below shows which of the two rules applies.
TEST(ActorDefinition, ReadsBlocksListsAndFlagsOverATemplate)
{
    LooseTable<ActorDefinition> loose("Actor", "Name");
    const DefinitionTable<ActorDefinition>& table = loose.Load(R"(<Root>
        <Actor Abstract="true"><Name>base</Name>
            <WeaponClasses><WeaponClass>pistol</WeaponClass></WeaponClasses>
            <Actions><Action>walk</Action><Action>attack</Action></Actions>
            <Barks><Bark Type="hurt">ouch</Bark></Barks>
            <MeleeDamage><Amount>2</Amount></MeleeDamage>
            <MeleeDamageOverride>7</MeleeDamageOverride>
        </Actor>
        <Actor><Name>gunner</Name><Template>base</Template>
            <Weapon DrawBehindPart="Body">gun_plain</Weapon>
            <WeaponClasses><WeaponClass>rifle</WeaponClass></WeaponClasses>
            <Actions Inherit="false"><Action>guard</Action></Actions>
            <Barks Inherit="false"><Bark Type="alert">spotted</Bark><Bark>untyped</Bark><Bark Type="alert">again</Bark></Barks>
            <ShootDamage><Amount>5</Amount></ShootDamage>
            <MeleeDamage><AmountExtra>1</AmountExtra></MeleeDamage>
            <WeaponDamageOverride>30;40;50</WeaponDamageOverride>
            <PathBlock>door_locked | fow</PathBlock>
            <MeleeAttack Force="10;20"/>
            <CollisionType>actor;door</CollisionType>
        </Actor>
    </Root>)");
    const ActorDefinition& gunner = table.Get("gunner");
    EXPECT_STREQ(gunner.m_weapon.c_str(), "gun_plain");
    EXPECT_STREQ(gunner.m_weaponDrawBehindPart.c_str(), "Body");
    // A list without an Inherit attribute is added behind the template's: pistol, then rifle.
    EXPECT_EQ(Texts(gunner.m_weaponClasses), (std::vector<std::string>{"pistol", "rifle"}));
    // With Inherit="false" the template's walk and attack are dropped first, which leaves only
    // guard.
    EXPECT_EQ(Texts(gunner.m_actions), (std::vector<std::string>{"guard"}));
    // Dropping the inherited barks removes "hurt", and a bark without a Type is not stored under
    // any key. The two "alert" barks end up under one key, in the order they were written.
    ASSERT_EQ(gunner.m_barks.size(), 1u);
    EXPECT_EQ(Texts(gunner.m_barks.at(InternString("alert"))), (std::vector<std::string>{"spotted", "again"}));

    const DamageInfo& shoot = gunner.m_damage.at(ActorDefinition::DefaultDamageName());
    EXPECT_EQ(shoot.m_amount, 5);
    // Damage merges field by field over three layers: the type comes from the built-in melee
    // default, the amount 2 from the template and the extra 1 from the gunner.
    const DamageInfo& melee = gunner.m_damage.at(ActorDefinition::MeleeDamageName());
    EXPECT_EQ(melee.m_amount, 2);
    EXPECT_EQ(melee.m_amountExtra, 1);
    EXPECT_STREQ(melee.m_damageType.c_str(), "Melee");

    EXPECT_EQ(gunner.m_weaponDamageOverridePerDifficulty, (std::vector<int32_t>{30, 40, 50}));
    // A single number is a list of one.
    EXPECT_EQ(gunner.m_meleeDamageOverridePerDifficulty, (std::vector<int32_t>{7}));
    // Flag words may be separated by '|' with blanks around it, or by ';' as in the collision type
    // below; the result is the OR of the bits.
    EXPECT_EQ(gunner.m_pathBlock, NavigationFlags::kDoorLocked | NavigationFlags::kFogOfWar);
    EXPECT_EQ(gunner.m_meleeAttackForce, fpVector2(10.0f, 20.0f));
    EXPECT_EQ(gunner.m_collisionType, CollisionType::kActor | CollisionType::kDoor);
}

// The message has to quote only the faulty part, 'x4' and not the whole "3;x4", together with the
// path of the element, so that the place can be found in the data.
TEST(ActorDefinition, MalformedDamageOverrideFailsNamingTheElement)
{
    LooseTable<ActorDefinition> loose("Actor", "Name");
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string("<Root><Actor><Name>a</Name>"
                                     "<MeleeDamageOverride>3;x4</MeleeDamageOverride></Actor></Root>"));
    try {
        LoadDefinitionEntries(loose.Table(), document.document_element(), "test.xml");
        // Reached only when nothing was thrown; without it the test would pass although the bad
        // number had been accepted.
        ADD_FAILURE() << "no error";
    } catch (const AssertReleaseError& error) {
        EXPECT_STREQ(error.what(), "Invalid integer 'x4' in /Root/Actor/MeleeDamageOverride");
    }
}

} // namespace
} // namespace zov
