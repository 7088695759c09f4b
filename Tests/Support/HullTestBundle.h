#pragma once

// Hull art for the hull tests: a bundle of grey PNGs of distinct sizes under "Hull/",
// a hull definition naming them, and ship maps drawn as rows of text. Header-only;
// the program links GameVisualizer and the engine.

#include "HullBuilder.h"
#include "HullDefinition.h"
#include "PngTestFile.h"
#include "TileArtBundle.h"
#include "TileMap.h"
#include "TileMapLayer.h"
#include "Tileset.h"

#include <pugixml.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zov::test {

struct HullArtImage
{
    const char* name;
    uint32_t width;
    uint32_t height;
};

// Sizes differ so each piece tells which texture it took.
inline const std::vector<HullArtImage>& HullArtImages()
{
    static const std::vector<HullArtImage> images = {
        {"border", 100, 30},   {"border_end", 40, 30},  {"corner_in", 30, 30},    {"corner_out", 36, 36},
        {"diag_swne", 50, 24}, {"diag_senw", 52, 26},   {"border_run", 540, 30}, {"border_narrow", 55, 30},
        {"decal_small", 40, 80}, {"decal_wide", 30, 200},
    };
    return images;
}

// A hull with the bundle's art; empty names leave a slot unloaded.
inline std::shared_ptr<HullDefinition> MakeTestHull(const std::string& border = "Hull/border",
                                                   const std::string& borderEnd = "Hull/border_end")
{
    auto hull = std::make_shared<HullDefinition>();
    hull->m_borderTexture = InternString(border);
    hull->m_borderEndTexture = InternString(borderEnd);
    hull->m_cornerInTexture = InternString("Hull/corner_in");
    hull->m_cornerOutTexture = InternString("Hull/corner_out");
    hull->m_diagonalSwNeTexture = InternString("Hull/diag_swne");
    hull->m_diagonalSeNwTexture = InternString("Hull/diag_senw");
    return hull;
}

// Tile 1 solid, tile 2 a hole.
inline std::shared_ptr<Tileset> HullTestTileset()
{
    pugi::xml_document document;
    document.load_string(R"(<Tileset><TileSize>120;60</TileSize><Tiles>
        <Tile Name="solid" File="art/solid.png" Solid="true"/>
        <Tile Name="hole" Special="hole"/>
    </Tiles></Tileset>)");
    auto tileset = std::make_shared<Tileset>();
    tileset->Read(document.document_element(), "Tilesets/hull.xml");
    return tileset;
}

// A ship map from rows: '#' open space outside the hull, '.' an empty cell of the ship,
// 'o' a solid tile, 'h' a hole tile.
inline std::unique_ptr<TileMap> MakeHullMap(const std::vector<std::string>& rows,
                                           std::shared_ptr<const HullDefinition> hull, uint32_t id = 5)
{
    std::shared_ptr<Tileset> tileset = HullTestTileset();
    auto map = MakeMapFromRows(tileset, rows, id, [&](char c) {
        return c == '#' ? 0x10000u
               : c == 'o' ? tileset->ComposeTileWord(1, false, false)
               : c == 'h' ? tileset->ComposeTileWord(2, false, false)
                          : 0u;
    });
    map->m_hull = std::move(hull);
    return map;
}

// The art bundle with the hull images added; mounted.
class HullArtBundle
{
public:
    explicit HullArtBundle(const std::string& name) : m_art(name)
    {
        for (const HullArtImage& image : HullArtImages()) {
            m_art.GetBundle().Write(std::string("Hull/") + image.name + ".png",
                                    PngTestFile::Grey(image.width, image.height, 0x80));
        }
    }

    // After the test wrote what else it needs.
    void Mount() { m_art.Mount(); }

    TempBundle& GetBundle() { return m_art.GetBundle(); }
    AssetHandler& GetAssets() { return m_art.GetAssets(); }
    Texture Get(const std::string& name) { return m_art.GetAssets().GetTexture(const_string_range(name)); }

private:
    TileArtBundle m_art;
};

} // namespace zov::test
