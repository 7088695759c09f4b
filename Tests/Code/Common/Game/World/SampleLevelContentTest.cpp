#include "LooseTable.h"
#include "Patchset.h"
#include "RoomTemplate.h"
#include "TempBundle.h"
#include "TestEnvironment.h"
#include "Tileset.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace zov {
namespace {

// What patch entities may name: the game objects and actors of the sample content, the
// markers the ship generator reads by name, and the placeholder the generators replace.
std::set<std::string> GameObjectNames()
{
    // Markers the ship population reads itself; "crew" stands for a recruit of the encounter.
    std::set<std::string> names = {"room_info", "player_start", "crew_position", "exit", "placeholder_guard", "crew"};
    for (const auto& [file, path] :
         {std::pair{"gameobjects.xml", "//GameObject/Name"}, {"actors.xml", "//Actor/Name"}}) {
        pugi::xml_document document;
        const std::string full = (test::SourceDir() / "Resources/Bundle/Definitions" / file).string();
        EXPECT_TRUE(document.load_file(full.c_str())) << full;
        for (const pugi::xpath_node name : document.select_nodes(path)) {
            names.insert(name.node().child_value());
        }
    }
    return names;
}

class SampleLevelContent : public testing::Test
{
protected:
    void SetUp() override
    {
        test::TempBundle::MountFolder(test::SourceDir() / "Resources", test::FreshTempDir("SampleLevelContentUser"));
    }
};

TEST_F(SampleLevelContent, TilesetsNameTheirImagesAndMaterials)
{
    // The five themes the game loads number their tiles as the plain one does.
    for (const char* path :
         {"Tilesets/plain.xml", "Tilesets/plain_midground.xml", "Tilesets/ranger.xml", "Tilesets/ranger_midground.xml",
          "Tilesets/citadel.xml", "Tilesets/citadel_midground.xml", "Tilesets/bar.xml", "Tilesets/bar_midground.xml",
          "Tilesets/scavenger.xml", "Tilesets/scavenger_midground.xml", "Tilesets/loyalist.xml",
          "Tilesets/loyalist_midground.xml"}) {
        SCOPED_TRACE(path);
        const Tileset plain("Tilesets/plain.xml");
        const Tileset tileset(path);
        // The plain main layer also holds the drawn-only tiles: "solid" and five ladder pieces.
        EXPECT_EQ(tileset.GetTileCount(), std::string(path) == "Tilesets/plain.xml" ? 16 : 10);
        for (const char* name : {"floor", "wall", "slope_floor_up", "slope_floor_down", "slope_ceiling_up",
                                 "slope_ceiling_down", "ladder", "hole", "remove"}) {
            const int32_t index = tileset.FindTileIndex(InternString(name), -1);
            ASSERT_GT(index, 0) << name;
            EXPECT_EQ(index, plain.FindTileIndex(InternString(name), -1)) << name;
            const TilesetTile& tile = tileset.GetTile(index);
            if (tile.special == TileSpecial_Hole || tile.special == TileSpecial_Remove) {
                EXPECT_TRUE(tile.file.empty()) << name;
            } else {
                EXPECT_TRUE(FileHandler::FileExists(tile.file)) << tile.file;
                EXPECT_STREQ(tile.material.c_str(), "metal") << name;
            }
        }
    }
}

TEST_F(SampleLevelContent, PatchesFitTheirTilesetsRoomsAndObjects)
{
    const std::set<std::string> objects = GameObjectNames();
    test::LooseTable<RoomTemplate> rooms("RoomTemplate", "Name", "RoomTemplates");
    const std::string roomsXml = test::ReadFileBytes(test::SourceDir() / "Resources/Bundle/Definitions/rooms.xml");
    const DefinitionTable<RoomTemplate>& roomTable = rooms.Load(roomsXml.c_str());

    auto checkLayers = [&](const Patchset::Patch& patch) {
        for (const std::shared_ptr<Patchset::Layer>& layer : patch.layers) {
            // Layers without tiles (lights) carry only decals and entities.
            if (layer->tiles) {
                ASSERT_FALSE(layer->tileset.empty());
                // A midground is a room's back wall: in front of the play plane (a smaller
                // depth is nearer) it would cover the crew and everything in the room.
                if (layer->tileset.ends_with("_midground.xml")) {
                    EXPECT_GT(layer->depth, 0.0f) << patch.name << " " << layer->name;
                }
                const Tileset tileset(layer->tileset);
                for (int32_t y = 0; y < layer->mapSize.y; ++y) {
                    for (int32_t x = 0; x < layer->mapSize.x; ++x) {
                        EXPECT_LT(layer->GetTile(x, y), tileset.GetTileCount()) << patch.name << " " << x << "," << y;
                    }
                }
            }
            for (const Patchset::CustomEntity& entity : layer->customEntities) {
                EXPECT_TRUE(objects.count(entity.definition.c_str())) << entity.definition;
            }
        }
    };

    const Patchset ships("Patchsets/ships.le");
    for (const char* name : {"player_ship", "evac_ship"}) {
        const Patchset::Patch* patch = ships.FindPatch(name);
        ASSERT_NE(patch, nullptr) << name;
        checkLayers(*patch);
    }

    const Patchset outposts("Patchsets/outposts.le");
    ASSERT_NE(outposts.FindPatch("outpost"), nullptr);
    checkLayers(*outposts.FindPatch("outpost"));

    std::set<std::string> filled;
    bool scriptPair = false;
    std::vector<std::string> files;
    FileHandler::FindFiles("Patchsets/rooms", "*.le", files, true);
    for (const std::string& path : files) {
        SCOPED_TRACE(path);
        const Patchset patchset(path);
        EXPECT_GE(patchset.GetPatches().size(), 2u);
        for (const auto& entry : patchset.GetPatches()) {
            const Patchset::Patch& patch = entry.second;
            ASSERT_NE(roomTable.Find(patch.room), nullptr) << patch.room;
            filled.insert(patch.room.c_str());
            checkLayers(patch);
            // "OnEnter" feeds "Spawn", and each watches or fills a shape of the same layer.
            for (const std::shared_ptr<Patchset::Layer>& layer : patch.layers) {
                std::set<int32_t> ids;
                for (const Patchset::ShapeEntity& shape : layer->shapeEntities) {
                    ids.insert(shape.id);
                }
                for (const Patchset::ScriptEntity& script : layer->scriptEntities) {
                    ids.insert(script.id);
                }
                std::map<int32_t, std::string> definitions;
                for (const Patchset::ScriptEntity& script : layer->scriptEntities) {
                    definitions[script.id] = script.definition.c_str();
                }
                for (const Patchset::ScriptEntity& script : layer->scriptEntities) {
                    for (const Patchset::ScriptConnection& connection : script.connections) {
                        EXPECT_TRUE(ids.count(connection.targetId)) << patch.name << " " << script.name;
                        // The crew may step into a zone while the ship still docks: a
                        // conversation waits until the player has control.
                        const auto target = definitions.find(connection.targetId);
                        if (target != definitions.end() && target->second == "Conversation") {
                            EXPECT_EQ(std::string(script.definition.c_str()), "AwaitControl")
                                << patch.name << " " << script.name;
                        }
                    }
                    scriptPair = scriptPair || (std::string(script.definition.c_str()) == "OnEnter" &&
                                                script.connections.size() == 2);
                }
            }
        }
    }
    EXPECT_TRUE(scriptPair);
    EXPECT_EQ(filled.size(), roomTable.GetCount());
}

} // namespace
} // namespace zov
