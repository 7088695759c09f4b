/*
 * Checks tutorials, tutorial popups, tips and rankings against tables built from inline XML. The
 * tutorial tests share a fixture whose table covers the group choices: one group, several, none,
 * and groups of unknown flavour. A lookup first picks a group by input flavour and then searches
 * the indicators of that group. The other tests build their own tables and check template merging,
 * the error text of a failed load, and sums over a whole table.
 */
#include "InputDeviceType.h"
#include "LooseTable.h"
#include "RankingDefinition.h"
#include "ReleaseErrorText.h"
#include "TipDefinition.h"
#include "TutorialDefinition.h"
#include "TutorialPopupDefinition.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace zov {
namespace {

using test::LooseTable;
using test::ReleaseErrorText;

// Holds the loose table as a member, because the tests keep references and pointers into it after
// Load returns.
class TutorialDefinitionTest : public ::testing::Test
{
protected:
    // Each entry stands for one case of the group choice. "more" adds a group to the one it gets
    // from "single", and "odd" has one unknown flavour and one group with no flavour at all.
    const DefinitionTable<TutorialDefinition>& Load()
    {
        return m_loose.Load(R"(<Root>
            <Tutorial><Name>single</Name>
              <Indicators InputFlavor="touchscreen"><Indicator Action="tap" Text="t_tap"/></Indicators></Tutorial>
            <Tutorial><Name>two</Name>
              <Indicators InputFlavor="gamepad_xbox">
                <Indicator Action="a" Text="pad_a" Filter="tile" Life="2.5" Offset="3;-4" TextOnTarget="true"/>
              </Indicators>
              <Indicators InputFlavor="mouse_and_keyboard">
                <Indicator Action="click" Text="m_first" HighlightAbility="shoot"/>
                <Indicator Action="click" Text="m_tile" Filter="tile"/>
                <Indicator Action="drag" Text="m_tile2" Filter="tile"/>
              </Indicators></Tutorial>
            <Tutorial><Name>odd</Name><Indicators InputFlavor="joystick"/><Indicators/></Tutorial>
            <Tutorial><Name>none</Name></Tutorial>
            <Tutorial><Name>more</Name><Template>single</Template>
              <Indicators InputFlavor="gamepad_generic"><Indicator Action="x" Text="pad_x"/></Indicators></Tutorial>
        </Root>)");
    }

    LooseTable<TutorialDefinition> m_loose{"Tutorial", "Name"};
};

// The order is: a lone group whatever its flavour, then the group of the asked flavour, then the
// first group. For example, "two" has no touchscreen group, so a touchscreen gets "pad_a" from its
// gamepad group. "more" answers with both "pad_x" and "t_tap", which shows that a derived tutorial
// adds its groups to the inherited ones.
TEST_F(TutorialDefinitionTest, FindGroupPicksTheOnlyGroupThenTheMatchThenTheFirst)
{
    const auto& table = Load();
    const struct
    {
        const char* tutorial;
        int32_t flavour;
        const char* firstText; // nullptr: no indicator
    } cases[] = {
        {"single", InputDeviceMouseAndKeyboard, "t_tap"},
        {"single", InputDeviceTouchscreen, "t_tap"},
        {"two", InputDeviceMouseAndKeyboard, "m_first"},
        {"two", InputDeviceGamepadXbox, "pad_a"},
        {"two", InputDeviceTouchscreen, "pad_a"},
        {"more", InputDeviceGamepadGeneric, "pad_x"},
        {"more", InputDeviceTouchscreen, "t_tap"},
        {"none", InputDeviceMouseAndKeyboard, nullptr},
        {"odd", InputDeviceUnknown, nullptr},
    };
    for (const auto& c : cases) {
        const TutorialIndicatorInfo* first = table.Get(c.tutorial).GetFirstIndicator(c.flavour);
        if (c.firstText) {
            // ASSERT rather than EXPECT, as the next line dereferences the pointer.
            ASSERT_NE(first, nullptr) << c.tutorial << ' ' << c.flavour;
            EXPECT_EQ(first->m_text, c.firstText) << c.tutorial << ' ' << c.flavour;
        } else {
            EXPECT_EQ(first, nullptr) << c.tutorial << ' ' << c.flavour;
        }
    }
    // Without groups there is nothing to fall back on, so the result is null even for a common
    // flavour.
    EXPECT_EQ(table.Get("none").FindGroup(InputDeviceMouseAndKeyboard), nullptr);
    // An unknown flavour still makes a group, of flavour 0.
    ASSERT_EQ(table.Get("odd").GetGroups().size(), 2u);
    EXPECT_EQ(table.Get("odd").GetGroups()[0].m_inputFlavour, 0);
    // No group here matches the touchscreen, so the first one is returned although it has no
    // indicators. A group that is found therefore does not promise an indicator.
    EXPECT_NE(table.Get("odd").FindGroup(InputDeviceTouchscreen), nullptr);
}

// Filters are compared exactly, including case, and only within the group that the flavour
// selects. "tile" occurs in both groups of "two", so the flavour decides which indicators come
// back.
TEST_F(TutorialDefinitionTest, IndicatorsReadTheirAttributesAndFilterExactly)
{
    const TutorialDefinition& two = Load().Get("two");
    const TutorialIndicatorInfo* pad = two.FindIndicator("tile", InputDeviceGamepadXbox);
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(pad->m_action, "a");
    EXPECT_FLOAT_EQ(pad->m_life, 2.5f);
    // The offset is written as two numbers split by a semicolon: "3;-4" gives x 3 and y -4.
    EXPECT_FLOAT_EQ(pad->m_offset.x, 3.0f);
    EXPECT_FLOAT_EQ(pad->m_offset.y, -4.0f);
    EXPECT_TRUE(pad->m_textOnTarget);
    // The flavour is written on the Indicators element, yet each indicator carries it too, so a
    // caller can tell which group it came from.
    EXPECT_EQ(pad->m_inputFlavour, InputDeviceGamepadXbox);

    const TutorialIndicatorInfo* first = two.GetFirstIndicator(InputDeviceMouseAndKeyboard);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_highlightAbility, "shoot");
    // Attributes that are left out read as empty text, zero or false. Only Action and Text are
    // required, as the next test shows.
    EXPECT_EQ(first->m_filter, "");
    EXPECT_FLOAT_EQ(first->m_life, 0.0f);
    EXPECT_FALSE(first->m_textOnTarget);

    // Matches keep the order of the file, and FindIndicator returns the first of them.
    const std::vector<TutorialIndicatorInfo> tiles = two.FindIndicators("tile", InputDeviceMouseAndKeyboard);
    ASSERT_EQ(tiles.size(), 2u);
    EXPECT_EQ(tiles[0].m_text, "m_tile");
    EXPECT_EQ(tiles[1].m_text, "m_tile2");
    EXPECT_EQ(two.FindIndicator("tile", InputDeviceMouseAndKeyboard)->m_text, "m_tile");
    EXPECT_TRUE(two.FindIndicators("Tile", InputDeviceMouseAndKeyboard).empty());
    EXPECT_EQ(two.FindIndicator("door", InputDeviceMouseAndKeyboard), nullptr);
}

// The error names the full element path and the attribute, which is what a data author needs to
// find the entry. The exact text is compared, so a change of wording or path format shows up here.
TEST(TutorialDefinition, IndicatorWithoutActionOrTextFailsTheLoad)
{
    const struct
    {
        const char* indicator;
        const char* error;
    } cases[] = {
        {R"(<Indicator Text="t"/>)", "Missing attribute: /Root/Tutorial/Indicators/Indicator/@Action"},
        {R"(<Indicator Action="a"/>)", "Missing attribute: /Root/Tutorial/Indicators/Indicator/@Text"},
    };
    for (const auto& c : cases) {
        // A new table for each case, so that a failed load cannot affect the next one.
        LooseTable<TutorialDefinition> loose("Tutorial", "Name");
        const std::string xml =
            std::string("<Root><Tutorial><Name>t</Name><Indicators>") + c.indicator + "</Indicators></Tutorial></Root>";
        EXPECT_EQ(ReleaseErrorText([&] { loose.Load(xml.c_str()); }), c.error);
    }
}

TEST(TutorialPopupAndTipDefinitions, ReadTheirFieldsOverTemplates)
{
    LooseTable<TutorialPopupDefinition> popups("TutorialPopup", "Name");
    const auto& popupTable = popups.Load(R"(<Root>
        <TutorialPopup><Name>empty</Name></TutorialPopup>
        <TutorialPopup><Name>dock</Name><HeaderId>h</HeaderId><DescriptionId>d</DescriptionId></TutorialPopup>
        <TutorialPopup><Name>dock2</Name><Template>dock</Template><HeaderId>h2</HeaderId></TutorialPopup>
    </Root>)");
    // Missing texts are empty strings and do not fail the load.
    EXPECT_STREQ(popupTable.Get("empty").m_headerId.c_str(), "");
    EXPECT_STREQ(popupTable.Get("empty").m_descriptionId.c_str(), "");
    EXPECT_STREQ(popupTable.Get("dock2").m_headerId.c_str(), "h2");
    // Only the header is given again, so the description comes from the template.
    EXPECT_STREQ(popupTable.Get("dock2").m_descriptionId.c_str(), "d");

    LooseTable<TipDefinition> tips("Tip", "Name");
    const auto& tipTable = tips.Load(R"(<Root>
        <Tip><Name>tip_*</Name><Priority>3</Priority><Available StartEncounter="encounter_first"/>
          <RequiresCharacter Name="marlow" MinLevel="2"/></Tip>
        <Tip><Name>off</Name><Template>tip_*</Template><Disabled>true</Disabled><RequiresCharacter MinLevel="4"/></Tip>
    </Root>)");
    // The star is looked up here as an ordinary part of the name.
    const TipDefinition& tip = tipTable.Get("tip_*");
    EXPECT_EQ(tip.m_name, "tip_*");
    EXPECT_EQ(tip.m_priority, 3);
    EXPECT_EQ(tip.m_startEncounter, "encounter_first");
    EXPECT_EQ(tip.m_requiredCharacter, "marlow");
    EXPECT_EQ(tip.m_requiredCharacterMinLevel, 2);
    EXPECT_FALSE(tip.m_disabled);
    const TipDefinition& off = tipTable.Get("off");
    // The name is the entry's own and is not taken over from the template.
    EXPECT_EQ(off.m_name, "off");
    EXPECT_TRUE(off.m_disabled);
    // RequiresCharacter merges by attribute: the derived tip gives only MinLevel, so the level
    // changes to 4 while the character stays "marlow".
    EXPECT_EQ(off.m_requiredCharacter, "marlow");
    EXPECT_EQ(off.m_requiredCharacterMinLevel, 4);
    EXPECT_EQ(off.m_startEncounter, "encounter_first");
}

// Derived entries count with their inherited values, and a missing threshold counts as zero. Gold
// reputation is 10 for a, 5 for b and 10 for c, which c inherits, so 25. Gold rounds are 100 + 0 +
// 20 = 120, as c replaces its own value.
TEST(RankingDefinition, TotalSumsEveryThresholdOverTheTable)
{
    LooseTable<RankingDefinition> loose("Ranking", "Name");
    const auto& table = loose.Load(R"(<Root>
        <Ranking><Name>a</Name><Reputation Gold="10" Silver="4"/><Rounds Gold="100" Silver="150"/>
          <Deaths Gold="0" Silver="2"/></Ranking>
        <Ranking><Name>b</Name><Reputation Gold="5"/><Deaths Silver="1"/></Ranking>
        <Ranking><Name>c</Name><Template>a</Template><Rounds Gold="20"/></Ranking>
    </Root>)");
    const auto total = RankingDefinition::SumRankings(table);
    EXPECT_EQ(total->m_reputationGold, 25);
    EXPECT_EQ(total->m_reputationSilver, 8);
    EXPECT_EQ(total->m_roundsGold, 120);
    // 150 from a and 150 inherited by c; b has no Rounds element and adds nothing.
    EXPECT_EQ(total->m_roundsSilver, 300);
    EXPECT_EQ(total->m_deathsGold, 0);
    EXPECT_EQ(total->m_deathsSilver, 5);
}

// Thresholds come from data; a total beyond int32 stops at the limit instead of wrapping.
TEST(RankingDefinition, TotalStopsAtTheIntLimits)
{
    LooseTable<RankingDefinition> loose("Ranking", "Name");
    const auto& table = loose.Load(R"(<Root>
        <Ranking><Name>a</Name><Reputation Gold="2147483647" Silver="-2147483648"/></Ranking>
        <Ranking><Name>b</Name><Reputation Gold="1" Silver="-1"/></Ranking>
    </Root>)");
    const auto total = RankingDefinition::SumRankings(table);
    // The true sums are one past each end: 2147483647 + 1 and -2147483648 - 1. Both directions are
    // checked because each needs its own limit.
    EXPECT_EQ(total->m_reputationGold, INT_MAX);
    EXPECT_EQ(total->m_reputationSilver, INT_MIN);
}

} // namespace
} // namespace zov
