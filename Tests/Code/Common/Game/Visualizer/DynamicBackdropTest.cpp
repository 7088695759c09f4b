/*
 * Drives a DynamicBackdrop without a GPU and checks what it hands to the quad batch. The fixture
 * writes a bundle, installs a null texture device and registers the on/off setting; RecordingBatch
 * then notes each pass and its layer quads, from which the tests read positions, scales and
 * projection. Control follows the backdrop's own cycle: SetBackdrop picks the layers and effects,
 * Render draws and measures the layers, and Update places the effects from that measurement. An
 * Update before the first Render with layers therefore moves nothing. Other tests cover missing
 * assets, log lines and a definition table passed in from outside.
 */
#include "DynamicBackdrop.h"

#include "AssetHandler.h"
#include "AssetTypes.h"
#include "BackdropDefinition.h"
#include "DefinitionText.h"
#include "ScopedDefinitionTables.h"
#include "EffectDefinition.h"
#include "LogCapture.h"
#include "LooseTable.h"
#include "MenuDefinition.h"
#include "NullTextureBatch.h"
#include "NullTextureDevice.h"
#include "ParticleCommon.h"
#include "ParticleEffect.h"
#include "PngTestFile.h"
#include "Random.h"
#include "RenderContext.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"
#include "SettingsHandler.h"
#include "TempBundle.h"
#include "Texture.h"
#include "Variant.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

// The same size is used for target and virtual screen below, so one unit is one pixel and expected
// positions can be worked out directly.
constexpr float kScreenW = 1920.0f;
constexpr float kScreenH = 1080.0f;
// Must equal the BackdropDepth of the "default" menu entry that SetUpTestSuite loads.
constexpr float kDepth = 250.0f;
constexpr const char* kSettingKey = "Screen.DynamicBackdrop";

// A grey image; the backdrop only cares about its size.
std::string GreyPng(uint32_t width, uint32_t height)
{
    return test::PngTestFile::Grey(width, height, 0x40);
}

// An infinite burst of four particles with no further spawning, so an effect still has quads to
// draw whenever a test renders it.
std::string ParticleEffectXml(const char* name)
{
    auto param = [](const char* key, const char* value) {
        return std::string("<Parameter><Name>") + key + "</Name><Value>" + value + "</Value></Parameter>";
    };
    return std::string("<ParticleEffect><Name>") + name + "</Name><Declaration>Emitter</Declaration><Parameters>" +
           param("Texture", "mote.png") + param("EmitterCount", "4") + param("EmitterSpawnRate", "0") +
           param("EmitterLoop", "2") + param("ParticleInfinite", "1") + "</Parameters></ParticleEffect>";
}

// What a pass of the backdrop handed to the batch.
struct Pass
{
    // Starting values for a default-made pass; Begin overwrites blend and transform with what the
    // backdrop passed.
    BlendMode blend = kBlendOpaque;
    Matrix4 transform;
    // Layer quads (DrawScaled, or DrawRegion for the tiles of a run): texture
    // name, position, scale, depth.
    struct Quad
    {
        std::string texture;
        fpVector2 position;
        fpVector2 scale;
        float z = 0.0f;
    };
    // Kept in draw order, so back() is the layer quad drawn last.
    std::vector<Quad> layerQuads;
    // Everything else (particles).
    size_t otherQuads = 0;
};

// Each override forwards to the null batch first, so the base class's own state stays in step, and
// then records the call in the pass opened last.
class RecordingBatch : public NullTextureBatch
{
public:
    RecordingBatch() : NullTextureBatch(4096) {}

    // Opens a new record. The drawing overrides write to passes.back(), so a Begin has to come
    // before any of them, also after a test has cleared the list.
    void Begin(BlendMode mode, ITextureEffect* effect, const Matrix4& transform) override
    {
        NullTextureBatch::Begin(mode, effect, transform);
        passes.push_back(Pass{mode, transform, {}, 0});
    }
    void DrawScaled(const Texture& texture, const fpVector2& position, const uint32_t& color,
                    const uint32_t& secondColor, const fpVector2& pivot, float angle, float z, const fpVector2& scale,
                    uint32_t flags) override
    {
        NullTextureBatch::DrawScaled(texture, position, color, secondColor, pivot, angle, z, scale, flags);
        // The name is copied into a string of its own, so the record does not depend on the
        // texture staying loaded.
        passes.back().layerQuads.push_back({std::string(std::string_view(texture.name)), position, scale, z});
    }
    // Tiles are recorded like scaled quads; the source rectangle is dropped, because the tests
    // look at where a tile lands and not at which part of the image it shows.
    void DrawRegion(const Texture& texture, const fpVector2& position, const fpRect& source, const uint32_t& color,
                    const uint32_t& secondColor, const fpVector2& pivot, float angle, float z, const fpVector2& scale,
                    uint32_t flags) override
    {
        NullTextureBatch::DrawRegion(texture, position, source, color, secondColor, pivot, angle, z, scale, flags);
        passes.back().layerQuads.push_back({std::string(std::string_view(texture.name)), position, scale, z});
    }
    // Particle quads are just counted, which is enough to tell whether any effect drew something.
    void AddQuad(const QuadDescription& description) override
    {
        NullTextureBatch::AddQuad(description);
        ++passes.back().otherQuads;
    }
    void DrawTransformed(const Texture& texture, const Matrix4& transform, const fpRect& source, const uint32_t& color,
                         const uint32_t& secondColor, const fpVector2& pivot, uint32_t flags) override
    {
        NullTextureBatch::DrawTransformed(texture, transform, source, color, secondColor, pivot, flags);
        ++passes.back().otherQuads;
    }
    using NullTextureBatch::AddQuad;

    // Grows over successive frames until cleared; the fixture's Render does that before each
    // frame.
    std::vector<Pass> passes;
};

// Row vector times matrix, as the batches apply them.
std::array<float, 4> Transform(const std::array<float, 4>& p, const Matrix4& m)
{
    // Zeroed first because the loop adds to it. Element i * 4 + j is row i, column j, so a
    // translation sits in elements 12 to 14 and takes effect through the fourth component, which
    // is 1 for a point.
    std::array<float, 4> out{};
    for (int j = 0; j < 4; ++j) {
        for (int i = 0; i < 4; ++i) {
            out[j] += p[i] * m.m[i * 4 + j];
        }
    }
    return out;
}

// A bundle of its own: a tiled 512 x 512 layer, a 2048 x 1024 cover layer, a static
// image, a particle file with two effects, and backdrops that name things that are not
// there. The settings hold the switch off unless a test turns it on.
class DynamicBackdropTest : public ::testing::Test
{
protected:
    // The tables belong to the program and not to the suite, so they are emptied again for
    // whichever suite runs next.
    static void TearDownTestSuite() { test::ClearDefinitionTables(); }

    static void SetUpTestSuite()
    {
        // Its own tables alone: another suite of the program may have loaded a "default"
        // menu entry with another backdrop depth first.
        test::ClearDefinitionTables();
        // This depth is the 250 that kDepth repeats.
        test::LoadDefinitionText(MenuDefinition::GetTable(), "db_menus.xml", R"(<MenuDefinitions>
  <MenuDefinition><Name>default</Name><BackdropDepth>250</BackdropDepth></MenuDefinition>
</MenuDefinitions>)");
        // Covers the three outcomes for an entry: "two" yields two particle effects,
        // "half_missing" one of its two, and "empty" none.
        test::LoadDefinitionText(EffectDefinition::GetTable(), "db_effects.xml", R"(<EffectDefinitions>
  <Effect><Name>two</Name><ParticleEffect>motes</ParticleEffect><ParticleEffect>streaks</ParticleEffect></Effect>
  <Effect><Name>half_missing</Name><ParticleEffect>motes</ParticleEffect><ParticleEffect>no_such_particles</ParticleEffect></Effect>
  <Effect><Name>empty</Name></Effect>
</EffectDefinitions>)");
        // "full" has every image and yields 2 + 1 + 0 = 3 particle effects. "holes" names one
        // layer and one effect that do not exist, next to ones that do, to show that a gap does
        // not take its neighbours with it.
        test::LoadDefinitionText(BackdropDefinition::GetTable(), "db_backdrops.xml", R"(<BackdropDefinitions>
  <Backdrop>
    <Name>full</Name>
    <StaticBackground AssetName="Backdrops/still"/>
    <Backgrounds>
      <Layer AssetName="Backdrops/tile" ScaleMode="tile" BlendMode="additive"/>
      <Layer AssetName="Backdrops/wide" BlendMode="alpha"/>
    </Backgrounds>
    <Effects>
      <Effect Offset="0.5;0.5">two</Effect>
      <Effect Offset="0;0">half_missing</Effect>
      <Effect>empty</Effect>
    </Effects>
  </Backdrop>
  <Backdrop>
    <Name>holes</Name>
    <StaticBackground AssetName="Backdrops/still"/>
    <Backgrounds>
      <Layer AssetName="Backdrops/not_there" ScaleMode="tile"/>
      <Layer AssetName="Backdrops/wide"/>
    </Backgrounds>
    <Effects>
      <Effect>no_such_effect</Effect>
      <Effect>half_missing</Effect>
    </Effects>
  </Backdrop>
</BackdropDefinitions>)");
    }

    // Order matters here: files are written before the mount, and the texture device, random
    // generator, screen and settings are in place before a test builds its backdrop.
    void SetUp() override
    {
        m_bundle.Write("Definitions/textures.xml", "<TextureDefinitions><Rule Pattern=\"*\"/></TextureDefinitions>");
        m_bundle.Write("Atlases/atlases.map", "");
        m_bundle.Write("Backdrops/tile.png", GreyPng(512, 512));
        m_bundle.Write("Backdrops/wide.png", GreyPng(2048, 1024));
        m_bundle.Write("Backdrops/still.png", GreyPng(4, 4));
        m_bundle.Write("Effects/Backdrops/mote.png", GreyPng(2, 2));
        m_bundle.Write("Effects/Backdrops/backdrops.pe", "<ParticleEffects>" + ParticleEffectXml("motes") +
                                                             ParticleEffectXml("streaks") + "</ParticleEffects>");
        m_bundle.Mount();
        RegisterAssetTypes();
        SetTextureDevice(std::make_shared<NullTextureDevice>());
        // A fixed seed, so particle effects start out the same in every test.
        CreateGlobalRandom(11);

        SetScreenCount(1);
        ScreenLayout& layout = GetMutableScreenLayout(0);
        // Target and virtual size are both 1920 x 1080, which makes the layout scale 1.
        layout.SetTarget(iVector2(1920, 1080), iRect{0, 0, 1920, 1080});
        layout.SetVirtualSize(fpVector2(kScreenW, kScreenH), 4, 1.0f);

        SettingsHandler& settings = SettingsHandler::CreateInstance();
        // Registered as 0, so a test that wants layers and effects has to set it to 1.
        settings.Register(kSettingKey, "", Variant(Variant::Value(int32_t{0})), 0, 0);
        m_assets = std::make_unique<AssetHandler>();
        m_context.quads = &m_batch;
    }

    // Assets go first, while the texture device they were loaded with is still installed.
    void TearDown() override
    {
        m_assets.reset();
        SettingsHandler::DestroyInstance();
        DestroyGlobalRandom();
        SetTextureDevice(nullptr);
    }

    // Clears the record first, so that passes[0] is the first pass of this frame and not of an
    // earlier one.
    void Render(DynamicBackdrop& backdrop)
    {
        m_batch.passes.clear();
        backdrop.Render(m_context);
    }

    // Matches the full texture name among the layer quads; particles are not listed there and do
    // not count.
    static size_t CountQuadsOf(const Pass& pass, const std::string& texture)
    {
        return std::count_if(pass.layerQuads.begin(), pass.layerQuads.end(),
                             [&](const Pass::Quad& quad) { return quad.texture == texture; });
    }

    // A member, so it is already listening when SetUp runs and also catches what is logged while
    // assets load.
    test::LogCapture m_log;
    test::TempBundle m_bundle{"DynamicBackdrop"};
    std::unique_ptr<AssetHandler> m_assets;
    RecordingBatch m_batch;
    RenderContext m_context;
};

// Takes one backdrop from off to on and back to off. SetBackdrop is called once, so both the
// static image and the layers have to be ready from that call, and the setting has to be read anew
// as it changes.
TEST_F(DynamicBackdropTest, TheSwitchChoosesBetweenStaticImageAndLayersWithoutANewSetBackdrop)
{
    DynamicBackdrop backdrop(*m_assets, nullptr, false);
    backdrop.SetBackdrop("full");
    ASSERT_TRUE(backdrop.IsDisabled());

    Render(backdrop);
    // Switched off, the frame is a single pass with a single quad; there is no pass for the
    // effects.
    ASSERT_EQ(m_batch.passes.size(), 1u);
    ASSERT_EQ(m_batch.passes[0].layerQuads.size(), 1u);
    EXPECT_EQ(m_batch.passes[0].layerQuads[0].texture, "Backdrops/still");
    // Nothing is placed while switched off.
    backdrop.Update(0.1f);
    for (const auto& placed : backdrop.GetEffects()) {
        // 1 is the scale an effect has before it is placed; a placed one would have 1.0546875.
        EXPECT_EQ(placed.effect->GetCommon().scale, 1.0f);
    }

    SettingsHandler::GetInstance()->SetValue(kSettingKey, int32_t{1});
    EXPECT_FALSE(backdrop.IsDisabled());
    Render(backdrop);
    // Switched on, there are two passes: the layers, then the effects.
    ASSERT_EQ(m_batch.passes.size(), 2u);
    const Pass& layers = m_batch.passes[0];
    // The pass begins opaque although the two layers of the definition ask for additive and alpha.
    EXPECT_EQ(layers.blend, kBlendOpaque);
    EXPECT_EQ(CountQuadsOf(layers, "Backdrops/still"), 0u);
    // 1920 x 1080 in 512 x 512 tiles: 4 columns, 3 rows, each unscaled at its corner.
    EXPECT_EQ(CountQuadsOf(layers, "Backdrops/tile"), 12u);
    // The depth holds for every layer quad, while the grid checks apply to tiles alone: corners at
    // multiples of 512 that start inside the screen, so x is 0, 512, 1024 or 1536 and y is 0, 512
    // or 1024.
    for (const Pass::Quad& quad : layers.layerQuads) {
        EXPECT_EQ(quad.z, kDepth);
        if (quad.texture == "Backdrops/tile") {
            EXPECT_EQ(quad.scale.x, 1.0f);
            EXPECT_EQ(std::fmod(quad.position.x, 512.0f), 0.0f);
            EXPECT_EQ(std::fmod(quad.position.y, 512.0f), 0.0f);
            EXPECT_LT(quad.position.x, kScreenW);
            EXPECT_LT(quad.position.y, kScreenH);
        }
    }
    // 2048 x 1024 covering 1920 x 1080: max(0.9375, 1.0546875), centred.
    ASSERT_EQ(CountQuadsOf(layers, "Backdrops/wide"), 1u);
    // Layers are drawn in the order of the definition, so the covering one comes after the 12
    // tiles.
    const Pass::Quad& wide = layers.layerQuads.back();
    // 1080 / 1024 is 1.0546875, which a float holds exactly, so an exact comparison works. The
    // larger of the two ratios is taken because 0.9375 would leave the screen uncovered in height.
    EXPECT_EQ(wide.scale.x, 1.0546875f);
    EXPECT_EQ(wide.scale.y, 1.0546875f);
    EXPECT_EQ(wide.position.x, kScreenW / 2);
    EXPECT_EQ(wide.position.y, kScreenH / 2);
    // The size reported is the image's own; scaled it would be 2160.
    EXPECT_EQ(backdrop.GetLayerSize().x, 2048.0f);

    // The effects in a pass of their own: three particle effects ("empty" adds none,
    // the missing one is skipped), all at the backdrop's depth.
    EXPECT_EQ(m_batch.passes[1].blend, kBlendAlpha);
    ASSERT_EQ(backdrop.GetEffects().size(), 3u);
    // The layers were measured by the Render above, so this Update can place the effects, and the
    // next Render has to draw their particles.
    backdrop.Update(0.1f);
    Render(backdrop);
    EXPECT_GT(m_batch.passes[1].otherQuads, 0u);

    // Switching off again takes effect at the next Render, with no other call on the backdrop.
    SettingsHandler::GetInstance()->SetValue(kSettingKey, int32_t{0});
    Render(backdrop);
    ASSERT_EQ(m_batch.passes.size(), 1u);
    EXPECT_EQ(m_batch.passes[0].layerQuads.size(), 1u);
}

// The layers are laid out in screen units but drawn through a perspective camera. At the
// backdrop's depth the two have to match, so that a screen corner lands on a corner of the view.
TEST_F(DynamicBackdropTest, AtItsDepthTheScreenRectProjectsOntoTheWholeView)
{
    SettingsHandler::GetInstance()->SetValue(kSettingKey, int32_t{1});
    DynamicBackdrop backdrop(*m_assets, nullptr, false);
    backdrop.SetBackdrop("full");
    Render(backdrop);
    ASSERT_FALSE(m_batch.passes.empty());
    const Matrix4& model = m_batch.passes[0].transform;
    // The camera in force while the layers were drawn is not the batch's last one:
    // Render leaves the screen's own camera behind.
    EXPECT_TRUE(m_batch.GetCamera().isOrthographic);

    // Draw again with a batch that keeps the first camera it is given.
    struct FirstCamera : RecordingBatch
    {
        // Later cameras are still passed on, so the batch behaves as usual; only the copy in first
        // stays at the camera of the layers.
        void SetCamera(const Camera& camera) override
        {
            if (!taken) {
                first = camera;
                taken = true;
            }
            RecordingBatch::SetCamera(camera);
        }
        Camera first;
        bool taken = false;
    } batch;
    m_context.quads = &batch;
    backdrop.Render(m_context);
    ASSERT_TRUE(batch.taken);
    EXPECT_FALSE(batch.first.isOrthographic);

    // Screen y runs downwards and clip-space y upwards, so the top left (0, 0) belongs to (-1, 1)
    // and the bottom right (1920, 1080) to (1, -1).
    const struct
    {
        float x, y, ndcX, ndcY;
    } corners[] = {{0, 0, -1, 1}, {kScreenW, kScreenH, 1, -1}, {kScreenW / 2, kScreenH / 2, 0, 0}};
    for (const auto& corner : corners) {
        // The pass's transform is applied first, then the camera, the order in which row vectors
        // are multiplied.
        const auto placed = Transform({corner.x, corner.y, kDepth, 1.0f}, model);
        const auto clip = Transform(placed, batch.first.viewProjection);
        // A positive w means the point lies in front of the camera; without it the division below
        // could give a plausible result for a point behind it, or divide by zero.
        ASSERT_GT(clip[3], 0.0f);
        EXPECT_NEAR(clip[0] / clip[3], corner.ndcX, 1e-4f) << corner.x << "," << corner.y;
        EXPECT_NEAR(clip[1] / clip[3], corner.ndcY, 1e-4f) << corner.x << "," << corner.y;
    }
}

TEST_F(DynamicBackdropTest, EffectsArePlacedByFractionsOfTheLayerScaledAboutItsCentre)
{
    SettingsHandler::GetInstance()->SetValue(kSettingKey, int32_t{1});
    DynamicBackdrop backdrop(*m_assets, nullptr, false);
    backdrop.SetBackdrop("full");
    ASSERT_EQ(backdrop.GetEffects().size(), 3u);
    // Before a layer was drawn there is nothing to place them over.
    backdrop.Update(0.1f);
    // Still 0, the unplaced position, although Update has run.
    EXPECT_EQ(backdrop.GetEffects()[0].effect->GetCommon().position.x, 0.0f);

    Render(backdrop);
    backdrop.Update(0.1f);
    // The covering scale of the 2048 x 1024 layer on this screen, 1080 / 1024.
    const float s = 1.0546875f;
    for (const auto& placed : backdrop.GetEffects()) {
        const ParticleCommon& common = placed.effect->GetCommon();
        EXPECT_EQ(common.scale, s);
        EXPECT_EQ(common.depth, kDepth);
        // Both branches follow one formula: offset times the scaled size, minus half of what
        // scaling added. In x that is 0.5 * 2160 - 56 = 1024, in y 0.5 * 1080 - 28 = 512. The
        // centre stays where it was in the unscaled image.
        if (placed.offset.x == 0.5f) {
            EXPECT_NEAR(common.position.x, 1024.0f, 1e-3f);
            EXPECT_NEAR(common.position.y, 512.0f, 1e-3f);
        } else {
            // An offset of 0 is the layer's top left corner, which scaling about the centre pushes
            // outwards to (-56, -28).
            EXPECT_NEAR(common.position.x, -(2048.0f * s - 2048.0f) / 2, 1e-3f);
            EXPECT_NEAR(common.position.y, -(1024.0f * s - 1024.0f) / 2, 1e-3f);
        }
    }

    // The same name again keeps the running effects; another name replaces them.
    const std::shared_ptr<ParticleEffect> first = backdrop.GetEffects()[0].effect;
    backdrop.SetBackdrop("full");
    ASSERT_FALSE(backdrop.GetEffects().empty());
    EXPECT_EQ(backdrop.GetEffects()[0].effect, first);
    // A name no definition has clears the backdrop instead of leaving the previous one running.
    backdrop.SetBackdrop("unknown");
    EXPECT_TRUE(backdrop.GetEffects().empty());
    EXPECT_TRUE(backdrop.GetLayers().empty());
}

TEST_F(DynamicBackdropTest, MissingTexturesAndEffectsAreSkippedAndLoggedOnceByName)
{
    SettingsHandler::GetInstance()->SetValue(kSettingKey, int32_t{1});
    DynamicBackdrop backdrop(*m_assets, nullptr, false);
    // Going to "full" in between makes each visit to "holes" a real change, since setting the same
    // name again would keep what is there. The missing names are thus looked up several times, and
    // the log may still mention each just once.
    for (int visit = 0; visit < 3; ++visit) {
        backdrop.SetBackdrop("holes");
        // What is left of "holes" is the wide layer and the "motes" half of half_missing.
        ASSERT_EQ(backdrop.GetLayers().size(), 1u);
        ASSERT_EQ(backdrop.GetEffects().size(), 1u);
        backdrop.SetBackdrop("full");
    }
    Render(backdrop);
    backdrop.Update(0.1f);

    for (const char* name : {"Backdrops/not_there", "no_such_effect", "no_such_particles"}) {
        // Counts lines that contain the name anywhere, so the wording of the message is free to
        // change.
        const auto lines = std::count_if(m_log.m_lines.begin(), m_log.m_lines.end(), [name](const std::string& line) {
            return line.find(name) != std::string::npos;
        });
        EXPECT_EQ(lines, 1) << name;
    }
}

TEST_F(DynamicBackdropTest, WithoutItsParticleFileTheBackdropStillDrawsItsLayers)
{
    // SetUp has already mounted the bundle with this file, so it is mounted again after the
    // removal and before the backdrop is built.
    std::filesystem::remove(m_bundle.BundleFolder() / "Effects/Backdrops/backdrops.pe");
    m_bundle.Mount();
    SettingsHandler::GetInstance()->SetValue(kSettingKey, int32_t{1});
    DynamicBackdrop backdrop(*m_assets, nullptr, false);
    EXPECT_EQ(backdrop.GetParticles(), nullptr);
    // Both effect names resolve in the definition table, but with no particle file there is
    // nothing to create them from.
    backdrop.SetBackdrop("full");
    EXPECT_TRUE(backdrop.GetEffects().empty());
    Render(backdrop);
    ASSERT_FALSE(m_batch.passes.empty());
    // The 12 tiles and the one covering layer, just as with the effects present.
    EXPECT_EQ(m_batch.passes[0].layerQuads.size(), 13u);
    const auto lines = std::count_if(m_log.m_lines.begin(), m_log.m_lines.end(), [](const std::string& line) {
        return line.find("Effects/Backdrops/backdrops.pe") != std::string::npos;
    });
    // One line for the missing file, however many effects would have needed it.
    EXPECT_EQ(lines, 1);
}

TEST_F(DynamicBackdropTest, AGivenTableServesTheNamesInsteadOfTheProgramsTable)
{
    // Its "full" has one layer and no effects, where the program's table has two layers and three
    // effects, so the counts below show which table was used. It is declared before the backdrop,
    // which refers to its table, and so outlives it.
    test::LooseTable<BackdropDefinition> scratch("Backdrop", "Name");
    const DefinitionTable<BackdropDefinition>& table = scratch.Load(R"(<Root>
  <Backdrop><Name>full</Name><Backgrounds><Layer AssetName="Backdrops/wide"/></Backgrounds></Backdrop>
</Root>)");
    SettingsHandler::GetInstance()->SetValue(kSettingKey, int32_t{1});
    DynamicBackdrop backdrop(*m_assets, nullptr, false, table);
    backdrop.SetBackdrop("full");
    ASSERT_EQ(backdrop.GetLayers().size(), 1u);
    // The wide image alone: a lookup in the program's table would have put the tile layer first.
    EXPECT_EQ(std::string_view(backdrop.GetLayers()[0].texture.name), "Backdrops/wide");
    EXPECT_TRUE(backdrop.GetEffects().empty());
    // Only in the program's table: unknown here.
    backdrop.SetBackdrop("holes");
    EXPECT_TRUE(backdrop.GetLayers().empty());
}

} // namespace
} // namespace zov
