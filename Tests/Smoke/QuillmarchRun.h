#pragma once

// Runs the real program for the smoke tests: headless, with its own resource and
// user folders, its output kept in a file.

#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

namespace zov::test {

struct QuillmarchRun
{
    int status = -1;    // the exit status, or -1 when the program did not exit normally
    std::string output; // standard output and standard error
};

// The program under test, named by ZOV_QUILLMARCH. Without a display the calling
// test is skipped (failed in CI); the caller checks IsSkipped and HasFatalFailure.
inline void FindQuillmarch(std::string& program)
{
    const char* named = std::getenv("ZOV_QUILLMARCH");
    ASSERT_NE(named, nullptr) << "ZOV_QUILLMARCH names the program under test";
    program = named;
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        if (RunningInCI()) {
            FAIL() << "no display: run the tests under xvfb-run";
        }
        GTEST_SKIP() << "no display";
    }
}

// Updates between the frames a run without captures still draws: the window keeps
// showing the game, now and then.
constexpr int kUndrawnUpdates = 20;

// The switches of a fixed-step run that captures one image every so many updates and
// draws only those frames: a software rasterizer would otherwise spend most of the run
// drawing frames nobody looks at. The game runs the same either way.
inline std::string DrawOnlyCaptured(int updatesPerImage)
{
    return " -drawevery " + std::to_string(updatesPerImage) + " -capture 1";
}

// Runs in the user folder's parent, the output going to log.
inline QuillmarchRun RunQuillmarch(const std::string& program, const std::filesystem::path& resources,
                                   const std::filesystem::path& user, const std::filesystem::path& log,
                                   const std::string& arguments)
{
    std::ostringstream command;
    // The GL driver is unloaded at exit (SDL_Quit) while its globals still
    // hold blocks, which the leak checker then reports without a usable
    // stack; the program's own leaks are the unit tests' business.
    command << "cd '" << user.parent_path().string()
            << "' && ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" ZOV_HEADLESS=1 ZOV_RESOURCE_DIR='"
            << resources.string() << "' ZOV_USER_DIR='" << user.string() << "' '" << program << "' " << arguments
            << " >'" << log.string() << "' 2>&1";
    const int raw = std::system(command.str().c_str());
    QuillmarchRun result;
    result.output = ReadFileBytes(log);
    if (raw != -1 && WIFEXITED(raw)) {
        result.status = WEXITSTATUS(raw);
    }
    return result;
}

} // namespace zov::test
