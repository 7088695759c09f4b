/*
 * Checks how an entity's name, position and optional properties become a footprint of box, anchor,
 * tile, kind and flags. The suite first enters a few actor and object definitions into the
 * program's shared tables, and the tests look names up there through ComputeEntityFootprint. The
 * last two tests start from a PatchEntityPlacement, which adds an offset and supplies the entity's
 * own properties. Several tests preset output fields, because some must survive a call untouched.
 */
#include "PatchEntityFootprint.h"
#include "PatchEntityPlacement.h"

#include "ActorDefinition.h"
#include "DefinitionLoader.h"
#include "GameObjectDefinition.h"
#include "PropertyMap.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <limits>

namespace zov {
namespace {

constexpr const char* kFootprintActors = R"(<ActorDefinitions>
    <Actor>
        <Name>footprint_grunt</Name>
        <CollisionBox>-20;-90;40;90</CollisionBox>
        <TileAnchor>0.5;1</TileAnchor>
        <RemoveFlying>true</RemoveFlying>
    </Actor>
    <Actor>
        <Name>footprint_crate_actor</Name>
        <SpecialType>Loot</SpecialType>
    </Actor>
</ActorDefinitions>)";

// oil_patch serves the lookup of oil_patch_wide, a longer name with no entry of its own.
// footprint_lamp has no SpecialType, so it shows what a plain object leaves alone.
constexpr const char* kFootprintObjects = R"(<GameObjectDefinitions>
    <GameObject>
        <Name>footprint_cover</Name>
        <SpecialType>CoverPopup</SpecialType>
        <RemoveBlocked>true</RemoveBlocked>
        <RemoveUnattached>true</RemoveUnattached>
    </GameObject>
    <GameObject>
        <Name>footprint_lamp</Name>
    </GameObject>
    <GameObject>
        <Name>oil_patch</Name>
    </GameObject>
</GameObjectDefinitions>)";

// The program's tables, filled once with names of this test's own.
class PatchEntityFootprintTest : public testing::Test
{
protected:
    // GoogleTest runs this before the suite's first test, and again when tests are repeated in one
    // process. The tables outlive the suite, so finding footprint_grunt means they are already
    // filled and must not be loaded again.
    static void SetUpTestSuite()
    {
        // Static, so the parsed nodes stay alive after this function returns, whatever the tables
        // keep of them.
        static pugi::xml_document actors;
        static pugi::xml_document objects;
        if (ActorDefinition::GetTable().Find("footprint_grunt")) {
            return;
        }
        ASSERT_TRUE(actors.load_string(kFootprintActors));
        ASSERT_TRUE(objects.load_string(kFootprintObjects));
        LoadDefinitionEntries(ActorDefinition::GetTable(), actors.document_element(), "actors.xml");
        LoadDefinitionEntries(GameObjectDefinition::GetTable(), objects.document_element(), "gameobjects.xml");
    }
};

TEST_F(PatchEntityFootprintTest, TakesBoxAnchorFlagsAndKindFromTheDefinition)
{
    struct Case
    {
        const char* name;
        int32_t kind0;
        int32_t kind1;
    };
    const Case cases[] = {
        {"footprint_grunt", 1, 5},
        {"footprint_crate_actor", 2, 6},
        {"footprint_cover", 4, 7},
        {"footprint_lamp", -1, -1}, // neither actor, cover nor loot: unchanged
    };
    for (const Case& c : cases) {
        PatchEntityFootprint out;
        // -1 marks both kinds as unset, so the lamp case can tell a field left alone from one that
        // was written.
        out.m_kind[0] = out.m_kind[1] = -1;
        ComputeEntityFootprint(c.name, nullptr, {250.0f, 130.0f}, out);
        ASSERT_NE(out.m_definition, nullptr) << c.name;
        EXPECT_STREQ(out.m_name.c_str(), c.name);
        EXPECT_EQ(out.m_kind[0], c.kind0) << c.name;
        EXPECT_EQ(out.m_kind[1], c.kind1) << c.name;
    }

    PatchEntityFootprint grunt;
    ComputeEntityFootprint("footprint_grunt", nullptr, {240.0f, 60.2f}, grunt);
    EXPECT_EQ(grunt.m_box, fpRect(-20.0f, -90.0f, 40.0f, 90.0f));
    EXPECT_EQ(grunt.m_anchor, fpVector2(0.5f, 1.0f));
    EXPECT_EQ(grunt.m_tile, iVector2(2, 0)); // the anchor moves 60.2 back into row 0
    EXPECT_TRUE(grunt.m_removeFlying);
    EXPECT_FALSE(grunt.m_removeBlocked);

    PatchEntityFootprint cover;
    ComputeEntityFootprint("footprint_cover", nullptr, {0.0f, 0.0f}, cover);
    EXPECT_TRUE(cover.m_removeBlocked);
    EXPECT_TRUE(cover.m_removeUnattached);
}

TEST_F(PatchEntityFootprintTest, ForceSpawnComesFromThePlacedEntitysProperties)
{
    PropertyMap properties;
    PatchEntityFootprint out;
    ComputeEntityFootprint("footprint_lamp", &properties, {0.0f, 0.0f}, out);
    EXPECT_FALSE(out.m_forceSpawn);
    properties.GetOrAdd("ForceSpawn") = Variant("true");
    ComputeEntityFootprint("footprint_lamp", &properties, {0.0f, 0.0f}, out);
    EXPECT_TRUE(out.m_forceSpawn);
    // This must follow the call that set the flag: the footprint still holds true, and a null
    // property map must not reset it.
    ComputeEntityFootprint("footprint_lamp", nullptr, {0.0f, 0.0f}, out);
    EXPECT_TRUE(out.m_forceSpawn); // no properties: left as it was
}

TEST_F(PatchEntityFootprintTest, ANameWithoutADefinitionGetsTheTileUnderItAndACentredAnchor)
{
    PatchEntityFootprint out;
    out.m_kind[0] = 9;
    ComputeEntityFootprint("no_such_thing", nullptr, {-1.0f, 125.0f}, out);
    EXPECT_EQ(out.m_definition, nullptr);
    // The tile is rounded down: -1 gives column -1, where cutting off the fraction would give 0,
    // and 125 / 60 = 2.08 gives row 2.
    EXPECT_EQ(out.m_tile, iVector2(-1, 2));
    EXPECT_EQ(out.m_anchor, fpVector2(0.5f, 0.5f));
    EXPECT_EQ(out.m_name, mapped_const_string_ref());
    EXPECT_EQ(out.m_kind[0], 9);

    // The name is shortened to oil_patch while the definition stays null, so a filled name does
    // not prove that a definition was found.
    ComputeEntityFootprint("oil_patch_wide", nullptr, {0.0f, 0.0f}, out);
    EXPECT_EQ(out.m_definition, nullptr);
    EXPECT_STREQ(out.m_name.c_str(), "oil_patch");
}

TEST_F(PatchEntityFootprintTest, APositionOutsideTheIntRangeSaturatesTheTile)
{
    PatchEntityFootprint out;
    // Converting NaN or a float outside the int32 range is undefined in C++, so the limits must
    // apply before the conversion: 1e30 ends at the largest int32 and NaN at 0.
    ComputeEntityFootprint("no_such_thing", nullptr, {1e30f, std::numeric_limits<float>::quiet_NaN()}, out);
    EXPECT_EQ(out.m_tile, iVector2(std::numeric_limits<int32_t>::max(), 0));
    ComputeEntityFootprint("footprint_grunt", nullptr, {-std::numeric_limits<float>::infinity(), 0.0f}, out);
    EXPECT_EQ(out.m_tile.x, std::numeric_limits<int32_t>::min());
}

TEST_F(PatchEntityFootprintTest, APlacementPlacesTheEntityAtItsPositionPlusTheOffset)
{
    Patchset::CustomEntity lamp;
    lamp.definition = InternString("footprint_lamp");
    lamp.position = {250.0f, 60.25f};
    lamp.properties.GetOrAdd("ForceSpawn") = Variant("true");

    PatchEntityPlacement placement;
    placement.m_entity = &lamp;
    placement.m_offset = {-240.0f, 60.0f};
    // 250 - 240 = 10 and 60.25 + 60 = 120.25 are exact in binary, so the comparison needs no
    // tolerance.
    EXPECT_EQ(GetPlacedPosition(placement), fpVector2(10.0f, 120.25f));
    EXPECT_EQ(ComputePatchEntityFootprint(placement), &lamp);
    EXPECT_EQ(placement.m_footprint.m_definition, GameObjectDefinition::GetTable().Find("footprint_lamp"));
    EXPECT_EQ(placement.m_footprint.m_tile, iVector2(0, 1)); // the default anchor (0.5, 1) lifts it out of row 2
    EXPECT_TRUE(placement.m_footprint.m_forceSpawn);
}

TEST_F(PatchEntityFootprintTest, APlacementWithoutAnEntityOrDefinitionNameLeavesTheFootprint)
{
    PatchEntityPlacement placement;
    placement.m_footprint.m_tile = {7, 8};
    EXPECT_EQ(ComputePatchEntityFootprint(placement), nullptr);
    EXPECT_EQ(placement.m_footprint.m_tile, iVector2(7, 8));

    Patchset::CustomEntity marker;
    // With rows 60 high, y 900 would land near row 15, so a computed tile could not pass for the
    // preset (7, 8). The entity is still returned; null means there was none.
    marker.position = {900.0f, 900.0f};
    placement.m_entity = &marker;
    EXPECT_EQ(ComputePatchEntityFootprint(placement), &marker);
    EXPECT_EQ(placement.m_footprint.m_tile, iVector2(7, 8));
}

} // namespace
} // namespace zov
