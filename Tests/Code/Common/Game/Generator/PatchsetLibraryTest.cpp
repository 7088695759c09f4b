/*
 * Checks which patches a room template is offered and what the patch library keeps loaded between
 * requests. Small room templates go into the shared RoomTemplate table, and patches are written as
 * level XML by two string helpers. One test parses that XML directly and asks IsValidPatch; the
 * other two write it into a temporary bundle, mount it and ask by group, such as "alpha" for files
 * in Patchsets/alpha. The table and the library are static state, so templates must be loaded
 * before patches are matched, and the library is cleared after each test.
 */
#include "DefinitionLoader.h"
#include "GameDefinitionsReset.h"
#include "PatchsetLibrary.h"
#include "RoomTemplate.h"
#include "TempBundle.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>
#include <vector>

namespace zov {
namespace {

// One compartment with two doors, and two compartments side by side with one.
constexpr const char* kLibraryTemplates = R"(<RoomTemplates>
  <RoomTemplate><Name>pl.room</Name>
    <Form><Row></Row><Row> b x c</Row></Form>
    <Portals><Portal Name="we" Id="b"/><Portal Name="we" Id="c"/></Portals>
  </RoomTemplate>
  <RoomTemplate><Name>pl.wide</Name>
    <Form><Row></Row><Row> b x   x  </Row></Form>
    <Portals><Portal Name="we" Id="b"/></Portals>
  </RoomTemplate>
</RoomTemplates>)";

// One tile layer of a test patch. Sizes and offsets count tiles, and the defaults put a layer at
// 0;0 with depth 0, so an empty portal with 4 by 4 is enough for a main layer.
struct LibraryLayer
{
    // Must not be null, because LibraryPatchXml reads its first character.
    const char* portal; // "" for none
    int width;
    int height;
    int offsetX = 0;
    int offsetY = 0;
    // Depth 0 on a layer without a portal makes it a candidate for the main layer.
    float depth = 0.0f;
};

// Builds the XML of one patch: an area whose Room property names its template, with the layers in
// the order given. The order matters, as the last depth-0 layer without a portal counts as the
// main one. Strings go in unescaped, so names must not hold XML special characters.
std::string LibraryPatchXml(const std::string& name, const std::string& room, const std::vector<LibraryLayer>& layers)
{
    std::string text = "<Area><Name>" + name + "</Name><Properties><Property><Name>Room</Name><Value>" + room +
                       "</Value></Property></Properties><Layers>";
    int index = 0;
    for (const LibraryLayer& layer : layers) {
        text += "<TileLayer><Name>layer" + std::to_string(index++) + "</Name><Depth>" + std::to_string(layer.depth) +
                "</Depth>";
        // A layer without a portal gets no Properties element, rather than a Portal property with
        // an empty value.
        if (*layer.portal != '\0') {
            text += std::string("<Properties><Property><Name>Portal</Name><Value>") + layer.portal +
                    "</Value></Property></Properties>";
        }
        text += "<TileMapSize>" + std::to_string(layer.width) + ";" + std::to_string(layer.height) +
                "</TileMapSize><TileSize>120;60</TileSize><TileOffset>" + std::to_string(layer.offsetX) + ";" +
                std::to_string(layer.offsetY) + "</TileOffset></TileLayer>";
    }
    return text + "</Layers></Area>";
}

// Takes ready-made area XML, so several LibraryPatchXml results joined with + become several
// patches of one file.
std::string LibraryLevelXml(const std::string& name, const std::string& areas)
{
    return "<Level><Name>" + name + "</Name><Areas>" + areas + "</Areas></Level>";
}

// Gives each test the two pl. templates in the shared table. TearDown runs before the fixture's
// members are destroyed, so the library is cleared while m_definitions still exists.
class PatchsetLibraryTest : public testing::Test
{
protected:
    void SetUp() override
    {
        pugi::xml_document document;
        ASSERT_TRUE(document.load_string(kLibraryTemplates));
        LoadDefinitionEntries(RoomTemplate::GetTable(), document.document_element(), "patchset_library_test.xml");
    }

    void TearDown() override { PatchsetLibrary::Clear(); }

    test::ScopedGameDefinitions m_definitions;
};

// A room of one compartment needs a main layer of 4 by 4 tiles, and the room of two side by side
// needs 7 by 4, three more columns for the second compartment. The cases are small departures from
// patches that fit.
TEST_F(PatchsetLibraryTest, PatchIsOfferedOnlyWithAFittingMainLayerAndOneLayerPerPortal)
{
    const LibraryLayer main{"", 4, 4};
    const LibraryLayer doorB{"b", 1, 2, 0, 1};
    // Offset 3 is the last column of a main layer 4 wide (columns 0 to 3), and rows 1 and 2 lie
    // within its four rows.
    const LibraryLayer doorC{"c", 1, 2, 3, 1};
    // Some cases turn on one number. The c layer at offset 4 covers column 4, one past the main
    // layer. The layer at 0;-1 reaches up to row -1, and its depth of 1 keeps it from being taken
    // for the main layer. With the 3 by 3 layer first and the 4 by 4 one last the patch is valid,
    // while a 3 by 4 layer in last place spoils it.
    const struct
    {
        const char* what;
        const char* room;
        std::vector<LibraryLayer> layers;
        bool valid;
    } cases[] = {
        {"complete", "pl.room", {main, doorB, doorC}, true},
        {"main layer one tile narrower", "pl.room", {{"", 3, 4}, doorB, doorC}, false},
        {"main layer one tile shorter", "pl.room", {{"", 4, 3}, doorB, doorC}, false},
        {"two layers on one portal", "pl.room", {main, doorB, doorB, doorC}, false},
        {"a portal without its layer", "pl.room", {main, doorB}, false},
        {"a layer on a portal the room lacks", "pl.room", {main, doorB, doorC, {"e", 1, 1}}, false},
        {"a layer on two portals at once", "pl.room", {main, {"b+c", 4, 1}}, false},
        {"no depth-0 layer", "pl.room", {{"", 4, 4, 0, 0, -1.0f}, doorB, doorC}, false},
        {"the last depth-0 layer is the main one", "pl.room", {main, doorB, doorC, {"", 3, 4}}, false},
        {"an earlier wrong depth-0 layer is not", "pl.room", {{"", 3, 3}, doorB, doorC, main}, true},
        {"a door layer beyond the main layer", "pl.room", {main, doorB, {"c", 1, 2, 4, 1}}, false},
        {"a layer above the main layer", "pl.room", {main, doorB, doorC, {"", 2, 2, 0, -1, 1.0f}}, false},
        {"two compartments", "pl.wide", {{"", 7, 4}, doorB}, true},
        {"two compartments, one-compartment main layer", "pl.wide", {main, doorB}, false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        pugi::xml_document document;
        ASSERT_TRUE(
            document.load_string(LibraryLevelXml("set", LibraryPatchXml("patch", test.room, test.layers)).c_str()));
        // FindPatch hands out a bare pointer, so the patchset is kept in a local that lives until
        // the end of the pass.
        const Patchset patchset(document.document_element(), "set.le");
        const Patchset::Patch* patch = patchset.FindPatch("patch");
        ASSERT_NE(patch, nullptr);
        const RoomTemplate* roomTemplate = PatchsetLibrary::FindRoomTemplate(patch->room);
        ASSERT_NE(roomTemplate, nullptr);
        EXPECT_EQ(PatchsetLibrary::IsValidPatch(*patch, *roomTemplate), test.valid);
    }
}

// Walks the library through alpha, beta, a changed alpha and a single patch of beta. Each step
// depends on what the one before left cached, so the order of the calls is part of the test.
TEST_F(PatchsetLibraryTest, OneGroupIsCachedAtATimeAndReloadedWhenAskedAgain)
{
    const std::vector<LibraryLayer> good = {{"", 4, 4}, {"b", 1, 2, 0, 1}, {"c", 1, 2, 3, 1}};
    const std::vector<LibraryLayer> narrow = {{"", 3, 4}, {"b", 1, 2, 0, 1}, {"c", 1, 2, 3, 1}};
    test::TempBundle bundle("PatchsetLibraryGroups");
    // Of the three patches here just a1 can be offered: a2 has a main layer one tile too narrow,
    // and a3 names a room that is not in the table.
    bundle.Write("Patchsets/alpha/one.le", LibraryLevelXml("one", LibraryPatchXml("a1", "pl.room", good) +
                                                                      LibraryPatchXml("a2", "pl.room", narrow) +
                                                                      LibraryPatchXml("a3", "pl.unknown", good)));
    // Lies one folder deeper than the group, so asking for alpha must not load it.
    bundle.Write("Patchsets/alpha/deeper/hidden.le", LibraryLevelXml("hidden", LibraryPatchXml("h", "pl.room", good)));
    bundle.Write("Patchsets/beta/two.le", LibraryLevelXml("two", LibraryPatchXml("b1", "pl.room", good)));
    bundle.Mount();

    const PatchsetLibrary::PatchList* alpha = PatchsetLibrary::FindPatchesForTemplate("alpha", InternString("pl.room"));
    ASSERT_NE(alpha, nullptr);
    ASSERT_EQ(alpha->size(), 1u);
    EXPECT_EQ((*alpha)[0]->name, "a1");
    EXPECT_TRUE(PatchsetLibrary::IsPatchsetCached("alpha/one"));
    EXPECT_FALSE(PatchsetLibrary::IsPatchsetCached("alpha/deeper/hidden"));
    // A template without a fitting patch yields nullptr, not an empty list, so callers have to
    // test the pointer before they use it.
    EXPECT_EQ(PatchsetLibrary::FindPatchesForTemplate("alpha", InternString("pl.wide")), nullptr);
    EXPECT_EQ(PatchsetLibrary::FindPatchesForTemplate("alpha", InternString("pl.unknown")), nullptr);

    // Asking for beta drops alpha from the cache, so the alpha pointer is not read again until it
    // has been assigned anew below.
    const PatchsetLibrary::PatchList* beta = PatchsetLibrary::FindPatchesForTemplate("beta", InternString("pl.room"));
    ASSERT_NE(beta, nullptr);
    ASSERT_EQ(beta->size(), 1u);
    EXPECT_EQ((*beta)[0]->name, "b1");
    EXPECT_FALSE(PatchsetLibrary::IsPatchsetCached("alpha/one"));
    EXPECT_TRUE(PatchsetLibrary::IsPatchsetCached("beta/two"));

    // A changed file shows once the group is asked for again.
    bundle.Write("Patchsets/alpha/one.le", LibraryLevelXml("one", LibraryPatchXml("a1", "pl.room", good) +
                                                                      LibraryPatchXml("a4", "pl.room", good)));
    bundle.Mount();
    alpha = PatchsetLibrary::FindPatchesForTemplate("alpha", InternString("pl.room"));
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(alpha->size(), 2u);
    EXPECT_FALSE(PatchsetLibrary::IsPatchsetCached("beta/two"));

    // The request for alpha has just pushed beta/two out, so this also shows that FindPatch loads
    // a patchset that is not cached.
    const Patchset::Patch* patch = PatchsetLibrary::FindPatch("beta/two", "b1");
    ASSERT_NE(patch, nullptr);
    EXPECT_EQ(patch->name, "b1");
    EXPECT_EQ(PatchsetLibrary::FindPatch("beta/two", "missing"), nullptr);
}

TEST_F(PatchsetLibraryTest, ASecondLoadOfTheRoomsFilePlacesPatchesUnderItsTemplatesOnly)
{
    // pl.swap is a room of one compartment at first, of two in the second file.
    const std::vector<LibraryLayer> one = {{"", 4, 4}, {"b", 1, 2, 0, 1}};
    // Seven tiles wide for two compartments, so of the patches small and large just one can fit
    // pl.swap at a time.
    const std::vector<LibraryLayer> two = {{"", 7, 4}, {"b", 1, 2, 0, 1}};
    test::TempBundle bundle("PatchsetLibraryReload");
    bundle.Write("Patchsets/swap/set.le", LibraryLevelXml("set", LibraryPatchXml("small", "pl.swap", one) +
                                                                     LibraryPatchXml("large", "pl.swap", two)));
    // Writes, mounts and loads a rooms file. The form is appended to " b ", so "x  " gives one
    // compartment and "x   x  " gives two. The extra template has a different name in each load,
    // which shows whether entries of the earlier file survive.
    const auto loadRooms = [&bundle](const char* form, const char* extraName) {
        bundle.Write("Definitions/rooms.xml", std::string("<RoomTemplates><RoomTemplate><Name>pl.swap</Name><Form><Row>"
                                                          "</Row><Row> b ") +
                                                  form + "</Row></Form><Portals><Portal Name=\"we\" Id=\"b\"/>"
                                                         "</Portals></RoomTemplate><RoomTemplate><Name>" +
                                                  extraName + "</Name><Form><Row></Row><Row>   x  </Row></Form>"
                                                              "</RoomTemplate></RoomTemplates>");
        bundle.Mount();
        // What a load of the rooms' group does for its table.
        RoomTemplate::GetTable().Clear();
        LoadDefinitionFiles(RoomTemplate::GetTable(), "Definitions/rooms.xml");
        // Comes after the new templates are in the table, so the next request matches the patches
        // against them and not against results from the earlier load.
        PatchsetLibrary::Clear();
    };
    // Collects the names of the patches offered for pl.swap. A null list becomes an empty vector,
    // so a lost patch shows up as a failed comparison instead of a crash.
    const auto placed = [] {
        std::vector<std::string> names;
        if (const PatchsetLibrary::PatchList* list = PatchsetLibrary::FindPatchesForTemplate("swap", InternString("pl.swap"))) {
            for (const Patchset::Patch* patch : *list) {
                names.push_back(patch->name);
            }
        }
        return names;
    };

    loadRooms("x  ", "pl.first");
    EXPECT_EQ(placed(), std::vector<std::string>{"small"});
    loadRooms("x   x  ", "pl.second");
    EXPECT_EQ(placed(), std::vector<std::string>{"large"});
    EXPECT_EQ(PatchsetLibrary::FindRoomTemplate(InternString("pl.first")), nullptr);
    EXPECT_NE(PatchsetLibrary::FindRoomTemplate(InternString("pl.second")), nullptr);
}

} // namespace
} // namespace zov
