/*
 * Checks how a damage block is read from XML over existing values and how bonus blocks are added
 * to it. The two helpers build a starting block and read an XML text over a copy of it, which
 * stands for an entry reading over its template. The bonus tests call AddBonus on blocks filled by
 * hand, passing the base amounts separately so that the multiplier works on them and not on the
 * running total.
 */
#include "DamageInfo.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstdint>
#include <limits>

namespace zov {
namespace {

// Takes the block by value, so the caller's block stays unchanged and can be compared with the
// result. The document only lives until the return, so the block must not keep references into it.
DamageInfo ReadOver(DamageInfo block, const char* xml)
{
    pugi::xml_document document;
    EXPECT_TRUE(document.load_string(xml)) << xml;
    block.Read(document.document_element());
    return block;
}

DamageInfo WithCritFactor(float factor)
{
    DamageInfo block;
    block.m_critFactor = factor;
    return block;
}

TEST(DamageInfo, CritFactorIsStoredAsOneMinusAChangedValue)
{
    // A value that differs from the current one is stored as 1 - value, so 0.25 over 1 gives 0.75.
    // A value equal to the current one is left alone, so 1.0 over 1 stays 1 and does not become 0.
    // The empty element reads as 0, which differs from 0.75, and is stored as 1 - 0 = 1.
    const struct
    {
        float current;
        const char* xml;
        float stored;
    } cases[] = {
        {1.0f, "<Damage><CritFactor>0.25</CritFactor></Damage>", 0.75f},
        {1.0f, "<Damage><CritFactor>1.0</CritFactor></Damage>", 1.0f},
        {1.0f, "<Damage/>", 1.0f},
        // A template that already stored 0.75: giving 0.75 again keeps it, 0.25 flips to 0.75.
        {0.75f, "<Damage><CritFactor>0.75</CritFactor></Damage>", 0.75f},
        {0.75f, "<Damage><CritFactor>0.25</CritFactor></Damage>", 0.75f},
        {0.75f, "<Damage><CritFactor/></Damage>", 1.0f},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(ReadOver(WithCritFactor(c.current), c.xml).m_critFactor, c.stored) << c.current << " " << c.xml;
    }
}

TEST(DamageInfo, ReadKeepsAbsentFieldsAndAppendsOnHitEntries)
{
    DamageInfo inherited;
    inherited.m_amount = 7;
    inherited.m_damageType = InternString("fire");
    inherited.m_canCrit = false;
    inherited.m_onHit.push_back({InternString("burning"), 0.5f});

    EXPECT_EQ(ReadOver(inherited, "<Damage/>"), inherited);

    const DamageInfo read =
        ReadOver(inherited, "<Damage><AmountExtra>3</AmountExtra><OnHit/><OnHit ApplyModifierChance='0.25'/></Damage>");
    EXPECT_EQ(read.m_amount, 7);
    EXPECT_EQ(read.m_amountExtra, 3);
    EXPECT_EQ(read.m_damageType, InternString("fire"));
    EXPECT_FALSE(read.m_canCrit);
    // One inherited entry and two from the XML. An OnHit without attributes still adds an entry,
    // with an empty name and chance 1.
    ASSERT_EQ(read.m_onHit.size(), 3u);
    EXPECT_EQ(read.m_onHit[0], (OnHitModifier{InternString("burning"), 0.5f}));
    EXPECT_EQ(read.m_onHit[1], (OnHitModifier{InternString(""), 1.0f}));
    EXPECT_EQ(read.m_onHit[2], (OnHitModifier{InternString(""), 0.25f}));

    // An empty CanCrit reads false; a present Amount with no number reads 0.
    const DamageInfo emptied = ReadOver(DamageInfo(), "<Damage><CanCrit/><Amount>x</Amount></Damage>");
    EXPECT_FALSE(emptied.m_canCrit);
    EXPECT_EQ(emptied.m_amount, 0);
}

TEST(DamageInfo, AddBonusScalesTheBaseAmountsAndRoundsHalvesAwayFromZero)
{
    // The expected value is amount + bonusAmount + n(base * (bonusMultiplier - 1)), where n rounds
    // to the nearest integer. The first row is 10 + 2 + 10 * 0.5 = 17. With multiplier 1 the base
    // has no effect, even at 99.
    const struct
    {
        int32_t amount;
        int32_t bonusAmount;
        float bonusMultiplier;
        int32_t base;
        int32_t expected;
    } cases[] = {
        {10, 2, 1.5f, 10, 17},
        {10, 2, 0.5f, 5, 9},  // 2 + n(-2.5) = 2 - 3
        {10, 0, 1.5f, 5, 13}, // n(2.5) = 3
        {10, 0, 1.0f, 99, 10},
        {10, -4, 1.0f, 10, 6},
        // Amounts from data saturate instead of wrapping.
        {std::numeric_limits<int32_t>::max() - 1, 5, 1.0f, 0, std::numeric_limits<int32_t>::max()},
        {0, 0, 1e30f, 1000, std::numeric_limits<int32_t>::max()},
        {0, 0, -1e30f, 1000, std::numeric_limits<int32_t>::min()},
    };
    for (const auto& c : cases) {
        DamageInfo block;
        block.m_amount = c.amount;
        DamageInfo bonus;
        bonus.m_amount = c.bonusAmount;
        bonus.m_damageMultiplier = c.bonusMultiplier;
        block.AddBonus(bonus, c.base, 0);
        EXPECT_EQ(block.m_amount, c.expected) << c.amount << " + " << c.bonusAmount << " x" << c.bonusMultiplier;
    }
}

TEST(DamageInfo, BonusMultipliersDoNotCompoundAndOtherFieldsCombine)
{
    DamageInfo block;
    block.m_amount = 10;
    block.m_amountExtra = 4;
    block.m_damageType = InternString("fire");
    block.m_damageRadius = 10.0f;
    block.m_critFactor = 0.5f;
    block.m_onHit.push_back({InternString("burning"), 1.0f});

    // The fields that a bonus must not pass on are set to the opposite of the block's values, so a
    // copied one would show up.
    DamageInfo bonus;
    bonus.m_damageMultiplier = 1.5f;
    bonus.m_damageType = InternString("ice");
    bonus.m_damageRadiusFalloff = false;
    bonus.m_canDirectKill = true;
    bonus.m_displaySeparately = false;
    bonus.m_damageRadius = 5.0f;
    bonus.m_canCrit = false;
    bonus.m_critFactor = 0.5f;
    bonus.m_critAmount = 2;
    bonus.m_modifierFactor = 2.0f;
    bonus.m_onHit.push_back({InternString("stun"), 0.25f});

    // Each call adds 10 * 0.5 = 5 and 4 * 0.5 = 2, giving 20 and 8 after two calls. Had the
    // multiplier worked on the running amount, the second call would have started from 15.
    block.AddBonus(bonus, 10, 4);
    block.AddBonus(bonus, 10, 4);

    EXPECT_EQ(block.m_amount, 20);
    EXPECT_EQ(block.m_amountExtra, 8);
    // Radius and crit amount add up: 10 + 5 + 5 and 0 + 2 + 2. The crit and modifier factors
    // multiply: 0.5 * 0.5 * 0.5 = 0.125 and 1 * 2 * 2 = 4.
    EXPECT_FLOAT_EQ(block.m_damageRadius, 20.0f);
    EXPECT_FALSE(block.m_canCrit);
    EXPECT_FLOAT_EQ(block.m_critFactor, 0.125f);
    EXPECT_EQ(block.m_critAmount, 4);
    EXPECT_FLOAT_EQ(block.m_modifierFactor, 4.0f);
    ASSERT_EQ(block.m_onHit.size(), 3u);
    EXPECT_EQ(block.m_onHit[2].m_modifier, InternString("stun"));
    // Left alone by bonuses.
    EXPECT_FLOAT_EQ(block.m_damageMultiplier, 1.0f);
    EXPECT_EQ(block.m_damageType, InternString("fire"));
    EXPECT_TRUE(block.m_damageRadiusFalloff);
    EXPECT_FALSE(block.m_canDirectKill);
    EXPECT_TRUE(block.m_displaySeparately);

    // A block given itself as its bonus doubles its on-hit list without reading freed memory.
    block.AddBonus(block, 0, 0);
    EXPECT_EQ(block.m_onHit.size(), 6u);
}

} // namespace
} // namespace zov
