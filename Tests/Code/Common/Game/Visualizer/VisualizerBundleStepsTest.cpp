/*
 * Checks how the world renderer steps what it shows for effects, loose bodies, ropes and the
 * current actor's marker. The shared fixture writes a small asset bundle, mounts it, builds the
 * asset handler and then the renderer on top, and takes them down in reverse. A test puts an
 * entity into the test world, announces it to the renderer, changes fields of the entity or the
 * turn record and runs fixed steps. Results are read from the renderer's visuals and, for effects,
 * also from the flags it writes back to the entity. An entity has to be announced before its
 * visual can be looked up.
 */
#include "VisualizerAccess.h"

#include "AssetHandler.h"
#include "AssetTypes.h"
#include "DefinitionText.h"
#include "Actor.h"
#include "ActorDefinition.h"
#include "Effect.h"
#include "EffectDefinition.h"
#include "FrameTime.h"
#include "NullTextureDevice.h"
#include "Matrix4x3.h"
#include "ParticleCommon.h"
#include "PhysicalObject.h"
#include "PhysicalObjectDefinition.h"
#include "ParticleEffect.h"
#include "PngTestFile.h"
#include "SettingsHandler.h"
#include "Sprite.h"
#include "SpriteSetBytes.h"
#include "SystemComponents.h"
#include "TempBundle.h"
#include "TestMission.h"
#include "TestWorld.h"
#include "WorldRecordAccess.h"
#include "WorldState.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

// Sixty steps make a second, so a particle of 0.5 s lives about 30 steps; the effect tests look on
// either side of that number.
constexpr float kEffectStep = 1.0f / 60.0f;

// "vfx_puff" emits 3 particles of 0.5 s at once and no more; "vfx_stream" emits 20 a
// second for ever.
constexpr const char* kEffectParticles = R"(<ParticleEffects>
<ParticleEffect><Name>vfx_puff</Name><Declaration>Emitter</Declaration><Parameters>
  <Parameter><Name>Texture</Name><Value>mote.png</Value></Parameter>
  <Parameter><Name>ParticleLife</Name><Value>0.5</Value></Parameter>
  <Parameter><Name>EmitterCount</Name><Value>3</Value></Parameter>
  <Parameter><Name>EmitterSpawnRate</Name><Value>0</Value></Parameter>
</Parameters></ParticleEffect>
<ParticleEffect><Name>vfx_stream</Name><Declaration>Emitter</Declaration><Parameters>
  <Parameter><Name>Texture</Name><Value>mote.png</Value></Parameter>
  <Parameter><Name>ParticleLife</Name><Value>0.5</Value></Parameter>
  <Parameter><Name>EmitterSpawnRate</Name><Value>20</Value></Parameter>
  <Parameter><Name>EmitterLoop</Name><Value>1</Value></Parameter>
</Parameters></ParticleEffect>
</ParticleEffects>)";

// A one-frame sprite set with the two sprites the world renderer takes from the widget kit.
std::string WidgetKitBytes()
{
    const std::vector<uint8_t> bytes = test::SpriteSetWriter::Encode(
        {.definitions = {{.name = "target_icon"}, {.name = "actor_bar_main", .labels = {{0, "active"}}}}});
    // The iterator range keeps zero bytes; a string built from a bare character pointer would end
    // at the first one.
    return std::string(bytes.begin(), bytes.end());
}

// The world renderer on a bundle with the in-game particle file and the widget kit's
// two sprites, following the test world with its camera on the 12 x 6 ship.
class BundledVisualizerTest : public ::testing::Test
{
protected:
    // Each stage stands on the one before: the files are written before the bundle is mounted, the
    // bundle and the texture device are in place before the asset handler is made, and the
    // renderer comes last because it is built on the components, which carry the asset handler's
    // pointer.
    void SetUp() override
    {
        // After the test world's tables, which a reload would empty.
        test::LoadDefinitionText(EffectDefinition::GetTable(), "vfx_effects.xml", R"(<EffectDefinitions>
  <Effect><Name>vfx_trio</Name><ParticleEffect>vfx_puff</ParticleEffect>
    <ParticleEffect>vfx_unknown</ParticleEffect><ParticleEffect IgnoreRotation="true">vfx_stream</ParticleEffect></Effect>
  <Effect><Name>vfx_puff</Name><ParticleEffect>vfx_puff</ParticleEffect></Effect>
  <Effect><Name>vfx_stream</Name><ParticleEffect>vfx_stream</ParticleEffect></Effect>
  <Effect><Name>vfx_missing</Name><ParticleEffect>vfx_unknown</ParticleEffect></Effect>
</EffectDefinitions>)");
        m_bundle.Write("Definitions/textures.xml", "<TextureDefinitions><Rule Pattern=\"*\"/></TextureDefinitions>");
        m_bundle.Write("Atlases/atlases.map", "");
        // This 2 x 2 image serves the particles and also, named without its ending, the body part
        // and the rope. The rope's expected corners depend on its size of 2.
        m_bundle.Write("Effects/mote.png", test::PngTestFile::Grey(2, 2, 0x40));
        m_bundle.Write("Effects/ingame.pe", kEffectParticles);
        m_bundle.Write("UI/ui/spriteset.dat", WidgetKitBytes());
        m_bundle.Write("UI/ui/atlas.lst", "atlases:\n");
        m_bundle.Mount();
        RegisterAssetTypes();
        SetTextureDevice(std::make_shared<NullTextureDevice>());
        SettingsHandler::CreateInstance();
        m_assets = std::make_unique<AssetHandler>();
        // Only the asset handler is supplied. The other services are null, so tests on this
        // fixture have to keep to renderer paths that do without them.
        m_components = std::make_unique<SystemComponents>(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                          m_assets.get(), nullptr);
        m_world.RegisterAll();
        m_world.World().m_tacticsCamera.m_view.m_visibleRect = kView;
        m_visualizer = std::make_unique<test::VisualizerAccess>(*m_components, m_world.World());
    }

    // The settings and the texture device are global and would otherwise outlast the test. The
    // renderer goes before the components and these before the asset handler, so nothing is left
    // pointing at a destroyed object. The test world is a member and is destroyed after this.
    void TearDown() override
    {
        m_visualizer.reset();
        m_components.reset();
        m_assets.reset();
        SettingsHandler::DestroyInstance();
        SetTextureDevice(nullptr);
    }

    // Place and angle are set before the announcement because OnEntityAdded already makes the
    // particle slots from them: the first effect test reads both without running a step. Ownership
    // passes to the world, so the returned reference is good for as long as the world keeps the
    // entity.
    Effect& AddEffect(const char* name, float angle = 0.0f)
    {
        auto made = std::make_unique<Effect>(EffectDefinition::GetTable().FindShared(name));
        made->m_physics.SetPosition(fpVector2(1200.0f, 200.0f));
        made->m_angle = angle;
        Effect* effect = m_world.AddEntity(std::move(made));
        m_world.World().GetRegistry().Insert(*effect);
        m_visualizer->OnEntityAdded(*effect);
        return *effect;
    }

    // The lookup result is dereferenced directly, so the effect must have gone through AddEffect
    // first.
    const EffectVisual& VisualOf(const Effect& effect) const { return *m_visualizer->FindEffectVisual(effect.m_id); }

    void Step(int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            m_visualizer->Update(FrameTime{.m_step = kEffectStep});
        }
    }

    // The marker tests count on these numbers: less 60 on every side, the view spans x 960 to 2440
    // and y 60 to 840.
    static constexpr fpRect kView{900.0f, 0.0f, 1600.0f, 900.0f};

    test::TempBundle m_bundle{"BundledVisualizer"};
    test::TestWorld m_world;
    std::unique_ptr<AssetHandler> m_assets;
    std::unique_ptr<SystemComponents> m_components;
    std::unique_ptr<test::VisualizerAccess> m_visualizer;
};

// Effects' particle slots: made at the start, released once played out or stopped.
class VisualizerEffectsTest : public BundledVisualizerTest
{
};

// The middle entry names a particle effect the bundle lacks. Its slot stays empty but is still
// counted, so slot i belongs to entry i and the stream is found at index 2, not 1.
TEST_F(VisualizerEffectsTest, AStartingEffectGetsOneSlotPerParticleEntryAtItsPlace)
{
    const Effect& effect = AddEffect("vfx_trio", 0.5f);
    const EffectVisual& visual = VisualOf(effect);
    ASSERT_EQ(visual.effectSlots.size(), 3u);
    ASSERT_TRUE(visual.effectSlots[0]);
    EXPECT_FALSE(visual.effectSlots[1]) << "the particle file has no such effect";
    ASSERT_TRUE(visual.effectSlots[2]);
    const ParticleCommon& puff = visual.effectSlots[0]->GetCommon();
    EXPECT_FLOAT_EQ(puff.position.x, 1200.0f);
    EXPECT_FLOAT_EQ(puff.gravity.y, 1.0f);
    EXPECT_FLOAT_EQ(puff.rotation, 0.5f);
    EXPECT_FLOAT_EQ(visual.effectSlots[2]->GetCommon().rotation, 0.0f) << "this entry ignores the effect's angle";
    // Set by the start itself, since no step has run yet.
    EXPECT_TRUE(visual.wasActive);
}

// Ten steps take the particles to about 0.17 s of their 0.5 s, and thirty more to about 0.67 s. By
// then the puff has nothing alive and nothing left to emit, so its slot is freed and m_ended set.
// The stream loops, so its slot stays although its first particles have died as well.
TEST_F(VisualizerEffectsTest, EffectEndsOncePlayedOutWhileALoopingOneRunsOn)
{
    Effect& puff = AddEffect("vfx_puff");
    Effect& stream = AddEffect("vfx_stream");
    // Particles the file lacks are skipped: nothing keeps that effect going.
    Effect& missing = AddEffect("vfx_missing");
    Step(10);
    EXPECT_TRUE(VisualOf(puff).effectSlots[0]);
    EXPECT_FALSE(puff.m_ended);
    Step(30);
    EXPECT_FALSE(VisualOf(puff).effectSlots[0]) << "a played-out effect is released";
    EXPECT_TRUE(puff.m_ended);
    EXPECT_TRUE(VisualOf(stream).effectSlots[0]);
    EXPECT_FALSE(stream.m_ended);
    EXPECT_TRUE(missing.m_ended);
}

// The renderer takes up a change of m_active when it updates, so a step follows each change.
// Switching off drops living particles at once, whereas m_suspended lets them play out.
TEST_F(VisualizerEffectsTest, ClearingActiveEmptiesTheSlotsAtTheNextStep)
{
    Effect& stream = AddEffect("vfx_stream");
    Step(10);
    // There must be living particles here, or the empty slot below would prove little. Ten steps
    // at 20 particles a second leave time for about three.
    ASSERT_FALSE(VisualOf(stream).effectSlots[0]->GetParticles().empty());
    stream.m_active = false;
    Step();
    EXPECT_FALSE(VisualOf(stream).effectSlots[0]);
    EXPECT_FALSE(stream.m_ended) << "an inactive effect is not finished";

    // Active again: the particles start over.
    stream.m_active = true;
    Step();
    EXPECT_TRUE(VisualOf(stream).effectSlots[0]);
}

// The addresses are compared because a restart puts a new ParticleEffect object in the slot
// instead of rewinding the old one. The step also clears m_restart, so one request gives one
// restart.
TEST_F(VisualizerEffectsTest, RestartMakesFreshParticlesAndIsTakenAtOnce)
{
    Effect& stream = AddEffect("vfx_stream");
    Step(5);
    const ParticleEffect* before = VisualOf(stream).effectSlots[0].get();
    stream.m_restart = true;
    Step();
    EXPECT_NE(VisualOf(stream).effectSlots[0].get(), before);
    EXPECT_FALSE(stream.m_restart);
}

TEST_F(VisualizerEffectsTest, StoppedEmissionPlaysOutAndEnds)
{
    // The attachment rules stop a detached effect's emission; what is alive plays out.
    Effect& stream = AddEffect("vfx_stream");
    Step(10);
    // With emission stopped, the youngest particle has at most 0.5 s to live. After one step the
    // slot is still there; after 41 steps, about 0.68 s, the last particle is gone and the effect
    // ends like one that played out by itself.
    stream.m_suspended = true;
    Step();
    EXPECT_TRUE(VisualOf(stream).effectSlots[0]);
    Step(40);
    EXPECT_FALSE(VisualOf(stream).effectSlots[0]);
    EXPECT_TRUE(stream.m_ended);
}

// Physical objects: the quad of a body part's image and the ropes follow the body.
class VisualizerPhysicalObjectTest : public BundledVisualizerTest
{
protected:
    // Unlike AddEffect, this does not announce the object. The caller still has to fill in its
    // image, matrix or ropes and calls OnEntityAdded after that.
    PhysicalObject& AddObject(std::shared_ptr<PhysicalObjectDefinition> definition, const fpVector2& position)
    {
        auto made = std::make_unique<PhysicalObject>(std::move(definition));
        made->m_physics.SetPosition(position);
        PhysicalObject* object = m_world.AddEntity(std::move(made));
        m_world.World().GetRegistry().Insert(*object);
        return *object;
    }
};

TEST_F(VisualizerPhysicalObjectTest, BodyPartImageFollowsTheBodyAndRopesStretchBetweenTheirEnds)
{
    // A body part: its image and its look, moved 5 along x from the body.
    PhysicalObject& part = AddObject(std::make_shared<PhysicalObjectDefinition>(), {1200.0f, 200.0f});
    part.m_name3 = InternString("Effects/mote");
    // An identity matrix whose row 3 holds the translation, so the look adds nothing but the shift
    // of 5.
    Matrix4x3 look;
    look.At(0, 0) = 1.0f;
    look.At(1, 1) = 1.0f;
    look.At(2, 2) = 1.0f;
    look.At(3, 0) = 5.0f;
    // The object keeps this matrix as raw bytes at the start of m_block, so the copy has to match
    // the size and layout of Matrix4x3::m.
    std::memcpy(part.m_block.data(), look.m, sizeof(look.m));
    m_visualizer->OnEntityAdded(part);

    // A crate on a rope whose image the part has loaded: 2 wide, repeating every 2.
    auto roped = std::make_shared<PhysicalObjectDefinition>();
    roped->m_ropes.push_back({"Effects/mote", fpVector2()});
    PhysicalObject& crate = AddObject(roped, {1300.0f, 200.0f});
    crate.m_ropes.push_back({fpVector2(1300.0f, 100.0f), fpVector2(1300.0f, 200.0f)});
    m_visualizer->OnEntityAdded(crate);

    // Moved after the announcement, so the expected 1250 + 5 = 1255 shows that the step reads the
    // body's position again.
    part.m_physics.SetPosition(fpVector2(1250.0f, 210.0f));
    Step();
    const PhysicalObjectVisual& partVisual = *m_visualizer->FindPhysicalObjectVisual(part.m_id);
    ASSERT_TRUE(partVisual.texture.texture);
    EXPECT_TRUE(partVisual.visible);
    EXPECT_FLOAT_EQ(partVisual.transform.At(3, 0), 1255.0f);
    EXPECT_FLOAT_EQ(partVisual.transform.At(3, 1), 210.0f);

    const PhysicalObjectVisual& crateVisual = *m_visualizer->FindPhysicalObjectVisual(crate.m_id);
    ASSERT_EQ(crateVisual.ropes.size(), 1u);
    ASSERT_EQ(crateVisual.ropes[0].quads.size(), 1u);
    const auto& corners = crateVisual.ropes[0].quads[0].vertices;
    // Each row is x, y, u, v. The rope is 100 long at x 1300, and half the image's width to either
    // side gives 1299 and 1301. The image repeats 100 / 2 = 50 times along it, so v runs from 1 to
    // 1 - 50 = -49.
    const float expected[4][4] = {
        {1299.0f, 100.0f, 0.0f, 1.0f},
        {1299.0f, 200.0f, 0.0f, -49.0f},
        {1301.0f, 100.0f, 1.0f, 1.0f},
        {1301.0f, 200.0f, 1.0f, -49.0f},
    };
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(corners[i].x, expected[i][0]) << i;
        EXPECT_FLOAT_EQ(corners[i].y, expected[i][1]) << i;
        EXPECT_FLOAT_EQ(corners[i].u, expected[i][2]) << i;
        EXPECT_FLOAT_EQ(corners[i].v, expected[i][3]) << i;
    }
}

// The current actor's marker: on the inset border pointing at an actor off it, on the
// actor otherwise; shown only for the player's actor while it may act.
class VisualizerMarkerTest : public BundledVisualizerTest
{
protected:
    Actor& AddCurrentActor(const char* definition, const fpVector2& position)
    {
        test::LoadTestMissionDefinitions();
        auto made = std::make_unique<Actor>(ActorDefinition::GetTable().FindShared(definition));
        made->m_physics.SetPosition(position);
        // The box is 40 wide and 90 high and ends at the position, so its centre lies 45 less in y
        // than the position.
        made->m_physics.m_bounds = fpRect(-20.0f, -90.0f, 40.0f, 90.0f);
        made->m_actionsLeft = 2;
        Actor* actor = m_world.AddEntity(std::move(made));
        m_world.World().GetRegistry().Insert(*actor);
        m_visualizer->OnEntityAdded(*actor);
        TurnRecord& turns = test::Turns(m_world.World());
        turns.m_turnOrder = {test::TestMission::kPlayerFaction, test::TestMission::kEnemyFaction};
        // Being entry 0 of the active list makes this the current actor. The faction index is left
        // as it is; the enemy test sets it itself.
        turns.m_activeActors = {actor->m_id};
        turns.m_currentActorIndex = 0;
        return *actor;
    }

    const Sprite& Marker() const { return *m_visualizer->GetActorMarker(); }
};

TEST_F(VisualizerMarkerTest, MarkerSitsOnTheInsetBorderRotatedForAnActorOffIt)
{
    // The inset is the view less 60 on every side: its right edge at 2440, its middle
    // at y 450, where the actor's centre is.
    AddCurrentActor("tm_ranger", {3000.0f, 495.0f});
    Step();
    EXPECT_FLOAT_EQ(Marker().position.x, 2440.0f);
    EXPECT_FLOAT_EQ(Marker().position.y, 450.0f);
    // This is pi / 2. The actor's centre, 495 - 45 = 450, is level with the middle of the view, so
    // the marker points straight along x.
    EXPECT_FLOAT_EQ(Marker().rotation, 1.5707964f);
    EXPECT_FLOAT_EQ(Marker().color.a, 1.0f);
}

TEST_F(VisualizerMarkerTest, MarkerSitsAtTheDrawPositionOfAnActorInView)
{
    Actor& actor = AddCurrentActor("tm_ranger", {1200.0f, 300.0f});
    Step();
    // In view the marker takes the actor's own position, y 300, and not the centre of its box,
    // which would be 255.
    EXPECT_FLOAT_EQ(Marker().position.x, 1200.0f);
    EXPECT_FLOAT_EQ(Marker().position.y, 300.0f);
    EXPECT_FLOAT_EQ(Marker().rotation, 0.0f);
    // Spent: no actions left.
    actor.m_actionsLeft = 0;
    Step();
    EXPECT_FLOAT_EQ(Marker().color.a, 0.0f);
}

// Faction index 1 is the enemy in the turn order. This actor is in view and has two actions left,
// so the faction alone accounts for the alpha of 0.
TEST_F(VisualizerMarkerTest, MarkerIsTransparentForAnEnemy)
{
    AddCurrentActor("tm_gunner", {1200.0f, 300.0f});
    test::Turns(m_world.World()).m_currentFactionIndex = 1;
    Step();
    EXPECT_FLOAT_EQ(Marker().color.a, 0.0f);
}

} // namespace
} // namespace zov
