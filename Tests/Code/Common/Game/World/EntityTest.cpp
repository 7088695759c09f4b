/*
 * Checks the record an entity saves and loads, and the arithmetic between positions and tiles.
 * Records are saved, damaged where a failure is wanted, and loaded again, and the error text tells
 * which check refused them. Positions are in world units, with tiles 120 wide and 60 high. A
 * loaded position must be finite and give a tile that fits an int32_t, and it has to pass before
 * it reaches a Box2D body.
 */
#include "ArchiveIO.h"
#include "EntityRecordTesting.h"
#include "Entity.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

using test::Record;

// The entity record is the head of every other record: what follows it is not its concern.
std::string ErrorOfHeadLoad(Entity& entity, const std::vector<uint8_t>& bytes)
{
    return test::ErrorOfLoad(entity, bytes, test::LeftoverBytes::Allow);
}

// The base is abstract; entity kinds without fields of their own look like this.
class PlainEntity : public Entity
{
public:
    PlainEntity() : Entity(EntityType::Ladder) {}
    ~PlainEntity() override = default;
};

// The record with its position (the last 8 bytes) replaced.
std::vector<uint8_t> WithPosition(std::vector<uint8_t> record, float x, float y)
{
    // memcpy is used because the floats need not be aligned inside the record. The record is a
    // copy, so the caller's stays whole for the next case.
    std::memcpy(record.data() + record.size() - 8, &x, 4);
    std::memcpy(record.data() + record.size() - 4, &y, 4);
    return record;
}

TEST(Entity, RecordKeepsEverySavedFieldAndNothingElse)
{
    PlainEntity original;
    original.m_id = 77;
    original.m_levelKey = {12, 3};
    original.m_sourceTileMap = 4;
    original.m_tileMap = 5;
    original.m_physics.m_collisionCategory = 0x24;
    original.m_physics.m_collisionMask = 0xFF00;
    original.m_tileAnchor = fpVector2(0.5f, 1.0f);
    original.m_randomValue = 0xDEADBEEF;
    original.m_physics.SetPosition(fpVector2(-250.5f, 1024.25f));
    // Removal state and lifecycle are moved off their defaults, so finding the defaults after the
    // load shows that they were not saved.
    original.RequestRemoval(2);
    original.m_lifecycle = Entity::Lifecycle::Added;

    PlainEntity loaded;
    ASSERT_EQ(ErrorOfHeadLoad(loaded, Record(original)), "");
    EXPECT_EQ(loaded.m_id, 77u);
    EXPECT_EQ(loaded.m_levelKey, (Entity::LevelKey{12, 3}));
    EXPECT_EQ(loaded.m_sourceTileMap, 4u);
    EXPECT_EQ(loaded.m_tileMap, 5u);
    EXPECT_EQ(loaded.m_physics.m_collisionCategory, 0x24u);
    EXPECT_EQ(loaded.m_physics.m_collisionMask, 0xFF00u);
    EXPECT_EQ(loaded.m_tileAnchor, fpVector2(0.5f, 1.0f));
    EXPECT_EQ(loaded.m_randomValue, 0xDEADBEEFu);
    EXPECT_EQ(loaded.m_physics.GetPosition(), fpVector2(-250.5f, 1024.25f));
    // Removal and lifecycle belong to the running world, not to the record.
    EXPECT_EQ(loaded.GetRemovalState(), 0);
    EXPECT_EQ(loaded.m_lifecycle, Entity::Lifecycle::Created);
    // Comparing the bytes also covers a saved field that the checks above do not name.
    EXPECT_EQ(Record(loaded), Record(original));
}

TEST(Entity, TilesFloorTowardNegativeInfinity)
{
    struct Case
    {
        fpVector2 anchor;
        fpVector2 position;
        iVector2 tile;
    };
    // The tile is floor((position - anchor + 0.5) / tile size). So x = 119.5 gives 120 / 120 = 1,
    // 119.4 gives 0, and -120.6 gives -120.1 / 120, which floors to -2.
    const Case cases[] = {
        {{0, 0}, {0, 0}, {0, 0}},
        {{0, 0}, {-1, -1}, {-1, -1}}, // truncation would give (0, 0)
        {{0, 0}, {-0.5f, -0.5f}, {0, 0}},
        {{0, 0}, {119.4f, 59.4f}, {0, 0}},
        {{0, 0}, {119.5f, 59.5f}, {1, 1}},
        {{0, 0}, {-120.5f, -60.5f}, {-1, -1}},
        {{0, 0}, {-120.6f, -60.6f}, {-2, -2}},
        {{60, 30}, {60, 30}, {0, 0}}, // the anchor counts in world units
        {{60, 30}, {59, 29}, {-1, -1}},
    };
    for (const Case& c : cases) {
        PlainEntity entity;
        entity.m_tileAnchor = c.anchor;
        entity.m_physics.SetPosition(c.position);
        EXPECT_EQ(entity.GetTile(), c.tile) << c.position.x << ", " << c.position.y;
        EXPECT_EQ(entity.GetTileAt(c.position), c.tile);
    }
}

TEST(Entity, TilePositionCountsTheAnchorInTiles)
{
    PlainEntity entity;
    entity.m_tileAnchor = fpVector2(0.5f, 0.0f);
    // (2 + 0.5) * 120 = 300 and 3 * 60 = 180. The anchor is a fraction of a tile here, while
    // GetTileAt subtracts it as world units.
    EXPECT_EQ(entity.GetTilePosition(iVector2(2, 3)), fpVector2(300, 180));
    EXPECT_EQ(entity.GetTilePosition(iVector2(-1, -1)), fpVector2(-60, -60));
}

TEST(Entity, DamagedRecordsFailWithTheirTexts)
{
    PlainEntity original;
    original.m_physics.SetPosition(fpVector2(10, 20));
    const std::vector<uint8_t> record = Record(original);
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();

    std::vector<uint8_t> version1 = record;
    version1[0] = 1;
    // The anchor fills bytes 33 to 40, right before the position.
    std::vector<uint8_t> nanAnchor = record;
    std::memcpy(nanAnchor.data() + 33, &nan, 4); // the anchor's x
    std::vector<uint8_t> farAnchor = record;
    // (10 + 3e11) / 120 is about 2.5e9, past the int32_t limit of about 2.1e9, although the
    // position itself is small.
    const float far = -3e11f; // a finite anchor that moves the tile out of range
    std::memcpy(farAnchor.data() + 33, &far, 4);

    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* error;
    };
    const Case cases[] = {
        {"later version", version1, "Invalid version"},
        {"ends inside the position", std::vector<uint8_t>(record.begin(), record.end() - 3),
         "Unexpected end of stream"},
        {"empty", {}, "Unexpected end of stream"},
        {"nan x", WithPosition(record, nan, 0), "Invalid entity position"},
        {"nan y", WithPosition(record, 0, nan), "Invalid entity position"},
        {"infinite", WithPosition(record, -inf, 0), "Invalid entity position"},
        // Finite, but the tile is past the int range: the conversion would be undefined.
        {"tile x overflows", WithPosition(record, 3e11f, 0), "Invalid entity position"},
        {"tile y overflows", WithPosition(record, 0, -2e11f), "Invalid entity position"},
        {"nan anchor", nanAnchor, "Invalid entity position"},
        {"anchor pushes the tile out", farAnchor, "Invalid entity position"},
    };
    for (const Case& c : cases) {
        // A new entity per case, so that one left half loaded by a failure does not serve the
        // next.
        PlainEntity entity;
        EXPECT_EQ(ErrorOfHeadLoad(entity, c.bytes), c.error) << c.what;
    }

    // The largest positions whose tiles still fit are kept.
    PlainEntity edge;
    // 2e11 / 120 and -1e11 / 60 are about 1.67e9 and -1.67e9, inside the int32_t range.
    EXPECT_EQ(ErrorOfHeadLoad(edge, WithPosition(record, 2e11f, -1e11f)), "");
    // Floats of this size lie 16384 apart, so the added 0.5 is lost in rounding; it stays in the
    // sum to follow the tile formula.
    EXPECT_EQ(edge.GetTile().x, static_cast<int32_t>(std::floor((2e11f + 0.5f) / 120.0f)));
}

TEST(Entity, RefusedPositionNeverReachesTheBody)
{
    // Box2D aborts on a non-finite transform, so the check must come first.
    auto world = std::make_shared<b2World>(b2Vec2(0, 0));
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(1, 2);
    PlainEntity entity;
    // Once attached, the body follows the entity's position, which is why the checks below read
    // the body, in metres.
    entity.m_physics.AttachBody(world, world->CreateBody(&def));
    const std::vector<uint8_t> record = Record(entity);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(ErrorOfHeadLoad(entity, WithPosition(record, nan, nan)), "Invalid entity position");
    EXPECT_EQ(entity.m_physics.m_body->GetPosition(), b2Vec2(1, 2));

    // A good position does reach the body: 240 / 120 = 2 and -120 / 120 = -1.
    EXPECT_EQ(ErrorOfHeadLoad(entity, WithPosition(record, 240, -120)), "");
    EXPECT_NEAR(entity.m_physics.m_body->GetPosition().x, 2.0f, 1e-6f);
    EXPECT_NEAR(entity.m_physics.m_body->GetPosition().y, -1.0f, 1e-6f);
}

} // namespace
} // namespace zov
