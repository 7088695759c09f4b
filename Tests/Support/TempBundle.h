#pragma once

#include "FileHandler.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

namespace zov::test {

// A game-data folder of one test's own: files written below <temp>/Resources/Bundle,
// then Mount points the resource and user folders at it and starts the file layer
// afresh, so reads of the Bundle root see exactly these files.
//
// Header-only: a test program using it links FrameworkEngine itself. Mount changes
// process-wide state (environment, file index); tests using it run no other thread.
class TempBundle
{
public:
    explicit TempBundle(const std::string& name) : m_root(FreshTempDir(name))
    {
        std::filesystem::create_directories(BundleFolder());
        std::filesystem::create_directories(UserFolder());
    }

    std::filesystem::path BundleFolder() const { return m_root / "Resources" / "Bundle"; }
    // The user folder Mount points the file layer at.
    std::filesystem::path UserFolder() const { return m_root / "User"; }

    // Writes (replacing) a file below the bundle folder, creating its folders.
    void Write(const std::string& relativePath, std::string_view content) const
    {
        WriteFile(BundleFolder() / relativePath, content);
    }

    // Writes (replacing) a file below the user folder, creating its folders.
    void WriteUser(const std::string& relativePath, std::string_view content) const
    {
        WriteFile(UserFolder() / relativePath, content);
    }

    // The bytes of a file below the user folder; nullopt when there is none.
    std::optional<std::string> ReadUser(const std::string& relativePath) const
    {
        const std::filesystem::path path = UserFolder() / relativePath;
        if (!std::filesystem::exists(path)) {
            return std::nullopt;
        }
        return ReadFileBytes(path);
    }

    // Indexes the files written so far; call again after writing more.
    void Mount() const { MountFolder(m_root / "Resources", UserFolder()); }

    // Mounts the bundle with the user folder below a plain file, where no
    // write can succeed.
    void BlockUserFolder() const
    {
        WriteUser("plain", "");
        MountFolder(m_root / "Resources", UserFolder() / "plain" / "User");
    }

    // Points the file layer at an existing resource folder (one holding "Bundle").
    static void MountFolder(const std::filesystem::path& resources, const std::filesystem::path& user)
    {
        setenv("ZOV_RESOURCE_DIR", resources.string().c_str(), 1);
        setenv("ZOV_USER_DIR", user.string().c_str(), 1);
        FileHandler::Init("Bundle");
    }

private:
    static void WriteFile(const std::filesystem::path& path, std::string_view content)
    {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(content.data(), static_cast<std::streamsize>(content.size()));
        ASSERT_TRUE(file.good()) << path;
    }

    std::filesystem::path m_root;
};

} // namespace zov::test
