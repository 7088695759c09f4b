#pragma once

// A bundle of tile art for the tile-map visual tests: grey PNG tiles, a tileset naming
// them (one tile's image is missing on purpose), a screen of 1920 x 1080 and an asset
// handler on the null texture device. Header-only; the program links GameVisualizer
// and the engine.

#include "AssetHandler.h"
#include "AssetTypeRegistry.h"
#include "AssetTypes.h"
#include "FringeSet.h"
#include "ITextureDevice.h"
#include "NullTextureDevice.h"
#include "PngTestFile.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"
#include "TempBundle.h"
#include "TileMap.h"
#include "TileMapLayer.h"
#include "TileSize.h"
#include "Tileset.h"

#include <pugixml.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zov::test {

// Tile numbers of TileArtTileset.
enum TileArt : int32_t
{
    TileArt_Empty = 0,
    TileArt_Solid = 1,
    TileArt_Wall = 2,
    TileArt_Missing = 3, // names an image that is not there
    TileArt_LadderBottom = 4,
    TileArt_LadderMid01 = 5,
    TileArt_LadderMid02 = 6,
    TileArt_LadderPlatform = 7,
    TileArt_LadderEnd01 = 8,
    TileArt_LadderMid = 9,
};

// Names every image of the art bundle; without the numbered middles, ladders use
// "ladder_mid"; without any middle, none.
enum class LadderMiddles
{
    Numbered,
    Single,
    None,
};

inline std::shared_ptr<Tileset> TileArtTileset(LadderMiddles middles = LadderMiddles::Numbered,
                                               const std::string& path = "Tilesets/art.xml")
{
    const std::string mid01 = middles == LadderMiddles::Numbered ? "ladder_mid_01" : "unused_a";
    const std::string mid02 = middles == LadderMiddles::Numbered ? "ladder_mid_02" : "unused_b";
    const std::string mid = middles == LadderMiddles::Single ? "ladder_mid" : "unused_c";
    const std::string xml = R"(<Tileset><FringeSet>edges</FringeSet><TileSize>120;60</TileSize><Tiles>
        <Tile Name="solid" File="art/solid.png" Solid="true"/>
        <Tile Name="wall" File="art/wall.png" Solid="true"/>
        <Tile Name="missing" File="art/missing.png" Solid="true"/>
        <Tile Name="ladder_bottom" File="art/ladder_bottom.png"/>
        <Tile Name=")" + mid01 + R"(" File="art/ladder_mid_01.png"/>
        <Tile Name=")" + mid02 + R"(" File="art/ladder_mid_02.png"/>
        <Tile Name="ladder_platform" File="art/ladder_platform.png"/>
        <Tile Name="ladder_end_01" File="art/ladder_end_01.png"/>
        <Tile Name=")" + mid + R"(" File="art/ladder_mid.png"/>
    </Tiles></Tileset>)";
    pugi::xml_document document;
    document.load_string(xml.c_str());
    auto tileset = std::make_shared<Tileset>();
    tileset->Read(document.document_element(), path);
    return tileset;
}

// A tile map of one layer with the art tileset, at the world origin, its cells from rows
// of tile numbers ('.' empty, '1'-'9' the tile of that number, 'X' a number past the
// tileset's end).
inline std::unique_ptr<TileMap> MakeArtMap(const std::shared_ptr<Tileset>& tileset,
                                           const std::vector<std::string>& rows, uint32_t id = 7)
{
    auto map = std::make_unique<TileMap>();
    map->m_id = id;
    std::shared_ptr<TileMapLayer> layer = TileMapLayer::Create();
    layer->m_tileset = tileset;
    const auto height = static_cast<int32_t>(rows.size());
    const auto width = height > 0 ? static_cast<int32_t>(rows[0].size()) : 0;
    layer->Resize(width, height);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const char c = rows[static_cast<size_t>(y)][static_cast<size_t>(x)];
            layer->m_cells[static_cast<size_t>(x + y * width)] =
                c == '.' ? 0u : c == 'X' ? 1000u : tileset->ComposeTileWord(c - '0', false, false);
        }
    }
    map->m_layers = {layer};
    map->m_currentLayer = 0;
    map->BuildGraph(true);
    return map;
}

class TileArtBundle
{
public:
    explicit TileArtBundle(const std::string& name) : m_bundle(name)
    {
        m_bundle.Write("Definitions/textures.xml", "<TextureDefinitions><Rule Pattern=\"*\"/></TextureDefinitions>");
        m_bundle.Write("Atlases/atlases.map", "");
        // Sizes differ so a texture can be told by its region.
        uint32_t side = 4;
        for (const char* image : {"solid", "wall", "ladder_bottom", "ladder_mid_01", "ladder_mid_02",
                                  "ladder_platform", "ladder_end_01", "ladder_mid"}) {
            m_bundle.Write(std::string("Tiles/art/") + image + ".png", PngTestFile::Grey(side, side, 0x80));
            side += 2;
        }
        m_bundle.Write("Decor/panel.png", PngTestFile::Grey(40, 20, 0x80));
    }

    // After the test wrote what else it needs.
    void Mount()
    {
        m_bundle.Mount();
        RegisterAssetTypes();
        RegisterAssetType<FringeSet>("FringeSet");
        SetTextureDevice(std::make_shared<NullTextureDevice>());
        SetScreenCount(1);
        ScreenLayout& layout = GetMutableScreenLayout(0);
        layout.SetTarget(iVector2(1920, 1080), iRect{0, 0, 1920, 1080});
        layout.SetVirtualSize(fpVector2(1920.0f, 1080.0f), 4, 1.0f);
        m_assets = std::make_unique<AssetHandler>();
    }

    ~TileArtBundle()
    {
        m_assets.reset();
        SetTextureDevice(nullptr);
    }

    TempBundle& GetBundle() { return m_bundle; }
    AssetHandler& GetAssets() { return *m_assets; }

private:
    TempBundle m_bundle;
    std::unique_ptr<AssetHandler> m_assets;
};

} // namespace zov::test
