// The bundle's plain hull as the hull builder uses it: its textures, its decals, and a
// ship built and decorated with them.

#include "AssetHandler.h"
#include "AssetTypeRegistry.h"
#include "AssetTypes.h"
#include "DefinitionLoader.h"
#include "HullBuilder.h"
#include "HullDecalDefinition.h"
#include "HullDefinition.h"
#include "HullGeometry.h"
#include "HullTestBundle.h"
#include "ITextureDevice.h"
#include "NullTextureDevice.h"
#include "Random.h"
#include "ScopedDefinitionTables.h"
#include "TempBundle.h"
#include "TileMap.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

namespace zov {
namespace {

class SampleHullArt : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::TempBundle::MountFolder(test::SourceDir() / "Resources", test::FreshTempDir("SampleHullArt") / "User");
        RegisterAssetTypes();
        SetTextureDevice(std::make_shared<NullTextureDevice>());
        m_assets = std::make_unique<AssetHandler>();
        // A table joins the group loads when first asked for.
        HullDecalDefinition::GetTable();
        HullDefinition::GetTable();
        LoadDefinitionGroup(2);
        LoadDefinitionGroup(3);
    }

    void TearDown() override
    {
        m_assets.reset();
        SetTextureDevice(nullptr);
    }

    test::ScopedDefinitionTables m_tables;
    std::unique_ptr<AssetHandler> m_assets;
};

TEST_F(SampleHullArt, ThePlainHullHasEveryTextureAndABorderThatAdvances)
{
    const HullDefinition& hull = HullDefinition::GetTable().Get("hull_plain");
    HullTextureSet set;
    ASSERT_TRUE(LoadHullTextures(set, hull, *m_assets));
    EXPECT_NE(set[kHullBorderEnd].texture, nullptr);
    // Narrower than the overlap, a border would lay no pieces at all.
    EXPECT_GT(set[kHullBorder].rect.w, 55.0f);
    std::set<std::string> names;
    for (const HullDecalDefinition* decal : hull.m_decals) {
        names.insert(decal->GetName().c_str());
        EXPECT_NE(m_assets->GetTexture(const_string_range(std::string(decal->m_texture.c_str()))).texture, nullptr)
            << decal->GetName();
    }
    EXPECT_EQ(names, (std::set<std::string>{"decal_vent", "decal_fin", "decal_antenna", "decal_beacon"}));
}

// A ship with one room on emergency light carries the beacon beside it, one mast at
// most, and fins only on its sides.
TEST_F(SampleHullArt, AShipIsDecoratedByDirectionCountAndEnvironment)
{
    std::unique_ptr<TileMap> map = test::MakeHullMap(
        {"####################", "#..................#", "#..................#", "#..................#",
         "#..................#", "#..................#", "#..................#", "####################"},
        HullDefinition::GetTable().FindShared("hull_plain"));
    RoomInfo quiet;
    quiet.m_environmentName = "default";
    quiet.m_rect = iRect{1, 1, 9, 6};
    RoomInfo alarm;
    alarm.m_environmentName = "emergency";
    alarm.m_rect = iRect{10, 1, 9, 6};
    map->m_rooms = {quiet, alarm};

    HullGeometry geometry;
    Random random(2024u, 7u);
    ASSERT_TRUE(BuildHull(*map, geometry, *m_assets, random));
    EXPECT_FALSE(geometry.pieces.empty());
    int antennas = 0, beacons = 0;
    for (const PlacedHullDecal& decal : geometry.frontDecals) {
        const std::string name = decal.definition->GetName().c_str();
        antennas += name == "decal_antenna" ? 1 : 0;
        if (name == "decal_beacon") {
            ++beacons;
            // Beside the emergency room's half of the ship.
            EXPECT_GT(decal.position.x, 1200.0f - 120.0f);
        }
        if (name == "decal_fin") {
            EXPECT_TRUE(decal.position.x < 120.0f || decal.position.x > 2280.0f) << decal.position.x;
        }
    }
    EXPECT_EQ(antennas, 1);
    EXPECT_GT(beacons, 0);
}

} // namespace
} // namespace zov
