#include "FogTiles.h"

#include "AssetHandler.h"
#include "AssetTypes.h"
#include "NullTextureDevice.h"
#include "PngDecoder.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"
#include "TempBundle.h"
#include "TestEnvironment.h"
#include "TileMap.h"
#include "TileMapLayer.h"
#include "TileVisuals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

constexpr uint32_t kSolidWord = TileWord::kSolid | TileWord::kStopsProjectiles;

// A deck shaped like the home ship's: walls round it, the ceiling and the floor sloping
// down to both ends ("<" and ">" the ceiling slopes, "\" and "/" the floor slopes).
// The crew has seen the whole room: its open cells are revealed, the solid ones not.
const std::vector<std::string> kDeck = {
    "##########",
    "#<......>#",
    "#........#",
    "#\\....../#",
    "##########",
};

uint32_t WordOf(char c)
{
    switch (c) {
    case '.':
        return TileWord::kRevealed;
    case '<':
        return kSolidWord | TileWord::kCeilingUp;
    case '>':
        return kSolidWord | TileWord::kCeilingDown;
    case '\\':
        return kSolidWord | TileWord::kFloorDown;
    case '/':
        return kSolidWord | TileWord::kFloorUp;
    default:
        return kSolidWord;
    }
}

// Where the crew can be seen: the open cells, and the open half of a floor slope, above
// its surface, where a crew member walking up it stands.
bool IsWalkableSpace(char c, float fx, float fy)
{
    switch (c) {
    case '.':
        return true;
    case '\\':
        return fy < fx; // the floor falls to the right
    case '/':
        return fy < 1.0f - fx;
    default:
        return false;
    }
}

// The sample fog images with the mirroring the world renderer loads them with.
class FogOverWalkableSpace : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::TempBundle::MountFolder(test::SourceDir() / "Resources", test::FreshTempDir("FogOverWalkableSpace") / "User");
        RegisterAssetTypes();
        SetTextureDevice(std::make_shared<NullTextureDevice>());
        SetScreenCount(1);
        GetMutableScreenLayout(0).SetTarget(iVector2(1920, 1080), iRect{0, 0, 1920, 1080});
        GetMutableScreenLayout(0).SetVirtualSize(fpVector2(1920.0f, 1080.0f), 4, 1.0f);
        m_assets = std::make_unique<AssetHandler>();
        LoadBlackEdgeTiles(m_tiles, *m_assets);
        for (const char* name : {"black_soft", "black_half_soft", "black_diagonal_soft"}) {
            Image& image = m_images.emplace_back();
            ASSERT_TRUE(DecodePng(std::string("Tiles/special/") + name + ".png", kPngFiller, image.pixels, image.info))
                << name;
            ASSERT_EQ(image.info.channels, 4);
        }
    }

    void TearDown() override
    {
        m_assets.reset();
        SetTextureDevice(nullptr);
    }

    struct Image
    {
        SharedByteArray pixels;
        PngImageInfo info;
    };

    // The alpha a piece lays at a point of its quad (fractions of its width and height).
    uint8_t AlphaAt(BlackEdgeTile kind, float fx, float fy) const
    {
        const Image& image = m_images[std::min<size_t>(kind, 2)];
        const TileCoordinate& tile = m_tiles[kind];
        const float u = tile.left < tile.right ? fx : 1.0f - fx;
        const float v = tile.top < tile.bottom ? fy : 1.0f - fy;
        const int32_t width = static_cast<int32_t>(image.info.width);
        const int32_t height = static_cast<int32_t>(image.info.height);
        const int32_t x = std::clamp(static_cast<int32_t>(u * static_cast<float>(width)), 0, width - 1);
        const int32_t y = std::clamp(static_cast<int32_t>(v * static_cast<float>(height)), 0, height - 1);
        return image.pixels.get()[(static_cast<size_t>(y) * static_cast<size_t>(image.info.paddedWidth) +
                                   static_cast<size_t>(x)) * 4 + 3];
    }

    std::unique_ptr<AssetHandler> m_assets;
    BlackEdgeTiles m_tiles;
    std::vector<Image> m_images;
};

TEST_F(FogOverWalkableSpace, NoFogLiesWhereTheCrewCanBeSeenAtEitherEndOfADeck)
{
    std::shared_ptr<TileMapLayer> layer = TileMapLayer::Create();
    const int32_t width = static_cast<int32_t>(kDeck[0].size());
    const int32_t height = static_cast<int32_t>(kDeck.size());
    layer->Resize(width, height);
    for (int32_t row = 0; row < height; ++row) {
        for (int32_t column = 0; column < width; ++column) {
            layer->m_cells[static_cast<size_t>(row * width + column)] = WordOf(kDeck[row][column]);
        }
    }

    std::vector<FogPiece> pieces;
    for (int32_t row = 0; row < height; ++row) {
        for (int32_t column = 0; column < width; ++column) {
            FogPiece out[2];
            const int32_t count = ComputeFogPieces(*layer, column, row, fpVector2(0.0f, 0.0f), out);
            pieces.insert(pieces.end(), out, out + count);
        }
    }
    ASSERT_FALSE(pieces.empty()) << "the walls round the room are fogged";

    // The fog pass keeps the largest alpha of the pieces over a point.
    constexpr int32_t kSteps = 8;
    for (int32_t row = 0; row < height; ++row) {
        for (int32_t column = 0; column < width; ++column) {
            for (int32_t sy = 0; sy < kSteps; ++sy) {
                for (int32_t sx = 0; sx < kSteps; ++sx) {
                    const float fx = (static_cast<float>(sx) + 0.5f) / kSteps;
                    const float fy = (static_cast<float>(sy) + 0.5f) / kSteps;
                    if (!IsWalkableSpace(kDeck[row][column], fx, fy)) {
                        continue;
                    }
                    const fpVector2 point((static_cast<float>(column) + fx) * 120.0f,
                                          (static_cast<float>(row) + fy) * 60.0f);
                    uint8_t alpha = 0;
                    for (const FogPiece& piece : pieces) {
                        if (point.x < piece.p0.x || point.x >= piece.p1.x || point.y < piece.p0.y ||
                            point.y >= piece.p1.y) {
                            continue;
                        }
                        alpha = std::max(alpha, AlphaAt(piece.tile, (point.x - piece.p0.x) / (piece.p1.x - piece.p0.x),
                                                        (point.y - piece.p0.y) / (piece.p1.y - piece.p0.y)));
                    }
                    EXPECT_LT(alpha, 64) << "cell " << column << "," << row << " at " << fx << "," << fy;
                }
            }
        }
    }
}

} // namespace
} // namespace zov
