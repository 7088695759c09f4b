/*
 * Checks how hull decals and hulls are read from XML: direction keywords, field defaults, template
 * inheritance, refused input, and the links from a hull to its decals. Most tests load a small
 * document into a LooseTable of their own and look up entries by name. The hull test also fills
 * the global decal table, because a hull's decal names are resolved there, and it does so before
 * loading the hulls.
 */
#include "DefinitionLoader.h"
#include "HullDecalDefinition.h"
#include "HullDefinition.h"
#include "LooseTable.h"
#include "ReleaseErrorText.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <string>
#include <vector>

namespace zov {
namespace {

using test::LooseTable;
using test::ReleaseErrorText;

// Each keyword sets one bit, so "n;s" gives 0x02 | 0x08 = 0x0A. Semicolon, comma and colon
// separate keywords, and empty pieces as in ";;" are skipped. A piece that matches no keyword adds
// no bit and raises no error, which is why "ne|se", read as one piece, gives 0.
TEST(HullDecalDefinition, DirectionsSplitAtSeparatorsWithoutTrimming)
{
    const struct
    {
        const char* text;
        uint32_t expected;
    } cases[] = {
        {"n;s", 0x0A},  {"n, s", 0x02}, // " s" is not a keyword
        {"", 0},        {"w:nw,sw;;e", 0x01 | 0x10 | 0x80 | 0x04},
        {"ne|se", 0},   // '|' does not separate here
        {"N;north", 0}, // exact and case-sensitive
        {"se;", 0x40},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseHullDirections(c.text), c.expected) << '"' << c.text << '"';
    }
}

// The "plain" entry has only the required elements and shows the defaults; "full" sets the rest.
// Range elements in "full" leave out one end here and there to show that each end has its own
// default.
TEST(HullDecalDefinition, ReadsFieldsAndDefaults)
{
    LooseTable<HullDecalDefinition> loose("HullDecal", "Name");
    const DefinitionTable<HullDecalDefinition>& table = loose.Load(R"(<Root>
        <HullDecal><Name>plain</Name><AllowedDirections>n</AllowedDirections></HullDecal>
        <HullDecal><Name>full</Name>
            <Texture>Hull/vent</Texture><AllowedDirections>n;s</AllowedDirections>
            <HugDirection>e</HugDirection><Environment>dark</Environment>
            <Rotation Min="-0.5" Max="0.5"/><Scale Min="0.8"/><Origin>0.25;1</Origin>
            <Color>255;128;0;64</Color><Depth>2</Depth><Priority>3</Priority><MaxAllowed>4</MaxAllowed>
            <HorizontalRange Min="0.1" Max="0.9"/><VerticalRange Max="0.5"/>
            <CollisionBounds Min="0.1;0.2" Max="0.8;0.9"/>
            <SortBack>1</SortBack><FlipX>t</FlipX><FlipY>T</FlipY>
            <IgnoreCollision>1</IgnoreCollision><FillEdge>1</FillEdge><DebugDrawExtra>1</DebugDrawExtra>
        </HullDecal>
    </Root>)");

    const HullDecalDefinition& plain = table.Get("plain");
    // Without a <Texture> the entry's own name is used as the texture.
    EXPECT_STREQ(plain.m_texture.c_str(), "plain");
    EXPECT_EQ(plain.m_allowedDirections, 0x02u);
    EXPECT_EQ(plain.m_hugDirection, 0u);
    EXPECT_FLOAT_EQ(plain.m_scaleMin, 1.0f);
    EXPECT_FLOAT_EQ(plain.m_origin.x, 0.5f);
    EXPECT_EQ(plain.m_color, 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(plain.m_horizontalRangeMax, 1.0f);
    EXPECT_FLOAT_EQ(plain.m_collisionBoundsMax.y, 1.0f);

    const HullDecalDefinition& full = table.Get("full");
    EXPECT_STREQ(full.m_texture.c_str(), "Hull/vent");
    EXPECT_EQ(full.m_allowedDirections, 0x0Au);
    EXPECT_EQ(full.m_hugDirection, 0x04u);
    EXPECT_STREQ(full.m_environment.c_str(), "dark");
    EXPECT_FLOAT_EQ(full.m_rotationMin, -0.5f);
    EXPECT_FLOAT_EQ(full.m_rotationMax, 0.5f);
    EXPECT_FLOAT_EQ(full.m_scaleMin, 0.8f);
    // <Scale> gives only Min="0.8", so the maximum stays at its default of 1.
    EXPECT_FLOAT_EQ(full.m_scaleMax, 1.0f);
    EXPECT_FLOAT_EQ(full.m_origin.x, 0.25f);
    EXPECT_FLOAT_EQ(full.m_origin.y, 1.0f);
    // The color is written as red, green, blue, alpha but packed with alpha in the highest byte
    // and red in the lowest: 255;128;0;64 is FF, 80, 00, 40 in hex and becomes 0x400080FF.
    EXPECT_EQ(full.m_color, 0x400080FFu);
    EXPECT_EQ(full.m_priority, 3);
    EXPECT_EQ(full.m_maxAllowed, 4);
    EXPECT_FLOAT_EQ(full.m_horizontalRangeMin, 0.1f);
    EXPECT_FLOAT_EQ(full.m_verticalRangeMin, 0.0f);
    EXPECT_FLOAT_EQ(full.m_verticalRangeMax, 0.5f);
    EXPECT_FLOAT_EQ(full.m_collisionBoundsMin.y, 0.2f);
    // The flags are written as "1", "t" and "T" in the XML, and each of these spellings has to
    // read as true.
    EXPECT_TRUE(full.m_sortBack && full.m_flipX && full.m_flipY && full.m_ignoreCollision && full.m_fillEdge &&
                full.m_debugDrawExtra);
}

// Most fields would pass from a template, as the priority of 7 does, but a missing Texture falls
// back to the entry's own name and a missing HugDirection to 0. The allowed directions are
// replaced, not combined: e alone gives 0x04, without the template's w.
TEST(HullDecalDefinition, TextureAndHugDirectionAreNotInheritedFromTemplate)
{
    LooseTable<HullDecalDefinition> loose("HullDecal", "Name");
    const DefinitionTable<HullDecalDefinition>& table = loose.Load(R"(<Root>
        <HullDecal><Name>base</Name><Texture>Hull/base</Texture><AllowedDirections>w</AllowedDirections>
            <HugDirection>n</HugDirection><Priority>7</Priority></HullDecal>
        <HullDecal><Name>derived</Name><Template>base</Template><AllowedDirections>e</AllowedDirections></HullDecal>
    </Root>)");
    const HullDecalDefinition& derived = table.Get("derived");
    EXPECT_STREQ(derived.m_texture.c_str(), "derived");
    EXPECT_EQ(derived.m_hugDirection, 0u);
    EXPECT_EQ(derived.m_allowedDirections, 0x04u);
    EXPECT_EQ(derived.m_priority, 7);
}

TEST(HullDecalDefinition, MissingAllowedDirectionsFailsWithItsPath)
{
    LooseTable<HullDecalDefinition> loose("HullDecal", "Name");
    EXPECT_EQ(ReleaseErrorText([&] { loose.Load("<Root><HullDecal><Name>bare</Name></HullDecal></Root>"); }),
              "Missing node: /Root/HullDecal/AllowedDirections");
}

// A decal needs a box with positive width and height and a scale above zero. The cases are a box
// without width, one without height, one whose bottom lies above its top, a scale fixed at 0, and
// "nan" as an edge, which must end in this same message.
TEST(HullDecalDefinition, DecalsWithoutSizeAreRefused)
{
    const char* cases[] = {
        R"(<CollisionBounds Min="0.5;0" Max="0.5;1"/>)",
        R"(<CollisionBounds Min="0;0.2" Max="1;0.2"/>)",
        R"(<CollisionBounds Min="0;1" Max="1;0"/>)",
        R"(<Scale Min="0" Max="0"/>)",
        R"(<CollisionBounds Min="0;0" Max="nan;1"/>)",
    };
    for (const char* size : cases) {
        LooseTable<HullDecalDefinition> loose("HullDecal", "Name");
        EXPECT_EQ(ReleaseErrorText([&] {
                      // Name and directions are valid in each case, so the size is the only thing
                      // left to refuse.
                      const std::string xml =
                          std::string("<Root><HullDecal><Name>flat</Name><AllowedDirections>n</AllowedDirections>") +
                          size + "</HullDecal></Root>";
                      loose.Load(xml.c_str());
                  }),
                  "Hull decal flat has no size (CollisionBounds or Scale)")
            << size;
    }
}

// Hulls resolve decals through the global decal table, filled here with names no other
// test uses.
TEST(HullDefinition, KeepsFoundDecalsInOrderAfterTemplateOnes)
{
    pugi::xml_document decals;
    ASSERT_TRUE(decals.load_string(R"(<HullDecalDefinitions>
        <HullDecal><Name>test_vent</Name><AllowedDirections>n</AllowedDirections></HullDecal>
        <HullDecal><Name>test_pipe</Name><AllowedDirections>s</AllowedDirections></HullDecal>
        <HullDecal><Name>test_light</Name><AllowedDirections>e</AllowedDirections></HullDecal>
    </HullDecalDefinitions>)"));
    // This has to come before the hulls are loaded: they keep pointers to the entries of this
    // table. The test does not remove the entries afterwards.
    LoadDefinitionEntries(HullDecalDefinition::GetTable(), decals.document_element(), "hull_decals.xml");
    const DefinitionTable<HullDecalDefinition>& decalTable = HullDecalDefinition::GetTable();

    LooseTable<HullDefinition> loose("Hull", "Name");
    const DefinitionTable<HullDefinition>& table = loose.Load(R"(<Root>
        <Hull><Name>base</Name><BorderTexture>Hull/border</BorderTexture>
            <Decals><Decal>test_light</Decal></Decals></Hull>
        <Hull><Name>derived</Name><Template>base</Template><LineSplitLength>500</LineSplitLength>
            <CornerInTexture>Hull/in</CornerInTexture><Diagonal_SW_NE_Texture>Hull/swne</Diagonal_SW_NE_Texture>
            <Decals><Decal>test_pipe</Decal><Decal>test_missing</Decal><Decal>test_vent</Decal></Decals></Hull>
    </Root>)");

    const HullDefinition& base = table.Get("base");
    EXPECT_FLOAT_EQ(base.m_lineSplitLength, 1000.0f);
    // The vectors hold pointers, so the comparison asks for the very objects in the global table,
    // not for equal copies.
    EXPECT_EQ(base.m_decals, (std::vector<const HullDecalDefinition*>{&decalTable.Get("test_light")}));

    const HullDefinition& derived = table.Get("derived");
    EXPECT_FLOAT_EQ(derived.m_lineSplitLength, 500.0f);
    EXPECT_STREQ(derived.m_borderTexture.c_str(), "Hull/border");
    EXPECT_STREQ(derived.m_cornerInTexture.c_str(), "Hull/in");
    EXPECT_STREQ(derived.m_diagonalSwNeTexture.c_str(), "Hull/swne");
    // The two diagonal textures are independent; setting SW_NE leaves the other one empty.
    EXPECT_STREQ(derived.m_diagonalSeNwTexture.c_str(), "");
    // The template's test_light comes first, followed by the hull's own decals in the order the
    // hull lists them, pipe before vent, although the decal table was filled with vent first. The
    // unknown test_missing is left out without an error and leaves no null pointer in the list.
    EXPECT_EQ(derived.m_decals,
              (std::vector<const HullDecalDefinition*>{&decalTable.Get("test_light"), &decalTable.Get("test_pipe"),
                                                       &decalTable.Get("test_vent")}));
}

} // namespace
} // namespace zov
