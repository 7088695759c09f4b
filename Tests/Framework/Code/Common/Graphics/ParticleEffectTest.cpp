/*
 * Runs particle effects in fixed time steps and checks what they hold and draw, then creates
 * effects through the manager that finds definitions in asset files. The effect tests describe an
 * emitter as XML parameters, read them into a table and create an effect from it. Update both
 * emits and ages particles, so it comes before any look at the particles and before Draw. These
 * tests share the global random generator and the quality level, which their fixture sets before
 * each test. The manager tests work on files in a mounted folder instead.
 */
#include "AssetHandler.h"
#include "AssetTypes.h"
#include "ParticleCommon.h"
#include "ParticleEffect.h"
#include "ParticleManager.h"
#include "Random.h"
#include "TempBundle.h"
#include "TestEnvironment.h"
#include "ThreadInfo.h"

#include "ParticleTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace zov {
namespace {

using test::MakeParticleEffect;
using test::ParticleEffectXml;
using test::ParticleFile;
using test::ParticleParam;
using test::ReadParticleTable;
using test::RecordingParticleBatch;

// A straight emitter: one direction, no spread, fixed speed, life and rate.
std::string Straight(const std::string& extra = "")
{
    // The later of two parameters with the same name wins, so extra goes last and can replace a
    // value set here, as one test does with a ParticleLife of 10. The spawn rate of 0 leaves
    // emission to EmitterCount unless extra gives a rate.
    return ParticleParam("EmitterRange", "0") + ParticleParam("EmitterDirection", "90") +
           ParticleParam("EmitterInitialSpeed", "10") + ParticleParam("ParticleLife", "1") +
           ParticleParam("EmitterSpawnRate", "0") + ParticleParam("EmitterLoop", "2") + extra;
}

std::string Burst(int count, const std::string& extra = "")
{
    return Straight(ParticleParam("EmitterCount", std::to_string(count)) + extra);
}

class ParticleEffectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CreateGlobalRandom(1234);
        // The quality level is a global that one test raises to 3, so it is put back both before
        // and after each test.
        ParticleQualityLevel = 2;
    }
    void TearDown() override
    {
        ParticleQualityLevel = 2;
        DestroyGlobalRandom();
    }
};

TEST_F(ParticleEffectTest, ABurstAppearsInTheFirstUpdateAndFinishesWhenItsParticlesDie)
{
    // With a life of 1 s the three steps bring the particles to ages 0.1, 0.6 and 1.1. Only the
    // last passes the life, and only then is the effect finished.
    const auto table = ReadParticleTable(ParticleFile(ParticleEffectXml("burst", Burst(20))));
    const auto effect = MakeParticleEffect(table, "burst");
    effect->Update(0.1f);
    EXPECT_EQ(effect->GetParticles().size(), 20u);
    EXPECT_FALSE(effect->IsFinished());
    effect->Update(0.5f);
    EXPECT_EQ(effect->GetParticles().size(), 20u);
    EXPECT_FALSE(effect->IsFinished());
    effect->Update(0.5f);
    EXPECT_TRUE(effect->GetParticles().empty());
    EXPECT_TRUE(effect->IsFinished());
}

TEST_F(ParticleEffectTest, EmittingDrawsFromThePresentationGeneratorNotTheProgramWideOne)
{
    // A random count, a direction drawn per particle and a spread parameter.
    const auto table = ReadParticleTable(ParticleFile(ParticleEffectXml(
        "spray", Straight(ParticleParam("EmitterCount", "10", "<Parameters>" + ParticleParam("Random", "4") + "</Parameters>") +
                          ParticleParam("EmitterInitialScale", "1", "<Parameters>" + ParticleParam("Random", "0.5") + "</Parameters>")))));
    // Both generator states are saved before the effect exists, so draws made while creating it
    // count as well.
    uint32_t globalZ = 0;
    uint32_t globalW = 0;
    GetGlobalRandom()->GetState(globalZ, globalW);
    uint32_t presentationZ = 0;
    uint32_t presentationW = 0;
    GetPresentationRandom().GetState(presentationZ, presentationW);

    const auto effect = MakeParticleEffect(table, "spray");
    effect->Update(0.1f);
    // With no particle emitted, an unchanged global generator would prove nothing.
    ASSERT_FALSE(effect->GetParticles().empty());

    uint32_t z = 0;
    uint32_t w = 0;
    GetGlobalRandom()->GetState(z, w);
    EXPECT_EQ(z, globalZ);
    EXPECT_EQ(w, globalW);
    GetPresentationRandom().GetState(z, w);
    EXPECT_TRUE(z != presentationZ || w != presentationW);
}

TEST_F(ParticleEffectTest, AStoppedEffectFinishesOnlyWhenItsLastParticleDies)
{
    const auto table =
        ReadParticleTable(ParticleFile(ParticleEffectXml("mortal", Burst(5)) +
                                       ParticleEffectXml("forever", Burst(5, ParticleParam("ParticleInfinite", "1")))));
    for (const char* name : {"mortal", "forever"}) {
        const auto effect = MakeParticleEffect(table, name);
        effect->Update(0.1f);
        // The stop comes after the burst has appeared, so there are living particles to wait for.
        // The 30 steps of 0.1 s then cover three times the life of 1 s; infinite particles outlast
        // that and keep their effect unfinished.
        effect->GetCommon().stopped = true;
        EXPECT_FALSE(effect->IsFinished()) << name;
        for (int i = 0; i < 30; ++i) {
            effect->Update(0.1f);
        }
        EXPECT_EQ(effect->IsFinished(), std::string(name) == "mortal") << name;
    }
}

TEST_F(ParticleEffectTest, ParticlesMoveWithTheirVelocityAndMirroringFlipsOnlyAngles)
{
    // Direction 90 with the -90 of the emitter gives angle 0: along +x.
    const auto table = ReadParticleTable(
        ParticleFile(ParticleEffectXml("spin", Burst(1, ParticleParam("EmitterInitialRotation", "90") +
                                                            ParticleParam("EmitterInitialRotationSpeed", "180") +
                                                            ParticleParam("EmitterDirection", "45")))));
    // Direction 45 - 90 gives -45 degrees, and a speed of 10 for 0.5 s gives a path of 5, so the
    // particle ends near (103.54, 46.46). Mirroring negates the angle and moves it to (103.54,
    // 53.54); the effect's position itself is not mirrored.
    for (const bool mirrored : {false, true}) {
        const auto effect = MakeParticleEffect(table, "spin");
        effect->GetCommon().mirrored = mirrored;
        effect->GetCommon().position = fpVector2(100, 50);
        effect->Update(0.5f);
        ASSERT_EQ(effect->GetParticles().size(), 1u);
        const ParticleState& state = effect->GetParticles()[0];
        const float m = mirrored ? -1.0f : 1.0f;
        const float angle = m * -45.0f * 3.14159265f / 180.0f;
        EXPECT_NEAR(state.x, 100 + std::cos(angle) * 5.0f, 1e-3f);
        EXPECT_NEAR(state.y, 50 + std::sin(angle) * 5.0f, 1e-3f);
        // A start of 90 degrees plus 180 per second for 0.5 s makes half a turn, with the sign
        // flipped when mirrored.
        EXPECT_NEAR(state.rotation, m * (3.14159265f / 2 + 3.14159265f * 0.5f), 1e-4f);
    }
}

TEST_F(ParticleEffectTest, AirResistanceStopsAParticleWithoutReversingIt)
{
    const auto table = ReadParticleTable(ParticleFile(ParticleEffectXml(
        "drag", Burst(1, ParticleParam("ParticleAirResistance", "50") + ParticleParam("ParticleLife", "10")))));
    const auto effect = MakeParticleEffect(table, "drag");
    effect->Update(0.1f);
    ASSERT_EQ(effect->GetVelocities().size(), 1u);
    // The strong resistance must bring the speed of 10 to exactly zero within one step, not past
    // it to a negative value.
    EXPECT_EQ(effect->GetVelocities()[0].vx, 0.0f);
    EXPECT_EQ(effect->GetVelocities()[0].vy, 0.0f);
    const float x = effect->GetParticles()[0].x;
    effect->Update(0.1f);
    EXPECT_EQ(effect->GetParticles()[0].x, x);
}

TEST_F(ParticleEffectTest, ASpawnDelayHoldsEachCycleWithoutRunningItsTime)
{
    // A life of 0.2 s ends each burst long before the next, so a count of 3 means exactly one
    // burst. Loop 0 replaces the 2 from Straight and lets the cycle repeat.
    const auto table = ReadParticleTable(ParticleFile(ParticleEffectXml(
        "late", Burst(3, ParticleParam("EmitterSpawnDelay", "0.5") + ParticleParam("EmitterLoop", "0") +
                             ParticleParam("ParticleLife", "0.2")))));
    const auto effect = MakeParticleEffect(table, "late");
    // The waits add up to 0.25, 0.45 and 0.55 s, so only the third passes the delay of 0.5 s.
    effect->Update(0.25f);
    EXPECT_TRUE(effect->GetParticles().empty());
    effect->Update(0.2f);
    EXPECT_TRUE(effect->GetParticles().empty());
    effect->Update(0.1f);
    EXPECT_EQ(effect->GetParticles().size(), 3u);
    // The burst dies, the cycle of 1 s runs out, then a new delay holds it.
    effect->Update(0.5f);
    effect->Update(0.45f);
    EXPECT_TRUE(effect->GetParticles().empty());
    // 0.4 s of the second delay is still short of 0.5; a further 0.15 s passes it and brings the
    // next burst.
    effect->Update(0.4f);
    EXPECT_TRUE(effect->GetParticles().empty());
    effect->Update(0.15f);
    EXPECT_EQ(effect->GetParticles().size(), 3u);
}

TEST_F(ParticleEffectTest, AnEffectAboveTheQualityLevelNeitherMovesNorDraws)
{
    // Only the outer effect has level 3. Its child sets no level of its own and must stay silent
    // along with it.
    const auto table = ReadParticleTable(ParticleFile(
        ParticleEffectXml("fine", Burst(4, ParticleParam("QualityLevel", "3") + ParticleParam("Texture", "dot.png")),
                          ParticleEffectXml("", Burst(2, ParticleParam("Texture", "dot"))))));
    const auto effect = MakeParticleEffect(table, "fine");
    RecordingParticleBatch batch;
    effect->Update(0.1f);
    effect->Draw(batch);
    EXPECT_TRUE(effect->GetParticles().empty());
    EXPECT_TRUE(batch.quads.empty());

    ParticleQualityLevel = 3;
    effect->Update(0.1f);
    effect->Draw(batch);
    // Four quads come from the effect and two from its child. The batch was still empty before, so
    // the count holds this draw alone.
    EXPECT_EQ(batch.quads.size(), 6u);
}

TEST_F(ParticleEffectTest, DrawsEachParticleWithItsColourCellAndBounds)
{
    // Two cells side by side on a 16 x 8 image, 0.1 s each; half-transparent
    // red at the start, premultiplied; tinted by the common colour.
    const auto table = ReadParticleTable(ParticleFile(ParticleEffectXml(
        "cells", Burst(1, ParticleParam("EmitterInitialSpeed", "0") + ParticleParam("Texture", "dot") +
                              ParticleParam("TextureCellsX", "2") + ParticleParam("TextureFrameTime", "0.1") +
                              ParticleParam("ParticleColor", "0:255,0,0,128;1:255,0,0,128") +
                              ParticleParam("TextureAnchorX", "0") + ParticleParam("ParticleScaleY", "2")))));
    const auto effect = MakeParticleEffect(table, "cells", test::MakeParticleTextures("dot", 16.0f));
    effect->GetCommon().position = fpVector2(20, 30);
    effect->GetCommon().color = PackColor(255, 255, 255, 255);
    RecordingParticleBatch batch;
    // 0.15 s at 0.1 s per cell lands in the second cell, which starts at 16 / 2 = 8. Speed 0 keeps
    // the particle at the effect's position, so the expected translation is that position.
    effect->Update(0.15f);
    effect->Draw(batch);
    ASSERT_EQ(batch.quads.size(), 1u);
    const RecordingParticleBatch::Quad& quad = batch.quads[0];
    EXPECT_EQ(quad.source.x, 8.0f);
    EXPECT_EQ(quad.source.w, 8.0f);
    EXPECT_EQ(quad.source.h, 16.0f);
    // Red is 255 x 128 / 255 = 128, and the white common colour leaves it unchanged.
    EXPECT_EQ(quad.color, PackColor(128, 0, 0, 128));
    EXPECT_EQ(quad.pivot.x, 0.0f);
    EXPECT_EQ(quad.pivot.y, 8.0f);
    EXPECT_EQ(quad.transform.m[12], 20.0f);
    EXPECT_EQ(quad.transform.m[13], 30.0f);
    EXPECT_EQ(quad.transform.m[5], 2.0f);
    // Anchor x 0 reaches a whole cell width to either side, y 2 x half the height.
    const ParticleBounds& bounds = effect->GetBounds();
    // In x this is 20 - 8 to 20 + 8, and in y 30 - 2 x 8 to 30 + 2 x 8.
    EXPECT_EQ(bounds.minX, 12.0f);
    EXPECT_EQ(bounds.maxX, 28.0f);
    EXPECT_EQ(bounds.minY, 14.0f);
    EXPECT_EQ(bounds.maxY, 46.0f);
}

TEST_F(ParticleEffectTest, SortModesChooseWhereANewParticleGoes)
{
    // One particle per update, all of one lifetime, ages listed in vector
    // order after four updates. Mode 2 puts a newcomer before the first
    // particle younger than its life, mode 1 before the last one met from the
    // end; mode 0 and additive effects append.
    const struct
    {
        const char* sortMode;
        const char* blendMode;
        float ages[4];
    } cases[] = {
        {"0", "1", {0.4f, 0.3f, 0.2f, 0.1f}},
        {"1", "1", {0.3f, 0.2f, 0.1f, 0.4f}},
        {"2", "1", {0.1f, 0.2f, 0.3f, 0.4f}},
        {"2", "3", {0.4f, 0.3f, 0.2f, 0.1f}},
    };
    // Call the particles A to D in order of birth, so A is 0.4 s old at the end. Mode 1 builds B
    // A, then B C A, then B C D A. Mode 2 builds B A, then C B A, then D C B A.
    for (const auto& c : cases) {
        // A rate of 10 per second gives one particle in each step of 0.1 s, and the life of 5 s
        // lets none die during the test.
        const auto table = ReadParticleTable(ParticleFile(ParticleEffectXml(
            "sorted", Straight(ParticleParam("SortMode", c.sortMode) + ParticleParam("BlendMode", c.blendMode) +
                               ParticleParam("EmitterSpawnRate", "10") + ParticleParam("EmitterLoop", "1") +
                               ParticleParam("ParticleLife", "5")))));
        const auto effect = MakeParticleEffect(table, "sorted");
        for (int i = 0; i < 4; ++i) {
            effect->Update(0.1f);
        }
        const auto& states = effect->GetParticles();
        ASSERT_EQ(states.size(), 4u) << c.sortMode << " " << c.blendMode;
        for (size_t i = 0; i < states.size(); ++i) {
            EXPECT_NEAR(states[i].age, c.ages[i], 1e-5f) << c.sortMode << " " << c.blendMode << " at " << i;
        }
    }
}

TEST_F(ParticleEffectTest, ResetAndStartReplayAndChildrenFollowTheParentOffset)
{
    const auto table = ReadParticleTable(ParticleFile(
        ParticleEffectXml("group", "", ParticleEffectXml("", Burst(2)) + ParticleEffectXml("", Burst(3)), "Group")));
    const auto effect = MakeParticleEffect(table, "group");
    ASSERT_EQ(effect->GetChildren().size(), 2u);
    // Children take over the parent's offset during Update, so it is set before that call.
    effect->offset = fpVector2(5, 6);
    effect->Update(0.1f);
    EXPECT_EQ(effect->GetChildren()[0]->offset.x, 5.0f);
    EXPECT_EQ(effect->GetChildren()[1]->GetParticles().size(), 3u);
    EXPECT_FALSE(effect->IsFinished());
    effect->Update(2.0f);
    EXPECT_TRUE(effect->IsFinished());

    // Reset drops the children and Start creates them again, so a reference to a child taken
    // before Reset must not be used afterwards.
    effect->Reset();
    EXPECT_TRUE(effect->GetChildren().empty());
    effect->Start();
    ASSERT_EQ(effect->GetChildren().size(), 2u);
    effect->Update(0.1f);
    EXPECT_EQ(effect->GetChildren()[0]->GetParticles().size(), 2u);
}

TEST_F(ParticleEffectTest, SurvivesDegenerateNumbers)
{
    // No life, no frame time sign, huge cells and spreads: nothing may trap.
    const auto table = ReadParticleTable(ParticleFile(ParticleEffectXml(
        "odd", Burst(50, ParticleParam("ParticleLife", "0") + ParticleParam("TextureCellsX", "-3") +
                             ParticleParam("TextureCellsY", "-3") + ParticleParam("TextureFrameTime", "-1e-30") +
                             ParticleParam("EmitterCount", "5",
                                           "<Parameters>" + ParticleParam("Random", "-2147483648") + "</Parameters>") +
                             ParticleParam("Texture", "dot") + ParticleParam("ParticleInfinite", "1")))));
    // The random part of the count is the smallest int32, whose negation does not fit the type. An
    // age of 0.1 divided by the frame time would be about -1e29, also far outside the range of an
    // int. Infinite particles stay alive despite a life of 0, so Draw has to cope with these
    // numbers too.
    const auto effect = MakeParticleEffect(table, "odd");
    RecordingParticleBatch batch;
    for (int i = 0; i < 5; ++i) {
        effect->Update(0.1f);
        effect->Draw(batch);
    }
    // No result is examined: getting here without a crash or an exception is the whole check.
    SUCCEED();
}

// The manager reads the base file and its variants through the asset cache.
class ParticleManagerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        InitThreadInfo();
        RegisterAssetTypes();
    }
};

TEST_F(ParticleManagerTest, AVariantFileOverridesTheBaseAndUnknownNamesGiveNothing)
{
    test::TempBundle bundle("ParticleManagerBundle");
    // An empty definition list and an empty atlas map are enough, because none of these effects
    // names a texture.
    bundle.Write("Definitions/textures.xml", "<TextureDefinitions/>");
    bundle.Write("Atlases/atlases.map", "");
    bundle.Write("Effects/ingame.pe", ParticleFile(ParticleEffectXml("shared", ParticleParam("EmitterLife", "1")) +
                                                   ParticleEffectXml("base_only", ParticleParam("EmitterLife", "2"))));
    bundle.Write("Effects/Variants/ingame_extra.pe",
                 ParticleFile(ParticleEffectXml("shared", ParticleParam("EmitterLife", "5"))));
    // This file is not a variant of ingame.pe, so the table count stays at 2 and its EmitterLife
    // of 9 must not show up.
    bundle.Write("Effects/ui.pe", ParticleFile(ParticleEffectXml("shared", ParticleParam("EmitterLife", "9"))));
    bundle.Mount();
    AssetHandler handler;
    const ParticleManager manager(handler, "Effects/ingame.pe");
    EXPECT_EQ(manager.GetTables().size(), 2u);
    const auto shared = manager.CreateEffect(InternString("shared"));
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->GetDefinition().emitterLife, 5.0f);
    const auto baseOnly = manager.CreateEffect(InternString("base_only"));
    ASSERT_NE(baseOnly, nullptr);
    EXPECT_EQ(baseOnly->GetDefinition().emitterLife, 2.0f);
    // An unknown name gives null here, whereas GetDefinition on a table throws.
    EXPECT_EQ(manager.CreateEffect(InternString("nowhere")), nullptr);
}

TEST_F(ParticleManagerTest, TheGamesEffectFilesLoadAndEveryEffectRunsWithItsImage)
{
    test::TempBundle::MountFolder(test::SourceDir() / "Resources", test::FreshTempDir("particle-content-user"));
    AssetHandler handler;
    // Each number counts the base file plus its variants, so adding or removing a variant of one
    // of these files means changing it here.
    const struct
    {
        const char* path;
        size_t tables;
    } files[] = {{"Effects/ui.pe", 2}, {"Effects/ingame.pe", 3}, {"Effects/Backdrops/backdrops.pe", 1}};
    for (const auto& file : files) {
        const ParticleManager manager(handler, file.path);
        ASSERT_EQ(manager.GetTables().size(), file.tables) << file.path;
        for (const auto& table : manager.GetTables()) {
            for (const auto& [name, definition] : table->GetDefinitions()) {
                EXPECT_TRUE(definition.blendMode == 0 || definition.blendMode == 1 || definition.blendMode == 2);
                // Creation goes by name, so a base definition that a variant overrides is run in
                // the variant's form.
                const auto effect = manager.CreateEffect(name);
                ASSERT_NE(effect, nullptr) << name;
                NullTextureBatch batch(2047);
                // Thirty steps make one second; an effect that draws nothing in that time fails
                // the check below.
                for (int i = 0; i < 30; ++i) {
                    effect->Update(1.0f / 30.0f);
                    effect->Draw(batch);
                }
                // Every emitting effect found its image and drew something.
                EXPECT_GT(batch.GetCount(), 0u) << file.path << " " << name;
            }
        }
    }
}

} // namespace
} // namespace zov
