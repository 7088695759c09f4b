/*
 * Checks the sample game data itself: that the room patches, the encounters and the ships
 * generated from them fit together. The fixture mounts the Resources folder and loads the real
 * room templates, which the library and the generator then read from shared tables. The layout
 * tests read a generator definition straight from encounters.xml, while the tests of whole ships
 * load the world definitions first and take it from the encounter table. Generation is repeated
 * over a range of seeds, so a check must hold for each layout and not for one lucky one.
 */
#include "DefinitionLoader.h"
#include "GameDefinitionsReset.h"
#include "EncounterDefinition.h"
#include "EntityGenerator.h"
#include "GeneratorDefinition.h"
#include "PatchsetLibrary.h"
#include "Random.h"
#include "ReleaseErrorText.h"
#include "RoomGenerator.h"
#include "RoomInfo.h"
#include "RoomTemplate.h"
#include "ShipGeneration.h"
#include "TempBundle.h"
#include "TestEnvironment.h"
#include "TestWorld.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <map>
#include <set>
#include <string_view>
#include <utility>
#include <string>

namespace zov {
namespace {

// Keeps the parsed rooms file beside the loaded table, because one test walks the names in the XML
// and looks each of them up in the library.
class SampleShipContent : public testing::Test
{
protected:
    void SetUp() override
    {
        // The second folder is a new temporary one, so user files left by an earlier run have no
        // influence on the test.
        test::TempBundle::MountFolder(test::SourceDir() / "Resources",
                                      test::FreshTempDir("SampleShipContent") / "User");
        const std::string path = (test::SourceDir() / "Resources/Bundle/Definitions/rooms.xml").string();
        ASSERT_TRUE(m_rooms.load_file(path.c_str()));
        LoadDefinitionEntries(RoomTemplate::GetTable(), m_rooms.document_element(), "Definitions/rooms.xml");
    }

    void TearDown() override { PatchsetLibrary::Clear(); }

    test::ScopedGameDefinitions m_definitions;

    // Finds the encounter by name with an XPath query and reads its generator settings without
    // going through EncounterDefinition. It uses EXPECT because ASSERT needs a function that
    // returns void; an unknown name therefore fails the test but still returns a definition. The
    // name is placed between single quotes and must not contain one.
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
        // Relies on the naming rule of the data: the patches of a template are in the file of the
        // same name in the rooms group.
        const std::string file = std::string("rooms/") + name.node().child_value();
        // Counted before the group is requested, and kept as a number, so it does not depend on
        // what that request does to the cache.
        const size_t patches = PatchsetLibrary::GetPatchset(file)->GetPatches().size();
        const PatchsetLibrary::PatchList* valid =
            PatchsetLibrary::FindPatchesForTemplate("rooms", InternString(name.node().child_value()));
        ASSERT_NE(valid, nullptr);
        EXPECT_GE(valid->size(), 2u);
        // Equal counts mean that no patch in the file was rejected. The list covers the whole
        // group, so a patch for this template in another file would also break the equality.
        EXPECT_EQ(valid->size(), patches);
    }
}

TEST_F(SampleShipContent, FirstEncounterLaysOutASmallShipOfPatchedRooms)
{
    const GeneratorDefinition definition = ReadGenerator("encounter_first");
    ASSERT_EQ(test::ReleaseErrorText([&] { definition.CheckLayout(); }), "");
    std::map<size_t, int> sizes;
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        // The second seed stays within 32 bits: 200 * 16052147 is 3210429400. The 200 pairs of
        // seeds therefore all differ.
        Random random(seed, seed * 16052147u);
        RoomGenerator generator(definition, random);
        std::vector<GeneratedRoom> rooms;
        ASSERT_EQ(test::ReleaseErrorText([&] { generator.Generate(rooms); }), "") << seed;
        size_t placed = 0;
        for (const GeneratedRoom& room : rooms) {
            // Fillers do not count towards the size of the ship, but the check below still
            // requires patches for their template.
            placed += room.type == RoomType_Filler ? 0 : 1;
            EXPECT_NE(PatchsetLibrary::FindPatchesForTemplate("rooms", room.roomTemplate->GetName()), nullptr);
        }
        ++sizes[placed];
    }
    // The map is ordered by room count, so its first key is the smallest ship and its last key the
    // largest.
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

// The fixed mission's patch keeps the generator out of its room: crates it placed on the
// crew's boarding positions kept the crew aboard their own ship, which then left.
TEST_F(SampleShipContent, FixedEncounterLeavesTheCrewsBoardingPositionsFree)
{
    test::LoadTestWorldDefinitions();
    // Refers to the entry in the table, so the definitions must not be reloaded while ships are
    // being generated.
    const GeneratorDefinition& definition = EncounterDefinition::GetTable().Get("encounter_fixed").m_generator;
    const TilesetTable tilesets = tools::LoadBundleTilesets();
    for (int32_t seed = 1; seed <= 5; ++seed) {
        SCOPED_TRACE(seed);
        tools::GeneratedShip ship;
        tools::GenerateShip(tilesets, definition, seed, ship);
        // Where each stands: a marker counts the tile below the floor it marks, so the
        // places are compared, not the tiles.
        const auto place = [](const SpawnEntity& spawn) {
            // The casts drop the fraction, so two spawns within the same whole unit count as one
            // place.
            const fpVector2 position = spawn.GetPosition();
            return std::pair{static_cast<int32_t>(position.x), static_cast<int32_t>(position.y)};
        };
        // Filled completely before the second loop, so the result does not depend on the order of
        // the spawns. As a set it counts places: two positions on one spot would give 2 and fail
        // the check.
        std::set<std::pair<int32_t, int32_t>> positions;
        for (const SpawnEntity& spawn : ship.spawns) {
            if (spawn.m_entity != nullptr && std::string_view(spawn.m_entity->definition.c_str()) == "crew_position") {
                positions.insert(place(spawn));
            }
        }
        EXPECT_EQ(positions.size(), 3u) << "one for each crew member the encounter takes";
        for (const SpawnEntity& spawn : ship.spawns) {
            // Looks just at what the generator added and did not remove again; entities that came
            // with the patch may share these places.
            if (spawn.m_generated && !spawn.m_removed && spawn.m_entity != nullptr) {
                EXPECT_EQ(positions.count(place(spawn)), 0u)
                    << spawn.m_entity->definition.c_str() << " on a boarding position";
            }
        }
    }
}

// A ship plays as a whole when the walk graph of the current layer (ladders and doorways
// included) leads from the entrance into every room, everything spawned stands in a room,
// and the rooms' script pairs reach the tile map.
TEST_F(SampleShipContent, FirstEncounterShipsAreReachableAndCarryTheirScripts)
{
    test::LoadTestWorldDefinitions();
    const GeneratorDefinition& definition = EncounterDefinition::GetTable().Get("encounter_first").m_generator;
    const TilesetTable tilesets = tools::LoadBundleTilesets();
    int32_t withScripts = 0;
    constexpr int32_t kSeeds = 50;
    for (int32_t seed = 1; seed <= kSeeds; ++seed) {
        SCOPED_TRACE(seed);
        tools::GeneratedShip ship;
        tools::GenerateShip(tilesets, definition, seed, ship);
        TileMap& map = *ship.map;
        // Entry 0 is not a room, so four entries mean at least three rooms, the same lower bound
        // as in the layout test.
        ASSERT_GE(map.m_rooms.size(), 4u);
        EntityGenerator::Analysis analysis;
        EntityGenerator::Analyse(map, analysis);
        for (size_t room = 1; room < map.m_rooms.size(); ++room) {
            // A room gets its entry when the walk from the entrance reaches it, so an unset one
            // means the crew could not get there.
            EXPECT_TRUE(analysis.m_rooms[room].m_entry.IsSet()) << "room " << room << " is not reached";
        }
        for (const SpawnEntity& spawn : ship.spawns) {
            if (!spawn.m_removed && spawn.m_entity != nullptr) {
                // Id 0 stands for no room, so a spawn with it would be outside the ship's rooms.
                EXPECT_NE(spawn.m_roomId, 0) << spawn.m_entity->definition.c_str();
            }
        }
        for (const ScriptPlacement& placement : map.m_scriptPlacements) {
            EXPECT_NE(placement.m_roomId, 0);
        }
        withScripts += map.m_scriptPlacements.empty() ? 0 : 1;
    }
    // Most ships have a room whose patch carries the script pair.
    EXPECT_GT(withScripts, kSeeds / 2);
}

} // namespace
} // namespace zov
