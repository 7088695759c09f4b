/*
 * Checks how XML text turns into framework definition objects. One test takes the sample resources
 * through the global tables: mount, register, load group 0 and group 1, then read back through the
 * static accessors. The others give a LooseTable a root tag and a key path, load a short literal
 * document and look records up by key, so their input stands beside the expected values. Between
 * them they pin down template inheritance, clamping, defaults for absent fields and the error for
 * a missing attribute.
 */
#include "Assert.h"
#include "DefinitionLoader.h"
#include "FontSetDefinition.h"
#include "FrameworkConstants.h"
#include "FrameworkDefinitions.h"
#include "LanguageDefinition.h"
#include "LooseTable.h"
#include "RumbleDefinition.h"
#include "TempBundle.h"
#include "TextItemDefinition.h"
#include "TextSettingsDefinition.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>
#include <utility>
#include <vector>

namespace zov {
namespace {

using test::LooseTable;

// Copies each font into a (name, file) pair in the order GetFonts yields them, so that one
// comparison covers content, count and order.
std::vector<std::pair<std::string, std::string>> FontsOf(const FontSetDefinition& set)
{
    std::vector<std::pair<std::string, std::string>> fonts;
    for (const FontSetDefinition::FontMatch& font : set.GetFonts()) {
        fonts.emplace_back(font.name.c_str(), font.file.c_str());
    }
    return fonts;
}

TEST(FrameworkDefinitions, TheSampleBundleLoadsThroughGroupsZeroAndOne)
{
    test::TempBundle::MountFolder(test::SourceDir() / "Resources", test::FreshTempDir("FrameworkDefinitionsUser"));
    // The second call is deliberate: the registry count at the end of this test fails if it adds
    // another record.
    RegisterFrameworkDefinitionTables();
    RegisterFrameworkDefinitionTables();
    LoadDefinitionGroup(0);
    LoadDefinitionGroup(1);

    const FrameworkConstants& constants = FrameworkConstants::GetDefault();
    EXPECT_EQ(constants.GetMouseTapMaximumDistance(), 10);
    EXPECT_EQ(constants.GetIndicatorButtonOverrides().at("Confirm"), "Select");
    // A fatal null check comes first, so a missing "default" set ends the test here instead of
    // going on to Get.
    ASSERT_NE(FontSetDefinition::GetTable().Find("default"), nullptr);
    EXPECT_FALSE(FontSetDefinition::GetTable().Get("default").GetFonts().empty());
    EXPECT_EQ(LanguageDefinition::GetTable().Get("english").GetFile(), "english");
    EXPECT_GT(TextItemDefinition::GetTable().GetCount(), 0u);
    EXPECT_GT(TextSettingsDefinition::GetTable().GetCount(), 0u);
    EXPECT_GT(RumbleDefinition::GetTable().GetCount(), 0u);

    // Other tests of the program may have registered tables of their own.
    const DefinitionTableBase* frameworkTables[] = {
        &FontSetDefinition::GetTable(),  &FrameworkConstants::GetTable(),     &LanguageDefinition::GetTable(),
        &RumbleDefinition::GetTable(),   &TextItemDefinition::GetTable(),     &TextSettingsDefinition::GetTable(),
    };
    // Records are matched by table address. A count of 0 means the table was never registered and
    // 2 means the repeated call added it again; records of unrelated tables match nothing and
    // don't disturb the sum.
    for (const DefinitionTableBase* table : frameworkTables) {
        size_t records = 0;
        for (const DefinitionTableRecord& record : GetDefinitionTableRegistry()) {
            records += record.table == table ? 1 : 0;
        }
        EXPECT_EQ(records, 1u) << table->GetRootTag() << ": registering twice adds nothing";
    }
}

TEST(FrameworkDefinitions, FontSetsInheritReplaceAndDropFonts)
{
    // The key path "@Name" reads the key from an attribute; tests that pass "Name" keep it in a
    // child element.
    LooseTable<FontSetDefinition> loose("FontSetDefinition", "@Name");
    auto& table = loose.Load(R"(<Root>
        <FontSetDefinition Name="base" Abstract="true">
          <Fonts><Font Name="small" File="Fonts/a"/><Font Name="big" File="Fonts/b"/></Fonts>
        </FontSetDefinition>
        <FontSetDefinition Name="moved"><Template>base</Template>
          <Fonts><Font Name="small" File="Fonts/c"/></Fonts>
        </FontSetDefinition>
        <FontSetDefinition Name="own"><Template>base</Template>
          <Fonts Inherit="false"><Font File="Fonts/d"/></Fonts>
        </FontSetDefinition>
        <FontSetDefinition Name="same"><Template>base</Template></FontSetDefinition>
      </Root>)");

    using Fonts = std::vector<std::pair<std::string, std::string>>;
    // Replacing a font also moves it. The template gives small=a, big=b; the child's own "small"
    // removes the inherited one and goes to the end, leaving big=b, small=c.
    EXPECT_EQ(FontsOf(table.Get("moved")), (Fonts{{"big", "Fonts/b"}, {"small", "Fonts/c"}}));
    // Inherit="false" discards both template fonts before the own one is added. A Font without a
    // Name is accepted and gets an empty name.
    EXPECT_EQ(FontsOf(table.Get("own")), (Fonts{{"", "Fonts/d"}}));
    // Without a Fonts element the template's list arrives unchanged, in its original order.
    EXPECT_EQ(FontsOf(table.Get("same")), (Fonts{{"small", "Fonts/a"}, {"big", "Fonts/b"}}));
}

TEST(FrameworkDefinitions, ConstantOverridesNeedBothTextsAndBothAttributes)
{
    LooseTable<FrameworkConstants> loose("Settings", "Name");
    auto& table = loose.Load(R"(<Root><Settings><Name>default</Name><TapTimeLimit>0.5</TapTimeLimit>
        <IndicatorButtonOverrides>
          <Override From="A" To="B"/><Override From="C" To=""/><Override From="A" To="D"/>
        </IndicatorButtonOverrides></Settings></Root>)");
    // Three overrides leave one entry: A=B is stored, C is skipped because its To is empty, and
    // the second A replaces B with D.
    const FrameworkConstants& constants = table.Get("default");
    EXPECT_FLOAT_EQ(constants.GetTapTimeLimit(), 0.5f);
    // This field and the slide distance are absent from the document, so the expected values are
    // the defaults of the class.
    EXPECT_FLOAT_EQ(constants.GetDoubleTapTimeLimit(), 0.6666667f);
    EXPECT_EQ(constants.GetMouseSlideDistance(), 20);
    EXPECT_EQ(constants.GetIndicatorButtonOverrides().size(), 1u);
    EXPECT_EQ(constants.GetIndicatorButtonOverrides().at("A"), "D");

    LooseTable<FrameworkConstants> broken("Settings", "Name");
    // An absent To is treated differently from an empty one: the empty text above only skips its
    // entry, while the missing attribute aborts the whole load with an exception.
    try {
        broken.Load(R"(<Root><Settings><Name>x</Name>
            <IndicatorButtonOverrides><Override From="A"/></IndicatorButtonOverrides></Settings></Root>)");
        FAIL() << "a missing To must stop the load";
    } catch (const AssertReleaseError& error) {
        // The message carries the full element path from the document root, with the attribute
        // marked by "@".
        EXPECT_STREQ(error.what(), "Missing attribute: /Root/Settings/IndicatorButtonOverrides/Override/@To");
    }
}

TEST(FrameworkDefinitions, RumblePulsesAreClampedAndAppended)
{
    LooseTable<RumbleDefinition> loose("Rumble", "@Name");
    // Both ";" and "|" separate pulses, and blanks around the numbers are ignored.
    auto& table = loose.Load(R"(<Root>
        <Rumble Name="base"><Pulses Strength="3">1,0.2; 0.5,0.1 | 2,-1 ; nocomma</Pulses>
          <Waveform Strength="-2">saw</Waveform><PanMultiplier>0.5</PanMultiplier></Rumble>
        <Rumble Name="more"><Template>base</Template><Pulses>0.25,1</Pulses></Rumble>
        <Rumble Name="plain"/>
      </Root>)");

    // Four pieces give three pulses, since "nocomma" has no second number and is dropped. In
    // "2,-1" the strength is clamped down to 1 and the duration up to 0.
    const RumbleDefinition& base = table.Get("base");
    ASSERT_EQ(base.GetPulses().size(), 3u);
    const std::pair<float, float> expected[] = {{1.0f, 0.2f}, {0.5f, 0.1f}, {1.0f, 0.0f}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(base.GetPulses()[i].strength, expected[i].first) << i;
        EXPECT_FLOAT_EQ(base.GetPulses()[i].duration, expected[i].second) << i;
    }
    // The Strength attribute 3 on Pulses is limited to 1, and the -2 on Waveform below is raised
    // to 0.
    EXPECT_FLOAT_EQ(base.GetStrength(), 1.0f);
    EXPECT_EQ(base.GetWaveform(), "saw");
    EXPECT_FLOAT_EQ(base.GetWaveformStrength(), 0.0f);
    EXPECT_FLOAT_EQ(base.GetPanMultiplier(), 0.5f);
    // Pulses from a template are kept and the own ones added after them, 3 + 1 = 4; there is no
    // replacement by key as with fonts.
    EXPECT_EQ(table.Get("more").GetPulses().size(), 4u);

    // An element with no children is valid: no pulses, and both multipliers at the neutral 1.
    const RumbleDefinition& plain = table.Get("plain");
    EXPECT_TRUE(plain.GetPulses().empty());
    EXPECT_FLOAT_EQ(plain.GetStrength(), 1.0f);
    EXPECT_FLOAT_EQ(plain.GetPanMultiplier(), 1.0f);
}

TEST(FrameworkDefinitions, LanguagesTextItemsAndTextSettingsKeepTheirDefaults)
{
    // Languages are keyed by their File child, so the text "klingon" serves as lookup key and as
    // field value.
    LooseTable<LanguageDefinition> languages("Language", "File");
    const LanguageDefinition& language =
        languages
            .Load("<Root><Language><File>klingon</File><FontSetOverride>glyphs</FontSetOverride></Language></Root>")
            .Get("klingon");
    EXPECT_EQ(language.GetFile(), "klingon");
    EXPECT_STREQ(language.GetFontSetOverride().c_str(), "glyphs");
    // The two fields checked from here on are absent from the XML: the flag defaults to true and
    // the name id to empty text.
    EXPECT_TRUE(language.GetUseConversationEllipsis());
    EXPECT_STREQ(language.GetLocalizedNameId().c_str(), "");

    LooseTable<TextItemDefinition> items("TextItem", "Name");
    const TextItemDefinition& item =
        items.Load("<Root><TextItem><Name>hp</Name><Tintable>1</Tintable></TextItem></Root>").Get("hp");
    EXPECT_TRUE(item.IsTintable());
    EXPECT_FLOAT_EQ(item.GetScale(), 1.0f);
    EXPECT_EQ(item.GetCenterOffsetY(), 0);

    LooseTable<TextSettingsDefinition> settings("TextSettings", "Name");
    const TextSettingsDefinition& style =
        settings.Load("<Root><TextSettings><Name>s</Name><BaseScale>2</BaseScale></TextSettings></Root>").Get("s");
    EXPECT_FLOAT_EQ(style.GetBaseScale(), 2.0f);
    // Only BaseScale is given; the dynamic scale settings must keep their defaults of 1 and 3
    // attempts.
    EXPECT_FLOAT_EQ(style.GetDynamicScaleMin(), 1.0f);
    EXPECT_EQ(style.GetDynamicScaleAttempts(), 3);
}

} // namespace
} // namespace zov
