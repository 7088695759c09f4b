/*
 * Feeds small XML snippets through LooseTable and checks what perk, stat change and modifier
 * entries hold once they are read. Each table test loads its entries first, then gets the finished
 * definitions by name and compares single fields. Much of the XML layers one entry over a
 * template, so the expected values show which parts are inherited, added to, replaced or kept from
 * the first occurrence. The keyword test calls its parser directly, without a table.
 */
#include "ActorStatChanges.h"
#include "LooseTable.h"
#include "ModifierDefinition.h"
#include "NameTexts.h"
#include "PerkDefinition.h"

#include <gtest/gtest.h>

#include <string>

namespace zov {
namespace {

using test::LooseTable;

using test::Text;

// The default keys are "perk_" plus the entry's name, and the description key is the name key plus
// "_desc". A custom name key also feeds the description: "custom" gives "custom_desc". A custom
// description leaves the name key alone.
TEST(PerkDefinition, LocalizationKeysComeFromTheEntrysOwnName)
{
    LooseTable<PerkDefinition> loose("Perk", "Name");
    // The entry "base" carries both keys and an icon, so "derived" can show that the icon passes
    // through a template while the keys do not. The last entry overrides "steady", which was
    // already loaded earlier in the same text.
    const DefinitionTable<PerkDefinition>& table = loose.Load(R"(<Root>
        <Perk><Name>steady</Name></Perk>
        <Perk><Name>named</Name><LocalizedNameId>custom</LocalizedNameId></Perk>
        <Perk><Name>described</Name><LocalizedDescId>custom_desc_only</LocalizedDescId></Perk>
        <Perk Abstract="true"><Name>base</Name><LocalizedNameId>base_key</LocalizedNameId>
            <LocalizedDescId>base_desc</LocalizedDescId><Icon>icon_base</Icon></Perk>
        <Perk><Name>derived</Name><Template>base</Template></Perk>
        <Perk Override="true"><Name>steady</Name><Icon>icon_steady</Icon></Perk>
    </Root>)");
    const struct
    {
        const char* perk;
        const char* nameKey;
        const char* descKey;
    } cases[] = {
        {"steady", "perk_steady", "perk_steady_desc"},
        {"named", "custom", "custom_desc"},
        {"described", "perk_described", "custom_desc_only"},
        {"derived", "perk_derived", "perk_derived_desc"},
    };
    for (const auto& c : cases) {
        const PerkDefinition& perk = table.Get(c.perk);
        EXPECT_EQ(Text(perk.GetLocalizedNameId()), c.nameKey) << c.perk;
        EXPECT_EQ(Text(perk.GetLocalizedDescId()), c.descKey) << c.perk;
    }
    // Fields other than the keys are inherited as usual; an override changes only what it names.
    EXPECT_EQ(Text(table.Get("derived").GetIcon()), "icon_base");
    // The override names only the icon, so the key checks above also prove that "steady" kept its
    // default keys.
    EXPECT_EQ(Text(table.Get("steady").GetIcon()), "icon_steady");
    EXPECT_TRUE(table.Get("steady").GetClass().empty());
}

// A Property attribute is stored twice: once in the stat changes and once in the perk's own map.
// Code that reads either place must find the same raw text.
TEST(PerkDefinition, PropertiesGoToTheStatChangesAndToThePerksOwnParameters)
{
    LooseTable<PerkDefinition> loose("Perk", "Name");
    const PerkDefinition& perk = loose
                                     .Load(R"(<Root><Perk><Name>charge</Name>
        <ApplyEffect Bone="Head">sparks</ApplyEffect>
        <Property ChargeStepDamage="1;2;3"/><Property Accuracy="5"/>
    </Perk></Root>)")
                                     .Get("charge");
    // The fallback is an empty string, so a property that was not stored fails the comparison. The
    // step list stays unsplit as "1;2;3".
    EXPECT_EQ(perk.GetStatChanges().m_properties.GetString("ChargeStepDamage", ""), "1;2;3");
    EXPECT_EQ(perk.GetProperties().GetString("ChargeStepDamage", ""), "1;2;3");
    EXPECT_EQ(perk.GetProperties().GetInt("Accuracy", 0), 5);
    // The effect name comes from the element's text and the bone from its attribute.
    EXPECT_EQ(Text(perk.GetApplyEffect()), "sparks");
    EXPECT_EQ(Text(perk.GetApplyEffectBone()), "Head");
}

// Lists grow over the template unless Inherit="false" clears them, damage is overlaid field by
// field, and action changes keep the first entry for an action, which makes the template's entry
// win over the derived one.
TEST(ActorStatChanges, FirstChangeOfAnActionWinsAndDamageReadsOverTheTemplate)
{
    LooseTable<PerkDefinition> loose("Perk", "Name");
    const DefinitionTable<PerkDefinition>& table = loose.Load(R"(<Root>
        <Perk Abstract="true"><Name>base</Name>
            <Actions><Action>dash</Action></Actions>
            <WeaponClasses><WeaponClass>rifle</WeaponClass></WeaponClasses>
            <ShootDamage><Amount>4</Amount><DamageType>fire</DamageType><CritFactor>0.25</CritFactor></ShootDamage>
            <ActionChanges><ActionChange><Action>shoot</Action><Cooldown>2</Cooldown></ActionChange></ActionChanges>
        </Perk>
        <Perk><Name>derived</Name><Template>base</Template>
            <Actions><Action>leap</Action></Actions>
            <WeaponClasses Inherit="false"><WeaponClass>pistol</WeaponClass></WeaponClasses>
            <ShootDamage><Amount>6</Amount></ShootDamage>
            <ActionChanges>
                <ActionChange><Action>shoot</Action><Cooldown>5</Cooldown></ActionChange>
                <ActionChange><Cooldown>9</Cooldown></ActionChange>
                <ActionChange><Action>reload</Action><Cooldown>1</Cooldown><UsesPerMission>3</UsesPerMission>
                    <Damage><Amount>8</Amount></Damage><LocalizedDescId>reload_fast_desc</LocalizedDescId>
                </ActionChange>
                <ActionChange><Action>reload</Action><Cooldown>7</Cooldown></ActionChange>
            </ActionChanges>
        </Perk>
    </Root>)");
    const ActorStatChanges& changes = table.Get("derived").GetStatChanges();

    // Template entries come first: "dash" is inherited and "leap" is appended. The size is
    // asserted because the next lines index the list.
    ASSERT_EQ(changes.m_actions.size(), 2u);
    EXPECT_EQ(Text(changes.m_actions[0]), "dash");
    EXPECT_EQ(Text(changes.m_actions[1]), "leap");
    // Inherit="false" drops the template's "rifle" before "pistol" is added.
    ASSERT_EQ(changes.m_weaponClasses.size(), 1u);
    EXPECT_EQ(Text(changes.m_weaponClasses[0]), "pistol");

    // Only the amount is given again, so 6 replaces 4 while "fire" stays from the template.
    const DamageInfo* shoot = changes.FindDamage(ActorStatChanges::kShootDamageKey);
    ASSERT_NE(shoot, nullptr);
    EXPECT_EQ(shoot->m_amount, 6);
    EXPECT_EQ(Text(shoot->m_damageType), "fire");
    // The crit factor is not the plain 0.25 written in the template: the perk ends up with 0.75.
    EXPECT_FLOAT_EQ(shoot->m_critFactor, 0.75f);
    // Damage that neither entry describes is reported as null, not as a default DamageInfo, so
    // callers have to test the pointer.
    EXPECT_EQ(changes.FindDamage(ActorStatChanges::kMeleeDamageKey), nullptr);

    // Five changes are written across both entries. The template's "shoot" and the first "reload"
    // remain; the second "shoot", the second "reload" and the nameless one do not.
    EXPECT_EQ(changes.m_actionChanges.size(), 2u); // the nameless change is skipped
    const ActionChange* shootChange = changes.FindActionChange("shoot");
    ASSERT_NE(shootChange, nullptr);
    // The template's cooldown of 2 was read first, so the derived entry's 5 has no effect.
    EXPECT_EQ(shootChange->m_cooldown, 2);
    const ActionChange* reload = changes.FindActionChange("reload");
    ASSERT_NE(reload, nullptr);
    // Both "reload" changes are in the same entry, and the first one's 1 beats the later 7. The
    // fields below come from that same first element.
    EXPECT_EQ(reload->m_cooldown, 1);
    EXPECT_EQ(reload->m_usesPerMission, 3);
    EXPECT_EQ(reload->m_damage.m_amount, 8);
    EXPECT_EQ(Text(reload->m_localizedDescId), "reload_fast_desc");
}

// Matching is case sensitive and does not trim, and text that matches no keyword gives None
// instead of an error.
TEST(ModifierDefinition, RemoveTimeKeywordsAreExact)
{
    const struct
    {
        const char* text;
        ModifierRemoveTime time;
    } cases[] = {
        {"turn_start", ModifierRemoveTime::TurnStart}, {"actor_done", ModifierRemoveTime::ActorDone},
        {"turn_end", ModifierRemoveTime::TurnEnd},     {"TURN_END", ModifierRemoveTime::None},
        {" turn_end", ModifierRemoveTime::None},       {"", ModifierRemoveTime::None},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseModifierRemoveTime(c.text), c.time) << '"' << c.text << '"';
    }
}

// Checks three cases: an entry with nothing but a name, one layered over an abstract template, and
// one whose properties belong to a different done event.
TEST(ModifierDefinition, EntriesOverATemplate)
{
    LooseTable<ModifierDefinition> loose("Modifier", "Name");
    const DefinitionTable<ModifierDefinition>& table = loose.Load(R"(<Root>
        <Modifier><Name>plain</Name></Modifier>
        <Modifier Abstract="true"><Name>base</Name>
            <Effects><OngoingEffect Bone="Chest">glow</OngoingEffect></Effects>
            <RemoveTime>turn_start</RemoveTime><RoundsActive>2</RoundsActive><DisableCover>true</DisableCover>
            <OnActorDoneProperties><Property Armor="1"/></OnActorDoneProperties>
        </Modifier>
        <Modifier><Name>stunned</Name><Template>base</Template>
            <Effects><OngoingEffect>stars</OngoingEffect></Effects>
            <ActivateTutorial Instantly="true">tut_stun</ActivateTutorial>
            <DisableMove>1</DisableMove>
        </Modifier>
        <Modifier><Name>moved</Name>
            <RemoveTime>TURN_END</RemoveTime>
            <OnMoveDoneProperties><Property Armor="2"/><Property Dodge="3"/></OnMoveDoneProperties>
        </Modifier>
    </Root>)");

    const ModifierDefinition& plain = table.Get("plain");
    // With no element for it, world text on adding is on by default.
    EXPECT_TRUE(plain.ShowsWorldTextOnAdded());
    EXPECT_EQ(plain.GetRemoveTime(), ModifierRemoveTime::None);
    EXPECT_EQ(plain.FindDoneProperties(ModifierDefinition::kActorDoneKey), nullptr);

    const ModifierDefinition& stunned = table.Get("stunned");
    // The derived entry's effect is appended after the template's, so index 0 is "glow" and index
    // 1 is "stars".
    ASSERT_EQ(stunned.GetEffects().size(), 2u);
    EXPECT_EQ(Text(stunned.GetEffects()[0].m_effect), "glow");
    EXPECT_EQ(Text(stunned.GetEffects()[0].m_bone), "Chest");
    EXPECT_EQ(Text(stunned.GetEffects()[1].m_effect), "stars");
    // "stars" names no bone and does not pick up "Chest" from the effect before it.
    EXPECT_TRUE(stunned.GetEffects()[1].m_bone.empty());
    EXPECT_EQ(stunned.GetRemoveTime(), ModifierRemoveTime::TurnStart);
    EXPECT_EQ(stunned.GetRoundsActive(), 2);
    // The text "1" counts as true here, just as "true" does for the inherited cover flag.
    EXPECT_TRUE(stunned.IsMoveDisabled());
    EXPECT_TRUE(stunned.IsCoverDisabled());
    EXPECT_FALSE(stunned.IsActionDisabled());
    EXPECT_EQ(Text(stunned.GetActivateTutorial()), "tut_stun");
    EXPECT_TRUE(stunned.IsActivateTutorialInstant());
    const PropertyMap* inheritedDone = stunned.FindDoneProperties(ModifierDefinition::kActorDoneKey);
    ASSERT_NE(inheritedDone, nullptr);
    EXPECT_EQ(inheritedDone->GetInt("Armor", 0), 1);

    const ModifierDefinition& moved = table.Get("moved");
    // The upper case keyword is not recognised, so the modifier has no remove time.
    EXPECT_EQ(moved.GetRemoveTime(), ModifierRemoveTime::None);
    // Done properties are looked up by event key: having a set for a finished move does not create
    // one for a finished actor.
    EXPECT_EQ(moved.FindDoneProperties(ModifierDefinition::kActorDoneKey), nullptr);
    const PropertyMap* moveDone = moved.FindDoneProperties(ModifierDefinition::kMoveDoneKey);
    ASSERT_NE(moveDone, nullptr);
    // Two Property elements under one event merge into a single map.
    EXPECT_EQ(moveDone->GetInt("Armor", 0), 2);
    EXPECT_EQ(moveDone->GetInt("Dodge", 0), 3);
}

} // namespace
} // namespace zov
