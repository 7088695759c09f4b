/*
 * Keeps the application's title and works out where the program reads its resources and writes its
 * user data. Both folder lookups follow the same path: an environment variable wins if set,
 * otherwise a default is built from the executable's location or the home folder, and MakeAbsolute
 * tidies the result. Nothing is cached or created on disk, so each call reflects the environment
 * and title of that moment. The title is the last part of the default user folder, so it must be
 * set before that folder is asked for.
 */
#include "PlatformFolders.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <pwd.h>
#include <unistd.h>

namespace zov {

namespace {

namespace fs = std::filesystem;

// The function-local static is built on first use, so code running during static initialisation
// can already read or set the title.
std::string& ApplicationTitle()
{
    static std::string title = "Quillmarch Tarvo";
    return title;
}

// The variable's value, or empty when it is unset or empty.
std::string GetEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

// Absolute, with "." and ".." resolved, no trailing "/".
std::string MakeAbsolute(const fs::path& path)
{
    std::error_code error;
    // The error code overload does not report failures by exception; the path then stays as given
    // and is only normalised.
    fs::path absolute = fs::absolute(path, error);
    if (error) {
        absolute = path;
    }
    std::string text = absolute.lexically_normal().string();
    // Normalising "/a/b/../c/" leaves "/a/c/", which becomes "/a/c" here; the size test keeps the
    // root "/" from turning into an empty string.
    while (text.size() > 1 && text.back() == '/') {
        text.pop_back();
    }
    return text;
}

bool IsDirectory(const fs::path& path)
{
    std::error_code error;
    return fs::is_directory(path, error);
}

std::string GetHomeFolder()
{
    std::string home = GetEnvironment("HOME");
    if (!home.empty()) {
        return home;
    }
    struct passwd entry
    {
    };
    struct passwd* found = nullptr;
    char buffer[4096];
    // getpwuid_r returns 0 even when the user has no entry, so the found pointer has to be checked
    // as well.
    if (getpwuid_r(getuid(), &entry, buffer, sizeof(buffer), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr) {
        return found->pw_dir;
    }
    return "/tmp";
}

} // namespace

void SetApplicationTitle(const std::string& title)
{
    ApplicationTitle() = title;
}

const std::string& GetApplicationTitle()
{
    return ApplicationTitle();
}

std::string GetResourceFolder()
{
    const std::string configured = GetEnvironment("ZOV_RESOURCE_DIR");
    if (!configured.empty()) {
        return MakeAbsolute(configured);
    }

    std::error_code error;
    fs::path executableFolder = fs::read_symlink("/proc/self/exe", error).parent_path();
    if (error || executableFolder.empty()) {
        // Without a readable link to the executable, the working directory stands in for its
        // folder.
        executableFolder = fs::current_path(error);
    }
    const fs::path beside = executableFolder / "Resources";
    if (IsDirectory(beside)) {
        return MakeAbsolute(beside);
    }
    const fs::path above = executableFolder.parent_path() / "Resources";
    if (IsDirectory(above)) {
        return MakeAbsolute(above);
    }
    // Neither folder exists, so the caller gets the path beside the executable and must cope with
    // its absence.
    return MakeAbsolute(beside);
}

std::string GetUserFolder()
{
    const std::string configured = GetEnvironment("ZOV_USER_DIR");
    if (!configured.empty()) {
        return MakeAbsolute(configured);
    }
    // XDG says a relative value must be ignored.
    fs::path dataHome = GetEnvironment("XDG_DATA_HOME");
    if (dataHome.empty() || dataHome.is_relative()) {
        dataHome = fs::path(GetHomeFolder()) / ".local" / "share";
    }
    return MakeAbsolute(dataHome / GetApplicationTitle());
}

} // namespace zov
