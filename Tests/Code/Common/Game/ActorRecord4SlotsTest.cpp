#include "Actor.h"
#include "EntityRegistry.h"
#include "FakeSaveFileStore.h"
#include "Game.h"
#include "GameSlotsFixture.h"
#include "SaveSlots.h"
#include "TestEnvironment.h"
#include "WorldState.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace zov {
namespace {

// Slots of the first mission written before actors kept their guard, aim and walk
// state (actor record version 4): they still load, their actors with that state
// cleared, as such slots always loaded.
class ActorRecord4SlotsTest : public test::GameSlotsFixture
{
protected:
    void SetUp() override { UseSlots(m_slots); }

    std::shared_ptr<test::FakeSaveFileStore> m_store = std::make_shared<test::FakeSaveFileStore>();
    SaveSlots m_slots{m_store};
};

TEST_F(ActorRecord4SlotsTest, OlderSlotsLoadWithTheActorsStateCleared)
{
    for (const char* name : {"first_mission_fight.slot", "first_mission_evacuation.slot"}) {
        std::ifstream file(test::SourceDir() / "Tests" / "Fixtures" / "Saves" / "ActorRecord4" / name,
                           std::ios::binary);
        ASSERT_TRUE(file.good()) << name;
        m_store->files = {
            {SaveSlots::GetSlotFileName(0),
             std::vector<uint8_t>{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()}}};
        std::unique_ptr<Game> game = Build(true);
        EXPECT_EQ(m_loadFailures, 0) << name;
        EXPECT_FALSE(game->IsLoadedFromBackup()) << name;
        const auto& actors = game->GetWorld().GetRegistry().GetActorView();
        EXPECT_FALSE(actors.empty()) << name;
        for (const auto& [id, entity] : actors) {
            const Actor& actor = static_cast<const Actor&>(*entity);
            EXPECT_FALSE(actor.m_guarding) << name;
            EXPECT_FALSE(actor.m_moved) << name;
            EXPECT_EQ(actor.m_shotsFired, 0) << name;
        }
    }
}

} // namespace
} // namespace zov
