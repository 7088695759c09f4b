// The two tables of game-wide switches that the game reads only through their entry
// "default": the constants and the menu switches.

#include "Assert.h"
#include "Constants.h"
#include "DefinitionLoader.h"
#include "LooseTable.h"
#include "MenuDefinition.h"
#include "ScopedDefinitionTables.h"
#include "TempBundle.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace zov {
namespace {

// Wraps body in the smallest document a table can load: one entry, already named "default", under
// a <Root> element. Body is pasted in as it stands, so it may be empty or hold several sibling
// elements. Entry("Settings", "<PlayerFaction/>") gives
// <Root><Settings><Name>default</Name><PlayerFaction/></Settings></Root>.
std::string Entry(const char* entryTag, const std::string& body)
{
    return std::string("<Root><") + entryTag + "><Name>default</Name>" + body + "</" + entryTag + "></Root>";
}

// Returns a reference rather than a copy, so the caller declares the table first and keeps it in
// scope for as long as it reads the values. The temporary string from Entry lives until the end of
// the return expression, which covers both Load and Get.
const ConstantsValues& LoadConstants(test::LooseTable<Constants>& table, const std::string& body)
{
    return table.Load(Entry("Settings", body).c_str()).Get("default");
}

// Same steps as LoadConstants, with the entry tag of the menu table. The tag given to Entry has to
// match the one the caller built its table with.
const MenuDefinitionValues& LoadMenus(test::LooseTable<MenuDefinition>& table, const std::string& body)
{
    return table.Load(Entry("MenuDefinition", body).c_str()).Get("default");
}

// The comparison with ConstantsValues() shows that reading an empty entry changes nothing, but
// both sides would move together if a built-in default were edited. The literal checks below it
// pin the defaults themselves, so such an edit shows up here.
TEST(Constants, EntryWithOnlyItsNameHoldsTheDefaults)
{
    test::LooseTable<Constants> table("Settings", "Name");
    const ConstantsValues& values = LoadConstants(table, "");
    EXPECT_TRUE(values == ConstantsValues());

    // The defaults the rest of the game counts on when the file says nothing.
    EXPECT_STREQ(values.m_playerFaction.c_str(), "rangers");
    EXPECT_STREQ(values.m_outsetSkipTutorial.c_str(), "skip_tutorial");
    EXPECT_STREQ(values.m_defaultDifficulty.c_str(), "Regular");
    EXPECT_STREQ(values.m_playerShipHull.c_str(), "");
    EXPECT_FLOAT_EQ(values.m_rareItemSellValue, 0.125f);
    EXPECT_EQ(values.m_spaceCameraMinMaxZoom, fpVector2(0.8f, 3.0f));
    EXPECT_EQ(values.m_minimapFowColor, Color4(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_FLOAT_EQ(values.m_musicOverrideConversationFactor, 1.0f);
    EXPECT_EQ(values.m_inventoryStartSize, 0);
}

// Each case pairs a piece of XML with the same edit made by hand on a default-constructed value.
// Comparing the whole struct, not just the edited field, also catches an element that spills into
// a neighbouring field.
TEST(Constants, EachValueChangesOnlyWhatItNames)
{
    const struct
    {
        // Some bodies cover edge cases of the reader. An empty <PlayerFaction/> counts as a value
        // and replaces "rangers" with an empty string, unlike a missing element, which keeps the
        // default. The boolean " true" is accepted despite its leading space.
        const char* body;
        std::function<void(ConstantsValues&)> change;
    } cases[] = {
        {R"(<Outset Start="fresh_start"/>)", [](ConstantsValues& v) { v.m_outsetStart = InternString("fresh_start"); }},
        {"<PlayerFaction/>", [](ConstantsValues& v) { v.m_playerFaction = InternString(""); }},
        {R"(<EvacShip Patch="lifeboat"/>)", [](ConstantsValues& v) { v.m_evacShipPatch = InternString("lifeboat"); }},
        {R"(<Music FadeIn="2.5" MainMenu="theme"/>)",
         [](ConstantsValues& v) {
             // Two attributes of one element land in two separate fields, so both have to be set
             // in the expected value.
             v.m_musicFadeIn = 2.5f;
             v.m_musicMainMenu = InternString("theme");
         }},
        {"<SpaceCameraMinMaxZoom>0.5;4</SpaceCameraMinMaxZoom>",
         [](ConstantsValues& v) { v.m_spaceCameraMinMaxZoom = fpVector2(0.5f, 4.0f); }},
        {R"(<Minimap FowColor="0.25;0.5;0.75;0.5"/>)",
         [](ConstantsValues& v) { v.m_minimapFowColor = Color4(0.25f, 0.5f, 0.75f, 0.5f); }},
        {R"(<Camera Damping="0.01"/><GrayedOut FadeSpeed="4"/>)",
         [](ConstantsValues& v) {
             v.m_cameraDamping = 0.01f;
             v.m_grayedOutFadeSpeed = 4.0f;
         }},
        {"<ShowMeleeMarkerOnRunDistance> true</ShowMeleeMarkerOnRunDistance>",
         [](ConstantsValues& v) { v.m_showMeleeMarkerOnRunDistance = true; }},
        {"<InventoryStartSize>8</InventoryStartSize>", [](ConstantsValues& v) { v.m_inventoryStartSize = 8; }},
    };
    for (const auto& c : cases) {
        // EXPECT_TRUE on a struct comparison can only report "false", so the trace adds the XML of
        // the failing case to the message.
        SCOPED_TRACE(c.body);
        // A new table for each case keeps values of an earlier case out of this one, and keeps the
        // repeated name "default" from meeting an entry that is already loaded.
        test::LooseTable<Constants> table("Settings", "Name");
        ConstantsValues expected;
        c.change(expected);
        EXPECT_TRUE(LoadConstants(table, c.body) == expected);
    }
}

TEST(MenuDefinition, EntryWithOnlyItsNameHoldsTheDefaults)
{
    test::LooseTable<MenuDefinition> table("MenuDefinition", "Name");
    const MenuDefinitionValues& values = LoadMenus(table, "");
    EXPECT_TRUE(values == MenuDefinitionValues());

    // As with the constants, the literals hold the built-in defaults in place, which the struct
    // comparison above cannot do alone.
    EXPECT_TRUE(values.m_enableAchievements);
    EXPECT_FALSE(values.m_mouseEdgeScrolling);
    EXPECT_TRUE(values.m_cameraResistanceTempOffset);
    EXPECT_EQ(values.m_buttonPadding, 18);
    EXPECT_EQ(values.m_smallScreenDynamicButtonMargin, 18);
    EXPECT_STREQ(values.m_mapFrame.c_str(), "Frames/Map/map");
    EXPECT_STREQ(values.m_skipAction.c_str(), "menu_cancel");
    EXPECT_EQ(values.m_mapFrameInflate, fpVector2(-7.0f, -7.0f));
    EXPECT_EQ(values.m_loadoutCrewNewIconOffset, fpVector2(35.0f, 0.0f));
    // Each element of the scale has the same default of two thirds, so one loop checks them.
    for (const float scale : values.m_uiTextureScale) {
        EXPECT_FLOAT_EQ(scale, 2.0f / 3.0f);
    }
}

// Works like the test of the same name for the constants: the XML and a hand-made edit of the
// defaults must give equal structs.
TEST(MenuDefinition, EachValueChangesOnlyWhatItNames)
{
    const struct
    {
        const char* body;
        std::function<void(MenuDefinitionValues&)> change;
    } cases[] = {
        {"<UITextureScale>1</UITextureScale>",
         [](MenuDefinitionValues& v) {
             // The single number in the XML fills all three elements of the scale.
             v.m_uiTextureScale = {1.0f, 1.0f, 1.0f};
         }},
        // The switch and its width are separate: "false" keeps the override off.
        {R"(<TacticsBarWidthOverride Value="300">false</TacticsBarWidthOverride>)",
         [](MenuDefinitionValues& v) { v.m_tacticsBarWidthOverrideValue = 300.0f; }},
        {R"(<TacticsBarWidthOverride>T</TacticsBarWidthOverride>)",
         [](MenuDefinitionValues& v) { v.m_tacticsBarWidthOverride = true; }},
        {"<EnableAchievements>0</EnableAchievements><CameraPanAcceleration>no</CameraPanAcceleration>",
         [](MenuDefinitionValues& v) {
             // Both "0" and "no" read as false. Achievements are on by default, so the first one
             // is a real change.
             v.m_enableAchievements = false;
             v.m_cameraPanAcceleration = false;
         }},
        {R"(<CameraResistance Roaming="50" TempOffset="false"/>)",
         [](MenuDefinitionValues& v) {
             // TempOffset is true by default, so "false" has to be read from the attribute for
             // this case to pass.
             v.m_cameraResistanceRoaming = 50.0f;
             v.m_cameraResistanceTempOffset = false;
         }},
        {R"(<SmallScreenMenu PauseOffset="12" OptionButtonHitPadding="4;6"/>)",
         [](MenuDefinitionValues& v) {
             v.m_smallScreenPauseOffset = 12;
             v.m_smallScreenOptionButtonHitPadding = fpVector2(4.0f, 6.0f);
         }},
        {"<MapFrame/><URLWebsite>https://example.org</URLWebsite>",
         [](MenuDefinitionValues& v) {
             // An empty <MapFrame/> clears the default "Frames/Map/map" instead of leaving it in
             // place.
             v.m_mapFrame = InternString("");
             v.m_urlWebsite = InternString("https://example.org");
         }},
        {"<ButtonPadding>24</ButtonPadding><MapFrameInflate>3;-2</MapFrameInflate>",
         [](MenuDefinitionValues& v) {
             // The small-screen button margin has the same default of 18 as the button padding. It
             // is not named here, so it has to stay at 18 while the padding goes to 24.
             v.m_buttonPadding = 24;
             v.m_mapFrameInflate = fpVector2(3.0f, -2.0f);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        test::LooseTable<MenuDefinition> table("MenuDefinition", "Name");
        MenuDefinitionValues expected;
        c.change(expected);
        EXPECT_TRUE(LoadMenus(table, c.body) == expected);
    }
}

// A variant file beside the base file overrides "default": only what it names changes,
// the rest keeps the base file's values (not the built-in defaults).
TEST(GameSwitches, VariantFileOverridingDefaultChangesOnlyWhatItNames)
{
    // The files are written first, then the bundle is mounted, and only then are they loaded by
    // their bundle paths.
    test::TempBundle bundle("GameSwitchesVariant");
    bundle.Write("Definitions/constants.xml", R"(<Constants><Settings><Name>default</Name>
        <Captain>wren</Captain><InventoryStartSize>8</InventoryStartSize>
        <PlayerShip Patchset="ships" Patch="player_ship" Hull="hull_plain"/></Settings></Constants>)");
    bundle.Write("Definitions/constants_hard.xml", R"(<Constants><Settings Override="true"><Name>default</Name>
        <InventoryStartSize>6</InventoryStartSize><PlayerShip Hull="hull_heavy"/></Settings></Constants>)");
    bundle.Write("Definitions/menus.xml", R"(<MenuDefinitions><MenuDefinition><Name>default</Name>
        <ButtonPadding>20</ButtonPadding><EnableZoom>1</EnableZoom></MenuDefinition></MenuDefinitions>)");
    bundle.Write("Definitions/menus.small.xml", R"(<MenuDefinitions><MenuDefinition Override="true">
        <Name>default</Name><UITextureScale>0.5</UITextureScale></MenuDefinition></MenuDefinitions>)");
    bundle.Mount();

    // Local tables are used instead of the global ones from GetTable, so nothing loaded here is
    // left behind for other tests.
    DefinitionTable<Constants> constants("Constants", "Settings", "Name", "", 2);
    // Only the base path is passed; the loader picks up the variant beside it. The two variants
    // are named differently, constants_hard.xml with an underscore and menus.small.xml with a dot,
    // so both spellings are covered.
    LoadDefinitionFiles(constants, "Definitions/constants.xml");
    ConstantsValues expectedConstants;
    expectedConstants.m_captain = InternString("wren");
    // The base file says 8 and the variant says 6, so 6 wins. The captain is named only in the
    // base file and stays "wren".
    expectedConstants.m_inventoryStartSize = 6;
    expectedConstants.m_playerShipPatchset = InternString("ships");
    expectedConstants.m_playerShipPatch = InternString("player_ship");
    // Overriding works per attribute, not per element: the variant's <PlayerShip> gives only Hull,
    // so Patchset and Patch keep the values of the base file's <PlayerShip>.
    expectedConstants.m_playerShipHull = InternString("hull_heavy");
    // The override changes the existing entry and does not add a second one.
    ASSERT_EQ(constants.GetCount(), 1u);
    EXPECT_TRUE(constants.Get("default") == expectedConstants);

    DefinitionTable<MenuDefinition> menus("MenuDefinitions", "MenuDefinition", "Name", "", 2);
    LoadDefinitionFiles(menus, "Definitions/menus.xml");
    MenuDefinitionValues expectedMenus;
    expectedMenus.m_buttonPadding = 20;
    expectedMenus.m_enableZoom = true;
    // The scale comes from the variant, while the padding of 20 and the zoom switch come from the
    // base file.
    expectedMenus.m_uiTextureScale = {0.5f, 0.5f, 0.5f};
    ASSERT_EQ(menus.GetCount(), 1u);
    EXPECT_TRUE(menus.Get("default") == expectedMenus);
}

// Content without "default" (here: other entries only, one of them an abstract
// "default") fails the first read of the switches with the data error, naming the table
// and the entry, once their files have loaded.
TEST(GameSwitches, ContentWithoutDefaultFailsNamingTableAndEntry)
{
    test::TempBundle bundle("GameSwitchesNoDefault");
    bundle.Write("Definitions/constants.xml",
                 "<Constants><Settings><Name>hard</Name></Settings>"
                 "<Settings Abstract=\"true\"><Name>default</Name></Settings></Constants>");
    bundle.Write("Definitions/menus.xml", "<MenuDefinitions><MenuDefinition><Name>console</Name></MenuDefinition>"
                                          "</MenuDefinitions>");
    bundle.Mount();
    // The two tables alone: the group would also read every other table this program's
    // tests have registered, whose files this bundle lacks.
    const test::ScopedDefinitionTables empty;
    // Loading must succeed even though no usable "default" exists: the error belongs to the first
    // read, not to the load.
    ASSERT_NO_THROW(LoadDefinitionFiles(Constants::GetTable(), "Definitions/constants.xml"));
    ASSERT_NO_THROW(LoadDefinitionFiles(MenuDefinition::GetTable(), "Definitions/menus.xml"));
    // Finding "hard" proves that the file's entries reached the table, so the errors below are
    // about "default" alone and not about an empty table.
    ASSERT_NE(Constants::GetTable().Find("hard"), nullptr);

    const struct
    {
        std::function<void()> read;
        const char* message;
    } cases[] = {
        {[] { Constants::GetDefault(); }, "Missing definition 'default' in Constants"},
        {[] { GetDefaultMenuDefinition(); }, "Missing definition 'default' in MenuDefinitions"},
    };
    for (const auto& c : cases) {
        try {
            c.read();
            // Reached only if the read returned normally, which would otherwise let the case pass
            // without checking anything.
            ADD_FAILURE() << "no error for " << c.message;
        } catch (const AssertReleaseError& error) {
            // The text is compared in full. It names the table by its root element,
            // "MenuDefinitions", not by the entry tag "MenuDefinition".
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

} // namespace
} // namespace zov
