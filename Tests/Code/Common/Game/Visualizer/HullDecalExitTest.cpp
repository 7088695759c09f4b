// Decals stay clear of the ship's real exit, the tile of its first generated "exit",
// not of the map's corner.

#include "HullDecoration.h"

#include "DefinitionLoader.h"
#include "HullDecalDefinition.h"
#include "HullGeometry.h"
#include "HullTestBundle.h"
#include "Polygon.h"
#include "Random.h"
#include "ScopedDefinitionTables.h"
#include "TileMap.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <string>
#include <vector>

namespace zov {
namespace {

TEST(HullDecalExit, DecalsKeepClearOfTheExitTileNotOfTheCorner)
{
    test::ScopedDefinitionTables tables;
    test::HullArtBundle art{"HullDecalExit"};
    art.Mount();
    // decal_small is 40 wide (outward) and 80 high (along the slot); one faces east, one west.
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string("<HullDecalDefinitions>"
                                     "<HullDecal><Name>east</Name><AllowedDirections>e</AllowedDirections>"
                                     "<Texture>Hull/decal_small</Texture></HullDecal>"
                                     "<HullDecal><Name>west</Name><AllowedDirections>w</AllowedDirections>"
                                     "<Texture>Hull/decal_small</Texture></HullDecal>"
                                     "</HullDecalDefinitions>"));
    LoadDefinitionEntries(HullDecalDefinition::GetTable(), document.document_element(), "hull_decals.xml");
    auto hull = test::MakeTestHull();
    for (size_t i = 0; i < HullDecalDefinition::GetTable().GetCount(); ++i) {
        hull->m_decals.push_back(&HullDecalDefinition::GetTable().GetAt(i));
    }
    std::unique_ptr<TileMap> map = test::MakeHullMap(std::vector<std::string>(20, std::string(20, '.')), hull);

    // Surface-line normals point into the ship: a line running down (+y) faces east.
    // One such slot beside an exit on the right half, at tile (18, 5): exit point
    // (120 * 18 + 120, 60 * 5 - 90) = (2280, 210); and one running up beside the corner,
    // facing west, where an exit at tile (0, 0) would have its point (0, -90).
    const Polygon nearExit(std::vector<fpVector2>{{2280.0f, 170.0f}, {2280.0f, 250.0f}});
    const Polygon nearCorner(std::vector<fpVector2>{{0.0f, -50.0f}, {0.0f, -130.0f}});
    const std::vector<fpVector2> uvGrid(400, fpVector2(0.5f, 0.5f));
    const struct
    {
        const char* what;
        iVector2 exit;
        size_t east;
        size_t west;
    } cases[] = {
        {"exit on the right", {18, 5}, 0, 1},
        {"exit in the corner", {0, 0}, 1, 0},
    };
    for (const auto& c : cases) {
        map->m_originTile = c.exit;
        HullGeometry geometry;
        Random random{4242u, 99u};
        DecorateHull(*map, {nearExit, nearCorner}, geometry, art.GetAssets(), GetHullDecalIndex(), uvGrid, random);
        size_t east = 0;
        size_t west = 0;
        for (const std::vector<PlacedHullDecal>* decals : {&geometry.backDecals, &geometry.frontDecals}) {
            for (const PlacedHullDecal& decal : *decals) {
                const std::string name = decal.definition->GetName().c_str();
                east += name == "east" ? 1 : 0;
                west += name == "west" ? 1 : 0;
            }
        }
        EXPECT_EQ(east, c.east) << c.what;
        EXPECT_EQ(west, c.west) << c.what;
    }
}

} // namespace
} // namespace zov
