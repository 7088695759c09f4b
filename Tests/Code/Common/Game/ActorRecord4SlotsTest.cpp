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
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

// Slots of the first mission written by earlier builds still load: those from before
// actors kept their guard, aim and walk state (actor record version 4) with that state
// cleared, and those from before they kept their walk, aim and current action (version 5)
// with every actor placed on the node where it stands and nothing under way, as such
// slots always loaded.
class ActorRecord4SlotsTest : public test::GameSlotsFixture
{
protected:
    void SetUp() override { UseSlots(m_slots); }

    std::shared_ptr<test::FakeSaveFileStore> m_store = std::make_shared<test::FakeSaveFileStore>();
    SaveSlots m_slots{m_store};
};

TEST_F(ActorRecord4SlotsTest, OlderSlotsLoadWithTheActorsStateCleared)
{
    const struct
    {
        const char* folder;
        std::function<void(const Actor&, const std::string&)> check;
    } builds[] = {
        {"ActorRecord4",
         [](const Actor& actor, const std::string& name) {
             EXPECT_FALSE(actor.m_guarding) << name;
             EXPECT_FALSE(actor.m_moved) << name;
             EXPECT_EQ(actor.m_shotsFired, 0) << name;
         }},
        {"ActorRecord5",
         [](const Actor& actor, const std::string& name) {
             EXPECT_NE(actor.m_currentNode, nullptr) << name;
             EXPECT_EQ(actor.m_loadedWalk, nullptr) << name;
             EXPECT_TRUE(actor.m_path.IsEmpty()) << name;
             EXPECT_EQ(actor.m_aiCurrentTarget, 0u) << name;
         }},
    };
    for (const auto& build : builds) {
        for (const char* file : {"first_mission_fight.slot", "first_mission_evacuation.slot"}) {
            const std::string name = std::string(build.folder) + "/" + file;
            std::ifstream stream(test::SourceDir() / "Tests" / "Fixtures" / "Saves" / build.folder / file,
                                 std::ios::binary);
            ASSERT_TRUE(stream.good()) << name;
            m_store->files = {
                {SaveSlots::GetSlotFileName(0),
                 std::vector<uint8_t>{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()}}};
            m_loadFailures = 0;
            std::unique_ptr<Game> game = Build(true);
            EXPECT_EQ(m_loadFailures, 0) << name;
            EXPECT_FALSE(game->IsLoadedFromBackup()) << name;
            const auto& actors = game->GetWorld().GetRegistry().GetActorView();
            EXPECT_FALSE(actors.empty()) << name;
            for (const auto& [id, entity] : actors) {
                build.check(static_cast<const Actor&>(*entity), name);
            }
        }
    }
}

} // namespace
} // namespace zov
