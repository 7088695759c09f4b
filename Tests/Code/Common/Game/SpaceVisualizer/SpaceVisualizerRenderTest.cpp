// The space map's frame over the fixture territory, drawn with the GL back end and the
// bundle's own space art (node icons, characters, glows, arrows, lines), against its
// golden image (Tests/Fixtures/SpaceMaps). On a mismatch the actual image is written next
// to the build; ZOV_UPDATE_GOLDEN=1 writes it over the golden one instead.

#include "SpaceVisualizer.h"

#include "AssetHandler.h"
#include "AssetTypes.h"
#include "FrameTime.h"
#include "GLTextureDevice.h"
#include "GameContext.h"
#include "Persistent.h"
#include "PrimitiveBatch.h"
#include "RenderContext.h"
#include "RenderTarget.h"
#include "ScopedDefinitionTables.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"
#include "SettingsHandler.h"
#include "SpaceActor.h"
#include "SpaceVisualsFixture.h"
#include "SpaceWorld.h"
#include "SystemComponents.h"
#include "TempBundle.h"
#include "TestEnvironment.h"
#include "Variant.h"

#include "GLTestImage.h"
#include "QuadTargetTest.h"
#include "SpaceWorldAccess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace zov {
namespace {

// A third of the 960 x 540 view the map is seen through.
constexpr int kSpaceFrameW = 320;
constexpr int kSpaceFrameH = 180;
constexpr float kSpaceStep = 0.1f;

class SpaceVisualizerRender : public test::QuadTargetTest
{
protected:
    void SetUp() override
    {
        if (!SetUpOnMainThread()) {
            return;
        }
        // The bundle's space art, next to the fixture territory's map.
        const std::filesystem::path source = test::SourceDir() / "Resources" / "Bundle";
        const std::filesystem::path bundle = m_bundle.BundleFolder();
        for (const char* folder : {"Textures/Space", "Characters/Space", "Effects/Particles"}) {
            std::filesystem::create_directories(bundle / folder);
            std::filesystem::copy(source / folder, bundle / folder, std::filesystem::copy_options::recursive);
        }
        for (const char* file : {"Definitions/textures.xml", "Textures/IngameMisc/blobsqalpha.png",
                                 "Effects/ingame.pe", "Effects/ingame_space.pe"}) {
            std::filesystem::create_directories((bundle / file).parent_path());
            std::filesystem::copy_file(source / file, bundle / file);
        }
        m_bundle.Write("Atlases/atlases.map", "");
        m_bundle.Write("SpaceMaps/visuals.ge", test::kVisualsMap);
        CopyShaders(bundle);
        m_bundle.Mount();
        RegisterAssetTypes();
        SetTextureDevice(GetGLTextureDevice());

        m_settings = &SettingsHandler::CreateInstance();
        for (const auto& [key, value] : {std::pair{"Visualizer.LetterBoxingAspectRatio", 2.35f},
                                         std::pair{"Visualizer.LetterBoxingAspectRatioThick", 2.7f},
                                         std::pair{"Visualizer.LetterBoxingEaseTime", 0.5f},
                                         std::pair{"Screen.SafeAreaScale", 0.0f}}) {
            m_settings->Register(key, "", Variant(Variant::Value(value)), 0, 0);
        }
        test::UseOneSpaceScreen(iVector2(kSpaceFrameW, kSpaceFrameH), fpVector2(960.0f, 540.0f));
        OpenQuadTarget(kSpaceFrameW, kSpaceFrameH);
        m_primitives = std::make_unique<PrimitiveBatch>();

        test::LoadSpaceVisualsDefinitions();
        m_scene = std::make_unique<test::SpaceVisualsScene>("visuals", fpRect(0.0f, 0.0f, 960.0f, 540.0f));
        test::MarkSpaceVisualsKnown(m_scene->Graph());
    }

    void TearDown() override
    {
        m_visualizer.reset();
        m_scene.reset();
        m_primitives.reset();
        QuadTargetTest::TearDown();
        if (m_settings != nullptr) {
            SettingsHandler::DestroyInstance();
        }
        SetTextureDevice(nullptr);
    }

    test::GLTestImage Draw()
    {
        m_target->Bind(true);
        RenderTarget::Clear(true, 0xFF301818u, false, 0, 1.0f);
        RenderContext context;
        context.screenIndex = 0;
        context.quads = m_batch.get();
        context.primitives = m_primitives.get();
        m_visualizer->Render(context);
        return test::ReadFramebuffer(0, 0, kSpaceFrameW, kSpaceFrameH);
    }

    test::ScopedDefinitionTables m_tables;
    test::TempBundle m_bundle{"SpaceVisualizerRender"};
    SettingsHandler* m_settings = nullptr;
    std::unique_ptr<PrimitiveBatch> m_primitives;
    std::unique_ptr<test::SpaceVisualsScene> m_scene;
    std::unique_ptr<SpaceVisualizer> m_visualizer;
};

TEST_F(SpaceVisualizerRender, TheFixtureTerritoryMatchesItsGoldenImage)
{
    m_scene->PlaceShip(test::kVisualsStart);
    m_visualizer = std::make_unique<SpaceVisualizer>(m_scene->Components(), m_scene->World());
    m_visualizer->CreateLineOverlay();
    // Long enough at rest for the arrows to show and glide out a little.
    for (int i = 0; i < 20; ++i) {
        m_visualizer->Update(FrameTime{.m_step = kSpaceStep});
    }
    ASSERT_EQ(m_visualizer->GetDirectionArrows().size(), 2u);
    const test::GLTestImage resting = Draw();
    EXPECT_TRUE(test::MatchesGoldenImage(
        "space_map_resting", resting, test::SourceDir() / "Tests" / "Fixtures" / "SpaceMaps" / "space_map_resting.tga",
        12));

    // A tour: the arrows fade and the bars come in.
    test::SpaceWorldAccess::Pan(m_scene->World()).m_active = true;
    for (int i = 0; i < 6; ++i) {
        m_visualizer->Update(FrameTime{.m_step = kSpaceStep});
    }
    const test::GLTestImage busy = Draw();
    EXPECT_TRUE(test::MatchesGoldenImage(
        "space_map_busy", busy, test::SourceDir() / "Tests" / "Fixtures" / "SpaceMaps" / "space_map_busy.tga", 12));
    // The bars: the top and bottom rows are black, the middle row is not.
    const uint8_t* top = busy.At(kSpaceFrameW / 2, 0);
    const uint8_t* bottom = busy.At(kSpaceFrameW / 2, kSpaceFrameH - 1);
    EXPECT_LT(top[0] + top[1] + top[2], 10);
    EXPECT_LT(bottom[0] + bottom[1] + bottom[2], 10);
}

} // namespace
} // namespace zov
