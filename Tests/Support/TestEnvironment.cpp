#include "TestEnvironment.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string_view>

#include <sys/wait.h>
#include <unistd.h>

namespace zov::test {

std::filesystem::path SourceDir()
{
    const char* dir = std::getenv("ZOV_SOURCE_DIR");
    return dir ? std::filesystem::path(dir) : std::filesystem::current_path();
}

std::filesystem::path FreshTempDir(const std::string& name)
{
    const char* base = std::getenv("ZOV_TEST_BINARY_DIR");
    std::filesystem::path dir = base ? std::filesystem::path(base) : std::filesystem::temp_directory_path();
    dir /= "tmp";
    // The test entries of one folder share its build folder and run side by side:
    // a shared fixture's name (one every world test mounts) must not let one entry
    // empty another's folder while it reads it.
    if (const char* test = std::getenv("ZOV_TEST_NAME"); test != nullptr && *test != '\0') {
        dir /= test;
    }
    dir /= name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

std::string ReadFileBytes(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

bool RunningInCI()
{
    const char* ci = std::getenv("CI");
    return ci && std::string_view(ci) == "true";
}

int EndedProcessId()
{
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(0);
    }
    if (child > 0) {
        ::waitpid(child, nullptr, 0);
    }
    return child;
}

} // namespace zov::test
