/*
 * Runs the factory that builds characters with particle effects on their emitters, and checks what
 * its update does to those effects as emitters hide and show. Each test writes a small character
 * file into a temporary bundle, loads it through the factory, then alternates animation requests
 * with steps. A request changes nothing by itself: the next step moves the animation on and lets
 * the effects follow it. The remaining tests cover characters attached to a plain parent, the
 * bounds, and the program-wide random generator.
 */
#include "HandledRigidCharacterFactory.h"

#include "AssetHandler.h"
#include "AssetTypes.h"
#include "DefinitionText.h"
#include "EffectDefinition.h"
#include "HandledRigidCharacter.h"
#include "IrcTestFile.h"
#include "NullTextureBatch.h"
#include "NullTextureDevice.h"
#include "ParticleCommon.h"
#include "ParticleEffect.h"
#include "PngTestFile.h"
#include "Random.h"
#include "RigidCharacterDefinition.h"
#include "TempBundle.h"
#include "FixedStep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

using test::kStep;

// The key and value go into the XML unescaped, so they must not contain markup characters.
std::string EmitterParam(const char* key, const char* value)
{
    return std::string("<Parameter><Name>") + key + "</Name><Value>" + value + "</Value></Parameter>";
}

// The short ParticleLife matters to the tests below: particles outlive a few steps but are gone
// after sixty. The texture is the mote.png that SetUp writes beside the particle file.
std::string EmitterParticle(const char* name, const std::string& parameters)
{
    return std::string("<ParticleEffect><Name>") + name + "</Name><Declaration>Emitter</Declaration><Parameters>" +
           EmitterParam("Texture", "mote.png") + EmitterParam("ParticleLife", "0.5") + parameters +
           "</Parameters></ParticleEffect>";
}

// "stream" emits 20 particles a second for ever; "burst" emits 3 at once and no more.
std::string InGameParticleFile()
{
    return "<ParticleEffects>" +
           EmitterParticle("stream", EmitterParam("EmitterSpawnRate", "20") + EmitterParam("EmitterLife", "1") +
                                         EmitterParam("EmitterLoop", "1")) +
           EmitterParticle("burst", EmitterParam("EmitterCount", "3") + EmitterParam("EmitterSpawnRate", "0") +
                                        EmitterParam("EmitterLife", "10") + EmitterParam("EmitterLoop", "2")) +
           "</ParticleEffects>";
}

// A bundle with the in-game particle file and the two-bone character of IrcFile, whose
// emitter properties each test chooses; "wave" ends with the emitter hidden.
class HandledRigidCharacterFactoryTest : public ::testing::Test
{
protected:
    // Runs once before the first test, because the definitions go into a program-wide table. The
    // second entry of hrc_duo names particles that the particle file does not have, so only its
    // first and third can become effects.
    static void SetUpTestSuite()
    {
        test::LoadDefinitionText(EffectDefinition::GetTable(), "hrc_effects.xml", R"(<EffectDefinitions>
  <Effect><Name>hrc_duo</Name><ParticleEffect>stream</ParticleEffect>
    <ParticleEffect>no_such_particles</ParticleEffect><ParticleEffect>burst</ParticleEffect></Effect>
  <Effect><Name>hrc_light</Name><ParticleEffect IsLight="true">stream</ParticleEffect></Effect>
  <Effect><Name>hrc_stream</Name><ParticleEffect>stream</ParticleEffect></Effect>
  <Effect><Name>hrc_stream_hide</Name><ParticleEffect HideOnDisable="true">stream</ParticleEffect></Effect>
  <Effect><Name>hrc_burst</Name><ParticleEffect>burst</ParticleEffect></Effect>
  <Effect><Name>hrc_burst_forced</Name><ParticleEffect ForceRestart="true">burst</ParticleEffect></Effect>
</EffectDefinitions>)");
    }

    void SetUp() override
    {
        m_bundle.Write("Definitions/textures.xml", "<TextureDefinitions><Rule Pattern=\"*\"/></TextureDefinitions>");
        m_bundle.Write("Atlases/atlases.map", "");
        m_bundle.Write("Parts/body.png", test::PngTestFile::Grey(8, 8, 0x40));
        m_bundle.Write("Parts/arm.png", test::PngTestFile::Grey(4, 4, 0x40));
        m_bundle.Write("Effects/mote.png", test::PngTestFile::Grey(2, 2, 0x40));
        m_bundle.Write("Effects/ingame.pe", InGameParticleFile());
        m_bundle.Mount();
        RegisterAssetTypes();
        SetTextureDevice(std::make_shared<NullTextureDevice>());
        m_assets = std::make_unique<AssetHandler>();
        // The factory is given the asset handler by reference, so the handler has to exist first
        // and outlive it.
        m_factory = std::make_unique<HandledRigidCharacterFactory>(*m_assets, "Effects/ingame.pe");
    }

    // Runs after the test body has returned and its characters are gone. The order is the reverse
    // of SetUp: the factory before the asset handler it refers to, and the texture device last.
    void TearDown() override
    {
        m_factory.reset();
        m_assets.reset();
        SetTextureDevice(nullptr);
    }

    // A character whose emitter has these properties.
    std::shared_ptr<HandledRigidCharacter> Make(std::vector<std::pair<std::string, std::string>> properties)
    {
        test::IrcFile file = test::IrcFile::TwoBones();
        file.emitterProperties = std::move(properties);
        file.waveHidesEmitter = true;
        // A new number for each call keeps a second character in the same test from overwriting
        // the first one's file.
        const std::string path = "Characters/c" + std::to_string(m_files++) + ".irc";
        m_bundle.Write(path, file.Bytes());
        // The file is added after SetUp has already mounted the bundle, so the bundle is mounted
        // again before the factory looks for it.
        m_bundle.Mount();
        return m_factory->CreateHandled(InternString(path));
    }

    // Plays "wave" to its end (emitter hidden) or "idle" (shown) at once.
    static void SetEmitterHidden(RigidCharacter& character, bool hidden)
    {
        // Only starts the animation; the emitter's state is seen by the effects at the next Step,
        // so callers step before they check anything.
        AnimationPlayRequest request;
        request.name = hidden ? "wave" : "idle";
        character.player.Play(request);
    }

    // Advances the effects by dt and the animation far enough to reach any key.
    void Step(RigidCharacter& character, float dt = kStep) { m_factory->Update(character, fpVector2(), dt, 1.0f); }

    test::TempBundle m_bundle{"HandledRigidCharacterFactory"};
    std::unique_ptr<AssetHandler> m_assets;
    std::unique_ptr<HandledRigidCharacterFactory> m_factory;
    int m_files = 0;
};

// Of the four properties, hrc_duo gives two effects and hrc_light one, three in all; the Sound key
// and the unknown effect give none.
TEST_F(HandledRigidCharacterFactoryTest, EveryParticlePropertyAddsItsDefinitionsEntriesInOrder)
{
    const EffectDefinition& duo = EffectDefinition::GetTable().Get("hrc_duo");
    const EffectDefinition& light = EffectDefinition::GetTable().Get("hrc_light");
    // Unknown effects, entries the particle file lacks and other keys add nothing.
    auto character = Make(
        {{"Particle", "hrc_duo"}, {"Sound", "hrc_light"}, {"Particle", "no_such_effect"}, {"Particle", "hrc_light"}});
    ASSERT_NE(character, nullptr);
    ASSERT_EQ(character->effects.size(), 3u);
    // Entries are compared by address: an effect points into the definition table instead of
    // holding a copy, so the table's entries must stay in place while characters use them.
    const EffectDefinition::ParticleEntry* expected[] = {&duo.m_particleEffects[0], &duo.m_particleEffects[2],
                                                         &light.m_particleEffects[0]};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(character->effects[i].entry, expected[i]) << i;
        EXPECT_EQ(character->effects[i].emitter, 0u);
        EXPECT_NE(character->effects[i].effect, nullptr);
    }
    EXPECT_TRUE(m_factory->HasLightEffects(*character));
    EXPECT_EQ(HandledRigidCharacter::Cast(*character), character.get());

    // The temporary character lives until the end of the full expression, so the reference stays
    // valid during the call.
    EXPECT_FALSE(m_factory->HasLightEffects(*Make({{"Particle", "hrc_duo"}})));
    EXPECT_EQ(m_factory->Create(InternString("Characters/missing.irc")), nullptr);
}

TEST_F(HandledRigidCharacterFactoryTest, HiddenEmitterStopsEmittingWhileItsParticlesAge)
{
    for (const char* effect : {"hrc_stream", "hrc_stream_hide"}) {
        SCOPED_TRACE(effect);
        auto character = Make({{"Particle", effect}});
        ParticleEffect& particles = *character->effects[0].effect;
        for (int i = 0; i < 12; ++i) {
            Step(*character);
        }
        // The count at the moment of hiding is the ceiling for later: particles may die, but none
        // may be added.
        const size_t shown = particles.GetParticles().size();
        ASSERT_GT(shown, 0u);

        SetEmitterHidden(*character, true);
        Step(*character);
        EXPECT_TRUE(particles.GetCommon().stopped);
        // The comparison below needs the same particle to be still at the front after 12 + 1 + 6 =
        // 19 steps. If it died in between, another particle's age would be read.
        const float oldest = particles.GetParticles().front().age;
        for (int i = 0; i < 6; ++i) {
            Step(*character);
        }
        EXPECT_LE(particles.GetParticles().size(), shown);
        EXPECT_FLOAT_EQ(particles.GetParticles().front().age, oldest + 6 * kStep);

        // Only an entry that hides on disable leaves the drawing while its part is hidden.
        std::vector<CollectedEffect> collected;
        m_factory->CollectEffects(*character, collected);
        // The name is wrapped in a string because comparing two char pointers would compare
        // addresses.
        EXPECT_EQ(collected.size(), std::string(effect) == "hrc_stream" ? 1u : 0u);
    }
}

// The character simulator runs the factory inside the mission's step: emitting,
// hiding and rebuilding effects must leave the program-wide generator where it was, or
// a shown mission would play out otherwise than a headless one.
TEST_F(HandledRigidCharacterFactoryTest, EffectsLeaveTheProgramWideGeneratorAlone)
{
    CreateGlobalRandom(31);
    uint32_t z = 0, w = 0;
    // Read before the character is made, so that building its effects is covered as well as
    // running them.
    GetGlobalRandom()->GetState(z, w);
    auto character = Make({{"Particle", "hrc_stream"}, {"Particle", "hrc_burst_forced"}});
    ASSERT_NE(character, nullptr);
    for (int i = 0; i < 40; ++i) {
        // Switches every ten steps: shown for 0 to 9 and 20 to 29, hidden for 10 to 19 and 30 to
        // 39. The return at step 20 makes the forced burst rebuild inside the measured span.
        SetEmitterHidden(*character, (i / 10) % 2 == 1);
        Step(*character);
    }
    // Shows that particles really were emitted; without that, an unchanged generator would prove
    // nothing.
    EXPECT_GT(character->effects[0].effect->GetParticles().size(), 0u);
    uint32_t zAfter = 0, wAfter = 0;
    GetGlobalRandom()->GetState(zAfter, wAfter);
    DestroyGlobalRandom();
    EXPECT_EQ(zAfter, z);
    EXPECT_EQ(wAfter, w);
}

// When an emitter shows again, an effect starts over if it has finished or its entry forces a
// restart; otherwise it carries on. Both outcomes leave three particles, so only their age tells
// them apart.
TEST_F(HandledRigidCharacterFactoryTest, ShownAgainRebuildsOnlyFinishedOrForcedEffects)
{
    struct Case
    {
        const char* effect;
        bool waitUntilDead;
        bool rebuilt;
    } const cases[] = {
        {"hrc_burst", true, true},
        {"hrc_burst", false, false},
        {"hrc_burst_forced", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.effect) + (c.waitUntilDead ? " after its particles died" : " while they live"));
        auto character = Make({{"Particle", c.effect}});
        // Taken once and still read after the rebuild, so this relies on the factory restarting
        // the same ParticleEffect object and not putting a new one in its place.
        ParticleEffect& burst = *character->effects[0].effect;
        Step(*character);
        ASSERT_EQ(burst.GetParticles().size(), 3u);
        SetEmitterHidden(*character, true);
        // Sixty steps outlast the particles' life and six do not; the check after the loop
        // confirms which state was reached before the emitter is shown again.
        for (int i = 0; i < (c.waitUntilDead ? 60 : 6); ++i) {
            Step(*character);
        }
        ASSERT_EQ(burst.IsFinished(), c.waitUntilDead);

        SetEmitterHidden(*character, false);
        Step(*character);
        EXPECT_FALSE(burst.GetCommon().stopped);
        if (c.rebuilt) {
            // A fresh burst, born this step.
            ASSERT_EQ(burst.GetParticles().size(), 3u);
            for (const ParticleState& particle : burst.GetParticles()) {
                // One step is the most a newborn particle can have aged; the extra one percent
                // allows for float rounding.
                EXPECT_LE(particle.age, kStep * 1.01f);
            }
        } else {
            // Resumed: the burst already emitted, its particles play on.
            ASSERT_EQ(burst.GetParticles().size(), 3u);
            // By now a resumed particle has aged through the first step, six hidden ones and the
            // one after showing, well over five.
            EXPECT_GT(burst.GetParticles().front().age, 5 * kStep);
        }
    }
}

TEST_F(HandledRigidCharacterFactoryTest, PlainParentStillPlacesAndHidesItsChildrensEffects)
{
    auto child = Make({{"Particle", "hrc_stream"}});
    test::IrcFile file = test::IrcFile::TwoBones();
    file.emitterProperties.clear();
    m_bundle.Write("Characters/plain.irc", file.Bytes());
    m_bundle.Mount();
    // A character that is not a handled one: the factory visits it all the same.
    auto plain =
        std::make_shared<RigidCharacter>(m_assets->Get<RigidCharacterDefinition>(InternString("Characters/plain.irc")));
    ASSERT_EQ(HandledRigidCharacter::Cast(*plain), nullptr);
    // From here on only the parent is stepped, so whatever happens to the child's effects has come
    // through the factory's walk over attachments.
    plain->Attach("held", "arm", 1, child, "", 0.0f);

    for (int i = 0; i < 6; ++i) {
        Step(*plain);
    }
    EXPECT_FALSE(child->effects[0].effect->GetCommon().stopped);
    EXPECT_FALSE(child->effects[0].effect->GetParticles().empty());
    std::vector<CollectedEffect> collected;
    m_factory->CollectEffects(*plain, collected);
    ASSERT_EQ(collected.size(), 1u);
    EXPECT_EQ(collected[0].effect, child->effects[0].effect.get());

    // Hiding the attachment has to reach the child's emitter as if it were hidden itself, though
    // no animation of the child has changed.
    plain->SetAttachmentHidden("held", true);
    Step(*plain);
    EXPECT_TRUE(child->effects[0].effect->GetCommon().stopped);
    EXPECT_FALSE(m_factory->HasLightEffects(*plain));
}

TEST_F(HandledRigidCharacterFactoryTest, BoundsHoldTheEffectsAndNotThePositionWhenNoQuadShows)
{
    auto character = Make({{"Particle", "hrc_stream"}});
    character->position = fpVector3(-500.0f, -500.0f, 0.0f);
    for (int i = 0; i < 12; ++i) {
        Step(*character);
    }
    // With both quads hidden, the effect is the only thing left that can give the character an
    // extent.
    character->SetQuadHidden("body", true);
    character->SetQuadHidden("arm_left.png", true);
    // Nothing counts yet: the effect's bounds come from its first draw.
    const fpRect nothing = m_factory->GetBounds(*character, RigidCharacter::kAllMask);
    // With nothing to measure, the result is an empty rectangle at the character's position.
    EXPECT_EQ(nothing.x, -500.0f);
    EXPECT_EQ(nothing.w, 0.0f);

    NullTextureBatch batch(4096);
    // Drawing is what fills in the effect's bounds, so it has to come before they are read.
    character->effects[0].effect->Draw(batch);
    const ParticleBounds& drawn = character->effects[0].effect->GetBounds();
    ASSERT_FALSE(drawn.IsEmpty());
    const fpRect bounds = m_factory->GetBounds(*character, RigidCharacter::kAllMask);
    EXPECT_FLOAT_EQ(bounds.x, drawn.minX);
    EXPECT_FLOAT_EQ(bounds.y, drawn.minY);
    // The rectangle stores a size and the particle bounds a maximum, so the far edges are compared
    // as position plus size. All four edges must match exactly, which leaves no room for the empty
    // rectangle at the position to be merged in.
    EXPECT_FLOAT_EQ(bounds.x + bounds.w, drawn.maxX);
    EXPECT_FLOAT_EQ(bounds.y + bounds.h, drawn.maxY);
}

} // namespace
} // namespace zov
