// A backdrop frame drawn through the real quad batch into a small target and compared
// with its golden image (Tests/Fixtures/Backdrop). On a mismatch the actual image is
// written next to the build; ZOV_UPDATE_GOLDEN=1 writes it over the golden one instead.

#include "DynamicBackdrop.h"

#include "AssetHandler.h"
#include "AssetTypes.h"
#include "BackdropDefinition.h"
#include "DefinitionText.h"
#include "EffectDefinition.h"
#include "MenuDefinition.h"
#include "PngTestFile.h"
#include "QuadBatch.h"
#include "Random.h"
#include "RenderContext.h"
#include "RenderTarget.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"
#include "SettingsHandler.h"
#include "TempBundle.h"
#include "TestEnvironment.h"
#include "Variant.h"

#include "GLTestImage.h"
#include "QuadTargetTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace zov {
namespace {

// One twentieth of the 1920 x 1080 virtual screen in each direction, so the 16:9 shape is kept and
// the picture is not distorted.
constexpr int kTargetW = 96;
constexpr int kTargetH = 54;

// An RGB image of cells x cells squares in two colours.
std::string CheckerPng(uint32_t size, uint32_t cells, const uint8_t (&a)[3], const uint8_t (&b)[3])
{
    // Size should be a multiple of cells, and cells no larger than size: the cell width is an
    // integer division and becomes a divisor itself. With size 512 and cells 2 a cell is 256 wide,
    // so pixel (300, 10) has indices 1 + 0, an odd sum, and takes colour b. With one cell the
    // whole image is colour a.
    test::PngTestFile png;
    png.width = size;
    png.height = size;
    // PNG colour type 2 is RGB without alpha, matching the three bytes appended per pixel.
    png.colorType = 2;
    const uint32_t cell = size / cells;
    for (uint32_t y = 0; y < size; ++y) {
        for (uint32_t x = 0; x < size; ++x) {
            const uint8_t(&colour)[3] = ((x / cell + y / cell) % 2 == 0) ? a : b;
            png.samples.insert(png.samples.end(), colour, colour + 3);
        }
    }
    return png.Build();
}

std::string Param(const char* key, const std::string& value)
{
    // The value goes into the XML unescaped, so it must not contain markup characters.
    return std::string("<Parameter><Name>") + key + "</Name><Value>" + value + "</Value></Parameter>";
}

// Still particles: a burst of one that never dies, at a fixed place, tinted.
std::string StillEffect(const char* name, const char* x, const char* colour)
{
    // The colour is given at both 0 and 1 with the same value, so the tint does not depend on the
    // particle's age.
    return std::string("<ParticleEffect><Name>") + name + "</Name><Declaration>Emitter</Declaration><Parameters>" +
           Param("Texture", "dot.png") + Param("BlendMode", "1") + Param("EmitterCount", "1") +
           Param("EmitterSpawnRate", "0") + Param("EmitterLoop", "2") + Param("ParticleInfinite", "1") +
           Param("EmitterInitialSpeed", "0") + Param("EmitterOffsetX", x) + Param("EmitterInitialScale", "12") +
           Param("ParticleColor", std::string("0:") + colour + ";1:" + colour) + "</Parameters></ParticleEffect>";
}

// Builds a whole small world for one frame: bundle files, definitions, settings, screen layout and
// a GL target. Everything that could vary between runs, such as the random seed and the particles'
// motion, is held fixed so the image can be compared.
class DynamicBackdropRenderTest : public test::QuadTargetTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        // A skip or fatal failure in the base set-up does not stop this function by itself, so it
        // has to return before touching GL.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        MarkMainThread();

        const uint8_t navy[3] = {10, 20, 60};
        const uint8_t teal[3] = {20, 120, 120};
        const uint8_t dark[3] = {5, 5, 5};
        // Shaders and assets are written first and mounted together below, before anything loads
        // from the bundle.
        CopyShaders(m_bundle.BundleFolder());
        m_bundle.Write("Definitions/textures.xml", "<TextureDefinitions><Rule Pattern=\"*\"/></TextureDefinitions>");
        m_bundle.Write("Atlases/atlases.map", "");
        // The covering layer sizes the effects' placement; the tiles drawn over it hide it.
        m_bundle.Write("Backdrops/cover.png", test::PngTestFile::Grey(2048, 1024, 0x10));
        // A near-black still image: were it drawn instead of the layers, the result would be
        // plainly different.
        m_bundle.Write("Backdrops/still.png", CheckerPng(64, 1, dark, dark));
        m_bundle.Write("Backdrops/tile.png", CheckerPng(512, 2, navy, teal));
        test::PngTestFile dot;
        dot.width = 8;
        dot.height = 8;
        // Colour type 6 is RGBA, four bytes per pixel. All bytes are 0xFF, opaque white, so the
        // dot shows the particle's own tint.
        dot.colorType = 6;
        dot.samples.assign(8 * 8 * 4, 0xFF);
        m_bundle.Write("Effects/Backdrops/dot.png", dot.Build());
        m_bundle.Write("Effects/Backdrops/backdrops.pe",
                       "<ParticleEffects>" + StillEffect("left", "-150", "255,200,0,255") +
                           StillEffect("right", "300", "255,60,160,255") + "</ParticleEffects>");
        m_bundle.Mount();
        RegisterAssetTypes();

        // A function-local static runs its initializer once per program, so the definition tables,
        // which outlive a single test, are not loaded again by a later set-up of this fixture.
        static const bool definitions = [] {
            test::LoadDefinitionText(MenuDefinition::GetTable(), "dbr_menus.xml", R"(<MenuDefinitions>
  <MenuDefinition><Name>default</Name><BackdropDepth>400</BackdropDepth></MenuDefinition>
</MenuDefinitions>)");
            test::LoadDefinitionText(EffectDefinition::GetTable(), "dbr_effects.xml", R"(<EffectDefinitions>
  <Effect><Name>pair</Name><ParticleEffect>left</ParticleEffect><ParticleEffect>right</ParticleEffect></Effect>
</EffectDefinitions>)");
            test::LoadDefinitionText(BackdropDefinition::GetTable(), "dbr_backdrops.xml", R"(<BackdropDefinitions>
  <Backdrop>
    <Name>frame</Name>
    <StaticBackground AssetName="Backdrops/still"/>
    <Backgrounds>
      <Layer AssetName="Backdrops/cover"/>
      <Layer AssetName="Backdrops/tile" ScaleMode="tile"/>
    </Backgrounds>
    <Effects><Effect Offset="0.5;0.5">pair</Effect></Effects>
  </Backdrop>
</BackdropDefinitions>)");
            return true;
        }();
        (void)definitions;

        // A fixed seed makes anything the effects draw from the global generator repeat from run
        // to run.
        CreateGlobalRandom(5);
        // The value 1 switches the dynamic backdrop on; with 0 the static image would be drawn.
        SettingsHandler::CreateInstance().Register("Screen.DynamicBackdrop", "", Variant(Variant::Value(int32_t{1})), 0,
                                                   0);
        SetScreenCount(1);
        ScreenLayout& layout = GetMutableScreenLayout(0);
        // The target is 96 x 54 pixels, but layers and effects are laid out in the 1920 x 1080
        // virtual size set next.
        layout.SetTarget(iVector2(kTargetW, kTargetH), iRect{0, 0, kTargetW, kTargetH});
        layout.SetVirtualSize(fpVector2(1920.0f, 1080.0f), 2, 1.0f);
        OpenQuadTarget(kTargetW, kTargetH);
        m_assets = std::make_unique<AssetHandler>();
    }

    // Runs even when SetUp returned early, so the settings are destroyed only if they exist, and
    // resetting an empty asset pointer does nothing. Assets are released before the base class
    // tears down the GL side.
    void TearDown() override
    {
        m_assets.reset();
        if (SettingsHandler::TryGet() != nullptr) {
            SettingsHandler::DestroyInstance();
        }
        DestroyGlobalRandom();
        QuadTargetTest::TearDown();
    }

    test::TempBundle m_bundle{"DynamicBackdropRender"};
    std::unique_ptr<AssetHandler> m_assets;
};

TEST_F(DynamicBackdropRenderTest, AFrameOfTiledLayersAndTwoEffectsMatchesItsGoldenImage)
{
    // The backdrop keeps using the asset handler, and as a local it is destroyed before TearDown
    // resets that handler.
    DynamicBackdrop backdrop(*m_assets, nullptr, false);
    backdrop.SetBackdrop("frame");
    ASSERT_EQ(backdrop.GetLayers().size(), 2u);
    // The definition has one Effect entry, but "pair" names two particle effects and each gets its
    // own place in the list.
    ASSERT_EQ(backdrop.GetEffects().size(), 2u);

    RenderContext context;
    context.quads = m_batch.get();
    // The first frame measures the layers, the update places the effects over them.
    backdrop.Render(context);
    backdrop.Update(0.1f);
    // Wipes the first frame, which was drawn before the effects had been placed, so that the image
    // holds the second frame alone.
    RenderTarget::Clear(true, 0, false, 0, 1.0f);
    backdrop.Render(context);

    // Read back straight after the second Render, while the target still holds that frame.
    const test::GLTestImage actual = test::ReadFramebuffer(0, 0, kTargetW, kTargetH);
    const std::filesystem::path golden = test::SourceDir() / "Tests" / "Fixtures" / "Backdrop" / "backdrop_frame.tga";
    EXPECT_TRUE(test::MatchesGoldenImage("backdrop_frame", actual, golden, 8));
}

} // namespace
} // namespace zov
