/*
 * Checks how AI and body part definitions are read from XML: defaults, values taken from a
 * template, repeated elements and refused data. Each test parses inline text into a table of its
 * own and looks entries up by name. Input that must be refused goes through LoadDefinitionEntries
 * inside a try block, and the exact text of the AssertReleaseError is compared, since that text
 * has to lead a data author to the faulty entry.
 */
#include "AIDefinition.h"
#include "Assert.h"
#include "BodyPartDefinition.h"
#include "LooseTable.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace zov {
namespace {

using test::LooseTable;

TEST(AIDefinition, ReadsWeightsAndAbilitiesOverATemplate)
{
    LooseTable<AIDefinition> loose("AI", "Name");
    const DefinitionTable<AIDefinition>& table = loose.Load(R"(<Root>
        <AI Abstract="true"><Name>base</Name>
            <AimMaxTries>5</AimMaxTries>
            <AttackOrderBaseWeight Name="attack" Constant="2" Linear="0.5"/>
            <Abilities><Ability Action="guard"><BaseWeight Constant="1"/></Ability></Abilities>
        </AI>
        <AI><Name>ai_plain</Name><Template>base</Template>
            <AttackOrderBaseWeight Linear="3"/>
            <CoverBlockingWeight Constant="-1"/>
            <Abilities>
                <Ability Action="attack">
                    <BaseWeight Name="b" Constant="4"/>
                    <RangeWeight Linear="0.25"/>
                    <BaseWeight Linear="6"/>
                </Ability>
            </Abilities>
        </AI>
    </Root>)");
    const AIDefinition& ai = table.Get("ai_plain");
    EXPECT_EQ(ai.m_aimMaxTries, 5);
    // Neither this nor the next field is given in the template or the entry, so both show the
    // type's defaults.
    EXPECT_FLOAT_EQ(ai.m_orderVariance, 1.0f);
    EXPECT_TRUE(ai.m_aimIgnoreCoversNearTarget);
    // Absent attributes keep what the template gave.
    EXPECT_EQ(ai.m_attackOrderBaseWeight, (AIWeight{"attack", 2.0f, 3.0f}));
    // The template has no such element, so the name and the linear part come from an empty weight.
    EXPECT_EQ(ai.m_coverBlockingWeight, (AIWeight{"", -1.0f, 0.0f}));
    EXPECT_EQ(ai.m_meleeRangeWeight, AIWeight());

    // The child's abilities are added after those of the template: "guard" first, then "attack".
    ASSERT_EQ(ai.m_abilities.size(), 2u);
    EXPECT_EQ(ai.m_abilities[0].m_action, "guard");
    const AIAbility& attack = ai.m_abilities[1];
    EXPECT_EQ(attack.m_action, "attack");
    // Two children of one name are one weight, read twice over.
    ASSERT_EQ(attack.m_weights.size(), 2u);
    // The second BaseWeight gives only Linear, so the name "b" and the constant 4 from the first
    // one survive and 6 is added to them.
    EXPECT_EQ(attack.m_weights.at("BaseWeight"), (AIWeight{"b", 4.0f, 6.0f}));
    EXPECT_EQ(attack.m_weights.at("RangeWeight"), (AIWeight{"", 0.0f, 0.25f}));
}

TEST(AIDefinition, AbilitiesInheritFalseReplacesAndMissingActionFails)
{
    LooseTable<AIDefinition> loose("AI", "Name");
    const DefinitionTable<AIDefinition>& table = loose.Load(R"(<Root>
        <AI><Name>base</Name><Abilities><Ability Action="guard"><BaseWeight/></Ability></Abilities></AI>
        <AI><Name>child</Name><Template>base</Template>
            <Abilities Inherit="false"><Ability Action="attack"><BaseWeight/></Ability></Abilities></AI>
    </Root>)");
    // With the inherited list dropped, one ability remains; merging would have given two, with
    // "guard" in front.
    ASSERT_EQ(table.Get("child").m_abilities.size(), 1u);
    EXPECT_EQ(table.Get("child").m_abilities[0].m_action, "attack");

    LooseTable<AIDefinition> broken("AI", "Name");
    pugi::xml_document document;
    // The ability does have a BaseWeight, so the missing Action is the only fault that can be
    // reported.
    ASSERT_TRUE(document.load_string(
        "<Root><AI><Name>bad</Name><Abilities><Ability><BaseWeight/></Ability></Abilities></AI></Root>"));
    try {
        LoadDefinitionEntries(broken.Table(), document.document_element(), "test.xml");
        // Reached only when loading did not throw; without it the test would pass silently.
        ADD_FAILURE() << "no error";
    } catch (const AssertReleaseError& error) {
        EXPECT_STREQ(error.what(), "Missing attribute: /Root/AI/Abilities/Ability/@Action");
    }
}

TEST(AIDefinition, AbilityWithoutBaseWeightIsRefusedWhenLoaded)
{
    // The order planner scores every ability from its BaseWeight: an entry without one
    // must fail while the data loads, naming the AI and the action, not mid-turn.
    LooseTable<AIDefinition> broken("AI", "Name");
    pugi::xml_document document;
    // The first ability is valid, so the message must pick out "heal" and not just the AI. Its
    // RangeWeight does not stand in for the BaseWeight.
    ASSERT_TRUE(document.load_string(R"(<Root><AI><Name>ai_careless</Name><Abilities>
        <Ability Action="guard"><BaseWeight Constant="1"/></Ability>
        <Ability Action="heal"><RangeWeight Linear="1"/></Ability>
    </Abilities></AI></Root>)"));
    try {
        LoadDefinitionEntries(broken.Table(), document.document_element(), "ai.xml");
        ADD_FAILURE() << "no error";
    } catch (const AssertReleaseError& error) {
        EXPECT_STREQ(error.what(), "AI definition ai_careless: ability heal has no BaseWeight");
    }
}

TEST(BodyPartDefinition, OnHitAttributesReadOverTheDefaults)
{
    LooseTable<BodyPartDefinition> loose("BodyPart", "Name");
    const DefinitionTable<BodyPartDefinition>& table = loose.Load(R"(<Root>
        <BodyPart><Name>plain</Name></BodyPart>
        <BodyPart><Name>head</Name>
            <OnHit DamageModifier="1.5" ApplyModifier="dazed" ApplyModifierChance="0.25"/>
            <OnHit DamageModifier="9"/>
            <CritFactor>0.5</CritFactor><CanCrit>false</CanCrit>
        </BodyPart>
    </Root>)");
    // This entry has nothing but a name, so the values are the defaults that "head" is then read
    // over.
    const BodyPartDefinition& plain = table.Get("plain");
    EXPECT_FLOAT_EQ(plain.m_damageModifier, 1.0f);
    EXPECT_STREQ(plain.m_worldTextDefinition.c_str(), "damage_actor");
    EXPECT_TRUE(plain.m_canCrit);

    const BodyPartDefinition& head = table.Get("head");
    // Only the first OnHit counts; an absent WorldTextDefinition keeps the default.
    EXPECT_FLOAT_EQ(head.m_damageModifier, 1.5f);
    EXPECT_STREQ(head.m_worldTextDefinition.c_str(), "damage_actor");
    EXPECT_STREQ(head.m_applyModifier.c_str(), "dazed");
    EXPECT_FLOAT_EQ(head.m_applyModifierChance, 0.25f);
    // Stored as read, not turned into one minus the value as in a damage block.
    EXPECT_FLOAT_EQ(head.m_critFactor, 0.5f);
    EXPECT_FALSE(head.m_canCrit);
}

} // namespace
} // namespace zov
