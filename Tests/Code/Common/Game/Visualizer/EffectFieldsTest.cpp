#include "VisualizerAccess.h"

#include "ArchiveBytes.h"
#include "Effect.h"
#include "EffectDefinition.h"
#include "FrameTime.h"
#include "InputArchive.h"
#include "ParticleDefinitionTable.h"
#include "ParticleEffect.h"
#include "SettingsHandler.h"
#include "SystemComponents.h"
#include "TestMission.h"
#include "TestWorld.h"
#include "TextureSet.h"
#include "WorldState.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <memory>
#include <vector>

namespace zov {
namespace {

struct EffectFieldsSettings
{
    EffectFieldsSettings() { SettingsHandler::CreateInstance(); }
    ~EffectFieldsSettings() { SettingsHandler::DestroyInstance(); }
};

// One particle effect of an empty emitter, enough to be updated and listed.
std::shared_ptr<ParticleEffect> MakeFieldsSpark()
{
    static const std::shared_ptr<ParticleDefinitionTable> table = [] {
        pugi::xml_document document;
        document.load_string("<Effects><ParticleEffect><Name>spark</Name><Declaration>Emitter</Declaration>"
                             "<Parameters/><Children/></ParticleEffect></Effects>");
        auto read = std::make_shared<ParticleDefinitionTable>();
        read->Read(document.document_element());
        return read;
    }();
    return std::make_shared<ParticleEffect>(table, table->GetDefinition(InternString("spark")), nullptr,
                                            std::make_shared<TextureSet>(), nullptr);
}

std::shared_ptr<EffectDefinition> FieldsSparkDefinition()
{
    auto definition = std::make_shared<EffectDefinition>();
    EffectDefinition::ParticleEntry entry;
    entry.m_particleEffect = InternString("spark");
    // Behind the tiles' fog rule: only the effect's own fields decide what is drawn.
    entry.m_ordering = EffectDefinition::kBehind;
    definition->m_particleEffects = {entry};
    return definition;
}

// The effect entity's culled, mirrored and depth fields, as the world renderer reads
// them, over the test world with the camera on its ships.
class EffectFieldsTest : public ::testing::Test
{
protected:
    EffectFieldsTest()
    {
        test::LoadTestMissionDefinitions();
        m_base.RegisterAll();
        m_base.World().m_tacticsCamera.m_view.m_visibleRect = kView;
    }

    Effect& Enter(std::unique_ptr<Effect> effect, const fpVector2& position)
    {
        effect->m_physics.SetPosition(position);
        Effect* added = m_base.AddEntity(std::move(effect));
        m_base.World().GetRegistry().Insert(*added);
        m_visualizer.OnEntityAdded(*added);
        return *added;
    }

    void Step() { m_visualizer.Update(FrameTime{.m_step = 1.0f / 60.0f}); }

    static constexpr fpRect kView{-100.0f, -100.0f, 2800.0f, 900.0f};
    static constexpr fpVector2 kOnView{1200.0f, 120.0f};
    static constexpr fpVector2 kOffView{9000.0f, 9000.0f};

    test::TestWorld m_base;
    EffectFieldsSettings m_settings;
    SystemComponents m_components{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    test::VisualizerAccess m_visualizer{m_components, m_base.World()};
};

// A culled effect runs only near the view: off it, not even a restart request is taken
// (the renderer clears it at every update it runs); spawned effects, never culled, run
// wherever they are.
TEST_F(EffectFieldsTest, CulledEffectsRunOnlyNearTheView)
{
    const auto silent = std::make_shared<EffectDefinition>();
    const auto level = [&] {
        auto effect = std::make_unique<Effect>(silent);
        effect->SetLevelEvents("", "", "");
        return effect;
    };
    const struct
    {
        const char* what;
        bool culled;
        fpVector2 position;
        bool runs;
    } cases[] = {
        {"level effect off the view", true, kOffView, false},
        {"level effect on the view", true, kOnView, true},
        {"spawned effect off the view", false, kOffView, true},
        {"spawned effect on the view", false, kOnView, true},
    };
    std::vector<Effect*> effects;
    for (const auto& c : cases) {
        Effect& effect = Enter(c.culled ? level() : std::make_unique<Effect>(silent), c.position);
        EXPECT_EQ(effect.m_culled, c.culled) << c.what;
        effect.m_restart = true;
        effects.push_back(&effect);
    }
    Step();
    Step();
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(effects[i]->m_restart, !cases[i].runs) << cases[i].what;
    }

    // Brought into view, the culled one runs again.
    effects[0]->m_physics.SetPosition(kOnView);
    Step();
    EXPECT_FALSE(effects[0]->m_restart);
}

// Culled is not saved: a loaded effect is a level effect and is culled again. Mirrored
// and depth travel in the record (its eighth flag and its value field).
TEST_F(EffectFieldsTest, LoadedLevelEffectsKeepTheirFields)
{
    auto saved = std::make_unique<Effect>(FieldsSparkDefinition());
    saved->SetLevelEvents("", "", "");
    saved->m_mirrored = true;
    saved->m_depth = -35.0f;
    const test::Bytes bytes = test::SavedBytes(*saved);
    Effect loaded(FieldsSparkDefinition());
    InputArchive archive = test::ArchiveOver(bytes);
    loaded.Load(archive);
    EXPECT_TRUE(loaded.m_culled);
    EXPECT_TRUE(loaded.m_mirrored);
    EXPECT_EQ(loaded.m_depth, -35.0f);
}

// The particles take the effect's mirror flag, and the draw list places them at its depth.
TEST_F(EffectFieldsTest, ParticlesAreMirroredAndDrawnAtTheEffectsDepth)
{
    for (const bool mirrored : {false, true}) {
        for (const float depth : {0.0f, 40.0f, -25.0f}) {
            auto entity = std::make_unique<Effect>(FieldsSparkDefinition());
            entity->m_mirrored = mirrored;
            entity->m_depth = depth;
            Effect& effect = Enter(std::move(entity), kOnView);
            Step();
            EffectVisual& visual = *m_visualizer.FindEffectVisual(effect.m_id);
            const std::shared_ptr<ParticleEffect> spark = MakeFieldsSpark();
            spark->GetCommon().mirrored = !mirrored;
            visual.effectSlots = {spark};
            Step();
            EXPECT_EQ(spark->GetCommon().mirrored, mirrored) << depth;

            visual.effectSlots = {spark};
            visual.boxOffset = fpVector2(-10.0f, -10.0f);
            visual.boxSize = fpVector2(20.0f, 20.0f);
            m_visualizer.BuildDrawList();
            bool listed = false;
            for (const DrawItem& item : m_visualizer.GetDrawList()) {
                if (item.kind == kDrawParticles && item.effect == spark.get()) {
                    EXPECT_EQ(item.z, depth) << mirrored;
                    listed = true;
                }
            }
            EXPECT_TRUE(listed) << mirrored << " " << depth;
            m_visualizer.OnEntityRemoved(effect);
        }
    }
}

} // namespace
} // namespace zov
