#include "ActorTestShip.h"
#include "ScriptedWalk.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace zov {
namespace {

// The shared objects mapped into this process whose file name matches pattern.
std::vector<std::string> MappedLibraries(const std::regex& pattern)
{
    std::vector<std::string> found;
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        const size_t slash = line.rfind('/');
        if (slash != std::string::npos && std::regex_search(line.substr(slash + 1), pattern)) {
            found.push_back(line.substr(line.find('/')));
        }
    }
    return found;
}

// The mission plays without a window: no display to open, and none of the window,
// GL or audio libraries even loaded, since nothing the program links needs them.
TEST(HeadlessMission, AWalkPlaysWithNoDisplayAndNoBackEndLibraryLoaded)
{
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(variable);
        EXPECT_TRUE(value == nullptr || *value == '\0') << variable << " is set to " << value;
    }

    test::ActorTestShipMission mission;
    const test::ScriptedWalkResult result = test::RunScriptedWalk(mission, {{3, 6}}, 6.0f, 600, nullptr);
    EXPECT_EQ(result.committed, 1);
    EXPECT_EQ(result.arrived, 1);

    const std::regex backEnds("^lib(GL|GLX|GLEW|GLdispatch|EGL|OpenGL|SDL2|openal|vorbis|ogg)[-.]");
    const std::vector<std::string> loaded = MappedLibraries(backEnds);
    EXPECT_TRUE(loaded.empty()) << "loaded: " << ::testing::PrintToString(loaded);

    // The check itself sees libraries: the C++ runtime is always there.
    EXPECT_FALSE(MappedLibraries(std::regex("^libstdc\\+\\+")).empty());
}

} // namespace
} // namespace zov
