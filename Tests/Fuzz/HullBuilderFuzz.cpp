// Builds and decorates the hull of a tile map of random 32-bit tile words with a random
// room table, random hull textures (a border of 40, 55, 56 or 240 units among them) and
// random decal definitions whose numbers come as raw float bytes (NaN, infinities, 0,
// negative and huge values). Input: width, height (1 to 24), room count, texture picks,
// decal count, then per decal its direction bits, flags and eleven floats, then the
// rooms, then the tile words. Nothing may crash or hang; pieces have finite corners
// within reach of the map and never outnumber what the outline can hold; decals are finite.

#include "AssetHandler.h"
#include "AssetTypes.h"
#include "Assert.h"
#include "DefinitionLoader.h"
#include "FuzzBundle.h"
#include "FuzzInput.h"
#include "HullBuilder.h"
#include "HullDecalDefinition.h"
#include "HullDefinition.h"
#include "HullGeometry.h"
#include "ITextureDevice.h"
#include "NullTextureDevice.h"
#include "PngTestFile.h"
#include "Random.h"
#include "RoomInfo.h"
#include "TextForms.h"
#include "TileMap.h"
#include "TileMapLayer.h"
#include "Tileset.h"
#include "mapped_const_string_ref.h"

#include <pugixml.hpp>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// Compiled in a batch with the other targets: its names stay in here.
namespace HullBuilderFuzzTarget {

namespace {

using namespace zov;

const char* const kImages[] = {"b40", "b55", "b56", "b240", "end", "corner", "diag", "decal", "flat"};

struct Services
{
    Services()
    {
        fuzz::FuzzBundle::Open("HullBuilderFuzz",
                               {{"Definitions/textures.xml", "<TextureDefinitions><Rule Pattern=\"*\"/></TextureDefinitions>"},
                                {"Atlases/atlases.map", ""},
                                {"Hull/b40.png", test::PngTestFile::Grey(40, 30, 0x80)},
                                {"Hull/b55.png", test::PngTestFile::Grey(55, 30, 0x80)},
                                {"Hull/b56.png", test::PngTestFile::Grey(56, 30, 0x80)},
                                {"Hull/b240.png", test::PngTestFile::Grey(240, 40, 0x80)},
                                {"Hull/end.png", test::PngTestFile::Grey(60, 40, 0x80)},
                                {"Hull/corner.png", test::PngTestFile::Grey(48, 48, 0x80)},
                                {"Hull/diag.png", test::PngTestFile::Grey(80, 70, 0x80)},
                                {"Hull/decal.png", test::PngTestFile::Grey(30, 60, 0x80)},
                                {"Hull/flat.png", test::PngTestFile::Grey(1, 1, 0x80)}});
        RegisterAssetTypes();
        SetTextureDevice(std::make_shared<NullTextureDevice>());
        assets = std::make_unique<AssetHandler>();
        auto set = std::make_shared<Tileset>();
        pugi::xml_document document;
        document.load_string("<Tileset><TileSize>120;60</TileSize><Tiles><Tile Name=\"solid\" Solid=\"true\"/>"
                             "<Tile Name=\"hole\" Special=\"hole\"/></Tiles></Tileset>");
        set->Read(document.document_element(), "Tilesets/fuzz.xml");
        tileset = set;
    }

    std::unique_ptr<AssetHandler> assets;
    std::shared_ptr<Tileset> tileset;
};

Services& GetServices()
{
    static Services services;
    return services;
}

std::string Image(uint8_t pick) { return std::string("Hull/") + kImages[pick % std::size(kImages)]; }

bool Finite(const fpVector2& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

} // namespace

} // namespace HullBuilderFuzzTarget

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace zov;
    using namespace HullBuilderFuzzTarget;
    Services& services = GetServices();
    fuzz::ByteReader in{data, size};
    const int32_t width = 1 + in.Byte() % 24;
    const int32_t height = 1 + in.Byte() % 24;
    const uint32_t roomCount = in.Byte() % 9;

    auto hull = std::make_shared<HullDefinition>();
    hull->m_borderTexture = InternString(Image(in.Byte()));
    hull->m_borderEndTexture = InternString((in.Byte() & 1) != 0 ? Image(in.Byte()) : std::string());
    hull->m_cornerInTexture = InternString(Image(in.Byte()));
    hull->m_cornerOutTexture = InternString(Image(in.Byte()));
    hull->m_diagonalSwNeTexture = InternString(Image(in.Byte()));
    hull->m_diagonalSeNwTexture = InternString(Image(in.Byte()));

    HullDecalDefinition::GetTable().Clear();
    const uint32_t decalCount = in.Byte() % 6;
    std::string xml = "<HullDecalDefinitions>";
    for (uint32_t i = 0; i < decalCount; ++i) {
        const uint8_t directions = in.Byte();
        const uint8_t flags = in.Byte();
        std::string entry = "<HullDecal><Name>d" + std::to_string(i) + "</Name><Texture>" + Image(in.Byte()) +
                            "</Texture><AllowedDirections>";
        const char* names[] = {"w", "n", "e", "s", "nw", "ne", "se", "sw"};
        for (int b = 0; b < 8; ++b) {
            if ((directions & (1 << b)) != 0) {
                entry += std::string(names[b]) + ";";
            }
        }
        float f[11];
        for (float& value : f) {
            value = in.Float();
        }
        entry += "</AllowedDirections><HugDirection>" + std::string(names[flags % 8]) + "</HugDirection>";
        entry += "<Scale Min=\"" + FormatFloat(f[0]) + "\" Max=\"" + FormatFloat(f[1]) + "\"/>";
        entry += "<Rotation Min=\"" + FormatFloat(f[2]) + "\" Max=\"" + FormatFloat(f[3]) + "\"/>";
        entry += "<Origin>" + FormatFloat(f[4]) + ";" + FormatFloat(f[5]) + "</Origin>";
        entry += "<CollisionBounds Min=\"" + FormatFloat(f[6]) + ";" + FormatFloat(f[7]) + "\" Max=\"" +
                 FormatFloat(f[8]) + ";" + FormatFloat(f[9]) + "\"/>";
        entry += "<Priority>" + std::to_string(static_cast<int>(flags >> 4) - 8) + "</Priority>";
        entry += "<MaxAllowed>" + std::to_string(static_cast<int>(flags & 7) - 2) + "</MaxAllowed>";
        entry += (flags & 8) != 0 ? "<FillEdge>1</FillEdge>" : "";
        entry += std::isfinite(f[10]) && f[10] > 0.5f ? "<IgnoreCollision>1</IgnoreCollision>" : "";
        entry += "</HullDecal>";
        pugi::xml_document one;
        one.load_string(("<HullDecalDefinitions>" + entry + "</HullDecalDefinitions>").c_str());
        try {
            LoadDefinitionEntries(HullDecalDefinition::GetTable(), one.document_element(), "hull_decals.xml");
        } catch (const AssertReleaseError&) {
            // Refused content: that decal is not there.
        }
    }
    for (size_t i = 0; i < HullDecalDefinition::GetTable().GetCount(); ++i) {
        hull->m_decals.push_back(&HullDecalDefinition::GetTable().GetAt(i));
    }

    TileMap map;
    map.m_hull = hull;
    for (uint32_t i = 0; i < roomCount; ++i) {
        RoomInfo room;
        room.m_environmentName = (in.Byte() & 1) != 0 ? "default" : "other";
        room.m_rect = iRect{static_cast<int8_t>(in.Byte()), static_cast<int8_t>(in.Byte()), in.Byte() % 32,
                            in.Byte() % 32};
        map.m_rooms.push_back(room);
    }
    std::shared_ptr<TileMapLayer> layer = TileMapLayer::Create();
    layer->m_tileset = services.tileset;
    layer->Resize(width, height);
    for (uint32_t& word : layer->m_cells) {
        word = in.Word();
    }
    map.m_layers = {layer};
    map.m_currentLayer = 0;

    HullGeometry geometry;
    Random random(in.Word() | 1u, in.Word() | 1u);
    BuildHull(map, geometry, *services.assets, random);

    // Pieces lie within the largest texture's reach of the map.
    const float reach = 1000.0f;
    const float right = 120.0f * static_cast<float>(width) + reach, bottom = 60.0f * static_cast<float>(height) + reach;
    const auto inReach = [&](const fpVector2& p) {
        return Finite(p) && p.x >= -reach && p.y >= -reach && p.x <= right && p.y <= bottom;
    };
    // A border run advances at least one unit per piece (the narrowest border that lays
    // any is 56 wide and overlaps by 55), and the outline is no longer than every cell
    // side together: pieces stay within that, plus corners and caps.
    if (geometry.pieces.size() > 400u * static_cast<size_t>(width + 1) * static_cast<size_t>(height + 1)) {
        std::abort();
    }
    for (const HullPiece& piece : geometry.pieces) {
        for (const fpVector2& corner : piece.corners) {
            if (!inReach(corner)) {
                std::abort();
            }
        }
    }
    for (const auto* list : {&geometry.backDecals, &geometry.frontDecals}) {
        for (const PlacedHullDecal& decal : *list) {
            if (!Finite(decal.position) || !std::isfinite(decal.angle) || !Finite(decal.scale) ||
                !Finite(fpVector2(decal.drawBounds.w, decal.drawBounds.h))) {
                std::abort();
            }
        }
    }
    return 0;
}
