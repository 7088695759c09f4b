/*
 * Tests the small world entities: loose bodies, effects, ladders, shape areas, projectiles and
 * floating texts. The fixture loads short XML texts into definition tables of its own, from which
 * the entities that need a definition are built. Persistent entities are turned into byte records
 * with Record and read back with ErrorOfLoad, which gives an empty string on success. For refusals
 * and the older body version, tests patch a good record at fixed offsets, so a change of the
 * record layout means updating those offsets. The remaining tests cover start values, launching,
 * tile cover and which entities are saved.
 */
#include "ArchiveIO.h"
#include "EntityRecordTesting.h"
#include "Effect.h"
#include "EffectDefinition.h"
#include "EntityRecord.h"
#include "Ladder.h"
#include "LooseTable.h"
#include "PhysicalObject.h"
#include "PhysicalObjectDefinition.h"
#include "Projectile.h"
#include "ProjectileDefinition.h"
#include "Random.h"
#include "ShapeObject.h"
#include "WorldText.h"
#include "WorldTextDefinition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

using test::ErrorOfLoad;
using test::Record;

// The lamp sets the values that the body tests look for, while plain has only a name and so shows
// the defaults. Records of plain also have empty texts and lists, which the offsets below rely on.
constexpr const char* kBodies = R"(<Root>
    <PhysicalObject>
        <Name>lamp</Name>
        <CollisionType>debris</CollisionType>
        <CollideAgainst>interior; debris</CollideAgainst>
        <ReplacementWhenStill>lamp_broken</ReplacementWhenStill>
        <Visuals><RenderPriority>7</RenderPriority></Visuals>
        <Fade Time="0.5" Delay="6"/>
    </PhysicalObject>
    <PhysicalObject>
        <Name>plain</Name>
    </PhysicalObject>
</Root>)";

constexpr const char* kEffects = R"(<Root><Effect><Name>glow</Name></Effect></Root>)";

// The slug gives both distances and the dart only Distance, so the fallback for the trace limit
// can be seen.
constexpr const char* kProjectiles = R"(<Root>
    <Projectile>
        <Name>slug</Name>
        <MuzzleSpeed>800</MuzzleSpeed>
        <RotationalVelocity>3</RotationalVelocity>
        <Distance>900</Distance>
        <MaxTraceDistance>400</MaxTraceDistance>
        <HitForce Constant="5"/>
    </Projectile>
    <Projectile>
        <Name>dart</Name>
        <Distance>900</Distance>
    </Projectile>
</Root>)";

// Both entries scale from 2 to 1.5, but only the first has a Time. That decides which of the two
// values a new text starts with.
constexpr const char* kTexts = R"(<Root>
    <WorldText>
        <Name>damage</Name>
        <TextStringId>hit_text</TextStringId>
        <Icon>skull</Icon>
        <Velocity>0;-30</Velocity>
        <Scale Start="2" Time="0.3">1.5</Scale>
        <Fade Delay="0.25">0.6</Fade>
    </WorldText>
    <WorldText>
        <Name>still</Name>
        <Scale Start="2">1.5</Scale>
    </WorldText>
</Root>)";

// Overwrites four bytes with the raw bits of the float. The record is taken by value, so the
// caller's good copy stays intact for the next case. The offset plus four must not pass the end.
std::vector<uint8_t> WithFloat(std::vector<uint8_t> bytes, size_t at, float value)
{
    std::memcpy(bytes.data() + at, &value, 4);
    return bytes;
}

// Offsets in records whose entity part is 49 bytes and whose texts and lists are empty.
constexpr size_t kSmallEntityVersionAt = 49;
// An empty list takes one byte, its count. Each rope added moves the fields behind it by 16 bytes.
constexpr size_t kRopeCountAt = 50;
// The x scale is at 52 and the y scale four bytes further, at 56.
constexpr size_t kBodyScaleAt = 52;
constexpr size_t kPointCountAt = 113;
// Follows the single count byte of an empty point list and is the version byte of the timer
// itself.
constexpr size_t kBodyFadeAt = 114;
constexpr size_t kEffectAngleAt = 58;
constexpr size_t kEffectScaleAt = 66;
// The scale is two floats and fills bytes 66 to 73, so the flags begin at 74, one byte each.
constexpr size_t kEffectFlagsAt = 74;
// The size fills bytes 50 to 57 and the empty name takes byte 58, which puts the type at 59.
constexpr size_t kShapeTypeAt = 59;

// Each test gets its own tables and its own random generator, so nothing loaded or drawn in one
// test is seen by the next.
class SmallEntityTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fixed seed, with the generator destroyed again in TearDown, keeps runs repeatable.
        CreateGlobalRandom(3);
        m_bodies.Load(kBodies);
        m_effects.Load(kEffects);
        m_projectiles.Load(kProjectiles);
        m_texts.Load(kTexts);
    }
    void TearDown() override { DestroyGlobalRandom(); }

    std::unique_ptr<PhysicalObject> Body(const char* name)
    {
        return std::make_unique<PhysicalObject>(m_bodies.Table().FindShared(name));
    }
    std::unique_ptr<Effect> MakeEffect() { return std::make_unique<Effect>(m_effects.Table().FindShared("glow")); }

    test::LooseTable<PhysicalObjectDefinition> m_bodies{"PhysicalObject", "Name"};
    test::LooseTable<EffectDefinition> m_effects{"Effect", "Name"};
    test::LooseTable<ProjectileDefinition> m_projectiles{"Projectile", "Name"};
    test::LooseTable<WorldTextDefinition> m_texts{"WorldText", "Name"};
};

TEST_F(SmallEntityTest, PhysicalObjectTakesItsValuesFromTheDefinition)
{
    const std::unique_ptr<PhysicalObject> lamp = Body("lamp");
    EXPECT_EQ(lamp->GetType(), EntityType::PhysicalObject);
    EXPECT_EQ(lamp->m_physics.m_collisionCategory, lamp->GetDefinition().m_collisionType);
    EXPECT_EQ(lamp->m_physics.m_collisionMask, lamp->GetDefinition().m_collideAgainst);
    // All bits set would mean colliding with everything. The lamp names two categories, so its
    // mask has to be narrower.
    EXPECT_NE(lamp->m_physics.m_collisionMask, 0xFFFFFFFFu);
    EXPECT_EQ(lamp->m_renderPriority, 7);
    EXPECT_TRUE(lamp->m_replaceWhenStill);
    EXPECT_EQ(lamp->m_fadeTimer.GetDuration(), 0.5f);
    EXPECT_TRUE(lamp->m_fadeTimer.IsStarted());
    EXPECT_EQ(lamp->m_fadeTimer.GetRemaining(), 6.5f) << "the delay is added when started";

    const std::unique_ptr<PhysicalObject> plain = Body("plain");
    EXPECT_FALSE(plain->m_replaceWhenStill);
    EXPECT_EQ(plain->m_fadeTimer.GetDuration(), 0.8f);
    // Without a Fade element the timer still has a duration but does not run.
    EXPECT_FALSE(plain->m_fadeTimer.IsStarted());
    EXPECT_EQ(plain->m_scale, fpVector2(1.0f, 1.0f));
    EXPECT_TRUE(plain->m_flag);
}

// Loads each record into a freshly built object and records that object again. A field whose value
// the blank already shares with the original proves nothing, so a newly saved field needs an
// unusual value here.
TEST_F(SmallEntityTest, EveryPersistedClassRoundTrips)
{
    auto lamp = Body("lamp");
    lamp->m_physics.SetPosition(fpVector2(-130.0f, 250.0f));
    lamp->m_ropes = {{fpVector2(1, 2), fpVector2(3, 4)}, {fpVector2(-5, 6), fpVector2(7, -8)}};
    lamp->m_name1 = InternString("first");
    lamp->m_scale = fpVector2(-1.0f, 2.0f);
    lamp->m_name2 = InternString("second");
    for (size_t i = 0; i < lamp->m_block.size(); ++i) {
        // Gives 1, 6, 11 and so on. Neighbouring bytes differ, so a block read one byte off does
        // not match.
        lamp->m_block[i] = static_cast<uint8_t>(i * 5 + 1);
    }
    lamp->m_renderPriority = -3;
    lamp->m_points = {fpVector2(9, 10), fpVector2(11, 12), fpVector2(13, 14)};
    // Takes the remaining time from 6.5 down to 5.5, so the record holds a running timer and not
    // the state of a new lamp.
    lamp->m_fadeTimer.Update(1.0f);
    lamp->m_flag = false;
    lamp->m_replaceWhenStill = false;
    lamp->m_name3 = InternString("third");
    lamp->m_physics.SetVelocity(fpVector2(40.0f, -20.0f));
    lamp->m_physics.SetAngle(1.25f);
    lamp->m_physics.SetAngularVelocity(-2.5f);

    auto effect = MakeEffect();
    // Without a start event the effect is active and stays so through a load, which the check of
    // m_active below needs.
    effect->SetLevelEvents("", "lights_off", "");
    effect->m_target = 42;
    effect->m_bone = InternString("hand");
    effect->m_angle = 0.5f;
    effect->m_depth = 3.0f;
    effect->m_scale = fpVector2(2.0f, 0.5f);
    effect->m_ended = true;
    effect->m_restart = true;
    effect->m_suspended = true;
    effect->m_keptWhenEnded = true;
    effect->m_mirrored = true;

    auto ladder = std::make_unique<Ladder>();
    ladder->m_height = 4;
    ladder->m_physics.SetPosition(ladder->GetTilePosition(iVector2(2, 3)));

    auto shape = std::make_unique<ShapeObject>(ShapeObject::kRectangle);
    shape->m_size = fpVector2(360.0f, 120.0f);
    shape->m_name = "landing_zone";
    shape->m_occupied = true;

    struct Case
    {
        const char* what;
        // Only refers to the original, so the objects above must outlive the table. The blank is
        // owned by the case because loading changes it, and that makes a case movable but not
        // copyable.
        const Entity& original;
        std::unique_ptr<Entity> blank;
    };
    Case cases[] = {
        {"physical object", *lamp, Body("lamp")},
        {"effect", *effect, MakeEffect()},
        {"ladder", *ladder, std::make_unique<Ladder>()},
        {"shape object", *shape, std::make_unique<ShapeObject>(ShapeObject::kPoint)},
    };
    for (Case& c : cases) {
        const std::vector<uint8_t> record = Record(c.original);
        ASSERT_EQ(ErrorOfLoad(*c.blank, record), "") << c.what;
        EXPECT_EQ(Record(*c.blank), record) << c.what;
    }

    // Spot checks that the bytes carried the values, not just the same defaults.
    const auto& body = static_cast<const PhysicalObject&>(*cases[0].blank);
    // The casts in these checks pick the blanks by position, so the rows of the table have to keep
    // their order.
    EXPECT_EQ(body.m_ropes, lamp->m_ropes);
    EXPECT_EQ(body.m_points, lamp->m_points);
    EXPECT_EQ(body.m_block, lamp->m_block);
    EXPECT_STREQ(body.m_name3.c_str(), "third");
    EXPECT_EQ(body.m_physics.GetVelocity(), fpVector2(40.0f, -20.0f));
    EXPECT_EQ(body.m_physics.GetAngle(), 1.25f);
    EXPECT_EQ(body.m_physics.GetAngularVelocity(), -2.5f);
    EXPECT_EQ(body.m_fadeTimer.GetRemaining(), 5.5f);
    const auto& loadedEffect = static_cast<const Effect&>(*cases[1].blank);
    EXPECT_EQ(loadedEffect.m_offEvent, "lights_off");
    EXPECT_TRUE(loadedEffect.m_active);
    EXPECT_TRUE(loadedEffect.m_mirrored);
    EXPECT_EQ(loadedEffect.m_depth, 3.0f);
    EXPECT_EQ(static_cast<const Ladder&>(*cases[2].blank).GetTile(), iVector2(2, 3));
    const auto& loadedShape = static_cast<const ShapeObject&>(*cases[3].blank);
    // The blank was created as a point, so the rectangle can only have come from the record.
    EXPECT_EQ(loadedShape.m_shapeType, ShapeObject::kRectangle);
    EXPECT_EQ(loadedShape.m_name, "landing_zone");
}

// Makes an old record by splicing: the bytes before the timer, the 16-byte image, the bytes after
// the current timer of 11 bytes, and then 0 as the body's version. The result is five bytes longer
// than the current record.
TEST_F(SmallEntityTest, PhysicalObjectVersion0ReadsItsFadeTimerFieldByField)
{
    const std::vector<uint8_t> current = Record(*Body("plain"));
    // Stops the test before any splicing if the offset no longer lands on a zero version byte.
    ASSERT_EQ(current[kBodyFadeAt], 0) << "the timer's version byte";
    const auto version0 = [&](const std::vector<uint8_t>& image) {
        std::vector<uint8_t> record(current.begin(), current.begin() + kBodyFadeAt);
        record.insert(record.end(), image.begin(), image.end());
        // Skips the current timer. Its length is fixed here, so a change to the timer's saved form
        // has to be followed in this number.
        record.insert(record.end(), current.begin() + kBodyFadeAt + 11, current.end());
        record[kSmallEntityVersionAt] = 0;
        return record;
    };
    // started, padding (anything), remaining 0.25, duration 0.5, curve 3.
    const std::vector<uint8_t> image = {1, 0x11, 0x22, 0x33, 0, 0, 0x80, 0x3E, 0, 0, 0, 0x3F, 3, 0, 0, 0};
    const auto loaded = Body("plain");
    ASSERT_EQ(ErrorOfLoad(*loaded, version0(image)), "");
    EXPECT_TRUE(loaded->m_fadeTimer.IsStarted());
    // The image is little-endian: bytes 0, 0, 0x80, 0x3E form 0x3E800000, which is 0.25, and 0, 0,
    // 0, 0x3F form 0x3F000000, which is 0.5. The odd padding bytes between flag and floats must
    // not matter.
    EXPECT_EQ(loaded->m_fadeTimer.GetRemaining(), 0.25f);
    EXPECT_EQ(loaded->m_fadeTimer.GetDuration(), 0.5f);
    EXPECT_EQ(loaded->m_fadeTimer.GetCurveType(), CurveType::Cubic);
    EXPECT_EQ(Record(*loaded)[kSmallEntityVersionAt], 1) << "saved again in the current version";

    std::vector<uint8_t> badFlag = image;
    // The old layout gets no looser check: a started flag other than 0 or 1 is refused there too.
    badFlag[0] = 2;
    EXPECT_EQ(ErrorOfLoad(*Body("plain"), version0(badFlag)), "Invalid bool value");
}

// Each row spoils one thing in an otherwise good record and expects the exact error text, so a
// message shows which check caught it. The offsets hold for records of plain, where texts and
// lists are empty.
TEST_F(SmallEntityTest, DamagedRecordsFailWithTheirTexts)
{
    const std::vector<uint8_t> body = Record(*Body("plain"));
    const std::vector<uint8_t> effect = Record(*MakeEffect());
    const std::vector<uint8_t> shape = Record(ShapeObject(ShapeObject::kPoint));
    const std::vector<uint8_t> ladder = Record(Ladder());
    Ladder tallLadder;
    // A height of 16777217. The writer accepts it and only the load refuses it, so this record can
    // be made without patching bytes.
    tallLadder.m_height = (uint32_t(1) << 24) + 1;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const auto with = [](std::vector<uint8_t> bytes, size_t at, uint8_t value) {
        bytes[at] = value;
        return bytes;
    };
    // A count far beyond the bytes left, as a varint of five bytes.
    const auto withCount = [](const std::vector<uint8_t>& bytes, size_t at) {
        // Four groups of seven set bits and a last group of four make the count 4294967295. The
        // old count must be a single byte, since the copying resumes one byte after it. The reader
        // has to run out of data and report that.
        std::vector<uint8_t> out(bytes.begin(), bytes.begin() + at);
        out.insert(out.end(), {0xFF, 0xFF, 0xFF, 0xFF, 0x0F});
        out.insert(out.end(), bytes.begin() + at + 1, bytes.end());
        return out;
    };
    // Rope ends, points and shape sizes reach Box2D and the overlap tests.
    auto lamp = Body("plain");
    lamp->m_ropes = {{fpVector2(1, 2), fpVector2(3, 4)}};
    lamp->m_points = {fpVector2(5, 6)};
    const std::vector<uint8_t> roped = Record(*lamp);
    constexpr size_t kRopeAt = kRopeCountAt + 1;
    // The rope is two points of two floats, 16 bytes, and moves the point count from 113 to 129.
    // The first point then starts at 130.
    constexpr size_t kPointAt = kPointCountAt + 16 + 1; // after one rope
    constexpr size_t kShapeSizeAt = kSmallEntityVersionAt + 1;
    // The record ends with 16 bytes of motion: velocity x and y, then the angle, then the angular
    // velocity. Counting from the end keeps these offsets right whatever comes before them.
    const size_t velocityAt = body.size() - 16;
    const size_t angleAt = body.size() - 8;
    const size_t spinAt = body.size() - 4;

    struct Case
    {
        const char* what;
        std::unique_ptr<Entity> entity;
        std::vector<uint8_t> bytes;
        const char* error;
    };
    // Every row has its own new object, because a failed load may leave one partly changed. The
    // body flag lies 19 bytes from the end: the 16 bytes of motion and three single bytes, of
    // which it is the first.
    Case cases[] = {
        {"body version 2", Body("plain"), with(body, kSmallEntityVersionAt, 2), "Invalid version"},
        {"rope count", Body("plain"), withCount(body, kRopeCountAt), "Unexpected end of stream"},
        {"point count", Body("plain"), withCount(body, kPointCountAt), "Unexpected end of stream"},
        {"body scale NaN", Body("plain"), WithFloat(body, kBodyScaleAt, nan), "Invalid entity scale"},
        {"body scale infinite", Body("plain"), WithFloat(body, kBodyScaleAt + 4, -inf), "Invalid entity scale"},
        {"velocity x NaN", Body("plain"), WithFloat(body, velocityAt, nan), "Invalid entity motion"},
        {"velocity y infinite", Body("plain"), WithFloat(body, velocityAt + 4, inf), "Invalid entity motion"},
        {"angle infinite", Body("plain"), WithFloat(body, angleAt, -inf), "Invalid entity motion"},
        {"angular velocity NaN", Body("plain"), WithFloat(body, spinAt, nan), "Invalid entity motion"},
        {"body flag byte", Body("plain"), with(body, body.size() - 19, 2), "Invalid bool value"},
        {"rope end NaN", Body("plain"), WithFloat(roped, kRopeAt, nan), "Invalid entity position"},
        {"rope anchor infinite", Body("plain"), WithFloat(roped, kRopeAt + 12, -inf), "Invalid entity position"},
        {"point NaN", Body("plain"), WithFloat(roped, kPointAt + 4, nan), "Invalid entity position"},
        {"effect version 1", MakeEffect(), with(effect, kSmallEntityVersionAt, 1), "Invalid version"},
        {"effect angle NaN", MakeEffect(), WithFloat(effect, kEffectAngleAt, nan), "Invalid entity motion"},
        {"effect scale infinite", MakeEffect(), WithFloat(effect, kEffectScaleAt, inf), "Invalid entity scale"},
        {"effect flag byte", MakeEffect(), with(effect, kEffectFlagsAt + 3, 2), "Invalid bool value"},
        {"effect cut short", MakeEffect(), std::vector<uint8_t>(effect.begin(), effect.end() - 1),
         "Unexpected end of stream"},
        {"shape type 2", std::make_unique<ShapeObject>(0), with(shape, kShapeTypeAt, 2), "Invalid shape type"},
        {"shape version 1", std::make_unique<ShapeObject>(0), with(shape, kSmallEntityVersionAt, 1), "Invalid version"},
        {"shape width infinite", std::make_unique<ShapeObject>(0), WithFloat(shape, kShapeSizeAt, inf),
         "Invalid shape size"},
        {"shape height NaN", std::make_unique<ShapeObject>(0), WithFloat(shape, kShapeSizeAt + 4, nan),
         "Invalid shape size"},
        {"ladder version 1", std::make_unique<Ladder>(), with(ladder, kSmallEntityVersionAt, 1), "Invalid version"},
        {"ladder taller than any ship", std::make_unique<Ladder>(), Record(tallLadder), "CorruptData"},
    };
    for (Case& c : cases) {
        EXPECT_EQ(ErrorOfLoad(*c.entity, c.bytes), c.error) << c.what;
    }
    // If this record failed undamaged, the rope and point rows above would prove nothing about the
    // values patched into it.
    EXPECT_EQ(ErrorOfLoad(*Body("plain"), roped), "") << "the roped record itself is sound";
}

// Shows how the three event names decide the state in which an effect placed in a level begins.
TEST_F(SmallEntityTest, LevelEffectsStartFromTheirEvents)
{
    struct Case
    {
        const char* event;
        const char* offEvent;
        const char* toggleEvent;
        bool active;
        bool permanent;
    };
    // The effect starts active unless it has a start event or a toggle event; an off event alone
    // leaves it running. It is permanent only when all three names are empty, as nothing could
    // then switch it.
    const Case cases[] = {
        {"", "", "", true, true},
        {"", "alarm_off", "", true, false},
        {"alarm_on", "", "", false, false},
        {"", "", "switch", false, false},
        {"alarm_on", "alarm_off", "switch", false, false},
    };
    for (const Case& c : cases) {
        const auto effect = MakeEffect();
        effect->SetLevelEvents(c.event, c.offEvent, c.toggleEvent);
        const std::string what = std::string(c.event) + "/" + c.offEvent + "/" + c.toggleEvent;
        EXPECT_EQ(effect->m_active, c.active) << what;
        EXPECT_EQ(effect->m_permanent, c.permanent) << what;
        // Holds in every row: calling SetLevelEvents marks the effect for saving, even with three
        // empty names.
        EXPECT_TRUE(effect->m_saved) << what;
    }
}

// The saved active flag is overruled on loading when a start event is set. With only a toggle
// event the saved state is kept, which the second half checks.
TEST_F(SmallEntityTest, LoadedEffectWaitingForItsEventStartsInactive)
{
    // Active because its event came before the save; the restored mission waits again.
    const auto started = MakeEffect();
    started->SetLevelEvents("alarm_on", "", "");
    started->m_active = true;
    const auto loaded = MakeEffect();
    ASSERT_EQ(ErrorOfLoad(*loaded, Record(*started)), "");
    EXPECT_FALSE(loaded->m_active);

    const auto toggled = MakeEffect();
    toggled->SetLevelEvents("", "", "switch");
    toggled->m_active = true;
    const auto loadedToggle = MakeEffect();
    ASSERT_EQ(ErrorOfLoad(*loadedToggle, Record(*toggled)), "");
    EXPECT_TRUE(loadedToggle->m_active) << "only an event makes it wait";
}

// For effects it is the call of SetLevelEvents that counts, not the class: the one without it is
// left out of the save although both share a definition.
TEST_F(SmallEntityTest, OnlyPersistentEntitiesAreSaved)
{
    const auto levelEffect = MakeEffect();
    levelEffect->SetLevelEvents("", "", "");
    const auto spawnedEffect = MakeEffect();
    const Projectile projectile(m_projectiles.Table().FindShared("slug"));
    const WorldText text(m_texts.Table().FindShared("damage"));

    EXPECT_FALSE(IsSavedEntity(projectile));
    EXPECT_FALSE(IsSavedEntity(text));
    EXPECT_FALSE(IsSavedEntity(*spawnedEffect));
    EXPECT_TRUE(IsSavedEntity(*levelEffect));
    EXPECT_TRUE(IsSavedEntity(*Body("plain")));
    EXPECT_TRUE(IsSavedEntity(Ladder()));
    EXPECT_TRUE(IsSavedEntity(ShapeObject(ShapeObject::kPoint)));
}

TEST_F(SmallEntityTest, LadderCoversItsTileAndThoseAbove)
{
    Ladder ladder;
    ladder.m_height = 3;
    ladder.m_physics.SetPosition(ladder.GetTilePosition(iVector2(4, 10)));
    ASSERT_EQ(ladder.GetTile(), iVector2(4, 10));
    // The tile is in row 10 and the height is 3, so the rectangle begins at row 10 - 3 = 7, with
    // smaller rows lying higher.
    EXPECT_EQ(ladder.GetTileRect(), iRect(4, 7, 1, 3));
}

TEST_F(SmallEntityTest, ProjectileTakesItsDefinitionAndLaunchesAlongTheDirection)
{
    Projectile slug(m_projectiles.Table().FindShared("slug"));
    EXPECT_EQ(slug.m_traceLimit, 400.0f) << "MaxTraceDistance when given";
    EXPECT_EQ(slug.m_hitForce.m_constant, 5.0f);

    slug.Launch(fpVector2(-0.5f, 0.75f));
    // The direction is multiplied by the muzzle speed without being brought to unit length first:
    // -0.5 * 800 = -400 and 0.75 * 800 = 600. A caller that wants exactly the muzzle speed has to
    // pass a unit vector.
    EXPECT_EQ(slug.m_velocity, fpVector2(-400.0f, 600.0f));
    EXPECT_EQ(slug.m_physics.GetAngularVelocity(), -3.0f) << "spins the other way flying left";
    slug.Launch(fpVector2(1.0f, 0.0f));
    EXPECT_EQ(slug.m_physics.GetAngularVelocity(), 3.0f);

    // Reused in place: the flight state goes and the new definition's values come.
    slug.m_hitIds = {1, 2};
    slug.m_effectsSpawned = true;
    // Initialize has to clear what a flight left behind. Ids kept in m_hitIds, or a set
    // m_effectsSpawned, would otherwise carry over into the next one.
    slug.Initialize(m_projectiles.Table().FindShared("dart"));
    EXPECT_EQ(slug.GetDefinition(), m_projectiles.Table().FindShared("dart").get());
    EXPECT_EQ(slug.m_traceLimit, 900.0f) << "Distance without MaxTraceDistance";
    EXPECT_TRUE(slug.m_hitIds.empty());
    EXPECT_FALSE(slug.m_effectsSpawned);
    // Taking a new definition does not launch the projectile; it rests until the next Launch.
    EXPECT_EQ(slug.m_velocity, fpVector2());
}

TEST_F(SmallEntityTest, WorldTextStartsFromItsDefinition)
{
    const WorldText damage(m_texts.Table().FindShared("damage"));
    EXPECT_EQ(damage.m_text, "hit_text") << "without a language the key shows";
    EXPECT_EQ(damage.m_icon, "skull");
    EXPECT_EQ(damage.m_velocity, fpVector2(0.0f, -30.0f));
    EXPECT_EQ(damage.m_scale, 2.0f) << "an animated scale starts at its start value";
    EXPECT_EQ(damage.m_fadeTimer.GetDuration(), 0.6f);
    EXPECT_TRUE(damage.m_fadeTimer.IsStarted());
    // The fade of 0.6 plus its delay of 0.25.
    EXPECT_EQ(damage.m_fadeTimer.GetRemaining(), 0.85f);

    const WorldText still(m_texts.Table().FindShared("still"));
    EXPECT_EQ(still.m_text, "");
    // Without a Time there is nothing to animate, so the start value of 2 is passed over and the
    // final scale applies at once.
    EXPECT_EQ(still.m_scale, 1.5f);
}

} // namespace
} // namespace zov
