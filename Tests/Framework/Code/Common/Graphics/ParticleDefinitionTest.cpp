/*
 * Checks how curve strings become keys that can be sampled, and how effect XML becomes definitions
 * held by a table. The table tests start from XML text built by the support helpers. Where reading
 * succeeds, they look definitions up by interned name and compare the fields with values worked
 * out by hand; where it must fail, they check the message of the AssertReleaseError. Each test
 * builds its own curves or table.
 */
#include "Assert.h"
#include "Curve.h"
#include "ParticleDefinitionTable.h"
#include "Random.h"

#include "ParticleTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace zov {
namespace {

using test::ParticleEffectXml;
using test::ParticleFile;
using test::ParticleParam;
using test::ReadParticleTable;

TEST(ParticleCurve, EvaluatesLinearAndBezierSegments)
{
    const Curve linear = Curve::Parse("0:1;1:0");
    // Six pieces per key add curve handles to time and value. The curve eases in and out
    // symmetrically, so it meets the straight line at 0, 0.5 and 1.
    const Curve bezier = Curve::Parse("0:0:0:0:0.5:0;1:1:0.5:1:1:1");
    // Outside the keys the nearest key's value holds: on the linear curve, -1 gives the first
    // key's 1 and 2 gives the last key's 0.
    const struct
    {
        const Curve& curve;
        float t;
        float expected;
    } cases[] = {
        {linear, 0.25f, 0.75f}, {linear, -1.0f, 1.0f}, {linear, 2.0f, 0.0f},
        {bezier, 0.5f, 0.5f},   {bezier, 0.0f, 0.0f},  {bezier, 1.0f, 1.0f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(c.curve.Evaluate(c.t), c.expected, 1e-3f) << "t " << c.t;
    }
    // In its first half the eased curve lies below the straight line, so keys read as linear,
    // which would give 0.25 here, fail the check.
    EXPECT_LT(bezier.Evaluate(0.25f), 0.25f);
    EXPECT_GT(bezier.Evaluate(0.25f), 0.0f);
}

TEST(ParticleCurve, SkipsMalformedKeysAndSurvivesOddInput)
{
    // Three pieces, one piece and seven pieces are not keys.
    EXPECT_EQ(Curve::Parse("0:1:2;;5;0:0:0:0:0:0:0").keys.size(), 0u);
    const Curve curve = Curve::Parse("0:2; 1:4 ;x");
    ASSERT_EQ(curve.keys.size(), 2u);
    // A curve without keys gives 0, and one with a single key gives that key's value even before
    // its time.
    EXPECT_EQ(Curve().Evaluate(0.5f), 0.0f);
    EXPECT_EQ(Curve::Parse("0.5:3").Evaluate(0.1f), 3.0f);
    // Not-a-number and keys out of order must not read past the keys.
    EXPECT_EQ(curve.Evaluate(std::numeric_limits<float>::quiet_NaN()), 2.0f);
    // The times run 0, 1, 0.5, 0.7, so 0.6 belongs to no clear segment; only a finite result is
    // demanded, not a particular value.
    const Curve unordered = Curve::Parse("0:1;1:2;0.5:3;0.7:4");
    EXPECT_TRUE(std::isfinite(unordered.Evaluate(0.6f)));
}

TEST(ParticleDefinitionTable, ReadsDefaultsParametersAndTheLaterOfTwo)
{
    // The first effect has no parameters and so shows the defaults. The second gives SortMode
    // twice, and the last one, 2, must win.
    const auto table = ReadParticleTable(ParticleFile(
        ParticleEffectXml("plain", "") +
        ParticleEffectXml(
            "set",
            ParticleParam("Texture", "Sparks/spark.png") + ParticleParam("SortMode", "1") +
                ParticleParam("SortMode", "2") + ParticleParam("EmitterLife", "3") +
                ParticleParam("EmitterCount", "20", "<Parameters>" + ParticleParam("Random", "4") + "</Parameters>") +
                ParticleParam("EmitterSpawnRate", "5",
                              "<Parameters>" + ParticleParam("Random", "2") +
                                  ParticleParam("GraphParticle", "0:1;1:0") + "</Parameters>") +
                ParticleParam("ParticleLife", "2",
                              "<Parameters>" + ParticleParam("GraphParticle", "0:1;1:0") + "</Parameters>"))));
    const ParticleDefinition& plain = table->GetDefinition(InternString("plain"));
    EXPECT_EQ(plain.texture, "");
    EXPECT_EQ(plain.emitterSpawnRate.base, 10.0f);
    EXPECT_EQ(plain.emitterRange.base, 360.0f);
    EXPECT_EQ(plain.emitterInitialSpeed.base, 50.0f);
    EXPECT_EQ(plain.particleTurbulenceScale.base, 1.0f);
    EXPECT_EQ(plain.textureFrameTime, 0.5f);
    EXPECT_FALSE(plain.HasEmitterCount());
    EXPECT_EQ(plain.blendMode, 1);

    const ParticleDefinition& set = table->GetDefinition(InternString("set"));
    EXPECT_EQ(set.texture, "Sparks/spark");
    EXPECT_EQ(set.sortMode, 2);
    EXPECT_EQ(set.emitterLife, 3.0f);
    EXPECT_EQ(set.emitterCount, 20);
    EXPECT_EQ(set.emitterCountRandom, 4);
    // Only the first sub-parameter counts.
    EXPECT_EQ(set.emitterSpawnRate.spread, 2.0f);
    EXPECT_EQ(set.emitterSpawnRate.particleCurve, nullptr);
    ASSERT_NE(set.particleLife.particleCurve, nullptr);
    // The value is the base times the curve at the particle's own time: the line from 1 to 0 gives
    // 0.75 at 0.25, and 2 x 0.75 = 1.5.
    EXPECT_NEAR(ParticleParameter::Evaluate(set.particleLife, 0.0f, 0.25f), 1.5f, 1e-5f);
    // Base 5 with spread 2 gives a random rate from 3 to 7. Many draws are taken because a single
    // one could fall inside the range by luck.
    for (int i = 0; i < 200; ++i) {
        const float rate = ParticleParameter::Evaluate(set.emitterSpawnRate, 0.0f, 0.0f);
        ASSERT_GE(rate, 3.0f);
        ASSERT_LE(rate, 7.0f);
    }
}

TEST(ParticleDefinitionTable, BlendModeChoosesTheModeAndPremultipliesTheColours)
{
    // Blanks around times and separators must be skipped. Alpha 128 in the first key makes
    // premultiplying visible, while alpha 255 in the second leaves the colour unchanged.
    const std::string colour = ParticleParam("ParticleColor", " 0 : 200,100,50,128 ; 1:10,20,30,255");
    const auto table =
        ReadParticleTable(ParticleFile(ParticleEffectXml("opaque", colour + ParticleParam("BlendMode", "0")) +
                                       ParticleEffectXml("alpha", colour + ParticleParam("BlendMode", "1")) +
                                       ParticleEffectXml("two", colour + ParticleParam("BlendMode", "2")) +
                                       ParticleEffectXml("additive", colour + ParticleParam("BlendMode", "3")) +
                                       ParticleEffectXml("default_colour", ParticleParam("BlendMode", "3"))));
    // File values 0, 1 and 3 become modes 0, 1 and 2. Modes 1 and 2 scale each channel by alpha /
    // 255, so 200 at alpha 128 becomes 100 (100.4 before rounding). Additive also stores alpha 0,
    // for the default colours too.
    const struct
    {
        const char* name;
        int32_t mode;
        ColorKeyList colours;
    } cases[] = {
        {"opaque", 0, {{0.0f, PackColor(200, 100, 50, 128)}, {1.0f, PackColor(10, 20, 30, 255)}}},
        {"alpha", 1, {{0.0f, PackColor(100, 50, 25, 128)}, {1.0f, PackColor(10, 20, 30, 255)}}},
        // 2 is not a file value: opaque, colours as written.
        {"two", 0, {{0.0f, PackColor(200, 100, 50, 128)}, {1.0f, PackColor(10, 20, 30, 255)}}},
        {"additive", 2, {{0.0f, PackColor(100, 50, 25, 0)}, {1.0f, PackColor(10, 20, 30, 0)}}},
        {"default_colour", 2, {{0.0f, PackColor(255, 255, 255, 0)}, {1.0f, PackColor(0, 0, 0, 0)}}},
    };
    for (const auto& c : cases) {
        const ParticleDefinition& definition = table->GetDefinition(InternString(c.name));
        EXPECT_EQ(definition.blendMode, c.mode) << c.name;
        EXPECT_EQ(definition.particleColor, c.colours) << c.name;
    }
}

TEST(ParticleDefinitionTable, ReadsGroupsAndChildrenRecursively)
{
    const auto table = ReadParticleTable(ParticleFile(
        ParticleEffectXml("group", "",
                          ParticleEffectXml("", ParticleParam("QualityLevel", "1")) +
                              ParticleEffectXml("b", "", ParticleEffectXml("c", ParticleParam("EmitterLife", "4"))),
                          "Group")));
    const ParticleDefinition& group = table->GetDefinition(InternString("group"));
    EXPECT_TRUE(group.group);
    ASSERT_EQ(group.children.size(), 2u);
    EXPECT_EQ(group.children[0].qualityLevel, 1);
    ASSERT_EQ(group.children[1].children.size(), 1u);
    EXPECT_EQ(group.children[1].children[0].emitterLife, 4.0f);
    // Having a child does not make b a group; the flag follows the type given to the outer effect.
    EXPECT_FALSE(group.children[1].group);
}

TEST(ParticleDefinitionTable, RefusesBadFilesWithTheirMessagesAndKeepsNothing)
{
    // Each pass wraps the text in one more effect, so the leaf ends up under kMaxParticleNesting +
    // 2 parents. The expected message names n, not leaf, so reading must stop before the innermost
    // effect.
    std::string deep = ParticleEffectXml("leaf", "");
    for (int i = 0; i < kMaxParticleNesting + 2; ++i) {
        deep = ParticleEffectXml("n", "", deep);
    }
    const struct
    {
        std::string file;
        const char* message;
    } cases[] = {
        {ParticleFile(ParticleEffectXml("a", "") + ParticleEffectXml("a", "")), "Duplicate particle definition: a"},
        {ParticleFile("<ParticleEffect><Name>x</Name></ParticleEffect>"), "Missing node: "},
        {ParticleFile(ParticleEffectXml("a", "<Parameter><Name>EmitterLife2</Name></Parameter>"
                                             "<Parameter><Name>ParticleLife</Name></Parameter>")),
         "Missing node: "},
        {ParticleFile(ParticleEffectXml("a", "<Parameter><Name>EmitterCount</Name></Parameter>")), "Missing node: "},
        {ParticleFile(ParticleEffectXml("a", ParticleParam("ParticleLife", "1",
                                                           "<Parameters><Parameter><Name>GraphEmitter</Name>"
                                                           "</Parameter></Parameters>"))),
         "Missing node: "},
        {ParticleFile(deep), "Particle effects nested too deeply: n"},
    };
    for (const auto& c : cases) {
        pugi::xml_document document;
        ASSERT_TRUE(document.load_string(c.file.c_str()));
        ParticleDefinitionTable table;
        try {
            table.Read(document.document_element());
            ADD_FAILURE() << "read without error: " << c.message;
        } catch (const AssertReleaseError& error) {
            // Searching backwards from position 0 can match only at the very start, so this is a
            // prefix test; whatever follows "Missing node: " is left open.
            EXPECT_EQ(std::string(error.what()).rfind(c.message, 0), 0u) << error.what();
        }
        // A failed read must leave nothing behind, even in the duplicate case, where the first a
        // was valid by itself.
        EXPECT_TRUE(table.GetDefinitions().empty()) << c.message;
    }
}

TEST(ParticleDefinitionTable, NamesAMissingDefinition)
{
    const auto table = ReadParticleTable(ParticleFile(ParticleEffectXml("a", "")));
    EXPECT_TRUE(table->HasDefinition(InternString("a")));
    EXPECT_FALSE(table->HasDefinition(InternString("b")));
    // HasDefinition just answers false for an unknown name, whereas GetDefinition throws;
    // ADD_FAILURE reports a call that returns.
    try {
        table->GetDefinition(InternString("b"));
        ADD_FAILURE();
    } catch (const AssertReleaseError& error) {
        EXPECT_STREQ(error.what(), "Missing particle definition: b");
    }
}

} // namespace
} // namespace zov
