// The bundle's in-game asset set, loaded before a mission is built: after it the world
// renderer finds among the loaded textures everything it looks up by name, and its sprite
// set and particle file are cached.

#include "AssetHandler.h"
#include "AssetSet.h"
#include "AssetSetDefinition.h"
#include "AssetTypes.h"
#include "DefinitionLoader.h"
#include "ITextureDevice.h"
#include "NullTextureDevice.h"
#include "ParticleDefinitionTable.h"
#include "ScopedDefinitionTables.h"
#include "SpriteManager.h"
#include "TempBundle.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace zov {
namespace {

class IngameAssetSet : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::TempBundle::MountFolder(test::SourceDir() / "Resources", test::FreshTempDir("IngameAssetSet") / "User");
        RegisterAssetTypes();
        SetTextureDevice(std::make_shared<NullTextureDevice>());
        m_assets = std::make_unique<AssetHandler>();
        LoadDefinitionFile(AssetSetDefinition::GetTable(), "Definitions/assetsets.xml");
    }

    void TearDown() override
    {
        m_assets.reset();
        SetTextureDevice(nullptr);
    }

    test::ScopedDefinitionTables m_tables;
    std::unique_ptr<AssetHandler> m_assets;
};

TEST_F(IngameAssetSet, LeavesNothingTheWorldRendererLooksUpUnloaded)
{
    // Looked up among the loaded textures only: nothing loads them on demand.
    const char* const looked[] = {
        "Icons/Symbols/aim_blocked",           "Textures/IngameMisc/laser_smoke",
        "Textures/IngameMisc/blobsqalpha",     "Textures/IngameMisc/explosion_radius",
        "Textures/IngameMisc/crystal_shield_beam", "Icons/Healthbar/damage",
        "Icons/Healthbar/enemy",                   "Icons/Status/stun",
        "Textures/Path/line_active_walk",          "Textures/Path/line_active_run",
        "Textures/Path/line_passive_walk",         "Textures/Path/line_passive_run",
        "Textures/Path/line_overlay_active",       "Textures/Path/line_overlay_passive",
        "Textures/Path/box_action_corner",         "Textures/Path/box_sprint_corner",
        "Textures/Path/box_action",                "Textures/Path/box_sprint",
    };
    for (const char* name : looked) {
        EXPECT_EQ(m_assets->FindTexture(const_string_range(std::string_view(name))).texture, nullptr) << name;
    }

    const std::shared_ptr<AssetSet> set = m_assets->Get<AssetSet>(InternString("ingame"));
    ASSERT_NE(set, nullptr);
    EXPECT_TRUE(set->IsLoaded());
    for (const char* name : looked) {
        EXPECT_NE(m_assets->FindTexture(const_string_range(std::string_view(name))).texture, nullptr) << name;
    }
    // Loaded and held by the set, so the build finds them cached.
    const auto held = [&](const std::type_info& type, const char* name) {
        for (const std::shared_ptr<Asset>& asset : set->GetAssets()) {
            if (asset->GetKey().type == &type && std::string(asset->GetName().c_str()) == name) {
                return asset->IsLoaded();
            }
        }
        return false;
    };
    EXPECT_TRUE(held(typeid(SpriteManager), "UI/ui"));
    EXPECT_TRUE(held(typeid(ParticleDefinitionTable), "Effects/ingame.pe"));
}

} // namespace
} // namespace zov
