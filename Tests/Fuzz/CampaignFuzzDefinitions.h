#pragma once

// The campaign fuzz targets read records that name the sample content's difficulties,
// personas, quests and pickups, so they load the shipped definitions once, from the
// source tree (ZOV_SOURCE_DIR), as the game's start-up would.

#include "DefinitionLoader.h"
#include "FileHandler.h"
#include "FuzzTempFolder.h"
#include "GameDefinitions.h"
#include "LootTableLookup.h"

#include <cstdlib>
#include <filesystem>

namespace zov::fuzz {

inline void LoadCampaignDefinitions()
{
    static const bool loaded = [] {
        static const FuzzTempFolder user("zov_campaign_fuzz_user");
        setenv("ZOV_RESOURCE_DIR", (std::filesystem::path(ZOV_SOURCE_DIR) / "Resources").c_str(), 1);
        setenv("ZOV_USER_DIR", user.Path().c_str(), 1);
        FileHandler::Init("Bundle");
        RegisterGameDefinitions();
        LoadDefinitionGroup(2);
        LoadDefinitionGroup(3);
        LootTableLookup::Get().Build();
        return true;
    }();
    (void)loaded;
}

} // namespace zov::fuzz
