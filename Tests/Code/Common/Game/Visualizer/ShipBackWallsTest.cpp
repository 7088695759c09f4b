/*
 * Looks for gaps and see-through pixels in the back walls of the ship, outpost, bar and room
 * patchsets. For each patch, the layer named "hull" tells which cells are open, and the layers
 * with a midground tileset must have a tile at those same cells. Each such tile number is then
 * looked up in all five themes, and the picture it leads to is decoded and tested for full alpha.
 * Verdicts are kept by file name, since the same pictures recur from cell to cell.
 */
#include "FileHandler.h"
#include "Patchset.h"
#include "PngDecoder.h"
#include "TempBundle.h"
#include "TestEnvironment.h"
#include "Tileset.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace zov {
namespace {

// Whether every pixel of the tile image covers what lies behind it.
bool IsOpaque(const std::string& file)
{
    // An image that fails to decode, or does not come out with four channels, counts as not
    // opaque, so it fails the test instead of slipping through.
    SharedByteArray pixels;
    PngImageInfo info;
    if (!DecodePng(file, kPngFiller, pixels, info) || info.channels != 4) {
        return false;
    }
    for (int32_t y = 0; y < static_cast<int32_t>(info.height); ++y) {
        for (int32_t x = 0; x < static_cast<int32_t>(info.width); ++x) {
            // Rows are paddedWidth pixels apart, not width, and alpha is the last of a pixel's
            // four bytes. With a padded width of 128, pixel (2, 1) has its alpha at (128 + 2) * 4
            // + 3 = 523.
            if (pixels.get()[(static_cast<size_t>(y) * static_cast<size_t>(info.paddedWidth) + static_cast<size_t>(x)) *
                                 4 + 3] != 255) {
                return false;
            }
        }
    }
    return true;
}

// The back wall of every room of the sample ships, whichever of its variants the ship
// generator draws and in every theme the game loads: behind each open cell of the
// room lies a back wall tile that hides the space outside the ship.
TEST(ShipBackWalls, EveryOpenCellOfEveryRoomHasAnOpaqueBackWall)
{
    test::TempBundle::MountFolder(test::SourceDir() / "Resources", test::FreshTempDir("ShipBackWalls") / "User");
    std::vector<Tileset> themes;
    for (const char* theme : {"ranger", "citadel", "bar", "scavenger", "loyalist"}) {
        themes.emplace_back(std::string("Tilesets/") + theme + "_midground.xml");
    }
    std::map<std::string, bool> opaque;
    auto isOpaque = [&](const std::string& file) {
        auto found = opaque.find(file);
        if (found == opaque.end()) {
            found = opaque.emplace(file, IsOpaque(file)).first;
        }
        return found->second;
    };

    std::vector<std::string> files = {"Patchsets/ships.le", "Patchsets/outposts.le", "Patchsets/bars.le"};
    std::vector<std::string> rooms;
    FileHandler::FindFiles("Patchsets/rooms", "*.le", rooms, true);
    // Without this, an empty search would go unnoticed, as the three named files could still pass.
    ASSERT_FALSE(rooms.empty());
    files.insert(files.end(), rooms.begin(), rooms.end());
    int32_t backWalls = 0;
    for (const std::string& path : files) {
        const Patchset patchset(path);
        for (const auto& [name, patch] : patchset.GetPatches()) {
            const Patchset::Layer* main = nullptr;
            for (const std::shared_ptr<Patchset::Layer>& layer : patch.layers) {
                if (layer->name == "hull") {
                    main = layer.get();
                }
            }
            ASSERT_NE(main, nullptr) << path << " " << patch.name;
            for (const std::shared_ptr<Patchset::Layer>& layer : patch.layers) {
                // The layer's own tileset name only selects it here; its tile numbers are resolved
                // against the themes instead.
                if (!layer->tiles || !layer->tileset.ends_with("_midground.xml")) {
                    continue;
                }
                ++backWalls;
                for (int32_t y = 0; y < main->mapSize.y; ++y) {
                    for (int32_t x = 0; x < main->mapSize.x; ++x) {
                        if (main->GetTile(x, y) != 0) {
                            continue;
                        }
                        const int32_t tile = layer->GetTile(x, y);
                        // A missing tile ends the whole test, as 0 leaves no picture to look up. A
                        // see-through one is only recorded, so a single run lists them all.
                        ASSERT_NE(tile, 0) << path << " " << patch.name << " " << layer->name << " " << x << "," << y;
                        for (const Tileset& theme : themes) {
                            const std::string& file = theme.GetTile(tile).file;
                            EXPECT_TRUE(isOpaque(file)) << path << " " << patch.name << " " << layer->name << " " << x
                                                        << "," << y << ": " << file;
                        }
                    }
                }
            }
        }
    }
    // Guards against a filter that matches too little: with no midground layers found, the loops
    // above would check nothing and pass.
    EXPECT_GE(backWalls, 10);
}

} // namespace
} // namespace zov
