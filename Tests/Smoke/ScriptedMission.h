#pragma once

// What the scripted whole-program runs share: a fresh copy of the repository's
// resources per test, runs in user folders of their own at the 320 x 180 window the
// scripts' pointer positions are measured in, the script's last update, and reading the
// campaign back out of a slot the way the game reads it.

#include "DefinitionLoader.h"
#include "GameDefinitions.h"
#include "InputArchive.h"
#include "Persistent.h"
#include "QuillmarchRun.h"
#include "TempBundle.h"
#include "TestEnvironment.h"
#include "WorldSaveFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace zov::test {

constexpr int kScriptWidth = 320;
constexpr int kScriptHeight = 180;

// The last update the script names: the runs go on a while after it.
inline int LastScriptedUpdate(const std::filesystem::path& script)
{
    std::ifstream file(script);
    int last = 0;
    for (std::string line; std::getline(file, line);) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        last = std::max(last, std::atoi(line.c_str()));
    }
    return last;
}

// One line of the script: its update number and pointer position.
struct ScriptedInput
{
    int update = 0;
    int x = 0;
    int y = 0;
};

// The first count inputs after the comment line that begins with label; fewer when the
// script ends first, none when no line begins with it.
inline std::vector<ScriptedInput> ScriptedInputsAfter(const std::filesystem::path& script, const std::string& label,
                                                      size_t count)
{
    std::ifstream file(script);
    bool labelled = false;
    std::vector<ScriptedInput> inputs;
    for (std::string line; inputs.size() < count && std::getline(file, line);) {
        if (line.rfind(label, 0) == 0) {
            labelled = true;
        } else if (labelled && !line.empty() && line[0] != '#') {
            ScriptedInput input;
            std::istringstream fields(line);
            std::string action;
            fields >> input.update >> action >> input.x >> input.y;
            inputs.push_back(input);
        }
    }
    return inputs;
}

// The first input after the comment line that begins with label; update 0 when none.
inline ScriptedInput ScriptedInputAfter(const std::filesystem::path& script, const std::string& label)
{
    const std::vector<ScriptedInput> inputs = ScriptedInputsAfter(script, label, 1);
    return inputs.empty() ? ScriptedInput{} : inputs.front();
}

// The campaign record at the head of a world save, read as the game reads its slot:
// with the game's definitions of the resources the run played from.
inline std::unique_ptr<Persistent> ReadSlotCampaign(const std::filesystem::path& resources, const std::string& slot)
{
    // A folder of the calling test's own: the scripted tests run side by side.
    const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    TempBundle::MountFolder(resources, FreshTempDir(test + "Slot") / "User");
    RegisterGameDefinitions();
    LoadDefinitionGroup(2);
    LoadDefinitionGroup(3);
    SharedByteArray bytes(new uint8_t[slot.size()]);
    std::copy(slot.begin(), slot.end(), bytes.get());
    const std::shared_ptr<InputArchive> archive = WorldSaveFile::Open(bytes, slot.size());
    auto campaign = std::make_unique<Persistent>();
    campaign->Load(*archive);
    return campaign;
}

// The whole sample campaign as one script, written into folder: the first mission's
// inputs, then the campaign's.
inline std::filesystem::path WriteWholeCampaignScript(const std::filesystem::path& folder)
{
    const std::filesystem::path smoke = SourceDir() / "Tests" / "Smoke";
    const std::filesystem::path script = folder / "campaign_whole.inputs";
    std::ofstream whole(script);
    whole << ReadFileBytes(smoke / "first_mission.inputs") << ReadFileBytes(smoke / "campaign.inputs");
    return script;
}

class ScriptedMissionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FindQuillmarch(m_program);
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        m_root = FreshTempDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::copy(SourceDir() / "Resources", m_root / "Resources",
                              std::filesystem::copy_options::recursive);
    }

    // One run in a user folder of its own (made fresh unless it exists); the exit status
    // (-1 when the program did not exit normally) and its output.
    QuillmarchRun Run(const std::string& user, const std::string& arguments) const
    {
        return RunProgram(m_program, user, arguments);
    }

    // The same with another build of the program.
    QuillmarchRun RunProgram(const std::string& program, const std::string& user, const std::string& arguments) const
    {
        const std::filesystem::path folder = m_root / user;
        if (!std::filesystem::exists(folder)) {
            std::filesystem::create_directories(folder);
            std::ofstream(folder / "settings.xml") << "<Settings>\n\t<Setting Key=\"Screen.WindowSize\" Value=\""
                                                   << kScriptWidth << ";" << kScriptHeight << "\"/>\n</Settings>\n";
        }
        return RunQuillmarch(program, m_root / "Resources", folder, m_root / (user + ".txt"),
                             "-set Screen.VSync 0 " + arguments);
    }

    // The same run twice at once, in the user folders "first" and "second": the first
    // draws and captures one update in framesPerImage, the second draws almost nothing.
    // They compete for the processors with each other and with their own drawing and
    // worker threads, so each pass of their loops and the worker's jobs take different
    // times in each; with the fixed step and seed they must still write the same slot.
    std::pair<QuillmarchRun, QuillmarchRun> RunTwiceSideBySide(const std::string& arguments,
                                                               int framesPerImage) const
    {
        std::pair<QuillmarchRun, QuillmarchRun> runs;
        std::thread other(
            [&] { runs.second = Run("second", arguments + " -drawevery " + std::to_string(kUndrawnUpdates)); });
        runs.first = Run("first", arguments + DrawOnlyCaptured(framesPerImage));
        other.join();
        return runs;
    }

    std::string m_program;
    std::filesystem::path m_root;
};

} // namespace zov::test
