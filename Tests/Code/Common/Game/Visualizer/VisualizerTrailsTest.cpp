#include "VisualizerAccess.h"

#include "AssetHandler.h"
#include "AssetTypes.h"
#include "DefinitionText.h"
#include "EntityVisuals.h"
#include "FrameTime.h"
#include "NullTextureDevice.h"
#include "Projectile.h"
#include "ProjectileDefinition.h"
#include "Random.h"
#include "SettingsHandler.h"
#include "SystemComponents.h"
#include "TempBundle.h"
#include "TestEnvironment.h"
#include "TrailDefinition.h"
#include "Variant.h"
#include "VisualTrail.h"
#include "WorldState.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace zov {
namespace {

constexpr float kFixedStep = 1.0f / 60.0f;

// A Visualizer over an empty world on the game's bundle, whose smoke particle image the
// trails use. The projectile lists "vt_smoke" (0.5 s of life), "vt_flash" (gone within a
// step), a trail the table lacks and one whose image is missing; its visual is fed the
// way the entity update feeds it.
class VisualizerTrailsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        test::LoadDefinitionText(TrailDefinition::GetTable(), "vt_trails.xml", R"(<TrailDefinitions>
  <Trail><Name>vt_smoke</Name><Texture>Effects/Particles/smoke</Texture><SegmentSpacing>10</SegmentSpacing>
    <LifeTime>0.5</LifeTime><Velocity Min="-5;-20" Max="5;-10"/><Width DeltaMin="-2" DeltaMax="4">10</Width></Trail>
  <Trail><Name>vt_flash</Name><Texture>Effects/Particles/smoke</Texture><SegmentSpacing>10</SegmentSpacing>
    <LifeTime>0.001</LifeTime></Trail>
  <Trail><Name>vt_unseen</Name><Texture>Effects/vt_missing</Texture></Trail>
</TrailDefinitions>)");
    }

    void SetUp() override
    {
        test::TempBundle::MountFolder(test::SourceDir() / "Resources", test::FreshTempDir("VisualizerTrails") / "User");
        RegisterAssetTypes();
        SetTextureDevice(std::make_shared<NullTextureDevice>());
        CreateGlobalRandom(5);
        SettingsHandler::CreateInstance().Register("Visualizer.EnableAO", "", Variant(Variant::Value(false)), 0, 0);
        m_assets = std::make_unique<AssetHandler>();
        m_components = std::make_unique<SystemComponents>(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                          m_assets.get(), nullptr);
        m_world = std::make_unique<WorldState>(nullptr);
        m_visualizer = std::make_unique<test::VisualizerAccess>(*m_components, *m_world);

        auto definition = std::make_shared<ProjectileDefinition>();
        for (const char* name : {"vt_smoke", "vt_none", "vt_unseen", "vt_flash"}) {
            definition->m_trails.push_back(InternString(name));
        }
        m_projectile.reset(new Projectile(definition));
        m_projectile->m_id = 77;
        m_projectile->m_velocity = fpVector2(600.0f, 0.0f);
        m_projectile->m_pathPoints.push_back({0.0f, fpVector2()});
        ProjectileEvent start;
        start.m_velocity = m_projectile->m_velocity;
        m_projectile->m_events.push_back(start);
        m_visualizer->OnEntityAdded(*m_projectile);
    }

    void TearDown() override
    {
        m_visualizer.reset();
        m_world.reset();
        m_components.reset();
        m_assets.reset();
        SettingsHandler::DestroyInstance();
        DestroyGlobalRandom();
        SetTextureDevice(nullptr);
    }

    // One fixed step: the trails age, then the flying projectile moves on and feeds them.
    void Step()
    {
        const FrameTime frame{kFixedStep, 0.0, false};
        m_visualizer->UpdateTrails(frame);
        if (VisualProjectile* visual = m_visualizer->FindProjectileVisual(m_projectile->m_id)) {
            m_projectile->m_elapsed += kFixedStep;
            m_projectile->m_physics.SetPosition(m_projectile->m_velocity * m_projectile->m_elapsed);
            visual->position = m_projectile->m_physics.GetPosition();
            m_visualizer->ExtendProjectileTrails(*visual);
        }
    }

    bool IsListed(const VisualTrail* trail) const
    {
        for (const std::shared_ptr<VisualTrail>& listed : m_visualizer->GetTrails()) {
            if (listed.get() == trail) {
                return true;
            }
        }
        return false;
    }

    std::unique_ptr<AssetHandler> m_assets;
    std::unique_ptr<SystemComponents> m_components;
    std::unique_ptr<WorldState> m_world;
    std::unique_ptr<test::VisualizerAccess> m_visualizer;
    std::unique_ptr<Projectile> m_projectile;
};

TEST_F(VisualizerTrailsTest, TrailsOutliveTheirProjectileUntilTheirLastPointExpires)
{
    for (int i = 0; i < 10; ++i) {
        Step();
    }
    VisualProjectile* visual = m_visualizer->FindProjectileVisual(m_projectile->m_id);
    ASSERT_NE(visual, nullptr);
    // Only the trails with a definition and a loaded image, in the listed order.
    ASSERT_EQ(visual->trails.size(), 2u);
    const VisualTrail* smoke = visual->trails[0].get();
    const VisualTrail* flash = visual->trails[1].get();
    EXPECT_STREQ(smoke->m_definition->GetName().c_str(), "vt_smoke");
    EXPECT_GT(smoke->m_points.size(), 5u);
    // Every point of the short-lived trail expires each step, yet it stays listed while
    // its projectile feeds it.
    m_visualizer->UpdateTrails(FrameTime{kFixedStep, 0.0, false});
    EXPECT_TRUE(flash->m_points.empty());
    EXPECT_TRUE(IsListed(flash));
    m_visualizer->ExtendProjectileTrails(*visual);
    EXPECT_FALSE(flash->m_points.empty());

    m_visualizer->OnEntityRemoved(*m_projectile);
    EXPECT_EQ(m_visualizer->FindProjectileVisual(m_projectile->m_id), nullptr);
    ASSERT_TRUE(IsListed(smoke));
    // The last extension reached the point of impact, less than a spacing behind it.
    EXPECT_GT(smoke->m_points.back().m_position.x, 90.0f);

    Step();
    EXPECT_FALSE(IsListed(flash));
    int steps = 1;
    while (IsListed(smoke) && steps < 120) {
        EXPECT_FALSE(smoke->m_points.empty());
        Step();
        ++steps;
    }
    // The newest point was born at the impact: it lives 0.5 s, then the trail goes.
    EXPECT_GE(steps, 29);
    EXPECT_LE(steps, 32);
    EXPECT_TRUE(m_visualizer->GetTrails().empty());
}

// The end of a flight lays the trails up to the point of impact; a prediction never flew,
// so its removal makes no trail and draws no point, even when it got far.
TEST_F(VisualizerTrailsTest, OnlyAProjectileThatFlewFinishesItsTrailsOnRemoval)
{
    struct Case
    {
        int32_t predicting;
        size_t trails;
    };
    for (const Case& c : {Case{1, 0u}, Case{0, 2u}}) {
        SCOPED_TRACE(c.predicting);
        m_projectile->m_predicting = c.predicting;
        m_visualizer->OnEntityAdded(*m_projectile);
        m_projectile->m_elapsed = 0.5f;
        m_projectile->m_physics.SetPosition(fpVector2(300.0f, 0.0f));
        uint32_t z = 0;
        uint32_t w = 0;
        m_visualizer->GetRandom().GetState(z, w);

        m_visualizer->OnEntityRemoved(*m_projectile);
        EXPECT_EQ(m_visualizer->FindProjectileVisual(m_projectile->m_id), nullptr);
        ASSERT_EQ(m_visualizer->GetTrails().size(), c.trails);
        uint32_t afterZ = 0;
        uint32_t afterW = 0;
        m_visualizer->GetRandom().GetState(afterZ, afterW);
        EXPECT_EQ(afterZ != z || afterW != w, c.trails > 0) << "trail points draw from the world's look";
        for (const std::shared_ptr<VisualTrail>& trail : m_visualizer->GetTrails()) {
            ASSERT_FALSE(trail->m_points.empty());
            EXPECT_GT(trail->m_points.back().m_position.x, 290.0f);
        }
    }
}

TEST_F(VisualizerTrailsTest, TrailPointsLeaveTheProgramWideGeneratorUntouched)
{
    uint32_t z = 0;
    uint32_t w = 0;
    GetGlobalRandom()->GetState(z, w);
    uint32_t ownZ = 0;
    uint32_t ownW = 0;
    m_visualizer->GetRandom().GetState(ownZ, ownW);
    for (int i = 0; i < 30; ++i) {
        Step();
    }
    uint32_t afterZ = 0;
    uint32_t afterW = 0;
    GetGlobalRandom()->GetState(afterZ, afterW);
    EXPECT_EQ(afterZ, z);
    EXPECT_EQ(afterW, w);
    uint32_t ownAfterZ = 0;
    uint32_t ownAfterW = 0;
    m_visualizer->GetRandom().GetState(ownAfterZ, ownAfterW);
    EXPECT_TRUE(ownAfterZ != ownZ || ownAfterW != ownW);
}

} // namespace
} // namespace zov
