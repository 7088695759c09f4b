/*
 * Checks how the visual definitions (environments, backdrops and their bodies, world texts,
 * pointers, banners) are read from XML and combined with the template an entry names. Each test
 * loads inline XML into a loose table, gets the finished entry by name and compares its fields.
 * The merge rule differs from field to field: light keys are matched by depth, background layers
 * are appended, body transforms are matched by name, and a static background starts over. Two
 * lookups are covered as well, the light at a given depth and the transform of a named body, along
 * with one value that makes the load fail.
 */
#include "Angles.h"
#include "BackdropBodyDefinition.h"
#include "BackdropDefinition.h"
#include "BannerDefinition.h"
#include "EnvironmentDefinition.h"
#include "LooseTable.h"
#include "PointerDefinition.h"
#include "ReleaseErrorText.h"
#include "WorldTextDefinition.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zov {
namespace {

using test::LooseTable;
using LightKey = EnvironmentDefinition::LightKey;

// Lists the depths in stored order, so one comparison checks the number of keys, their values and
// their sorting.
std::vector<float> Depths(const EnvironmentDefinition& environment)
{
    std::vector<float> depths;
    for (const LightKey& key : environment.GetLightKeys()) {
        depths.push_back(key.m_depth);
    }
    return depths;
}

// Compares field by field with float tolerance, because interpolated values need not match the
// written constants bit for bit. The label tells which case failed.
void ExpectLight(const LightKey& actual, const LightKey& expected, const char* what)
{
    EXPECT_FLOAT_EQ(actual.m_depth, expected.m_depth) << what;
    EXPECT_FLOAT_EQ(actual.m_ambient.r, expected.m_ambient.r) << what;
    EXPECT_FLOAT_EQ(actual.m_ambient.g, expected.m_ambient.g) << what;
    EXPECT_FLOAT_EQ(actual.m_ambient.b, expected.m_ambient.b) << what;
    EXPECT_FLOAT_EQ(actual.m_lightMapFactor, expected.m_lightMapFactor) << what;
}

TEST(EnvironmentDefinition, LightBetweenKeysIsInterpolatedAndClampedOutside)
{
    LooseTable<EnvironmentDefinition> loose("Environment", "Name");
    const DefinitionTable<EnvironmentDefinition>& table = loose.Load(R"(<Root>
        <Environment><Name>hold</Name>
            <Light Depth="100" Ambient="0.2;0.4;0.6" LightMapFactor="1"/>
            <Light Depth="0" Ambient="1;0.8;0" LightMapFactor="0.5"/>
        </Environment>
        <Environment><Name>plain</Name></Environment>
    </Root>)");
    const EnvironmentDefinition& hold = table.Get("hold");
    // Keys are kept deepest first. An environment begins with a key at depth 0, which the second
    // Light element edits, so there are two keys and not three.
    ASSERT_EQ(Depths(hold), (std::vector<float>{100, 0}));
    const LightKey deep{100, {0.2f, 0.4f, 0.6f}, 1.0f};
    const LightKey shallow{0, {1.0f, 0.8f, 0.0f}, 0.5f};
    // At depth 75 the light is three quarters of the way from the shallow key to the deep one: red
    // is 1 + (0.2 - 1) * 0.75 = 0.4, and the light map factor is 0.5 + (1 - 0.5) * 0.75 = 0.875.
    // Outside the keys the nearest one is returned whole, so asking for 150 gives a light whose
    // depth is 100.
    const struct
    {
        float depth;
        LightKey expected;
        const char* what;
    } cases[] = {
        {50, {50, {0.6f, 0.6f, 0.3f}, 0.75f}, "midpoint"},
        {75, {75, {0.4f, 0.5f, 0.45f}, 0.875f}, "three quarters down"},
        {100, deep, "on the deepest key"},
        {150, deep, "below every key: the deepest as it stands"},
        {0, shallow, "on the shallowest key"},
        {-10, shallow, "above every key: the shallowest with its own depth"},
    };
    for (const auto& c : cases) {
        ExpectLight(hold.GetLight(c.depth), c.expected, c.what);
    }

    // Without any Light element the starting key at depth 0 is the only one, and it answers for
    // depths on both sides of it.
    const EnvironmentDefinition& plain = table.Get("plain");
    ASSERT_EQ(Depths(plain), (std::vector<float>{0}));
    for (const float depth : {-5.0f, 0.0f, 300.0f}) {
        ExpectLight(plain.GetLight(depth), LightKey{}, "the single white key");
    }
}

TEST(EnvironmentDefinition, LightElementsEditTheKeyOfTheirDepthOrInsertInOrder)
{
    LooseTable<EnvironmentDefinition> loose("Environment", "Name");
    const DefinitionTable<EnvironmentDefinition>& table = loose.Load(R"(<Root>
        <Environment Abstract="true"><Name>base</Name>
            <Light Depth="50" Ambient="0.5;0.5;0.5"/>
            <Light Ambient="0;0;1"/>
        </Environment>
        <Environment><Name>child</Name><Template>base</Template>
            <Light Depth="200" LightMapFactor="0.25"/>
            <Light Depth="20" Ambient="0.1;0.2;0.3x"/>
            <Light Depth="50" LightMapFactor="2"/>
            <Light Depth="0" Ambient="1; 1; 0 "/>
            <Light Depth="-30" Ambient="0.1;0.2"/>
        </Environment>
    </Root>)");
    const EnvironmentDefinition& child = table.Get("child");
    // The template supplies 50 and 0, since a Light without Depth means depth 0. The child's 50
    // and 0 edit those keys, and 200, 20 and -30 are inserted in falling order, which makes five
    // keys from seven elements.
    ASSERT_EQ(Depths(child), (std::vector<float>{200, 50, 20, 0, -30}));
    const std::vector<LightKey>& keys = child.GetLightKeys();
    ExpectLight(keys[0], {200, {1, 1, 1}, 0.25f}, "a new key starts white");
    // The child gives only the light map factor for depth 50, so the grey ambient read from the
    // template survives.
    ExpectLight(keys[1], {50, {0.5f, 0.5f, 0.5f}, 2.0f}, "a repeated depth keeps the template's ambient");
    // A colour is taken whole or not at all: the first two numbers here are well formed, yet they
    // are not applied either.
    ExpectLight(keys[2], {20, {1, 1, 1}, 0}, "a trailing letter leaves the ambient unchanged");
    // Blanks around the numbers are accepted. The template had turned this key blue, and the
    // child's ambient replaces that.
    ExpectLight(keys[3], {0, {1, 1, 0}, 0}, "depth 0 edits the constructor's key");
    ExpectLight(keys[4], {-30, {1, 1, 1}, 0}, "two numbers leave the ambient unchanged");
}

TEST(BackdropDefinition, LayersTransformsAndEffectsFollowTheirOwnMergeRules)
{
    LooseTable<BackdropDefinition> loose("Backdrop", "Name");
    const DefinitionTable<BackdropDefinition>& table = loose.Load(R"(<Root>
        <Backdrop Abstract="true"><Name>base</Name>
            <Backgrounds><Layer AssetName="stars"/></Backgrounds>
            <StaticBackground AssetName="hull" ScaleMode="tile" BlendMode="additive"/>
            <BodyTransforms><Body Name="moon" Pos="10;20" Rot="180" Depth="5"/></BodyTransforms>
            <Effects><Effect Offset="1;2">dust</Effect></Effects>
        </Backdrop>
        <Backdrop><Name>child</Name><Template>base</Template>
            <Backgrounds>
                <Layer AssetName="a" BlendMode="opaque"/>
                <Far AssetName="b" ScaleMode="tile" BlendMode="alpha"/>
                <Layer AssetName="c" ScaleMode="Tile" BlendMode="additive"/>
                <Layer AssetName="d" BlendMode="Additive"/>
                <Layer AssetName="e" BlendMode="max"/>
                <Layer BlendMode="opaque"/>
                <Layer AssetName=""/>
            </Backgrounds>
            <StaticBackground BlendMode="opaque"/>
            <BodyTransforms>
                <Body Name="moon" Scale="2;3"/>
                <Body Pos="99;99"/>
                <Other Name="ship"/>
            </BodyTransforms>
            <Effects Inherit="false"/>
        </Backdrop>
        <Backdrop><Name>more</Name><Template>base</Template>
            <StaticBackground AssetName="fog"/>
            <Effects><Effect>sparks</Effect></Effects>
        </Backdrop>
    </Root>)");

    const BackdropDefinition& child = table.Get("child");
    using Layer = BackdropDefinition::Layer;
    // The child's layers follow the inherited one. The element's own name does not matter, as Far
    // is read like Layer. Mode words are case sensitive: Tile does not tile, and Additive falls
    // back to alpha, as does a missing BlendMode. The last two elements have no asset name and add
    // nothing, so one inherited layer and five new ones make six.
    const std::vector<Layer> layers{
        {"stars", false, kBlendAlpha}, {"a", false, kBlendOpaque}, {"b", true, kBlendAlpha},
        {"c", false, kBlendAdditive},  {"d", false, kBlendAlpha},  {"e", false, kBlendMax},
    };
    EXPECT_EQ(child.m_backgrounds, layers);
    // Without an AssetName the whole element is ignored, so its opaque blend mode is not applied
    // to the inherited layer either.
    EXPECT_EQ(child.m_staticBackground, (Layer{"hull", true, kBlendAdditive})) << "no AssetName: kept";

    ASSERT_EQ(child.m_bodyTransforms.size(), 2u) << "the nameless element is skipped";
    // The later moon element gives only a scale. It edits the inherited transform instead of
    // replacing it, so position, rotation and depth come from the template.
    const BackdropTransform* moon = child.FindBodyTransform(InternString("moon"));
    ASSERT_NE(moon, nullptr);
    EXPECT_EQ(moon->m_pos, fpVector2(10, 20));
    EXPECT_EQ(moon->m_scale, fpVector2(2, 3));
    EXPECT_FLOAT_EQ(moon->m_rotation, kPi) << "180 degrees, kept by the later element";
    EXPECT_FLOAT_EQ(moon->m_depth, 5);
    const BackdropTransform* ship = child.FindBodyTransform(InternString("ship"));
    ASSERT_NE(ship, nullptr);
    // An element with nothing but a name still creates an entry, and all its values are the
    // defaults.
    EXPECT_EQ(*ship, BackdropTransform());
    EXPECT_EQ(child.FindBodyTransform(InternString("sun")), nullptr);
    EXPECT_TRUE(child.m_effects.empty()) << "Inherit false empties even without items";

    const BackdropDefinition& more = table.Get("more");
    // Here an AssetName is given, so the layer goes back to its defaults first: the template's
    // tiling and additive blending are not carried over to the new asset.
    EXPECT_EQ(more.m_staticBackground, (Layer{"fog", false, kBlendAlpha})) << "reset, then read";
    using Effect = BackdropDefinition::Effect;
    // Effects are appended to the inherited ones unless Inherit is false, and one without an
    // Offset sits at 0;0.
    EXPECT_EQ(more.m_effects, (std::vector<Effect>{{InternString("dust"), {1, 2}}, {InternString("sparks"), {0, 0}}}));
}

TEST(BackdropBodyDefinition, ReadsItsCharacterAndPlacementOverATemplate)
{
    LooseTable<BackdropBodyDefinition> loose("Body", "Name");
    const DefinitionTable<BackdropBodyDefinition>& table = loose.Load(R"(<Root>
        <Body><Name>moon</Name>
            <RigidCharacter AssetName="Backdrops/moon" TimeScale="0.5"/>
            <Depthless>true</Depthless>
            <OutTransform Pos="1;2" Rot="90"/>
        </Body>
        <Body><Name>moon_far</Name><Template>moon</Template>
            <RigidCharacter TimeScale="2"/>
            <OutTransform Depth="30"/>
        </Body>
    </Root>)");
    // The far body repeats both elements with a single attribute each. What they leave out, the
    // asset name in one and the position and rotation in the other, stays as the template set it.
    const BackdropBodyDefinition& far = table.Get("moon_far");
    EXPECT_EQ(far.m_assetName, "Backdrops/moon");
    EXPECT_FLOAT_EQ(far.m_timeScale, 2.0f);
    EXPECT_TRUE(far.m_depthless);
    EXPECT_EQ(far.m_outTransform.m_pos, fpVector2(1, 2));
    // Rot is written in degrees and stored in radians, so 90 becomes half of pi.
    EXPECT_FLOAT_EQ(far.m_outTransform.m_rotation, kPi / 2);
    EXPECT_FLOAT_EQ(far.m_outTransform.m_depth, 30.0f);
}

// Fields read from a child's attributes and its text side by side: the attributes must
// not be lost when the child's text is read, nor the text when only attributes are given.
TEST(PresentationDefinitions, AttributesAndTextsOfOneChildAreReadApart)
{
    LooseTable<WorldTextDefinition> texts("WorldText", "Name");
    const DefinitionTable<WorldTextDefinition>& worldTexts = texts.Load(R"(<Root>
        <WorldText><Name>heal</Name>
            <Scale Start="2" Time="0.3">1.5</Scale>
            <Fade Delay="0.25"/>
            <SpawnDelay IgnoreWhenOver="3">-1</SpawnDelay>
            <Icon Center="true">icon_heal</Icon>
            <Velocity>0;-90</Velocity>
            <Color>0;1;0;1</Color>
        </WorldText>
    </Root>)");
    const WorldTextDefinition& heal = worldTexts.Get("heal");
    EXPECT_FLOAT_EQ(heal.m_scale, 1.5f);
    EXPECT_FLOAT_EQ(heal.m_scaleStart, 2.0f);
    EXPECT_FLOAT_EQ(heal.m_scaleTime, 0.3f);
    EXPECT_FLOAT_EQ(heal.m_fade, 0.0f) << "present and empty reads 0";
    EXPECT_FLOAT_EQ(heal.m_fadeDelay, 0.25f);
    // The element's text and its attribute go to separate fields, and the negative delay is kept
    // as written instead of being raised to 0.
    EXPECT_FLOAT_EQ(heal.m_spawnDelay, -1.0f);
    EXPECT_FLOAT_EQ(heal.m_ignoreWhenOver, 3.0f);
    EXPECT_EQ(heal.m_icon, InternString("icon_heal"));
    EXPECT_TRUE(heal.m_iconCenter);
    EXPECT_EQ(heal.m_velocity, fpVector2(0, -90));
    EXPECT_EQ(heal.m_color, (Color4{0, 1, 0, 1}));
    // The XML names no font, so this is the definition's default.
    EXPECT_EQ(heal.m_font, InternString("ingame_small"));

    LooseTable<PointerDefinition> pointers("Pointer", "Name");
    const DefinitionTable<PointerDefinition>& pointerTable = pointers.Load(R"(<Root>
        <Pointer><Name>target</Name>
            <Arrow BounceAmount="5">arrow_red</Arrow>
            <Crosshair Offset="3;-4"/>
            <Scale Start="4" Min="0.5"/>
            <Bounce Height="12" Speed="2"/>
        </Pointer>
    </Root>)");
    const PointerDefinition& target = pointerTable.Get("target");
    EXPECT_EQ(target.m_arrow, InternString("arrow_red"));
    EXPECT_FLOAT_EQ(target.m_arrowBounceAmount, 5.0f);
    // Crosshair has an attribute but no text, so the name stays empty while the offset beside it
    // is read.
    EXPECT_EQ(target.m_crosshair, mapped_const_string_ref());
    EXPECT_EQ(target.m_crosshairOffset, fpVector2(3, -4));
    EXPECT_FLOAT_EQ(target.m_scaleStart, 4.0f);
    // The XML has no value for this speed, so 25 is the default; it must survive although Start
    // and Min are read from the same Scale element. The viewport inflation of -20 below is a
    // default too.
    EXPECT_FLOAT_EQ(target.m_scaleDownSpeed, 25.0f);
    EXPECT_FLOAT_EQ(target.m_scaleMin, 0.5f);
    EXPECT_FLOAT_EQ(target.m_bounceHeight, 12.0f);
    EXPECT_FLOAT_EQ(target.m_bounceScale, 0.0f);
    EXPECT_FLOAT_EQ(target.m_bounceSpeed, 2.0f);
    EXPECT_FLOAT_EQ(target.m_viewportInflation, -20.0f);
}

TEST(PointerDefinition, AMinimumScaleOfFullSizeOrMoreIsRefusedAtLoad)
{
    // The arrow's pull-back divides by 1 - Min.
    const struct
    {
        // Kept as text because it is pasted into the XML as it stands. With 0.999 the divisor is
        // still 0.001 and with -2 it is 3, but 1 makes it zero and 3 makes it negative, so those
        // two are refused.
        const char* min;
        const char* error; // empty: loads
    } cases[] = {
        {"0.5", ""},
        {"0.999", ""},
        {"-2", ""},
        {"1", "Scale Min must be below 1 in pointer p"},
        {"3", "Scale Min must be below 1 in pointer p"},
    };
    for (const auto& c : cases) {
        // A new table for each case lets every one use the name p and keeps a refused load from
        // affecting the next.
        LooseTable<PointerDefinition> loose("Pointer", "Name");
        const std::string xml =
            std::string("<Root><Pointer><Name>p</Name><Scale Min=\"") + c.min + "\"/></Pointer></Root>";
        // The load runs inside the helper, which hands back the error's text, or an empty string
        // if the load went through.
        EXPECT_EQ(test::ReleaseErrorText([&] { loose.Load(xml.c_str()); }), c.error) << c.min;
    }
}

// Banner texts differ from numbers such as the world text's Fade, where an element that is present
// but empty reads as 0. Here an empty element changes nothing, and only an element with text
// replaces the inherited value.
TEST(BannerDefinition, AnEmptyChildKeepsTheInheritedText)
{
    LooseTable<BannerDefinition> loose("Banner", "Name");
    const DefinitionTable<BannerDefinition>& table = loose.Load(R"(<Root>
        <Banner><Name>base</Name><Sprite>banner_red</Sprite><Sound>alarm</Sound><Life>3</Life></Banner>
        <Banner><Name>child</Name><Template>base</Template>
            <Sprite/><Sound>siren</Sound><Channel>top</Channel>
        </Banner>
    </Root>)");
    const BannerDefinition& child = table.Get("child");
    EXPECT_EQ(child.m_sprite, "banner_red");
    EXPECT_EQ(child.m_sound, "siren");
    EXPECT_EQ(child.m_channel, "top");
    // Neither the template nor the child mentions a particle effect, so the field is empty and not
    // an error.
    EXPECT_EQ(child.m_particleEffect, "");
    EXPECT_FLOAT_EQ(child.m_life, 3.0f);
}

} // namespace
} // namespace zov
