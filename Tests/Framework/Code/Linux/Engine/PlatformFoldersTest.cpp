/*
 * Checks how the user and resource folders are chosen from environment variables, the application
 * title and the program's own location. For the user folder, ZOV_USER_DIR wins over XDG_DATA_HOME,
 * which wins over HOME, and the title is appended except under ZOV_USER_DIR. Each case sets its
 * variables in a block of its own.
 */
#include "PlatformFolders.h"

#include "ScopedEnvironmentVariable.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace zov {
namespace {

namespace fs = std::filesystem;
using test::ScopedEnvironmentVariable;

TEST(PlatformFolders, UserFolderFollowsTheEnvironmentAndTheTitle)
{
    const fs::path root = test::FreshTempDir("PlatformFoldersUser");
    EXPECT_EQ(GetApplicationTitle(), "Quillmarch Tarvo");

    // Must be unset for the next two blocks, or a value from the caller's environment would
    // override the variables they test.
    const ScopedEnvironmentVariable noUserDir("ZOV_USER_DIR", std::nullopt);
    {
        const ScopedEnvironmentVariable dataHome("XDG_DATA_HOME", (root / "data").string());
        EXPECT_EQ(GetUserFolder(), (root / "data" / "Quillmarch Tarvo").string());
    }
    {
        const ScopedEnvironmentVariable dataHome("XDG_DATA_HOME", "relative/is/ignored");
        const ScopedEnvironmentVariable home("HOME", (root / "home").string());
        EXPECT_EQ(GetUserFolder(), (root / "home" / ".local" / "share" / "Quillmarch Tarvo").string());

        SetApplicationTitle("Other Title");
        EXPECT_EQ(GetUserFolder(), (root / "home" / ".local" / "share" / "Other Title").string());
        // The title is process-wide, so it is put back for whatever runs next.
        SetApplicationTitle("Quillmarch Tarvo");
    }
    {
        // Appending "" gives the path a trailing slash, which the result must not keep.
        const ScopedEnvironmentVariable userDir("ZOV_USER_DIR", (root / "explicit" / "").string());
        EXPECT_EQ(GetUserFolder(), (root / "explicit").string()) << "the variable names the folder itself";
    }
}

TEST(PlatformFolders, ResourceFolderFromTheEnvironmentOrBesideTheProgram)
{
    const fs::path root = test::FreshTempDir("PlatformFoldersResources");
    {
        // "a" is never created, so the ".." has to be resolved in the text of the path, not on
        // disk.
        const ScopedEnvironmentVariable resources("ZOV_RESOURCE_DIR", (root / "a" / ".." / "Res").string());
        EXPECT_EQ(GetResourceFolder(), (root / "Res").string());
    }

    // Without the variable: beside the program, else one level up; when
    // neither exists, the missing folder beside it.
    const ScopedEnvironmentVariable resources("ZOV_RESOURCE_DIR", std::nullopt);
    const fs::path programFolder = fs::read_symlink("/proc/self/exe").parent_path();
    const fs::path beside = programFolder / "Resources";
    const fs::path above = programFolder.parent_path() / "Resources";
    const std::string found = GetResourceFolder();
    if (fs::is_directory(beside)) {
        EXPECT_EQ(found, beside.string());
    } else if (fs::is_directory(above)) {
        EXPECT_EQ(found, above.string());
    } else {
        EXPECT_EQ(found, beside.string());
    }
}

} // namespace
} // namespace zov
