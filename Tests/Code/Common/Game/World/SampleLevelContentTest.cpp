#include "LooseTable.h"
#include "Patchset.h"
#include "RoomTemplate.h"
#include "TempBundle.h"
#include "TestEnvironment.h"
#include "Tileset.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <set>
#include <string>

namespace zov {
namespace {

// The game objects the sample content defines, by name.
std::set<std::string> GameObjectNames()
{
    pugi::xml_document document;
    const std::string path = (test::SourceDir() / "Resources/Bundle/Definitions/gameobjects.xml").string();
    EXPECT_TRUE(document.load_file(path.c_str()));
    std::set<std::string> names;
    for (const pugi::xpath_node name : document.select_nodes("//GameObject/Name")) {
        names.insert(name.node().child_value());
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
    for (const char* path : {"Tilesets/plain.xml", "Tilesets/plain_midground.xml"}) {
        SCOPED_TRACE(path);
        const Tileset tileset(path);
        EXPECT_EQ(tileset.GetTileCount(), 10);
        for (const char* name : {"floor", "wall", "slope_floor_up", "slope_floor_down", "slope_ceiling_up",
                                 "slope_ceiling_down", "ladder", "hole", "remove"}) {
            const int32_t index = tileset.FindTileIndex(InternString(name), -1);
            ASSERT_GT(index, 0) << name;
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
            ASSERT_FALSE(layer->tileset.empty());
            const Tileset tileset(layer->tileset);
            for (int32_t y = 0; y < layer->mapSize.y; ++y) {
                for (int32_t x = 0; x < layer->mapSize.x; ++x) {
                    EXPECT_LT(layer->GetTile(x, y), tileset.GetTileCount()) << patch.name << " " << x << "," << y;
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

    std::set<std::string> filled;
    for (const char* path :
         {"Patchsets/rooms/room_single.le", "Patchsets/rooms/room_double.le", "Patchsets/rooms/room_corner.le"}) {
        SCOPED_TRACE(path);
        const Patchset patchset(path);
        ASSERT_EQ(patchset.GetPatches().size(), 1u);
        const Patchset::Patch& patch = patchset.GetPatches().begin()->second;
        ASSERT_NE(roomTable.Find(patch.room), nullptr) << patch.room;
        filled.insert(patch.room.c_str());
        checkLayers(patch);

        const Patchset::Layer& hull = *patch.layers.at(0);
        EXPECT_EQ(patch.playerProxyIds.size(), 1u);
        ASSERT_EQ(hull.scriptEntities.size(), 1u);
        EXPECT_EQ(hull.scriptEntities[0].connections.at(0).targetId, -1);
        ASSERT_EQ(hull.shapeEntities.size(), 1u);
        EXPECT_EQ(hull.shapeEntities[0].name, "NoFlyZone");
        EXPECT_EQ(hull.shapeEntities[0].shape, Patchset::ShapeEntity::Shape_Rectangle);
        const int32_t ladderTile = Tileset(hull.tileset).FindTileIndex(InternString("ladder"), -1);
        bool ladder = false;
        for (int32_t y = 0; y < hull.mapSize.y; ++y) {
            for (int32_t x = 0; x < hull.mapSize.x; ++x) {
                ladder = ladder || hull.GetTile(x, y) == ladderTile;
            }
        }
        EXPECT_TRUE(ladder);
    }
    EXPECT_EQ(filled.size(), roomTable.GetCount());
}

} // namespace
} // namespace zov
