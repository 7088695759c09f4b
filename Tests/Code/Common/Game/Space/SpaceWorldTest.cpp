#include "SpaceWorld.h"

#include "ArchiveBytes.h"
#include "ArchiveIO.h"
#include "DefinitionLoader.h"
#include "InputArchive.h"
#include "OutputArchive.h"
#include "ScopedDefinitionTables.h"
#include "SpaceActor.h"
#include "SpaceActorDefinition.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <functional>
#include <string>

namespace zov {
namespace {

class SpaceWorldTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        static uint64_t loadedIn = test::kNotLoaded;
        if (!test::StillLoaded(loadedIn)) {
            pugi::xml_document document;
            document.load_string("<Root><SpaceActor><Name>player_ship</Name>"
                                 "<Movement MaxSpeed=\"4\"/></SpaceActor></Root>");
            LoadDefinitionEntries(SpaceActorDefinition::GetTable(), document.document_element(), "space_test.xml");
            loadedIn = test::DefinitionTablesGeneration();
        }
    }

    static test::Bytes Saved(const SpaceWorld& world)
    {
        OutputArchive archive(64);
        world.SaveHeader(archive);
        world.SaveBody(archive);
        return test::WrittenBytes(archive);
    }

    static void Load(SpaceWorld& world, const test::Bytes& bytes)
    {
        InputArchive archive(test::SharedCopy(bytes), bytes.size());
        world.LoadHeader(archive);
        world.LoadBody(archive);
        EXPECT_EQ(archive.Remaining(), 0u);
    }

    // A body written by hand: last id, player's ship id and (name, id) actors.
    static test::Bytes Body(int32_t lastId, int32_t playerId,
                            const std::vector<std::pair<std::string, int32_t>>& actors)
    {
        OutputArchive archive(64);
        SpaceWorld().SaveHeader(archive);
        ArchiveWriteVersion(archive, 0);
        ArchiveWriteInt32(archive, lastId);
        ArchiveWriteInt32(archive, playerId);
        ArchiveWriteVarint(archive, actors.size());
        for (const auto& [name, id] : actors) {
            ArchiveWriteString(archive, name);
            ArchiveWriteVersion(archive, 0);
            ArchiveWriteInt32(archive, id);
            for (int i = 0; i < 3; ++i) {
                ArchiveWriteFloat(archive, 0.5f);
            }
        }
        return test::WrittenBytes(archive);
    }
};

TEST_F(SpaceWorldTest, PlayerShipRoundTripsWithItsIdFacingAndTilt)
{
    SpaceWorld world;
    world.CreateActor(fpVector2(), "player_ship");
    SpaceActor& ship = world.CreateActor(fpVector2(3.0f, 4.0f), "player_ship");
    ship.SetFacing(fpVector2(-1.0f, 0.0f));
    ship.SetAngle(0.25f);
    world.SetPlayerShip(ship.GetId());

    SpaceWorld loaded;
    Load(loaded, Saved(world));
    ASSERT_NE(loaded.GetPlayerShip(), nullptr);
    EXPECT_EQ(loaded.GetPlayerShip()->GetId(), 2);
    EXPECT_EQ(loaded.GetPlayerShip()->GetFacing().x, -1.0f);
    EXPECT_EQ(loaded.GetPlayerShip()->GetAngle(), 0.25f);
    EXPECT_EQ(loaded.GetActorCount(), 2u);
    EXPECT_EQ(Saved(loaded), Saved(world));
    // Ids go on from the stored last id.
    EXPECT_EQ(loaded.CreateActor(fpVector2(), "player_ship").GetId(), 3);
}

TEST_F(SpaceWorldTest, IdsSkipZeroAfterALastIdOfMinusOne)
{
    SpaceWorld world;
    Load(world, Body(-1, 7, {{"player_ship", 7}}));
    EXPECT_EQ(world.CreateActor(fpVector2(), "player_ship").GetId(), 1);
}

TEST_F(SpaceWorldTest, DamagedBodyIsRefusedAndLeavesNoShips)
{
    const struct
    {
        test::Bytes bytes;
        const char* error;
    } cases[] = {
        {Body(3, 9, {{"player_ship", 3}}), "Invalid player ship id"},
        {Body(3, 3, {{"player_ship", 3}, {"pirate", 2}}), "Invalid space actor definition"},
        {Body(3, 3, {{"player_ship", 3}, {"player_ship", 3}}), "Duplicate space actor id"},
    };
    for (const auto& c : cases) {
        SpaceWorld world;
        SpaceActor& old = world.CreateActor(fpVector2(), "player_ship");
        world.SetPlayerShip(old.GetId());
        InputArchive archive(test::SharedCopy(c.bytes), c.bytes.size());
        world.LoadHeader(archive);
        try {
            world.LoadBody(archive);
            ADD_FAILURE() << c.error;
        } catch (const InputArchive::CorruptData& error) {
            EXPECT_STREQ(error.what(), c.error);
        }
        EXPECT_EQ(world.GetActorCount(), 0u) << c.error;
        EXPECT_EQ(world.GetPlayerShip(), nullptr) << c.error;
    }
}

} // namespace
} // namespace zov
