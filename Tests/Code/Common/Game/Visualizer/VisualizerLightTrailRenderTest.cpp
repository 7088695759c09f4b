// The light map of a frame in which the sample "gun_plain" shot flies (under xvfb-run):
// its "trail_glow" ribbon is added to the light, its smoke is not, against a kept image
// (Tests/Fixtures/Visualizer; ZOV_UPDATE_GOLDEN=1 rewrites it).

#include "VisualizerAccess.h"

#include "AssetHandler.h"
#include "AssetTypes.h"
#include "FilledCampaign.h"
#include "EntityVisuals.h"
#include "FrameTime.h"
#include "GLTest.h"
#include "GLTestImage.h"
#include "GLTestTextures.h"
#include "GLTextureDevice.h"
#include "ITextureDevice.h"
#include "PrimitiveBatch.h"
#include "Projectile.h"
#include "ProjectileDefinition.h"
#include "QuadBatch.h"
#include "QuadTargetTest.h"
#include "Random.h"
#include "RenderContext.h"
#include "RenderTarget.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"
#include "SettingsHandler.h"
#include "SystemComponents.h"
#include "TestEnvironment.h"
#include "TextureSampling.h"
#include "TrailDefinition.h"
#include "Variant.h"
#include "VisualTrail.h"
#include "WeaponDefinition.h"
#include "WorldState.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

constexpr int kLightW = 160;
constexpr int kLightH = 80;
constexpr float kStep = 1.0f / 60.0f;

class VisualizerLightTrailRender : public test::QuadTargetTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        MarkMainThread();
        // The shipped weapons, shots and trails.
        ASSERT_NO_THROW(test::LoadSampleCampaignDefinitions("VisualizerLightTrailRender"));
        RegisterAssetTypes();
        SetTextureDevice(GetGLTextureDevice());
        CreateGlobalRandom(5);
        SetScreenCount(1);
        ScreenLayout& layout = GetMutableScreenLayout(0);
        layout.SetTarget(iVector2(kLightW, kLightH), iRect{0, 0, kLightW, kLightH});
        layout.SetVirtualSize(fpVector2(kLightW, kLightH), 1, 1.0f);
        OpenQuadTarget(kLightW, kLightH);
        m_primitives = std::make_unique<PrimitiveBatch>();
        SettingsHandler& settings = SettingsHandler::CreateInstance();
        for (const char* key : {"Game.PlayerHullSeed", "Game.EnemyHullSeed"}) {
            settings.Register(key, "", Variant(Variant::Value(std::string())), 0, 0);
        }
        settings.Register("Visualizer.EnableAO", "", Variant(Variant::Value(int32_t{0})), 0, 0);
        m_assets = std::make_unique<AssetHandler>();
        m_components = std::make_unique<SystemComponents>(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                          m_assets.get(), nullptr);
        m_visualizer = std::make_unique<test::VisualizerAccess>(*m_components, m_world);
        TextureSampling linear;
        m_lightMap = std::make_unique<RenderTarget>(iVector2(kLightW, kLightH), 0, linear);
        std::vector<uint8_t> lookup(256 * 64 * 4, 255);
        m_lookup = test::MakeTexture(256, 64, lookup);
        m_visualizer->SetLightMap(m_lightMap.get(), m_lookup.texture);
        // The cull rectangle (the view grown by 5 percent) is 420 x 210 units.
        m_world.m_tacticsCamera.m_view.m_visibleRect = fpRect(-50.0f, -150.0f, 381.8182f, 190.9091f);
    }

    void TearDown() override
    {
        m_projectile.reset();
        m_visualizer.reset();
        m_lookup = Texture();
        m_lightMap.reset();
        m_components.reset();
        m_assets.reset();
        if (SettingsHandler::TryGet() != nullptr) {
            SettingsHandler::DestroyInstance();
        }
        m_primitives.reset();
        DestroyGlobalRandom();
        test::ClearGameDefinitions();
        QuadTargetTest::TearDown();
    }

    // The shot of "gun_plain", flying up and to the right from the origin for steps
    // fixed steps, its trails fed the way the entity update feeds them.
    void Fly(int steps)
    {
        const WeaponDefinition* gun = WeaponDefinition::GetTable().Find("gun_plain");
        ASSERT_NE(gun, nullptr);
        std::shared_ptr<const ProjectileDefinition> shot = ProjectileDefinition::GetTable().FindShared(gun->m_projectile);
        ASSERT_NE(shot, nullptr);
        m_projectile = std::make_unique<Projectile>(shot);
        m_projectile->m_id = 91;
        m_projectile->m_velocity = fpVector2(900.0f, -300.0f);
        m_projectile->m_pathPoints.push_back({0.0f, fpVector2()});
        ProjectileEvent start;
        start.m_velocity = m_projectile->m_velocity;
        m_projectile->m_events.push_back(start);
        m_visualizer->OnEntityAdded(*m_projectile);
        for (int i = 0; i < steps; ++i) {
            m_visualizer->UpdateTrails(FrameTime{kStep, 0.0, false});
            VisualProjectile* visual = m_visualizer->FindProjectileVisual(m_projectile->m_id);
            ASSERT_NE(visual, nullptr);
            m_projectile->m_elapsed += kStep;
            m_projectile->m_physics.SetPosition(m_projectile->m_velocity * m_projectile->m_elapsed);
            visual->position = m_projectile->m_physics.GetPosition();
            m_visualizer->ExtendProjectileTrails(*visual);
        }
    }

    // The late update's light map, read back.
    test::GLTestImage DrawLightMap()
    {
        m_visualizer->Update(FrameTime{.m_step = 0.0f});
        RenderContext context;
        context.quads = m_batch.get();
        context.primitives = m_primitives.get();
        m_visualizer->LateUpdate(context, 0.0f);
        m_lightMap->Bind(true);
        return test::ReadFramebuffer(0, 0, kLightW, kLightH);
    }

    WorldState m_world{nullptr};
    std::unique_ptr<PrimitiveBatch> m_primitives;
    std::unique_ptr<AssetHandler> m_assets;
    std::unique_ptr<SystemComponents> m_components;
    std::unique_ptr<RenderTarget> m_lightMap;
    Texture m_lookup;
    std::unique_ptr<test::VisualizerAccess> m_visualizer;
    std::unique_ptr<Projectile> m_projectile;
};

TEST_F(VisualizerLightTrailRender, TheGunShotsGlowTrailLightsTheLightMap)
{
    Fly(18);
    if (HasFatalFailure()) {
        return;
    }
    const test::GLTestImage light = DrawLightMap();
    // Of the shot's two trails only the glow is a light.
    ASSERT_EQ(m_visualizer->GetFrameLightTrails().size(), 1u);
    EXPECT_STREQ(m_visualizer->GetFrameLightTrails()[0]->m_definition->GetName().c_str(), "trail_glow");

    EXPECT_TRUE(test::MatchesGoldenImage(
        "light_trail_glow", light, test::SourceDir() / "Tests" / "Fixtures" / "Visualizer" / "light_trail_glow.tga", 8));

    // Warm light along the path, the newest part brightest; black away from it; the fog
    // pass left no alpha without a ship.
    int lit = 0;
    int warm = 0;
    for (int y = 0; y < kLightH; ++y) {
        for (int x = 0; x < kLightW; ++x) {
            const uint8_t* p = light.At(x, y);
            EXPECT_EQ(p[3], 0) << x << "," << y;
            if (p[0] > 40) {
                ++lit;
                warm += p[0] >= p[1] && p[1] >= p[2] ? 1 : 0;
            }
        }
    }
    EXPECT_GT(lit, 60);
    EXPECT_EQ(warm, lit);
    // The corner below the start, away from the path.
    EXPECT_EQ(light.At(2, kLightH - 3)[0], 0);
}

} // namespace
} // namespace zov
