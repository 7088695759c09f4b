// Slots written by an earlier build of the game and kept as files: each loads into a Game
// and saves again to the very same bytes, so a change to how the mission is held in memory
// cannot slip a change of the save format past us. The slots are the sample's first
// mission mid-fight and during the crew's departure (the turns, the alarm, the encounter,
// the loot and the queued steps all hold values there), each as that build wrote it after
// one load: a slot fresh from play differs from its reload by a byte of the campaign's
// quest record.

#include "Game.h"
#include "GameEvents.h"
#include "PatchsetLibrary.h"
#include "SampleGameHost.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace zov {
namespace {

class StoredSlot : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { s_host = new test::SampleGameHost("StoredSlot"); }
    static void TearDownTestSuite()
    {
        s_host->run.Stop();
        delete s_host;
        s_host = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(s_host->run.errors.empty()) << s_host->run.errors.front();
        m_loadFailed = LoadFailedEvent.Connect([this] { ++m_loadFailures; });
    }
    void TearDown() override
    {
        m_loadFailed.reset();
        PatchsetLibrary::Clear();
    }

    static test::SampleGameHost* s_host;
    int m_loadFailures = 0;
    ConnectionTagPtr m_loadFailed;
};

test::SampleGameHost* StoredSlot::s_host = nullptr;

TEST_F(StoredSlot, LoadsAndSavesAgainToTheSameBytes)
{
    for (const char* name : {"first_mission_fight.slot", "first_mission_evacuation.slot"}) {
        SCOPED_TRACE(name);
        std::ifstream file(test::SourceDir() / "Tests" / "Fixtures" / "Saves" / name, std::ios::binary);
        ASSERT_TRUE(file.good());
        const std::vector<uint8_t> stored{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        s_host->store->files.clear();
        s_host->Slot() = stored;
        m_loadFailures = 0;
        std::unique_ptr<Game> game = s_host->Build(true);
        EXPECT_EQ(m_loadFailures, 0);
        const std::vector<uint8_t> saved = test::SampleGameHost::SaveBytes(*game);
        EXPECT_EQ(saved.size(), stored.size());
        const auto mismatch = std::mismatch(saved.begin(), saved.end(), stored.begin(), stored.end()).first;
        EXPECT_TRUE(mismatch == saved.end()) << "first difference at byte " << (mismatch - saved.begin());
        game.reset();
        PatchsetLibrary::Clear();
    }
}

} // namespace
} // namespace zov
