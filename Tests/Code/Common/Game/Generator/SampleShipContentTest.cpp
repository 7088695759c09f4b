#include "DefinitionLoader.h"
#include "GeneratorDefinition.h"
#include "PatchsetLibrary.h"
#include "Random.h"
#include "ReleaseErrorText.h"
#include "RoomGenerator.h"
#include "RoomTemplate.h"
#include "TempBundle.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <map>
#include <string>

namespace zov {
namespace {

class SampleShipContent : public testing::Test
{
protected:
    void SetUp() override
    {
        test::TempBundle::MountFolder(test::SourceDir() / "Resources",
                                      test::FreshTempDir("SampleShipContent") / "User");
        const std::string path = (test::SourceDir() / "Resources/Bundle/Definitions/rooms.xml").string();
        ASSERT_TRUE(m_rooms.load_file(path.c_str()));
        LoadDefinitionEntries(RoomTemplate::GetTable(), m_rooms.document_element(), "Definitions/rooms.xml");
    }

    void TearDown() override { PatchsetLibrary::Clear(); }

    GeneratorDefinition ReadGenerator(const char* encounter)
    {
        pugi::xml_document document;
        const std::string path = (test::SourceDir() / "Resources/Bundle/Definitions/encounters.xml").string();
        EXPECT_TRUE(document.load_file(path.c_str()));
        const std::string query = std::string("//Encounter[Name='") + encounter + "']/GeneratorDefinition";
        const pugi::xml_node node = document.select_node(query.c_str()).node();
        EXPECT_TRUE(node) << encounter;
        GeneratorDefinition definition;
        definition.Read(node);
        return definition;
    }

    pugi::xml_document m_rooms;
};

TEST_F(SampleShipContent, EveryRoomPatchFillsItsTemplate)
{
    for (const pugi::xpath_node name : m_rooms.select_nodes("//RoomTemplate/Name")) {
        SCOPED_TRACE(name.node().child_value());
        const std::string file = std::string("rooms/") + name.node().child_value();
        const size_t patches = PatchsetLibrary::GetPatchset(file)->GetPatches().size();
        const PatchsetLibrary::PatchList* valid =
            PatchsetLibrary::FindPatchesForTemplate("rooms", InternString(name.node().child_value()));
        ASSERT_NE(valid, nullptr);
        EXPECT_GE(valid->size(), 2u);
        EXPECT_EQ(valid->size(), patches);
    }
}

TEST_F(SampleShipContent, FirstEncounterLaysOutASmallShipOfPatchedRooms)
{
    const GeneratorDefinition definition = ReadGenerator("encounter_first");
    ASSERT_EQ(test::ReleaseErrorText([&] { definition.CheckLayout(); }), "");
    std::map<size_t, int> sizes;
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        Random random(seed, seed * 16052147u);
        RoomGenerator generator(definition, random);
        std::vector<GeneratedRoom> rooms;
        ASSERT_EQ(test::ReleaseErrorText([&] { generator.Generate(rooms); }), "") << seed;
        size_t placed = 0;
        for (const GeneratedRoom& room : rooms) {
            placed += room.type == RoomType_Filler ? 0 : 1;
            EXPECT_NE(PatchsetLibrary::FindPatchesForTemplate("rooms", room.roomTemplate->GetName()), nullptr);
        }
        ++sizes[placed];
    }
    EXPECT_GE(sizes.begin()->first, 3u);
    EXPECT_LE(sizes.rbegin()->first, 5u);
}

TEST_F(SampleShipContent, FixedEncounterNamesOnePatchWithAMainLayer)
{
    const GeneratorDefinition definition = ReadGenerator("encounter_fixed");
    const Patchset::Patch* patch =
        PatchsetLibrary::FindPatch(definition.m_specificPatchset.c_str(), definition.m_specificPatch.c_str());
    ASSERT_NE(patch, nullptr);
    EXPECT_NE(PatchsetLibrary::FindMainLayer(*patch), nullptr);
}

} // namespace
} // namespace zov
