// Meshes tile layers of random 32-bit tile words with a random room table and random
// ladders, and builds layer decorations from random placements (raw float bytes, so NaN,
// infinities and huge values come through), then animates and queries them. Input:
// width, height (1 to 32), tile count (1 to 64), solid index, room count, flags (light
// layer, depth sign), depth, then the room environments, the tile words, a ladder count
// with (column, bottom row, height, other map) each, and a decoration count with 31
// bytes each. Nothing may crash or hang; tile spans never outnumber the cells, no quad
// of a span has a NaN corner, and every decoration kept has finite bounds.

#include "AssetHandler.h"
#include "AssetTypes.h"
#include "BinTree2D.h"
#include "FuzzBundle.h"
#include "FuzzInput.h"
#include "HandledRigidCharacterFactory.h"
#include "IrcTestFile.h"
#include "ITextureDevice.h"
#include "Ladder.h"
#include "LayerDecorations.h"
#include "NullTextureDevice.h"
#include "Patchset.h"
#include "PhysicalTexture.h"
#include "PngTestFile.h"
#include "RoomInfo.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"
#include "TileMap.h"
#include "TileMapLayer.h"
#include "TileVisuals.h"
#include "Tileset.h"
#include "mapped_const_string_ref.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// Compiled in a batch with the other targets: its names stay in here.
namespace TileVisualsFuzzTarget {

namespace {

using namespace zov;

// Built once and shared by all inputs, so whatever the asset handler and factory hold carries over
// from one input to the next. The factory is constructed from the handler, so it is declared after
// it: members are destroyed in reverse order, and the factory goes first.
struct Services
{
    Services()
    {
        test::IrcFile lamp = test::IrcFile::TwoBones();
        // Order matters here: these bytes are taken before wave is cleared, while the lamp.Bytes()
        // call for still.irc in the list below runs after it.
        const std::string twoAnimations = lamp.Bytes();
        lamp.wave = false;
        fuzz::FuzzBundle::Open("TileVisualsFuzz",
                               {{"Definitions/textures.xml", "<TextureDefinitions><Rule Pattern=\"*\"/></TextureDefinitions>"},
                                {"Atlases/atlases.map", ""},
                                {"Effects/fuzz.pe", "<ParticleEffects></ParticleEffects>"},
                                {"Decor/panel.png", test::PngTestFile::Grey(16, 8, 0x80)},
                                {"Decor/Parts/body.png", test::PngTestFile::Grey(8, 8, 0x80)},
                                {"Decor/Parts/arm.png", test::PngTestFile::Grey(20, 4, 0x80)},
                                {"Decor/lamp.irc", twoAnimations},
                                {"Decor/still.irc", lamp.Bytes()}});
        RegisterAssetTypes();
        SetTextureDevice(std::make_shared<NullTextureDevice>());
        SetScreenCount(1);
        // The virtual size is six times the target both ways: 320 * 6 = 1920 and 180 * 6 = 1080.
        GetMutableScreenLayout(0).SetTarget(iVector2(320, 180), iRect(0, 0, 320, 180));
        GetMutableScreenLayout(0).SetVirtualSize(fpVector2(1920.0f, 1080.0f), 1, 1.0f);
        assets = std::make_unique<AssetHandler>();
        factory = std::make_unique<HandledRigidCharacterFactory>(*assets, "Effects/fuzz.pe");
        // Four images stand for the tiles; tile i uses image i % 5, 4 meaning none.
        for (int i = 0; i < 4; ++i) {
            // The fourth argument pair is one over the image size, so it must change with the 64
            // by 32 above it. Only the last image gets 2 as its final argument, the others 0.
            images.push_back(std::make_shared<PhysicalTexture>("fuzz_tile_" + std::to_string(i), fpVector2(64.0f, 32.0f),
                                                               iVector2(64, 32), fpVector2(1.0f / 64.0f, 1.0f / 32.0f),
                                                               4, TextureSampling(), i == 3 ? 2 : 0));
        }
    }

    std::unique_ptr<AssetHandler> assets;
    std::unique_ptr<HandledRigidCharacterFactory> factory;
    std::vector<std::shared_ptr<PhysicalTexture>> images;
};

Services& GetServices()
{
    // Built on the first call rather than at program start, and kept until exit.
    static Services services;
    return services;
}

// Reads bytes in order; past the end every read is 0.
struct Reader
{
    // Not owned: the input must outlive the reader.
    const uint8_t* data;
    size_t size;
    size_t at = 0;

    // The position stops at size, so an empty input still gives a full scene: a 1 by 1 map, one
    // tile, solid index -1, no rooms, no ladders and no decorations.
    uint8_t Byte() { return at < size ? data[at++] : 0; }
    uint32_t Word()
    {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            // Lowest byte first: 01 02 00 00 gives 0x0201, or 513. The cast comes before the shift
            // because a byte promotes to signed int, where 0x80 << 24 does not fit.
            value |= static_cast<uint32_t>(Byte()) << (8 * i);
        }
        return value;
    }
    float Float()
    {
        const uint32_t bits = Word();
        float value = 0.0f;
        // Copies the bit pattern instead of converting the number, so 00 00 80 3F becomes 1.0 and
        // 00 00 C0 7F becomes a NaN.
        std::memcpy(&value, &bits, sizeof(value));
        return value;
    }
};

TileCoordinate MakeTile(const Services& services, uint32_t pick)
{
    TileCoordinate tile;
    // A pick of 7 takes image 2; a pick of 9 leaves the remainder 4 and returns the tile as
    // constructed.
    if (pick % 5 < 4) {
        tile.texture = Texture(services.images[pick % 5]);
        tile.right = 1.0f;
        tile.bottom = 1.0f;
    }
    return tile;
}

bool HasNaNCorner(const TileQuad& quad)
{
    for (const TileVertex& vertex : quad.vertices) {
        // Infinite corners pass; only NaN counts.
        if (std::isnan(vertex.x) || std::isnan(vertex.y) || std::isnan(vertex.z)) {
            return true;
        }
    }
    return false;
}

bool IsFiniteRect(const fpRect& r)
{
    // Stricter than the corner test: an infinity fails here as well as a NaN.
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.w) && std::isfinite(r.h);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Services& services = GetServices();
    Reader in{data, size};
    // The remainder is taken before adding 1, so byte 31 gives 32 and byte 32 wraps to 1.
    const int32_t width = 1 + in.Byte() % 32;
    const int32_t height = 1 + in.Byte() % 32;
    const uint32_t tileCount = 1 + in.Byte() % 64;
    // Runs from -1 to 254 while there are at most 64 tiles, so the index may name no tile in the
    // list.
    const int32_t solidIndex = static_cast<int32_t>(in.Byte()) - 1;
    const uint32_t roomCount = in.Byte() % 33;
    const uint8_t flags = in.Byte();
    // Bit 1 of the flags turns the depth negative; the range is -255 to 255.
    const float depth = static_cast<float>(in.Byte()) * ((flags & 2) != 0 ? -1.0f : 1.0f);

    TileMap map;
    map.m_id = 5;
    map.m_rooms.resize(roomCount);
    for (RoomInfo& room : map.m_rooms) {
        // Runs from -8 to 247, so negative indices occur too.
        room.m_environmentIndex = static_cast<int32_t>(in.Byte()) - 8;
    }
    std::shared_ptr<TileMapLayer> layer = TileMapLayer::Create();
    layer->m_tileset = std::make_shared<Tileset>();
    // Must come before the loop below, which fills whatever cells the layer then has, four input
    // bytes each.
    layer->Resize(width, height);
    layer->m_depth = depth;
    layer->m_flag = (flags & 1) != 0;
    for (uint32_t& word : layer->m_cells) {
        word = in.Word();
    }
    map.m_layers = {layer};
    map.m_currentLayer = 0;
    // Runs last, once the rooms, the cells and the current layer are set.
    map.BuildGraph(true);

    auto tiles = std::make_shared<TileCoordinateList>();
    for (uint32_t i = 0; i < tileCount; ++i) {
        // Steps of 7 move the image by two each time: with flags 0 the picks 0, 7, 14, 21, 28 give
        // images 0, 2, none, 1, 3.
        tiles->tiles.push_back(MakeTile(services, i * 7u + flags));
    }
    tiles->solidIndex = solidIndex;
    tiles->ladderBottom = MakeTile(services, flags >> 2);
    tiles->ladderPlatform = MakeTile(services, flags >> 3);
    // Bits 4 and 5 choose 0 to 3 middles and as many ends. The picks stay at 3 or below, so each
    // of these has an image.
    for (uint32_t i = 0; i < (flags >> 4) % 4; ++i) {
        tiles->ladderMiddles.push_back(MakeTile(services, i));
        tiles->ladderEnds.push_back(MakeTile(services, i + 1));
    }

    std::vector<std::unique_ptr<Ladder>> ladders;
    const uint32_t ladderCount = in.Byte() % 8;
    size_t ladderPieces = 0;
    for (uint32_t i = 0; i < ladderCount; ++i) {
        auto ladder = std::make_unique<Ladder>();
        const uint8_t column = in.Byte();
        const uint8_t bottom = in.Byte();
        // Repeats the byte four times, so 2 becomes 0x02020202: nearly every nonzero height is far
        // taller than the map.
        ladder->m_height = in.Byte() * 0x01010101u;
        // The map above has id 5, so an odd byte puts the ladder on another map.
        ladder->m_tileMap = (in.Byte() & 1) != 0 ? 6u : 5u;
        // Column 3 and row 2 give (420, 120). Both are taken modulo 40 while the map is at most 32
        // each way, so numbers past its edge occur.
        ladder->m_physics.SetPosition(fpVector2(static_cast<float>(column % 40) * 120.0f + 60.0f,
                                                static_cast<float>(bottom % 40) * 60.0f));
        if (ladder->m_tileMap == 5u) {
            // An upper limit for the check after meshing. It counts the map's height, not the
            // ladder's: height 4 with two ends allows 8. Ladders of the other map add nothing, so
            // if they are the only ones, no ladder span may appear.
            ladderPieces += 2 + static_cast<size_t>(height) + tiles->ladderEnds.size();
        }
        ladders.push_back(std::move(ladder));
    }

    auto patchLayer = std::make_shared<Patchset::Layer>();
    patchLayer->depth = depth;
    const uint32_t decalCount = in.Byte() % 16;
    static const char* const kTextureNames[] = {"Decor/panel", "Decor/missing", ""};
    static const char* const kCharacterNames[] = {"Decor/lamp.irc", "Decor/still.irc", "Decor/missing.irc"};
    static const char* const kAnimations[] = {"wave", "idle", ""};
    for (uint32_t i = 0; i < decalCount; ++i) {
        Patchset::Decal decal;
        const uint8_t kind = in.Byte();
        decal.kind = (kind & 1) != 0 ? Patchset::Decal::Kind_Character : Patchset::Decal::Kind_Texture;
        // One byte makes three choices: kind 3 is a character (bit 0), named still.irc (3 >> 1 is
        // 1), playing wave (3 >> 3 is 0).
        decal.name = InternString(decal.kind == Patchset::Decal::Kind_Texture ? kTextureNames[(kind >> 1) % 3]
                                                                             : kCharacterNames[(kind >> 1) % 3]);
        decal.animation = InternString(kAnimations[(kind >> 3) % 3]);
        decal.position = fpVector2(in.Float(), in.Float());
        decal.scale = fpVector2(in.Float(), in.Float());
        decal.pivot = fpVector2(static_cast<float>(in.Byte()), static_cast<float>(in.Byte()));
        decal.rotation = in.Float();
        decal.colour = in.Word();
        decal.timeScale = in.Float();
        // Gives each decoration of the layer its own id: 0, -1, -2 and so on.
        decal.id = -static_cast<int32_t>(i);
        patchLayer->decals.push_back(decal);
    }
    layer->m_sources.push_back(SourceLayer{patchLayer, 0, iVector2(in.Byte() % 8, in.Byte() % 8), 0});

    TileMapVisual visual;
    TileCoordinateCache cache;
    BuildTileMapVisual(visual, map, 1 + in.Byte() % 3, cache, nullptr, nullptr);
    // Swaps in the hand-made tile list after the visual is built and before its spans are rebuilt
    // from it.
    visual.layers[0].tiles = tiles;
    BuildLayerDecorations(visual, *services.assets, services.factory.get());
    std::vector<const Ladder*> ladderPointers;
    for (const auto& ladder : ladders) {
        // Borrowed pointers; the ladders vector keeps ownership to the end of the run.
        ladderPointers.push_back(ladder.get());
    }
    // Twice: a second event must leave one set.
    RebuildTileMapSpans(visual, ladderPointers);
    RebuildTileMapSpans(visual, ladderPointers);

    const TileLayerVisual& meshed = visual.layers[0];
    size_t tileSpans = 0;
    size_t ladderSpans = 0;
    for (const TextureSpan& span : meshed.spans) {
        (span.ladder ? ladderSpans : tileSpans) += 1;
        // A span exists only to draw something, so one without quads or without a texture is a
        // failure. Aborting is how the fuzzer learns of it.
        if (span.quads.empty() || span.texture.texture == nullptr) {
            std::abort();
        }
        for (const TileQuad& quad : span.quads) {
            if (HasNaNCorner(quad)) {
                std::abort();
            }
        }
    }
    // A layer with its flag set may have ladder spans but no tile spans.
    if (tileSpans > layer->m_cells.size() || ladderSpans > ladderPieces || (layer->m_flag && tileSpans != 0)) {
        std::abort();
    }
    if (meshed.spanTree) {
        std::vector<const TextureSpan*> found;
        // The rectangle reaches from -1e9 to 1e9 both ways, so the query must return as many
        // entries as there are spans, none lost or repeated.
        meshed.spanTree->Query(fpRect(-1e9f, -1e9f, 2e9f, 2e9f), found);
        if (found.size() != meshed.spans.size()) {
            std::abort();
        }
    }

    for (const TextureDecoration& decoration : meshed.textureDecorations) {
        if (!IsFiniteRect(decoration.bounds)) {
            std::abort();
        }
    }
    TileLayerVisual& animated = visual.layers[0];
    for (int step = 0; step < 3; ++step) {
        // The offset comes straight from the input, so it may be NaN or infinite; it is 0 once the
        // bytes have run out.
        UpdateLayerCharacterDecorations(animated, *services.factory, fpRect(-2000.0f, -2000.0f, 8000.0f, 6000.0f),
                                        fpVector2(in.Float(), 0.0f), 1.0f / 60.0f);
    }
    // Checked after the three updates, so bounds spoiled by animation or by the offset are caught
    // too.
    for (const CharacterDecoration& decoration : animated.characterDecorations) {
        if (!IsFiniteRect(decoration.bounds)) {
            std::abort();
        }
    }
    return 0;
}

} // namespace TileVisualsFuzzTarget
