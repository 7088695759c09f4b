/*
 * Feeds small XML texts and hand-built nodes to the difficulty, experience and faction definitions
 * and checks the values they end up with. Most cases go through a LooseTable, where an entry with
 * a Template starts from the named entry's values and then applies its own elements: lists append,
 * while single values are replaced only when given. The other cases use a definition directly,
 * setting one field for the money rule or calling Read on a node, so the values stored before an
 * error can still be looked at.
 */
#include "DifficultyDefinition.h"
#include "ExperienceDefinition.h"
#include "FactionDefinition.h"
#include "LooseTable.h"
#include "ReleaseErrorText.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <limits>

#include <string>
#include <vector>

namespace zov {
namespace {

using test::LooseTable;
using test::ReleaseErrorText;

TEST(DifficultyDefinition, ReadsFieldsOverTemplateAndAppendsUnlocks)
{
    LooseTable<DifficultyDefinition> loose("Difficulty", "Name");
    const DefinitionTable<DifficultyDefinition>& table = loose.Load(R"(<Root>
        <Difficulty><Name>base</Name>
            <LocalizedNameId>base_name</LocalizedNameId>
            <EnemyDamageMultiplier>1.5</EnemyDamageMultiplier>
            <AchievementUnlocks><AchievementUnlock>a</AchievementUnlock><AchievementUnlock>b</AchievementUnlock></AchievementUnlocks>
        </Difficulty>
        <Difficulty><Name>hard</Name><Template>base</Template>
            <LocalizedNameId/>
            <MissionFailMoneyFactor>0.25</MissionFailMoneyFactor>
            <AchievementUnlocks><AchievementUnlock>c</AchievementUnlock></AchievementUnlocks>
        </Difficulty>
        <Difficulty><Name>plain</Name></Difficulty>
    </Root>)");

    const DifficultyDefinition& hard = table.Get("hard");
    EXPECT_EQ(hard.m_localizedNameId, "base_name"); // an element without text keeps the id
    EXPECT_FLOAT_EQ(hard.m_enemyDamageMultiplier, 1.5f);
    // The template's a and b come first and the entry's own c is added behind them, so index 2 is
    // c.
    ASSERT_EQ(hard.m_achievementUnlocks.size(), 3u);
    EXPECT_STREQ(hard.m_achievementUnlocks[0].c_str(), "a");
    EXPECT_STREQ(hard.m_achievementUnlocks[2].c_str(), "c");

    const DifficultyDefinition& plain = table.Get("plain");
    // With no element and no template the factor is 1, so a defeat takes everything: 1000 - 1000 *
    // 1 = 0 below.
    EXPECT_FLOAT_EQ(plain.m_missionFailMoneyFactor, 1.0f);
    EXPECT_FLOAT_EQ(plain.m_enemyAimRandomness, 0.0f);
    EXPECT_EQ(plain.GetMoneyAfterDefeat(1000), 0);
    // A factor of 0.25 is the share lost, not the share kept: 1000 - 250 = 750.
    EXPECT_EQ(hard.GetMoneyAfterDefeat(1000), 750);
}

TEST(DifficultyDefinition, MoneyAfterDefeatStaysInRangeForAnyFactor)
{
    DifficultyDefinition difficulty;
    // The exact result is money - money * factor, clamped to the int32 range. Factor -1 on
    // 2000000000 gives 4000000000 and stops at INT32_MAX; factor 3 gives -4000000000 and stops at
    // INT32_MIN. Half of 3 leaves 1.5, of which 1 is kept. A NaN factor leaves 0.
    const struct
    {
        float factor;
        int32_t money;
        int32_t kept;
    } cases[] = {
        {0.25f, 1000, 750},
        {0.0f, 999, 999},
        {0.5f, 3, 1},
        {-1.0f, 2000000000, INT32_MAX},
        {3.0f, 2000000000, INT32_MIN},
        {std::numeric_limits<float>::quiet_NaN(), 10, 0},
    };
    for (const auto& c : cases) {
        difficulty.m_missionFailMoneyFactor = c.factor;
        EXPECT_EQ(difficulty.GetMoneyAfterDefeat(c.money), c.kept) << c.factor << " of " << c.money;
    }
}

TEST(ExperienceDefinition, AmountsSplitAtSeparatorsAndFailOnAnythingElse)
{
    // Space, comma, semicolon and colon separate, and runs of them yield no empty values. Tab and
    // newline do not separate, so they stay inside the token: "1\n2" is one bad token and stores
    // nothing. One leading sign is accepted, "+-3" is not, and 2147483648 fails because it is one
    // above the int32 maximum.
    const struct
    {
        const char* amounts;
        std::vector<int32_t> values;
        const char* bad; // the token named by the error, or null
    } cases[] = {
        {"100, 250;400:800", {100, 250, 400, 800}, nullptr},
        {"  ", {}, nullptr},
        {"", {}, nullptr},
        {";;+5,,-7 ", {5, -7}, nullptr},
        {"10, x", {10}, "x"},
        {"10,\t20", {10}, "\t20"},
        {"1\n2", {}, "1\n2"},
        {"2147483647 2147483648", {2147483647}, "2147483648"},
        {"+-3", {}, "+-3"},
    };
    for (const auto& c : cases) {
        pugi::xml_document document;
        // The names of these nodes matter, since the error text below spells out their path.
        pugi::xml_node entry = document.append_child("Root").append_child("Experience");
        entry.append_child("Name").text().set("track");
        entry.append_child("Amounts").text().set(c.amounts);
        ExperienceDefinition definition;
        const std::string error = ReleaseErrorText([&] { definition.Read(entry); });
        // Checked for the failing cases as well: "10, x" keeps the 10 that was read before the bad
        // token.
        EXPECT_EQ(definition.m_amounts, c.values) << '"' << c.amounts << '"';
        if (c.bad) {
            EXPECT_EQ(error, std::string("Invalid integer '") + c.bad + "' in /Root/Experience/Amounts");
        } else {
            EXPECT_EQ(error, "") << '"' << c.amounts << '"';
        }
    }
}

TEST(ExperienceDefinition, AmountsAppendToTemplateAndBadValueFailsTheFile)
{
    LooseTable<ExperienceDefinition> loose("Experience", "Name");
    const DefinitionTable<ExperienceDefinition>& table = loose.Load(R"(<Root>
        <Experience><Name>base</Name><Amounts>1;2</Amounts></Experience>
        <Experience><Name>more</Name><Template>base</Template><Amounts>3</Amounts></Experience>
    </Root>)");
    EXPECT_EQ(table.Get("more").m_amounts, (std::vector<int32_t>{1, 2, 3}));

    LooseTable<ExperienceDefinition> bad("Experience", "Name");
    // The parse error also leaves Load when the entry is read through a table; the good 1 ahead of
    // b does not save it.
    EXPECT_ANY_THROW(bad.Load("<Root><Experience><Name>x</Name><Amounts>1;b</Amounts></Experience></Root>"));
}

TEST(FactionDefinition, ReadsAttributesAndColours)
{
    LooseTable<FactionDefinition> loose("Faction", "Name");
    const DefinitionTable<FactionDefinition>& table = loose.Load(R"(<Root>
        <Faction><Name>enemy</Name>
            <Icon Fade="1">UI/enemy</Icon>
            <HealthTexture Empty="e" Filled="f"/>
            <HealthTextColor>1;0.5;0;1</HealthTextColor>
            <Evac Patchset="ships" Patch="evac_ship" Hull="hull_plain"/>
            <Conversation Background="bg" TextColor="0;0;1;1"/>
        </Faction>
        <Faction><Name>quiet</Name><Template>enemy</Template><Evac Hull="other"/></Faction>
    </Root>)");

    const FactionDefinition& enemy = table.Get("enemy");
    EXPECT_STREQ(enemy.m_icon.c_str(), "UI/enemy");
    EXPECT_TRUE(enemy.m_iconFade);
    EXPECT_STREQ(enemy.m_healthTextureFilled.c_str(), "f");
    // Colours are written as red;green;blue;alpha, so the second number is the green part.
    EXPECT_FLOAT_EQ(enemy.m_healthTextColor.g, 0.5f);
    EXPECT_FLOAT_EQ(enemy.m_conversationTextColor.b, 1.0f);
    // The Conversation element has no name colour attribute, so the field keeps its default with
    // alpha 0.
    EXPECT_FLOAT_EQ(enemy.m_conversationNameColor.a, 0.0f);
    EXPECT_STREQ(enemy.m_conversationPointer.c_str(), "");

    const FactionDefinition& quiet = table.Get("quiet");
    // Attributes are inherited one by one: this entry's Evac gives only Hull, which replaces
    // "hull_plain", while Patch still comes from the template.
    EXPECT_STREQ(quiet.m_evacPatch.c_str(), "evac_ship");
    EXPECT_STREQ(quiet.m_evacHull.c_str(), "other");
}

} // namespace
} // namespace zov
