// Whole frames of the world renderer through the GL (under xvfb-run): a small ship of two
// rooms, one revealed, with its hull, lit through the light overlay batch, the fog over
// the hidden room, with ambient occlusion off and on against golden images
// (Tests/Fixtures/Visualizer; ZOV_UPDATE_GOLDEN=1 rewrites them), and four live tile maps.

#include "VisualizerAccess.h"

#include "FrameTime.h"
#include "GLTest.h"
#include "GLTestImage.h"
#include "GLTestTextures.h"
#include "GLTextureDevice.h"
#include "ITextureDevice.h"
#include "HullTestBundle.h"
#include "PngTestFile.h"
#include "PrimitiveBatch.h"
#include "QuadBatch.h"
#include "QuadTargetTest.h"
#include "RenderContext.h"
#include "RenderTarget.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"
#include "SettingsHandler.h"
#include "SystemComponents.h"
#include "TileArtBundle.h"
#include "TileMap.h"
#include "TileMapLayer.h"
#include "TestEnvironment.h"
#include "Variant.h"
#include "WorldState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

constexpr int kFrameW = 220;
constexpr int kFrameH = 66;
// World units per target pixel: the view is 1320 units wide.
constexpr float kFrameUnitsPerPixel = 6.0f;

class VisualizerRender : public test::QuadTargetTest
{
protected:
    void Open(bool ambientOcclusion)
    {
        GLTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        MarkMainThread();
        test::WriteWorldRendererKit(m_art.GetBundle());
        // The fog's edge tiles, opaque black.
        for (const char* name : {"black_soft", "black_half_soft", "black_diagonal_soft"}) {
            test::PngTestFile black;
            black.width = 16;
            black.height = 16;
            black.colorType = 6;
            for (int i = 0; i < 16 * 16; ++i) {
                black.samples.insert(black.samples.end(), {0, 0, 0, 255});
            }
            m_art.GetBundle().Write(std::string("Tiles/special/") + name + ".png", black.Build());
        }
        CopyShaders(m_art.GetBundle().BundleFolder());
        m_art.Mount();
        SetTextureDevice(GetGLTextureDevice());
        SetScreenCount(1);
        ScreenLayout& layout = GetMutableScreenLayout(0);
        layout.SetTarget(iVector2(kFrameW, kFrameH), iRect{0, 0, kFrameW, kFrameH});
        layout.SetVirtualSize(fpVector2(kFrameW, kFrameH), 1, 1.0f);
        OpenQuadTarget(kFrameW, kFrameH);
        m_primitives = std::make_unique<PrimitiveBatch>();

        SettingsHandler& settings = SettingsHandler::CreateInstance();
        for (const char* key : {"Game.PlayerHullSeed", "Game.EnemyHullSeed"}) {
            settings.Register(key, "", Variant(Variant::Value(std::string())), 0, 0);
        }
        settings.Register("Visualizer.EnableAO", "", Variant(Variant::Value(int32_t{ambientOcclusion ? 1 : 0})), 0,
                          0);
        m_components = std::make_unique<SystemComponents>(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                          &m_art.GetAssets(), nullptr);
        m_visualizer = std::make_unique<test::VisualizerAccess>(*m_components, m_world);
        // The light lookup as the game makes it for no environments: row 0 (the empty
        // environment) white with no light-map share, the rest black.
        std::vector<uint8_t> lookup(256 * 64 * 4, 0);
        std::fill_n(lookup.begin(), 256 * 4, uint8_t{255});
        for (size_t texel = 0; texel < 256; ++texel) {
            lookup[texel * 4 + 3] = 0;
        }
        m_lookup = test::MakeTexture(256, 64, lookup);
        m_visualizer->SetLightMap(nullptr, m_lookup.texture);
        m_world.m_tacticsCamera.m_view.m_visibleRect =
            fpRect(-60.0f, -18.0f, kFrameW * kFrameUnitsPerPixel, kFrameH * kFrameUnitsPerPixel);
    }

    void TearDown() override
    {
        m_visualizer.reset();
        m_lookup = Texture();
        m_components.reset();
        if (SettingsHandler::TryGet() != nullptr) {
            SettingsHandler::DestroyInstance();
        }
        m_primitives.reset();
        QuadTargetTest::TearDown();
    }

    // A ship of ten by six cells at the origin in its ring of open space: two rooms of
    // two by two cells behind solid walls, the left one (with its walls) revealed.
    TileMap& AddTwoRoomShip()
    {
        m_maps.push_back(test::MakeHullMap(
            {"##########", "#oooooooo#", "#o..oo..o#", "#o..oo..o#", "#oooooooo#", "##########"}, test::MakeTestHull(),
            11));
        TileMap& ship = *m_maps.back();
        TileMapLayer& layer = ship.GetCurrentLayer();
        for (int32_t y = 1; y < 5; ++y) {
            for (int32_t x = 1; x < 5; ++x) {
                layer.m_cells[static_cast<size_t>(y * layer.m_width + x)] |= TileWord::kRevealed;
            }
        }
        m_world.EntityAdded.Emit(ship);
        m_world.TileMapChanged.Emit(ship);
        return ship;
    }

    // One frame: update, late update (light map), then the world into the target.
    test::GLTestImage DrawFrame()
    {
        m_visualizer->Update(FrameTime{.m_step = 0.0f});
        if (!m_visualizer->HasRenderResources()) {
            m_visualizer->CreateRenderResources();
        }
        RenderContext context;
        context.quads = m_batch.get();
        context.primitives = m_primitives.get();
        m_visualizer->LateUpdate(context, 0.0f);
        // The light map pass drew into its own target: the frame's is bound again.
        m_target->Bind(true);
        RenderTarget::Clear(true, 0, false, 0, 1.0f);
        m_visualizer->Render(context);
        return test::ReadFramebuffer(0, 0, kFrameW, kFrameH);
    }

    // The mean of the three colour channels over the world rectangle's pixels.
    static float MeanBrightness(const test::GLTestImage& image, const fpRect& world)
    {
        const int x0 = static_cast<int>((world.x + 60.0f) / kFrameUnitsPerPixel) + 1;
        const int y0 = static_cast<int>((world.y + 18.0f) / kFrameUnitsPerPixel) + 1;
        const int x1 = static_cast<int>((world.x + world.w + 60.0f) / kFrameUnitsPerPixel) - 1;
        const int y1 = static_cast<int>((world.y + world.h + 18.0f) / kFrameUnitsPerPixel) - 1;
        float sum = 0.0f;
        int count = 0;
        for (int y = std::max(y0, 0); y < std::min(y1, kFrameH); ++y) {
            for (int x = std::max(x0, 0); x < std::min(x1, kFrameW); ++x) {
                const uint8_t* p = image.At(x, y);
                sum += (p[0] + p[1] + p[2]) / 3.0f;
                ++count;
            }
        }
        return count > 0 ? sum / static_cast<float>(count) : 0.0f;
    }

    // The ship's frame against its golden image, the fog over the hidden room darker than
    // the revealed one, and the hull in the ring of open space around the cells.
    void CheckTwoRoomShip(bool occlusion)
    {
        Open(occlusion);
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        AddTwoRoomShip();
        ASSERT_EQ(m_visualizer->IsAOActive(), occlusion);
        const test::GLTestImage frame = DrawFrame();
        const std::string name = occlusion ? "two_room_ship_ao" : "two_room_ship";
        EXPECT_TRUE(test::MatchesGoldenImage(
            name, frame, test::SourceDir() / "Tests" / "Fixtures" / "Visualizer" / (name + ".tga"), 8));

        const float revealed = MeanBrightness(frame, fpRect(120.0f, 60.0f, 120.0f, 240.0f));
        const float hidden = MeanBrightness(frame, fpRect(960.0f, 60.0f, 120.0f, 240.0f));
        EXPECT_GT(revealed, 60.0f);
        EXPECT_LT(hidden, revealed * 0.5f);
        EXPECT_GT(MeanBrightness(frame, fpRect(240.0f, 30.0f, 720.0f, 30.0f)), 20.0f);
        EXPECT_LT(MeanBrightness(frame, fpRect(-60.0f, -18.0f, 60.0f, 18.0f)), 1.0f);
    }

    test::HullArtBundle m_art{"VisualizerRender"};
    WorldState m_world{nullptr};
    std::unique_ptr<PrimitiveBatch> m_primitives;
    std::unique_ptr<SystemComponents> m_components;
    Texture m_lookup;
    std::unique_ptr<test::VisualizerAccess> m_visualizer;
    std::vector<std::unique_ptr<TileMap>> m_maps;
};

TEST_F(VisualizerRender, TwoRoomShipWithoutOcclusion)
{
    CheckTwoRoomShip(false);
}

TEST_F(VisualizerRender, TwoRoomShipWithOcclusion)
{
    CheckTwoRoomShip(true);
}

TEST_F(VisualizerRender, FourLiveTileMapsAreEachDrawnInTheirOwnPlace)
{
    Open(false);
    if (IsSkipped() || HasFatalFailure()) {
        return;
    }
    // Four revealed blocks of two solid cells; the fourth shares the first's visual id.
    const fpVector2 places[] = {{0.0f, 0.0f}, {360.0f, 120.0f}, {720.0f, 0.0f}, {1080.0f, 120.0f}};
    for (size_t i = 0; i < 4; ++i) {
        m_maps.push_back(test::MakeArtMap(test::TileArtTileset(), {"11"}, static_cast<uint32_t>(20 + i)));
        TileMap& map = *m_maps.back();
        for (uint32_t& word : map.GetCurrentLayer().m_cells) {
            word |= TileWord::kRevealed;
        }
        map.m_physics.SetPosition(places[i]);
        map.m_referencePosition = places[i];
        m_world.EntityAdded.Emit(map);
        m_world.TileMapChanged.Emit(map);
    }
    ASSERT_EQ(m_visualizer->FindTileMapVisual(23)->visualId, m_visualizer->FindTileMapVisual(20)->visualId);
    const test::GLTestImage frame = DrawFrame();
    for (const fpVector2& place : places) {
        SCOPED_TRACE(place.x);
        EXPECT_GT(MeanBrightness(frame, fpRect(place.x, place.y, 240.0f, 60.0f)), 60.0f);
        // Nothing one row below, where the next map is not.
        EXPECT_LT(MeanBrightness(frame, fpRect(place.x, place.y + (place.y > 0.0f ? -120.0f : 120.0f), 240.0f, 60.0f)),
                  1.0f);
    }
}

} // namespace
} // namespace zov
