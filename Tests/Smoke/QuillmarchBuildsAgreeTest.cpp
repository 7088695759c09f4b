// The players' optimised build and the sanitizer build play one seeded script to the same
// slot, byte for byte. Where they ever differ, something follows a heap address, an
// uninitialised value or a compiler's floating-point choice. ZOV_QUILLMARCH names this
// build's program, ZOV_OTHER_QUILLMARCH the other build's. CI runs the scripted runs'
// own checks in the players' build only: here every script also runs once under the
// sanitizers.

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
    const char* script; // in Tests/Smoke; null for the whole campaign's
    const char* switches;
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
    const fs::path script = run.script ? test::SourceDir() / "Tests" / "Smoke" / run.script
                                       : test::WriteWholeCampaignScript(m_root);
    const int updates = test::LastScriptedUpdate(script) + run.updatesAfterScript;
    ASSERT_GT(updates, run.updatesAfterScript) << script;
    // Drawing changes nothing the game keeps: frames are drawn seldom, only so the
    // window shows something.
    const std::string arguments = std::string("-fixedstep ") + run.switches + " -quitafter " +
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
                         ::testing::Values(AgreeingRun{"FirstMission", "first_mission.inputs",
                                                                       "-seed 19 -set Debug.SetEncounter encounter_first", 200},
                                           AgreeingRun{"WholeCampaign", nullptr,
                                                       "-seed 19 -set Debug.SetEncounter encounter_first", 600},
                                           AgreeingRun{"BarVisit", "bar_visit.inputs",
                                                       "-seed 1 -set Debug.SetEncounter encounter_bar", 100},
                                           AgreeingRun{"SpaceMap", "space_map.inputs", "-seed 1", 100},
                                           AgreeingRun{"NewPlayer", "new_player.inputs", "-seed 5", 700}),
                         [](const ::testing::TestParamInfo<AgreeingRun>& run) { return run.param.name; });

} // namespace
} // namespace zov
