/*
 * Turns small XML texts into ProjectileDefinition records and checks the defaults, template
 * inheritance, muzzle speed cap, mask and list parsing, and the texts of failed loads. The tests
 * hand the XML to a LooseTable, which is told the entry tag and the child that holds the key, and
 * then look entries up by name in the table that Load returns. Where a test loops over XML cases,
 * it builds a new LooseTable per case, so the entry name p can be used again and nothing carries
 * over from the case before. Expected failures go through ReleaseErrorText, which gives the
 * message back as a string to compare.
 */
#include "CollisionTypes.h"
#include "LooseTable.h"
#include "NameTexts.h"
#include "ProjectileDefinition.h"
#include "ReleaseErrorText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zov {
namespace {

using test::LooseTable;
using test::ReleaseErrorText;

using test::Entries;

TEST(ProjectileDefinition, EntryWithoutChildrenHoldsTheDefaults)
{
    LooseTable<ProjectileDefinition> loose("Projectile", "Name");
    const ProjectileDefinition& bullet =
        loose.Load("<Root><Projectile><Name>bullet</Name></Projectile></Root>").Get("bullet");
    EXPECT_EQ(bullet.m_objectDamageMask, 6209u);
    // 196 is 0xC4, the bits that the keywords cover (0xC0) and door (0x4) parse to; the stop mask
    // of 1 is the actor bit alone.
    EXPECT_EQ(bullet.m_objectBounceMask, 196u);
    EXPECT_EQ(bullet.m_objectStopMask, 1u);
    // The flag is stored as one of two bits, not as true or false: this is the bit that a "no"
    // gives, while a "yes" gives 0x1000000.
    EXPECT_EQ(bullet.m_collideWithGrates, 0x2000000u);
    EXPECT_FLOAT_EQ(bullet.m_maxSpeed, 1000.0f);
    EXPECT_FLOAT_EQ(bullet.m_gravityFactor, 1.0f);
    EXPECT_FLOAT_EQ(bullet.m_bounciness, 1.0f);
    EXPECT_FLOAT_EQ(bullet.m_cutOffSpeed, 1.0f);
    EXPECT_EQ(bullet.m_maxBounces, 5);
    EXPECT_TRUE(bullet.m_explodeBulletDamage);
    EXPECT_TRUE(bullet.m_createsRicochetEffect);
    EXPECT_EQ(bullet.m_sightLine.m_color, Color4(1.0f, 0.635f, 0.0f, 1.0f));
    // An empty list means that no override was given. It differs from an empty
    // PlayerDamageOverride element, which reads as a list holding one zero.
    EXPECT_TRUE(bullet.m_playerDamageOverride.empty());
    EXPECT_EQ(bullet.m_damage, DamageInfo());
    EXPECT_EQ(bullet.m_visuals, RigidCharacterAppearance());
}

// The cap applies to concrete entries only, after everything is read, so a template's
// speed reaches its users uncapped and each user caps it against its own MaxSpeed.
TEST(ProjectileDefinition, MuzzleSpeedIsCappedAtMaxSpeedOnConcreteEntries)
{
    LooseTable<ProjectileDefinition> loose("Projectile", "Name");
    // The name lowered occurs twice. The second entry is marked Override and changes the first:
    // the muzzle speed of 900 stays from the first, MaxSpeed drops from 2000 to 700, and the cap
    // then works on the merged values.
    const DefinitionTable<ProjectileDefinition>& table = loose.Load(R"(<Root>
        <Projectile Abstract="true"><Name>fast</Name><MuzzleSpeed>1500</MuzzleSpeed></Projectile>
        <Projectile><Name>plain</Name><MuzzleSpeed>1500</MuzzleSpeed></Projectile>
        <Projectile><Name>slow</Name><MuzzleSpeed>800</MuzzleSpeed></Projectile>
        <Projectile><Name>capped</Name><Template>fast</Template></Projectile>
        <Projectile><Name>raised</Name><Template>fast</Template><MaxSpeed>2000</MaxSpeed></Projectile>
        <Projectile><Name>lowered</Name><MuzzleSpeed>900</MuzzleSpeed><MaxSpeed>2000</MaxSpeed></Projectile>
        <Projectile Override="true"><Name>lowered</Name><MaxSpeed>700</MaxSpeed></Projectile>
    </Root>)");
    // The entry capped takes 1500 from fast and is cut to the default maximum of 1000. The entry
    // raised takes the same 1500 and keeps it under its own 2000, which would be impossible if the
    // template had already been cut to 1000.
    const struct
    {
        const char* name;
        float muzzleSpeed;
        float maxSpeed;
    } cases[] = {
        {"plain", 1000.0f, 1000.0f},  {"slow", 800.0f, 1000.0f},   {"capped", 1000.0f, 1000.0f},
        {"raised", 1500.0f, 2000.0f}, {"lowered", 700.0f, 700.0f},
    };
    for (const auto& c : cases) {
        const ProjectileDefinition& projectile = table.Get(c.name);
        EXPECT_FLOAT_EQ(projectile.m_muzzleSpeed, c.muzzleSpeed) << c.name;
        // The maximum is checked as well, to show that a conflict is settled by lowering the
        // muzzle speed and not by raising the limit.
        EXPECT_FLOAT_EQ(projectile.m_maxSpeed, c.maxSpeed) << c.name;
    }
}

// Unlike every other flag, CollideWithGrates takes the parser's own reading: "y" counts,
// blanks are not skipped.
TEST(ProjectileDefinition, CollideWithGratesReadsTheFirstCharacterOnly)
{
    // The template says y, so its bit differs from the default of an entry without a template.
    // That makes an inherited value distinguishable from one that was reset: the empty element
    // gives the "no" bit and so counts as given, not as absent.
    const struct
    {
        const char* element;
        uint32_t bits;
    } cases[] = {
        {"", 0x1000000}, // inherited from the template
        {"<CollideWithGrates>yes</CollideWithGrates>", 0x1000000},
        {"<CollideWithGrates>Y</CollideWithGrates>", 0x1000000},
        {"<CollideWithGrates>1</CollideWithGrates>", 0x1000000},
        {"<CollideWithGrates>true</CollideWithGrates>", 0x1000000},
        {"<CollideWithGrates> true</CollideWithGrates>", 0x2000000},
        {"<CollideWithGrates>no</CollideWithGrates>", 0x2000000},
        {"<CollideWithGrates/>", 0x2000000},
    };
    for (const auto& c : cases) {
        LooseTable<ProjectileDefinition> loose("Projectile", "Name");
        // The explicit std::string is needed because two plain character pointers cannot be joined
        // with +.
        const std::string xml =
            Entries("<Projectile Abstract='true'><Name>base</Name><CollideWithGrates>y</CollideWithGrates></Projectile>"
                    "<Projectile><Name>p</Name><Template>base</Template>" +
                    std::string(c.element) + "</Projectile>");
        EXPECT_EQ(loose.Load(xml.c_str()).Get("p").m_collideWithGrates, c.bits) << c.element;
    }

    // Without a template the default is the "no" bit, which proves that the first row above got
    // its bit from the template.
    LooseTable<ProjectileDefinition> loose("Projectile", "Name");
    EXPECT_EQ(loose.Load("<Root><Projectile><Name>p</Name></Projectile></Root>").Get("p").m_collideWithGrates,
              0x2000000u);
}

TEST(ProjectileDefinition, MasksAndNameListsReplaceOrExtendTheTemplates)
{
    // The three masks of p take three different paths: one is given, one is given but empty, and
    // one is left out.
    LooseTable<ProjectileDefinition> loose("Projectile", "Name");
    const DefinitionTable<ProjectileDefinition>& table = loose.Load(R"(<Root>
        <Projectile Abstract="true"><Name>base</Name>
            <ObjectStopMask>actor;door</ObjectStopMask>
            <Trails><Trail>smoke</Trail></Trails><Effects><Effect>spark</Effect></Effects>
        </Projectile>
        <Projectile><Name>p</Name><Template>base</Template>
            <ObjectDamageMask> cover | Actor </ObjectDamageMask>
            <ObjectBounceMask/>
            <Trails><Trail>fire</Trail></Trails><Effects Inherit="false"/>
        </Projectile>
    </Root>)");
    const ProjectileDefinition& p = table.Get("p");
    // Keywords are case sensitive, so Actor adds no bit and cover alone remains. The bits of the
    // default mask are gone too, since a given mask replaces the old one whole.
    EXPECT_EQ(p.m_objectDamageMask, CollisionType::kCover);
    // An empty element clears the mask; it falls back neither to the template nor to the default
    // of 196.
    EXPECT_EQ(p.m_objectBounceMask, 0u);
    EXPECT_EQ(p.m_objectStopMask, CollisionType::kActor | CollisionType::kDoor);
    // Lists grow where masks are replaced: the template's smoke comes first and the entry's own
    // fire after it. The size is asserted because the next lines index into the list.
    ASSERT_EQ(p.m_trails.size(), 2u);
    EXPECT_STREQ(p.m_trails[0].c_str(), "smoke");
    EXPECT_STREQ(p.m_trails[1].c_str(), "fire");
    // Inherit="false" drops the template's spark, and the element adds nothing of its own.
    EXPECT_TRUE(p.m_effects.empty());
}

TEST(ProjectileDefinition, PlayerDamageOverrideTakesOneValueOrOnePerDifficulty)
{
    // A given list replaces the template's 4;6 as a whole, even when it is shorter. Empty pieces
    // between or after separators are skipped, so 2;;-9; gives two numbers, yet a wholly empty
    // element gives a single zero.
    const struct
    {
        const char* element;
        std::vector<int32_t> list;
    } cases[] = {
        {"", {4, 6}}, // inherited as it stands
        {"<PlayerDamageOverride>5</PlayerDamageOverride>", {5}},
        {"<PlayerDamageOverride>3;5;8</PlayerDamageOverride>", {3, 5, 8}},
        {"<PlayerDamageOverride>2;;-9;</PlayerDamageOverride>", {2, -9}},
        {"<PlayerDamageOverride/>", {0}},
    };
    for (const auto& c : cases) {
        LooseTable<ProjectileDefinition> loose("Projectile", "Name");
        const std::string xml =
            Entries("<Projectile Abstract='true'><Name>base</Name><PlayerDamageOverride>4;6</PlayerDamageOverride>"
                    "</Projectile><Projectile><Name>p</Name><Template>base</Template>" +
                    std::string(c.element) + "</Projectile>");
        EXPECT_EQ(loose.Load(xml.c_str()).Get("p").m_playerDamageOverride, c.list) << c.element;
    }
}

TEST(ProjectileDefinition, MalformedPlayerDamageOverridePieceEndsTheLoadNamingTheElement)
{
    // The bad pieces are a letter, a blank before the digit, a fraction, a number too large for 32
    // bits and a doubled sign. Valid pieces before them do not rescue the list.
    for (const char* text : {"3;x;8", "3; 5", "3;5.5", "3;99999999999", "4;+-2"}) {
        LooseTable<ProjectileDefinition> loose("Projectile", "Name");
        const std::string xml = Entries(std::string("<Projectile><Name>p</Name><PlayerDamageOverride>") + text +
                                        "</PlayerDamageOverride></Projectile>");
        const std::string error = ReleaseErrorText([&] { loose.Load(xml.c_str()); });
        // The start and the end of the message are checked apart, because the quoted text between
        // them changes with the case.
        EXPECT_TRUE(error.starts_with("Invalid integer '")) << text << ": " << error;
        EXPECT_TRUE(error.ends_with("' in /Root/Projectile/PlayerDamageOverride")) << text << ": " << error;
        // The failed entry must not stay behind half read in the table.
        EXPECT_EQ(loose.Table().Find("p"), nullptr) << text;
    }
}

TEST(ProjectileDefinition, ARangedCreateOnEndWithoutTypeIsRefusedAtLoad)
{
    // A range leaves objects when the projectile ends: without a type the load fails,
    // naming the entry. An abstract template may leave the type to its entries.
    const struct
    {
        // Rows three and four share a template with a range and no type; the load succeeds once
        // the concrete entry supplies the type. The last row shows that a missing type is accepted
        // when there is no range.
        const char* xml;
        const char* error; // empty: loads
    } cases[] = {
        {"<Root><Projectile><Name>p</Name><CreateOnEnd Range=\"2\"/></Projectile></Root>",
         "Empty CreateOnEnd Type in projectile p"},
        {"<Root><Projectile><Name>p</Name><CreateOnEnd Range=\"2\" Type=\"\"/></Projectile></Root>",
         "Empty CreateOnEnd Type in projectile p"},
        {"<Root><Projectile Abstract=\"true\"><Name>base</Name><CreateOnEnd Range=\"2\"/></Projectile>"
         "<Projectile><Name>p</Name><Template>base</Template></Projectile></Root>",
         "Empty CreateOnEnd Type in projectile p"},
        {"<Root><Projectile Abstract=\"true\"><Name>base</Name><CreateOnEnd Range=\"2\"/></Projectile>"
         "<Projectile><Name>p</Name><Template>base</Template><CreateOnEnd Type=\"oil_patch\"/></Projectile></Root>",
         ""},
        {"<Root><Projectile><Name>p</Name><CreateOnEnd Type=\"oil_patch\"/></Projectile></Root>", ""},
        {"<Root><Projectile><Name>p</Name><CreateOnEnd/></Projectile></Root>", ""},
    };
    for (const auto& c : cases) {
        LooseTable<ProjectileDefinition> loose("Projectile", "Name");
        EXPECT_EQ(ReleaseErrorText([&] { loose.Load(c.xml); }), c.error) << c.xml;
    }
}

} // namespace
} // namespace zov
