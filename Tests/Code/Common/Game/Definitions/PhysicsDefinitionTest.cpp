/*
 * Checks the definitions behind physics and effects: physical objects, materials, particle effects
 * and trails. Most tests load inline XML into a fresh LooseTable and compare defaults, template
 * inheritance and the exact error texts for bad entries. The rules for repeated and empty elements
 * differ between the types, so each has its own expectations. The last test mounts the shipped
 * resources instead and follows effect names from a material to the effect table.
 */
#include "CollisionTypes.h"
#include "DefinitionLoader.h"
#include "EffectDefinition.h"
#include "LooseTable.h"
#include "MaterialDefinition.h"
#include "PhysicalObjectDefinition.h"
#include "ReleaseErrorText.h"
#include "TempBundle.h"
#include "TestEnvironment.h"
#include "TrailDefinition.h"

#include <gtest/gtest.h>

#include <string>

namespace zov {
namespace {

using test::LooseTable;
using test::ReleaseErrorText;

// Gives nothing but a name, so each value below is a default that shipped entries may rely on by
// leaving the element out.
TEST(PhysicalObjectDefinition, AnEmptyEntryHasTheDebrisDefaults)
{
    LooseTable<PhysicalObjectDefinition> loose("PhysicalObject", "Name");
    const PhysicalObjectDefinition& plain =
        loose.Load("<Root><PhysicalObject><Name>a</Name></PhysicalObject></Root>").Get("a");
    EXPECT_FLOAT_EQ(plain.m_gravityFactor, 1.0f);
    EXPECT_FLOAT_EQ(plain.m_density, 0.0f);
    EXPECT_EQ(plain.m_collisionType, CollisionType::kDebris);
    EXPECT_EQ(plain.m_collideAgainst, CollisionType::kInterior);
    EXPECT_EQ(plain.m_collisionSoundImpulseThreshold, fpVector2(10.0f, 20.0f));
    EXPECT_FLOAT_EQ(plain.m_collisionSoundSpeedThreshold, 10.0f);
    EXPECT_FLOAT_EQ(plain.m_collisionSoundCooldown, 0.2f);
    EXPECT_TRUE(plain.m_collisionSound.empty());
    EXPECT_TRUE(plain.m_ropes.empty());
    EXPECT_EQ(plain.m_visuals, RigidCharacterAppearance());
}

// Over a template: texts change only when given text, collision sets are replaced whole
// (unknown words add nothing), ropes are added to the template's.
TEST(PhysicalObjectDefinition, ReadsOverATemplate)
{
    LooseTable<PhysicalObjectDefinition> loose("PhysicalObject", "Name");
    // "lamp" repeats several of the template's elements with some parts left out, to separate what
    // is replaced from what is kept.
    const DefinitionTable<PhysicalObjectDefinition>& table = loose.Load(R"(<Root>
        <PhysicalObject><Name>base</Name>
            <CollisionSound Cooldown="0.5">clank</CollisionSound>
            <ReplacementWhenStill>rubble</ReplacementWhenStill>
            <CollisionType>debris | hanging</CollisionType>
            <Ropes><Rope Texture="chain" Attach="0;-8"/></Ropes>
        </PhysicalObject>
        <PhysicalObject><Name>lamp</Name><Template>base</Template>
            <CollisionSound SpeedThreshold="4"></CollisionSound>
            <ReplacementWhenStill>husk</ReplacementWhenStill>
            <CollisionType>actor; nonsense</CollisionType>
            <CollideAgainst>nonsense</CollideAgainst>
            <Ropes><Rope Attach="3;4"/></Ropes>
            <Fade Time="2"/>
            <HitForce UpConstant="40"/>
        </PhysicalObject>
    </Root>)");
    const PhysicalObjectDefinition& lamp = table.Get("lamp");
    // The element is present but has no text, so "clank" survives. Its attributes are handled one
    // by one: the cooldown of 0.5 is inherited and the threshold of 4 is new.
    EXPECT_EQ(lamp.m_collisionSound, "clank");
    EXPECT_FLOAT_EQ(lamp.m_collisionSoundCooldown, 0.5f);
    EXPECT_FLOAT_EQ(lamp.m_collisionSoundSpeedThreshold, 4.0f);
    EXPECT_EQ(lamp.m_replacementWhenStill, "husk");
    // Neither "debris" nor "hanging" remains from the template, and the unknown word adds no bit.
    EXPECT_EQ(lamp.m_collisionType, CollisionType::kActor);
    // An element holding only unknown words still replaces the set, which leaves it empty and not
    // at the default kInterior.
    EXPECT_EQ(lamp.m_collideAgainst, 0u);
    // One rope is inherited and one is added, in that order.
    ASSERT_EQ(lamp.m_ropes.size(), 2u);
    EXPECT_EQ(lamp.m_ropes[0], (PhysicalObjectDefinition::Rope{"chain", {0.0f, -8.0f}}));
    // The missing texture reads as empty; it isn't filled from the rope before it.
    EXPECT_EQ(lamp.m_ropes[1], (PhysicalObjectDefinition::Rope{"", {3.0f, 4.0f}}));
    EXPECT_FLOAT_EQ(lamp.m_fadeTime, 2.0f);
    // The Fade element gave only a time, so the delay keeps its default.
    EXPECT_FLOAT_EQ(lamp.m_fadeDelay, 0.0f);
    EXPECT_FLOAT_EQ(lamp.m_hitForceUpConstant, 40.0f);
    // Adding a rope to "lamp" must not change the template it was read over.
    EXPECT_EQ(table.Get("base").m_ropes.size(), 1u);
}

// Effects are keyed by damage material type, with separate sets for hits and bounces. An entry
// over a template replaces the same type, keeps the others and adds new ones.
TEST(MaterialDefinition, EffectsByDamageMaterialTypeReadOverATemplate)
{
    LooseTable<MaterialDefinition> loose("Material", "Name");
    const DefinitionTable<MaterialDefinition>& table = loose.Load(R"(<Root>
        <Material><Name>base</Name>
            <WalkSound>step</WalkSound>
            <HitEffect DamageMaterialType="bullet" Effect="sparks"/>
            <HitEffect DamageMaterialType="fire" Effect="scorch"/>
            <BounceEffect DamageMaterialType="bullet" Effect="ricochet"/>
        </Material>
        <Material><Name>metal</Name><Template>base</Template>
            <StopsProjectiles>false</StopsProjectiles>
            <WalkSound/>
            <HitEffect DamageMaterialType="bullet" Effect="dent"/>
            <HitEffect DamageMaterialType="laser" Effect="glow"/>
            <HitEffect DamageMaterialType="laser" Effect="melt"/>
        </Material>
    </Root>)");
    const MaterialDefinition& metal = table.Get("metal");
    EXPECT_FALSE(metal.m_stopsProjectiles);
    // The derived entry's false does not reach back into the template, which keeps the default of
    // true.
    EXPECT_TRUE(table.Get("base").m_stopsProjectiles);
    // An empty WalkSound element clears the inherited "step", unlike the empty CollisionSound of a
    // physical object, which keeps the template's text.
    EXPECT_TRUE(metal.m_walkSound.empty());
    const struct
    {
        const char* type;
        const char* hit;
        const char* bounce;
    } cases[] = {
        {"bullet", "dent", "ricochet"}, {"fire", "scorch", ""}, {"laser", "melt", ""}, {"acid", "", ""}, {"", "", ""},
    };
    // "bullet" has its hit replaced but its bounce inherited, and "fire" is inherited whole.
    // "laser" is given twice and the last one, "melt", wins. A type without an effect gives an
    // empty name, not an error.
    for (const auto& c : cases) {
        EXPECT_STREQ(metal.GetHitEffect(InternString(c.type)).c_str(), c.hit) << c.type;
        EXPECT_STREQ(metal.GetBounceEffect(InternString(c.type)).c_str(), c.bounce) << c.type;
    }
}

// Both attributes are required on both elements, and the error gives the full path of the missing
// one so that the faulty line in a data file can be found.
TEST(MaterialDefinition, AnEffectEntryWithoutItsAttributesFailsTheFile)
{
    const struct
    {
        const char* entry;
        const char* error;
    } cases[] = {
        {"<HitEffect Effect='e'/>", "Missing attribute: /Root/Material/HitEffect/@DamageMaterialType"},
        {"<HitEffect DamageMaterialType='t'/>", "Missing attribute: /Root/Material/HitEffect/@Effect"},
        {"<BounceEffect Effect='e'/>", "Missing attribute: /Root/Material/BounceEffect/@DamageMaterialType"},
        {"<BounceEffect DamageMaterialType='t'/>", "Missing attribute: /Root/Material/BounceEffect/@Effect"},
    };
    for (const auto& c : cases) {
        // A new table for each case, so that one failed load can't affect the next.
        LooseTable<MaterialDefinition> loose("Material", "Name");
        const std::string xml = std::string("<Root><Material><Name>a</Name>") + c.entry + "</Material></Root>";
        EXPECT_EQ(ReleaseErrorText([&] { loose.Load(xml.c_str()); }), c.error) << c.entry;
        // The failed entry must not be left in the table half read.
        EXPECT_EQ(loose.Table().Find("a"), nullptr) << c.entry;
    }
}

// Particle entries are appended in document order after the template's. Each takes an ordering
// keyword and a set of flags from its own attributes.
TEST(EffectDefinition, ParticleEntriesTakeOrderingAndFlagsFromTheirAttributes)
{
    LooseTable<EffectDefinition> loose("Effect", "Name");
    const DefinitionTable<EffectDefinition>& table = loose.Load(R"(<Root>
        <Effect><Name>base</Name>
            <ConstantSound Volume="0.5">hum</ConstantSound>
            <ParticleEffect>inherited</ParticleEffect>
        </Effect>
        <Effect><Name>glow</Name><Template>base</Template>
            <Center>true</Center>
            <ParticleEffect Ordering="behind_tiles" IsLight="true">a</ParticleEffect>
            <ParticleEffect>b</ParticleEffect>
            <ParticleEffect Ordering="behind" IsLit="1" UseSmokeOverlay="true" ScaleToParent="false">c</ParticleEffect>
            <ParticleEffect Ordering="Behind">d</ParticleEffect>
            <ParticleEffect HideOnDisable="t" ForceRestart="t" IgnoreRotation="t" DontMirror="t"/>
        </Effect>
    </Root>)");
    const EffectDefinition& glow = table.Get("glow");
    EXPECT_TRUE(glow.m_center);
    // The IgnoreRotation attribute on the last particle entry sets a flag on that entry alone; the
    // effect's own field is separate.
    EXPECT_FALSE(glow.m_ignoreRotation);
    // Name and volume of the constant sound are both inherited from "base".
    EXPECT_STREQ(glow.m_constantSound.m_sound.c_str(), "hum");
    EXPECT_FLOAT_EQ(glow.m_constantSound.m_volume, 0.5f);
    using E = EffectDefinition;
    // "Behind" with a capital is not a known ordering, so "d" falls back to kInFront like an entry
    // without the attribute. "true", "1" and "t" all set a flag, while ScaleToParent="false" sets
    // none. The last element has no text and still makes an entry, with an empty name.
    const E::ParticleEntry expected[] = {
        {InternString("inherited"), E::kInFront, 0},
        {InternString("a"), E::kBehindTiles, E::kIsLight},
        {InternString("b"), E::kInFront, 0},
        {InternString("c"), E::kBehind, E::kIsLit | E::kUseSmokeOverlay},
        {InternString("d"), E::kInFront, 0},
        {InternString(""), E::kInFront, E::kHideOnDisable | E::kForceRestart | E::kIgnoreRotation | E::kDontMirror},
    };
    // Asserted so that the loop below can't index past the end of the shorter list.
    ASSERT_EQ(glow.m_particleEffects.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(glow.m_particleEffects[i], expected[i]) << i;
    }
    // The template still has its single particle entry.
    EXPECT_EQ(table.Get("base").m_particleEffects.size(), 1u);
}

// "plain" pins the defaults, and "smoke" then changes some of them while other attributes of the
// same elements are left out.
TEST(TrailDefinition, DefaultsAndTheAttributesOfItsElements)
{
    LooseTable<TrailDefinition> loose("Trail", "Name");
    const DefinitionTable<TrailDefinition>& table = loose.Load(R"(<Root>
        <Trail><Name>plain</Name></Trail>
        <Trail><Name>smoke</Name><Template>plain</Template>
            <Color>0.5;0.25;1;0.5</Color>
            <Width DeltaMax="4">10</Width>
            <Velocity Min="-5;-20"/>
            <U Scale="0.5" FromDistance="false"/>
            <BlendMode>additive</BlendMode>
        </Trail>
    </Root>)");
    const TrailDefinition& plain = table.Get("plain");
    EXPECT_FLOAT_EQ(plain.m_segmentSpacing, 10.0f);
    EXPECT_FLOAT_EQ(plain.m_lifeTime, 3.0f);
    // Colours are compared after conversion to eight bits per channel, so tiny float differences
    // do not matter.
    EXPECT_EQ(plain.m_color.ToRGBA8(), Color4::White().ToRGBA8());
    EXPECT_FLOAT_EQ(plain.m_width, 15.0f);
    EXPECT_FLOAT_EQ(plain.m_fadeInTime, 1.0f);
    EXPECT_FLOAT_EQ(plain.m_fadeOutTime, 1.0f);
    EXPECT_FLOAT_EQ(plain.m_uScale, 1.0f);
    EXPECT_TRUE(plain.m_uFromDistance);
    EXPECT_EQ(plain.m_renderPriority, 100000);
    EXPECT_TRUE(plain.m_blendMode.empty()); // the renderer's parse gives alpha

    const TrailDefinition& smoke = table.Get("smoke");
    EXPECT_EQ(smoke.m_color.ToRGBA8(), Color4(0.5f, 0.25f, 1.0f, 0.5f).ToRGBA8());
    // The width is the element's text and the deltas are its attributes. Only DeltaMax is given,
    // so the minimum stays 0.
    EXPECT_FLOAT_EQ(smoke.m_width, 10.0f);
    EXPECT_FLOAT_EQ(smoke.m_widthDeltaMin, 0.0f);
    EXPECT_FLOAT_EQ(smoke.m_widthDeltaMax, 4.0f);
    // Only the lower bound is given, and the upper one stays at zero. Here the minimum really is
    // below it, but the read takes each bound separately.
    EXPECT_EQ(smoke.m_velocityMin, fpVector2(-5.0f, -20.0f));
    EXPECT_EQ(smoke.m_velocityMax, fpVector2(0.0f, 0.0f));
    EXPECT_FLOAT_EQ(smoke.m_uScale, 0.5f);
    EXPECT_FALSE(smoke.m_uFromDistance);
    EXPECT_STREQ(smoke.m_blendMode.c_str(), "additive");
}

// Zero and negative spacings are refused, and any small positive value such as 0.5 loads. The
// message carries both the value and the trail's name.
TEST(TrailDefinition, ASegmentSpacingNotAboveZeroIsRefusedNamingTheTrail)
{
    // An abstract template may leave the spacing to its entries.
    const struct
    {
        const char* trail; // opening tag
        const char* spacing;
        const char* error; // empty: loads
    } cases[] = {
        {"<Trail>", "0", "SegmentSpacing 0 is not above 0 in trail smoke"},
        {"<Trail>", "-3", "SegmentSpacing -3 is not above 0 in trail smoke"},
        {"<Trail>", "0.5", ""},
        {"<Trail Abstract=\"true\">", "0", ""},
    };
    for (const auto& c : cases) {
        LooseTable<TrailDefinition> loose("Trail", "Name");
        // The opening tag varies so that the same spacing of 0 can be tried on an ordinary and on
        // an abstract trail.
        const std::string xml = std::string("<Root>") + c.trail + "<Name>smoke</Name><SegmentSpacing>" + c.spacing +
                                "</SegmentSpacing></Trail></Root>";
        EXPECT_EQ(ReleaseErrorText([&] { loose.Load(xml.c_str()); }), c.error) << xml;
        // Only ordinary trails are looked up afterwards: such a trail is in the table exactly when
        // no error was expected.
        if (std::string_view(c.trail) == "<Trail>") {
            EXPECT_EQ(loose.Table().Find("smoke") != nullptr, std::string(c.error).empty()) << xml;
        }
    }
}

// The shipped files load through the real group loads, and every effect a material or
// the interactable glow names exists.
TEST(PhysicsSampleContent, LoadsWithEveryEffectItNamesPresent)
{
    // The folder is mounted first, and the tables are fetched before the groups that fill them are
    // loaded.
    test::TempBundle::MountFolder(test::SourceDir() / "Resources", test::FreshTempDir("PhysicsSampleContent") / "User");
    const DefinitionTable<EffectDefinition>& effects = EffectDefinition::GetTable();
    const DefinitionTable<PhysicalObjectDefinition>& objects = PhysicalObjectDefinition::GetTable();
    const DefinitionTable<MaterialDefinition>& materials = MaterialDefinition::GetTable();
    const DefinitionTable<TrailDefinition>& trails = TrailDefinition::GetTable();
    ASSERT_NO_THROW(LoadDefinitionGroup(2));
    ASSERT_NO_THROW(LoadDefinitionGroup(3));

    // This name is spelled out here because it belongs to the interactable glow and does not come
    // from a material.
    EXPECT_NE(effects.Find("upgrade_glow"), nullptr);
    EXPECT_GE(trails.GetCount(), 1u);
    bool roped = false;
    // At least one shipped object must have a rope, so the rope data is exercised by real content.
    for (size_t i = 0; i < objects.GetCount(); ++i) {
        roped = roped || !objects.GetAt(i).m_ropes.empty();
    }
    EXPECT_TRUE(roped);
    ASSERT_GE(materials.GetCount(), 1u);
    // Whichever material comes first in the table must have both a hit and a bounce effect for
    // "bullet".
    const MaterialDefinition& metal = materials.GetAt(0);
    const mapped_const_string_ref bullet = InternString("bullet");
    for (const mapped_const_string_ref effect : {metal.GetHitEffect(bullet), metal.GetBounceEffect(bullet)}) {
        // Checked apart from the lookup, since a type without an effect yields an empty name.
        EXPECT_FALSE(effect.empty());
        EXPECT_NE(effects.Find(effect), nullptr) << effect;
    }
}

} // namespace
} // namespace zov
