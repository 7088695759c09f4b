/*
 * Feeds small XML snippets to GeneratorDefinition and checks the fields or the error text that
 * come out. Snippets go through ReadGenerator, which parses the text and calls Read on an existing
 * object, so reading twice into one object plays the part of a template followed by the entry
 * built on it. ReadError does the same on a new object and returns only the error text, empty when
 * the read succeeds. Layout rules are tested twice: during Read for concrete entries, and through
 * CheckLayout for abstract ones, whose layout Read leaves unchecked.
 */
#include "GeneratorDefinition.h"
#include "NameTexts.h"
#include "ReleaseErrorText.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <string>
#include <vector>

namespace zov {
namespace {

using test::ReleaseErrorText;

// Reads the generator element of xml over generator; the document is parsed fresh.
void ReadGenerator(GeneratorDefinition& generator, const std::string& xml)
{
    // The document is destroyed when this function returns, while the tests go on reading the
    // generator, so the fields they look at must not depend on it. ASSERT_TRUE needs a function
    // returning void and leaves only this helper; after a parse failure the calling test continues
    // with an unread generator.
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(xml.c_str())) << xml;
    generator.Read(document.document_element());
}

// Starts from a default generator each time, so the error depends on xml alone. An empty result
// means that the read went through.
std::string ReadError(const std::string& xml)
{
    GeneratorDefinition generator;
    return ReleaseErrorText([&] { ReadGenerator(generator, xml); });
}

using test::Texts;

// Satisfies the group and size checks, but has no MainRoute count. A concrete entry with only this
// text still fails with "MainRoute count out of bounds.", so valid cases have to add a count or be
// abstract.
constexpr const char* kValidLayout = "<PatchsetGroup>rooms</PatchsetGroup><InnerSize>10;5</InnerSize>";

// The cases also fix which checks come first. Spawn rate, deck and placeholder errors are reported
// for entries with no layout at all, so those parts are examined before the layout. An inner size
// of 1;1001 is reported as out of bounds, although it is also larger than the outer size.
TEST(GeneratorDefinition, EveryCheckFailsWithItsText)
{
    const std::string layout = kValidLayout;
    const struct
    {
        // Sizes left out fall back to defaults: no InnerSize means 0;0, which is out of bounds,
        // and no OuterSize means 28;28, which is why an inner height of 30 is reported against y =
        // 28. Abstract entries skip the layout checks but not the limits on Connectors and
        // Annexes.
        std::string xml;
        // Where the message names something, it comes from the input. Two spawn rates without a
        // SpawnGroup clash on the empty name, so that text ends after the colon. Missing
        // attributes are given by their path from the root element, here G. The deck "d" is
        // refused with two entries of 40000, 80000 cards together.
        const char* error;
    } cases[] = {
        {"<G><SpecificPatchset>ships</SpecificPatchset></G>",
         "Both SpecificPatchset and SpecificPatch must be set if either of them are set."},
        {"<G><SpecificPatch>evac_ship</SpecificPatch></G>",
         "Both SpecificPatchset and SpecificPatch must be set if either of them are set."},
        {"<G><PatchsetGroup>rooms</PatchsetGroup><MainRoute Count='3'/></G>", "Level inner size out of bounds."},
        {"<G><PatchsetGroup>rooms</PatchsetGroup><InnerSize>1;1001</InnerSize></G>", "Level inner size out of bounds."},
        {"<G>" + layout + "<OuterSize>29;10</OuterSize></G>", "Level outer size out of bounds."},
        {"<G>" + layout + "<OuterSize>10;0</OuterSize></G>", "Level outer size out of bounds."},
        {"<G>" + layout + "<OuterSize>9;28</OuterSize></G>", "Level inner size is larger than outer size (x = 9)"},
        {"<G><PatchsetGroup>rooms</PatchsetGroup><InnerSize>10;30</InnerSize></G>",
         "Level inner size is larger than outer size (y = 28)"},
        {"<G><InnerSize>10;5</InnerSize><MainRoute Count='3'/></G>", "Missing PatchsetGroup entry."},
        {"<G>" + layout + "<MainRoute Count='3'/><Connectors Count='0'/></G>", "Connectors count out of bounds."},
        {"<G Abstract='true'><Connectors Count='1001'/></G>", "Connectors count out of bounds."},
        {"<G Abstract='true'><Annexes Count='0'/></G>", "Annexes count out of bounds."},
        {"<G>" + layout + "</G>", "MainRoute count out of bounds."},
        {"<G>" + layout + "<MainRoute Count='1001'/></G>", "MainRoute count out of bounds."},
        {"<G><SpawnRates><SpawnRate/><SpawnRate RoomRate='0.5'/></SpawnRates></G>",
         "Duplicate spawn rates specified: "},
        {"<G><SpawnRates><SpawnRate SpawnGroup='crates'/><SpawnRate SpawnGroup='crates'/></SpawnRates></G>",
         "Duplicate spawn rates specified: crates"},
        {"<G><PlaceholderDecks><Deck><Entry Name='a' Count='1'/></Deck></PlaceholderDecks></G>",
         "Missing attribute: /G/PlaceholderDecks/Deck/@Name"},
        {"<G><PlaceholderDecks><Deck Name='d'><Entry Name='a'/></Deck></PlaceholderDecks></G>",
         "Missing attribute: /G/PlaceholderDecks/Deck/Entry/@Count"},
        {"<G><Placeholders><Placeholder Name='p'/></Placeholders></G>",
         "Missing attribute: /G/Placeholders/Placeholder/@ReplaceWith"},
        {"<G><PlaceholderDecks><Deck Name='d'><Entry Name='a' Count='40000'/><Entry Name='b' Count='40000'/>"
         "</Deck></PlaceholderDecks></G>",
         "Placeholder deck too large: d"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadError(c.xml), c.error) << c.xml;
    }
}

// These cases sit on the accepted side of the limits: counts of 1 and 1000 pass where 0 and 1001
// fail, and an outer size equal to the inner size is allowed. The abstract entries pass without a
// MainRoute count, and even with an outer size of 40;40, which a concrete entry could not have.
TEST(GeneratorDefinition, ValidLayoutsRead)
{
    const std::string layout = kValidLayout;
    const std::string cases[] = {
        "<G><SpecificPatchset>ships</SpecificPatchset><SpecificPatch>evac_ship</SpecificPatch></G>",
        "<G>" + layout + "<MainRoute Count='1'/></G>",
        "<G>" + layout + "<OuterSize>10;5</OuterSize><MainRoute Count='1000'/><Annexes Count='1000'/></G>",
        "<G Abstract='true'>" + layout + "</G>",
        "<G Abstract='true'><OuterSize>40;40</OuterSize></G>",
    };
    for (const std::string& xml : cases) {
        EXPECT_EQ(ReadError(xml), "") << xml;
    }
}

// With both SpecificPatchset and SpecificPatch set, the layout elements are not taken over: the
// group stays empty and the inner size stays 0;0 in spite of the 3;3 in the text.
TEST(GeneratorDefinition, FixedPatchKeepsLayoutDefaults)
{
    GeneratorDefinition generator;
    ReadGenerator(generator, "<G><SpecificPatchset>ships</SpecificPatchset><SpecificPatch>evac_ship</SpecificPatch>"
                             "<PatchsetGroup>rooms</PatchsetGroup><InnerSize>3;3</InnerSize></G>");
    EXPECT_STREQ(generator.m_specificPatch.c_str(), "evac_ship");
    EXPECT_TRUE(generator.m_patchsetGroup.empty());
    EXPECT_EQ(generator.m_innerSize, (iVector2{0, 0}));
    EXPECT_EQ(generator.m_outerSize, (iVector2{28, 28}));
    // CheckLayout has to accept a fixed patch too. Its inner size of 0;0 would be out of bounds
    // for a generated level.
    EXPECT_EQ(ReleaseErrorText([&] { generator.CheckLayout(); }), "");
}

// An abstract template skips the layout checks, so its sizes can reach a concrete
// encounter unchecked; CheckLayout holds them to the same rules before generation.
TEST(GeneratorDefinition, CheckLayoutCatchesWhatAbstractTemplatesSkip)
{
    const std::string layout = kValidLayout;
    const struct
    {
        std::string xml;
        const char* error;
    } cases[] = {
        {"<G Abstract='true'>" + layout + "<OuterSize>40;40</OuterSize><MainRoute Count='2'/></G>",
         "Level outer size out of bounds."},
        {"<G Abstract='true'><InnerSize>10;5</InnerSize><MainRoute Count='2'/></G>", "Missing PatchsetGroup entry."},
        {"<G Abstract='true'>" + layout + "</G>", "MainRoute count out of bounds."},
        {"<G Abstract='true'><PatchsetGroup>rooms</PatchsetGroup><InnerSize>12;5</InnerSize>"
         "<OuterSize>11;11</OuterSize><MainRoute Count='2'/></G>",
         "Level inner size is larger than outer size (x = 11)"},
        {"<G Abstract='true'>" + layout + "<MainRoute Count='2'/></G>", ""},
    };
    for (const auto& c : cases) {
        GeneratorDefinition generator;
        // This read is not wrapped in ReleaseErrorText, so it must succeed for each case; only the
        // later CheckLayout call may report an error. The last case expects none, since 10;5 fits
        // into the default 28;28 and the count is 2.
        ReadGenerator(generator, c.xml);
        EXPECT_EQ(ReleaseErrorText([&] { generator.CheckLayout(); }), c.error) << c.xml;
    }
}

// Alignments and room rates outside 0 to 1 are pulled to the nearer end instead of being refused:
// -1 becomes 0, 7 becomes 1, and a rate of 1.5 becomes 1.
TEST(GeneratorDefinition, ClampsAlignmentsAndRoomRatesAndReadsStrategyExactly)
{
    GeneratorDefinition generator;
    ReadGenerator(generator, "<G Abstract='true'><InnerAreaAlignment>-1;2</InnerAreaAlignment>"
                             "<StartAlignment>0.25;7</StartAlignment><SpawnRates>"
                             "<SpawnRate SpawnGroup='a' RoomRate='1.5' Strategy=' max_distance '/>"
                             "<SpawnRate SpawnGroup='b' RoomRate='-0.2' Strategy='Max_Distance' RoomMaxCount='2'/>"
                             "<SpawnRate SpawnGroup='c' GlobalMaxCount='4'/>"
                             "</SpawnRates></G>");
    EXPECT_FLOAT_EQ(generator.m_innerAreaAlignment.x, 0.0f);
    EXPECT_FLOAT_EQ(generator.m_innerAreaAlignment.y, 1.0f);
    EXPECT_FLOAT_EQ(generator.m_startAlignment.x, 0.25f);
    EXPECT_FLOAT_EQ(generator.m_startAlignment.y, 1.0f);
    const auto& a = generator.m_spawnRates.at(InternString("a"));
    EXPECT_FLOAT_EQ(a.m_roomRate, 1.0f);
    // Spaces around the keyword are ignored, but its case is not: "Max_Distance" below falls back
    // to the default strategy without an error.
    EXPECT_EQ(a.m_strategy, GeneratorDefinition::SpawnStrategy_MaxDistance);
    const auto& b = generator.m_spawnRates.at(InternString("b"));
    EXPECT_FLOAT_EQ(b.m_roomRate, 0.0f);
    EXPECT_EQ(b.m_strategy, GeneratorDefinition::SpawnStrategy_Default);
    EXPECT_EQ(b.m_roomMaxCount, 2);
    // A limit that is not given reads as -1, which keeps it apart from a real count.
    EXPECT_EQ(b.m_globalMaxCount, -1);
    const auto& c = generator.m_spawnRates.at(InternString("c"));
    EXPECT_FLOAT_EQ(c.m_roomRate, 1.0f);
    EXPECT_EQ(c.m_roomMaxCount, -1);
    EXPECT_EQ(c.m_globalMaxCount, 4);
}

// The offset is the free space times the alignment. Outer 28;28 minus inner 10;5 leaves 18 by 23;
// half of that is 9 and 11.5, and 11.5 is cut to 11. With an alignment of 1;0 the area moves to x
// = 18 and y = 0.
TEST(GeneratorDefinition, InnerAreaOffsetTruncatesTowardZero)
{
    GeneratorDefinition generator;
    generator.m_innerSize = {10, 5};
    EXPECT_EQ(generator.GetInnerAreaOffset(), (iRect{9, 11, 10, 5}));
    generator.m_innerAreaAlignment = {1.0f, 0.0f};
    EXPECT_EQ(generator.GetInnerAreaOffset(), (iRect{18, 0, 10, 5}));
}

TEST(GeneratorDefinition, ListsAndMapsGrowOverTemplateValues)
{
    GeneratorDefinition generator;
    // The first read stands for the template. It has to be abstract, because it has neither a
    // patchset group nor an inner size.
    ReadGenerator(generator, "<G Abstract='true'><StartRoom>dock</StartRoom><MainRoute Count='4'><Room>hall</Room>"
                             "</MainRoute><ReservedAreas><Area>1 2 3 4</Area></ReservedAreas>"
                             "<EnemySpawn BaseUnits='3'><Entry Name='enemy_gunner' Max='2'/></EnemySpawn>"
                             "<PlaceholderDecks><Deck Name='d'><Entry Name='a' Count='2'/><Entry Name='b' Count='1'/>"
                             "<Entry Name='z' Count='0'/></Deck></PlaceholderDecks>"
                             "<Placeholders><Placeholder Name='p' ReplaceWith='crate'/></Placeholders>"
                             "<InstanceRooms><Room Name='vault' PlacementBias='0.5;1' PlacementDepthMin='2'/>"
                             "</InstanceRooms><SpawnRates><SpawnRate SpawnGroup='a'/></SpawnRates></G>");
    // The second read is concrete, so the layout is checked on the combined values. Its MainRoute
    // has no Count and passes only because the 4 from the first read is still there.
    ReadGenerator(generator,
                  "<G>" + std::string(kValidLayout) +
                      "<StartRooms><Room>bridge</Room></StartRooms><MainRoute><Room>lab</Room></MainRoute>"
                      "<ReservedAreas><Area>5;6;7;8</Area></ReservedAreas>"
                      "<EnemySpawn ShipSizeScale='0.5'><Entry Name='brute'/></EnemySpawn>"
                      "<PlaceholderDecks><Deck Name='d'><Entry Name='c' Count='1'/></Deck></PlaceholderDecks>"
                      "<Placeholders><Placeholder Name='p' ReplaceWith='barrel'/></Placeholders>"
                      "<InstanceRooms><Room/></InstanceRooms></G>");
    EXPECT_EQ(generator.m_mainRouteCount, 4);
    // The single <StartRoom> and the <StartRooms> list feed the same field, in reading order.
    EXPECT_EQ(Texts(generator.m_startRooms), (std::vector<std::string>{"dock", "bridge"}));
    EXPECT_EQ(Texts(generator.m_mainRouteRooms), (std::vector<std::string>{"hall", "lab"}));
    // The four numbers of an area may be separated by spaces or by semicolons.
    EXPECT_EQ(generator.m_reservedAreas, (std::vector<iRect>{{1, 2, 3, 4}, {5, 6, 7, 8}}));
    ASSERT_EQ(generator.m_enemySpawn.m_entries.size(), 2u);
    EXPECT_STREQ(generator.m_enemySpawn.m_entries[0].m_name.c_str(), "enemy_gunner");
    EXPECT_EQ(generator.m_enemySpawn.m_entries[0].m_max, 2);
    EXPECT_FLOAT_EQ(generator.m_enemyBaseUnits, 3.0f);
    EXPECT_FLOAT_EQ(generator.m_enemyShipSizeScale, 0.5f);
    // A deck holds each name as often as its Count says: a twice, b once, z not at all. The second
    // read appends c to the same deck instead of starting a new one.
    EXPECT_EQ(Texts(generator.m_placeholderDecks.at(InternString("d"))),
              (std::vector<std::string>{"a", "a", "b", "c"}));
    // Placeholders are keyed by name, so here the later value replaces the earlier one, unlike the
    // lists, which grow.
    EXPECT_STREQ(generator.m_placeholders.at(InternString("p")).c_str(), "barrel");
    ASSERT_EQ(generator.m_instanceRooms.size(), 2u);
    EXPECT_STREQ(generator.m_instanceRooms[0].m_name.c_str(), "vault");
    EXPECT_FLOAT_EQ(generator.m_instanceRooms[0].m_placementBias.y, 1.0f);
    EXPECT_EQ(generator.m_instanceRooms[0].m_placementDepthMin, 2);
    // A room without a Name is kept with an empty name and is not an error.
    EXPECT_TRUE(generator.m_instanceRooms[1].m_name.empty());
    // A group inherited from the first read is a duplicate in the second.
    EXPECT_EQ(ReleaseErrorText([&] {
                  ReadGenerator(generator,
                                "<G Abstract='true'><SpawnRates><SpawnRate SpawnGroup='a'/></SpawnRates></G>");
              }),
              "Duplicate spawn rates specified: a");
}

// Fields that the constructor does not take as arguments keep their defaults, such as the loot
// tier of -1 and the outer size of 28;28.
TEST(GeneratorDefinition, RunTimeConstructorSetsNamesOnly)
{
    const GeneratorDefinition ship("ship", InternString("ships"), InternString("player_ship"),
                                   InternString("hull_plain"), true);
    EXPECT_EQ(ship.m_name, "ship");
    EXPECT_STREQ(ship.m_specificPatchset.c_str(), "ships");
    EXPECT_STREQ(ship.m_specificPatch.c_str(), "player_ship");
    EXPECT_STREQ(ship.m_hullType.c_str(), "hull_plain");
    EXPECT_TRUE(ship.m_fowIgnoresDoorMask);
    EXPECT_TRUE(ship.m_directActorsTowardEntrance);
    EXPECT_FLOAT_EQ(ship.m_lootTier, -1.0f);
    EXPECT_EQ(ship.m_outerSize, (iVector2{28, 28}));
}

} // namespace
} // namespace zov
