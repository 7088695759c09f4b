// The players' optimised build and the sanitizer build play one seeded script to the same
// slot, byte for byte. Where they ever differ, something follows a heap address, an
// uninitialised value or a compiler's floating-point choice. ZOV_QUILLMARCH names this
// build's program, ZOV_OTHER_QUILLMARCH the other build's.

#include "ScriptedMission.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace zov {
namespace {

namespace fs = std::filesystem;

struct AgreeingRun
{
    const char* name;
    bool wholeCampaign; // else the first mission alone
    int updatesAfterScript;
};

class QuillmarchBuildsAgreeTest : public test::ScriptedMissionTest,
                                  public ::testing::WithParamInterface<AgreeingRun>
{
};

TEST_P(QuillmarchBuildsAgreeTest, BothBuildsWriteTheSameSlot)
{
    const char* other = std::getenv("ZOV_OTHER_QUILLMARCH");
    ASSERT_NE(other, nullptr) << "ZOV_OTHER_QUILLMARCH names the other build's program";
    ASSERT_TRUE(fs::exists(other)) << other;
    const AgreeingRun& run = GetParam();
    const fs::path script = run.wholeCampaign ? test::WriteWholeCampaignScript(m_root)
                                              : test::SourceDir() / "Tests" / "Smoke" / "first_mission.inputs";
    const int updates = test::LastScriptedUpdate(script) + run.updatesAfterScript;
    ASSERT_GT(updates, run.updatesAfterScript) << script;
    // Drawing changes nothing the game keeps: frames are drawn seldom, only so the
    // window shows something.
    const std::string arguments = "-fixedstep -seed 19 -set Debug.SetEncounter encounter_first -quitafter " +
                                  std::to_string(updates) + " -inputscript '" + script.string() +
                                  "' -drawevery 100000";
    const test::QuillmarchRun mine = Run("this", arguments);
    const test::QuillmarchRun theirs = RunProgram(other, "other", arguments);
    ASSERT_EQ(mine.status, 0) << mine.output;
    ASSERT_EQ(theirs.status, 0) << theirs.output;

    const std::string slot = test::ReadFileBytes(m_root / "this" / "savegame_000.dat");
    ASSERT_FALSE(slot.empty()) << mine.output;
    EXPECT_TRUE(test::ReadFileBytes(m_root / "other" / "savegame_000.dat") == slot)
        << "the two builds wrote different slots: " << (m_root / "this") << " and " << (m_root / "other");
}

INSTANTIATE_TEST_SUITE_P(Scripts, QuillmarchBuildsAgreeTest,
                         ::testing::Values(AgreeingRun{"FirstMission", false, 200},
                                           AgreeingRun{"WholeCampaign", true, 600}),
                         [](const ::testing::TestParamInfo<AgreeingRun>& run) { return run.param.name; });

} // namespace
} // namespace zov
